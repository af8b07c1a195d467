#include "platform/vkfeat/tables/table_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "platform/vkbase/staging.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item_list.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/bytes.h"
#include "support/file.h"
#include "support/interrupt.h"
#include "support/text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t link_size = 500;
constexpr int max_table_number = 9999;

// The layout of an entry.
constexpr std::size_t entry_size = 380;
constexpr std::size_t file_name_offset = 32;
constexpr std::string_view file_name_prefix = "ZOR";
constexpr std::size_t number_digits = 4;
constexpr std::size_t deleted_offset = 62;
constexpr std::size_t external_offset = 78;
constexpr std::string_view external_mark = "XX";

std::string directory_file(const std::string& directory) {
  return fs::path(directory) / directory_file_name;
}

std::string pack(const DirectoryEntry& entry) {
  std::string bytes = padded(entry.name, file_name_offset);
  bytes += fmt::format("{}{:04} ", file_name_prefix, entry.number);
  bytes.resize(entry_size);
  store(&bytes[deleted_offset], static_cast<std::int16_t>(entry.deleted), std::endian::big);
  bytes.replace(external_offset, external_mark.size(), entry.external ? external_mark : "  ");
  return bytes;
}

/// Nothing for an entry that names no file, or one in use whose name holds what no table's name
/// does: the writer stores only names that `is_valid_table_name` takes, blank-padded.
std::optional<DirectoryEntry> unpack(std::string_view bytes) {
  const std::string_view file_name = bytes.substr(file_name_offset);
  const std::string_view digits = file_name.substr(file_name_prefix.size(), number_digits);
  const std::string_view name = trim_right(bytes.substr(0, file_name_offset));
  const bool deleted = load<std::int16_t>(&bytes[deleted_offset], std::endian::big) == 1;
  if (!file_name.starts_with(file_name_prefix) || !std::ranges::all_of(digits, is_digit) ||
      (!deleted && !is_valid_table_name(name))) {
    return std::nullopt;
  }
  return DirectoryEntry{.name = upper(name),
                        .number = parse_int(digits).value_or(0),
                        .deleted = deleted,
                        .external = bytes.substr(external_offset).starts_with(external_mark)};
}

/// The entries of a whole list. Nothing when it is not a whole number of entries, when an entry
/// cannot be read, or when two have one number.
std::optional<std::vector<DirectoryEntry>> unpack_entries(std::string_view bytes) {
  if (bytes.size() % entry_size != 0) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  std::bitset<max_table_number + 1> seen;
  for (std::size_t offset = 0; offset < bytes.size(); offset += entry_size) {
    auto entry = unpack(bytes.substr(offset, entry_size));
    if (!entry || seen[entry->number]) return std::nullopt;
    seen.set(entry->number);
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<std::vector<DirectoryEntry>> read_entries(const std::string& path) {
  const auto bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  return unpack_entries(*bytes);
}

/// The directory as this run sees it: the hidden one that it is making, until that is in place,
/// also where an empty directory of its name stands, which that one then replaces.
std::string seen(const std::string& directory) {
  if (!is_staging() || directory.empty()) return directory;
  const fs::path path(directory);
  std::error_code ignored;
  if (fs::exists(path, ignored) && fs::is_regular_file(directory_file(directory), ignored)) {
    return directory;
  }
  const auto hidden = staged_entry(path.parent_path(), path.filename().string());
  return hidden ? (path.parent_path() / *hidden).string() : directory;
}

/// Whether the directory, as the run sees it, has its directory file.
bool has_directory_file(const std::string& seen_directory) {
  std::error_code ignored;
  return fs::is_regular_file(directory_file(seen_directory), ignored);
}

/// Whether the directory is one that the run is making, whose list nobody else sees yet.
bool is_hidden(const std::string& directory) {
  const std::string name = fs::path(directory).filename();
  return visible_name(name) != name;
}

/// The list that this run reads and writes: its own copy of a shared one, once it has written.
std::string list_of(const std::string& directory) {
  std::string shared = directory_file(directory);
  if (!is_staging() || is_hidden(directory)) return shared;
  std::string own = staged_name(shared);
  std::error_code ignored;
  return fs::exists(own, ignored) ? own : shared;
}

/// The numbers of the tables in use in a list. Nothing when it cannot be read: a damaged list
/// still names tables, only not which.
std::optional<std::vector<int>> numbers_in(const std::optional<std::vector<DirectoryEntry>>& list) {
  if (!list) return std::nullopt;
  std::vector<int> numbers;
  for (const DirectoryEntry& entry : *list) {
    if (!entry.deleted) numbers.push_back(entry.number);
  }
  return numbers;
}

/// The numbers of the tables in the shared list, which the run must neither reuse nor remove the
/// files of before its end.
std::optional<std::vector<int>> numbers_in_use(const std::string& list) {
  return numbers_in(read_entries(list));
}

/// Removes the files of the tables that `kept` lists and `dropped` has no longer. When either
/// list cannot be read, which files are no table's cannot be told, and all stay.
void remove_dropped(const std::string& directory, const std::optional<std::vector<int>>& dropped,
                    const std::optional<std::vector<int>>& kept) {
  if (!dropped || !kept) return;
  for (const int number : *dropped) {
    if (std::ranges::find(*kept, number) == kept->end()) {
      TablePaths(directory, number).remove_files();
    }
  }
}

void settle_committed(const std::string& list, const std::string& before) {
  remove_dropped(fs::path(list).parent_path(), numbers_in(unpack_entries(before)),
                 numbers_in_use(list));
}

void settle_abandoned(const std::string& staged, const std::string& list) {
  remove_dropped(fs::path(list).parent_path(), numbers_in_use(staged), numbers_in_use(list));
}

/// Whether something, even an unreadable file, has this name.
bool is_there(const std::string& path) {
  std::error_code ignored;
  return fs::status(path, ignored).type() != fs::file_type::not_found;
}

/// Whether a link, which is relative to the table directory, names something in the workspace.
bool stays_in_workspace(const fs::path& link) {
  const std::string text = link.lexically_normal();
  return text.starts_with("../") && !text.starts_with("../../") && text != "../.." &&
         text.find('\0') == std::string::npos;
}

}  // namespace

std::string TablePaths::file(std::string_view ending) const {
  return fmt::format("{}/zor{:04}{}", directory_, number_, ending);
}

std::string TablePaths::index(int ordinal) const { return file(fmt::format("r.{:03x}", ordinal)); }

std::optional<std::string> TablePaths::rows(bool external) const {
  if (!external) return data();
  const auto link = read_whole_file(data());
  if (!link || link->size() != link_size || !stays_in_workspace(trim_right(*link))) {
    return std::nullopt;
  }
  return seen_path((fs::path(directory_) / trim_right(*link)).lexically_normal());
}

std::optional<std::string> TablePaths::link_to(const std::string& rows_path) const {
  // The link outlasts the run, so it names the coverage as it will be seen.
  const std::string link =
      fs::path(visible_path(rows_path)).lexically_relative(visible_path(directory_)).string();
  if (!stays_in_workspace(link) || link.size() > link_size) return std::nullopt;
  return padded(link, link_size);
}

void TablePaths::remove_files() const {
  std::error_code ignored;
  // An item's ordinal may have grown since it was indexed, so every ordinal is tried.
  const auto list = ItemList::unpack(read_whole_file(items()).value_or(""));
  if (list && std::ranges::any_of(list->all(), &ItemDefinition::indexed)) {
    for (int ordinal = 1; list->at(ordinal); ++ordinal)
      fs::remove(index(ordinal), ignored);
  }
  for (const auto& path : {items(), data(), deletions_path(data())})
    fs::remove(path, ignored);
}

std::string deletions_path(const std::string& rows_path) { return rows_path + ".del"; }

StagedListSettler table_list_settler() { return {settle_committed, settle_abandoned}; }

Status TableDirectory::create(const std::string& directory) {
  if (exists(directory)) return Status::ok;
  std::string made = directory;
  if (is_staging()) {
    // An empty directory of the name is made afresh; one that holds something else, or a file of
    // the name, is left alone.
    std::error_code error;
    if (fs::exists(directory, error) &&
        (!fs::is_directory(directory, error) || !fs::is_empty(directory, error))) {
      return Status::failed;
    }
    const auto hidden = stage(directory);
    if (!hidden) return Status::failed;
    made = *hidden;
  }
  std::error_code ignored;
  fs::create_directory(made, ignored);
  // Should another process win the race to create the file, that serves as well.
  static_cast<void>(File::open(directory_file(made), File::Mode::create));
  return status_of(exists(directory));
}

bool TableDirectory::exists(const std::string& directory) {
  return !directory.empty() && has_directory_file(seen(directory));
}

namespace {

/// The directories read while a `TableDirectorySnapshot` lives, by the path of their file.
struct Snapshots {
  int depth = 0;
  std::map<std::string, std::vector<DirectoryEntry>, std::less<>> read;
};

Snapshots snapshots;

}  // namespace

TableDirectorySnapshot::TableDirectorySnapshot() { ++snapshots.depth; }

TableDirectorySnapshot::~TableDirectorySnapshot() {
  if (--snapshots.depth == 0) snapshots.read.clear();
}

std::optional<TableDirectory> TableDirectory::open(const std::string& given, Lock lock) {
  const std::string directory = seen(given);
  if (given.empty() || !has_directory_file(directory)) return std::nullopt;
  // The shared list is locked, also while the run works on its own copy.
  const std::string shared = directory_file(directory);
  const bool exclusive = lock == Lock::exclusive;
  if (exclusive) {
    snapshots.read.erase(shared);
  } else if (const auto kept = snapshots.read.find(shared); kept != snapshots.read.end()) {
    TableDirectory snapshot(directory, -1);
    snapshot.entries_ = kept->second;
    return snapshot;
  }
  const int descriptor = ::open(shared.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  TableDirectory opened(directory, descriptor);
  while (::flock(descriptor, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) return std::nullopt;
    poll_interrupt();
  }
  const std::string path = list_of(directory);
  auto entries = read_entries(path);
  if (!entries) return std::nullopt;
  opened.entries_ = std::move(*entries);
  if (path != shared) {
    auto shared_numbers = numbers_in_use(shared);
    if (!shared_numbers) return std::nullopt;
    opened.shared_numbers_ = std::move(*shared_numbers);
  }
  if (!exclusive && snapshots.depth > 0) snapshots.read.emplace(shared, opened.entries_);
  return opened;
}

std::optional<std::string> TableDirectory::damaged_list(const std::string& directory) {
  if (!exists(directory)) return std::nullopt;
  const std::string shown = seen(directory);
  for (std::string path : {list_of(shown), directory_file(shown)}) {
    if (!read_entries(path)) return path;
  }
  return std::nullopt;
}

TableDirectory::TableDirectory(std::string directory, int lock_descriptor)
    : directory_(std::move(directory)), lock_descriptor_(lock_descriptor) {}

TableDirectory::TableDirectory(TableDirectory&& other) noexcept
    : directory_(std::move(other.directory_)),
      lock_descriptor_(std::exchange(other.lock_descriptor_, -1)),
      entries_(std::move(other.entries_)),
      shared_numbers_(std::move(other.shared_numbers_)) {}

TableDirectory::~TableDirectory() {
  if (lock_descriptor_ >= 0) ::close(lock_descriptor_);
}

std::optional<DirectoryEntry> TableDirectory::find_entry(std::string_view name) const {
  name = trim(name);
  const auto entry = std::ranges::find_if(entries_, [&](const DirectoryEntry& candidate) {
    return !candidate.deleted && equal_ignoring_case(candidate.name, name);
  });
  if (entry == entries_.end()) return std::nullopt;
  return *entry;
}

std::optional<DirectoryEntry> TableDirectory::find_table(std::string_view name) const {
  auto entry = find_entry(name);
  if (entry && !has_rows(*entry)) return std::nullopt;
  return entry;
}

std::vector<DirectoryEntry> TableDirectory::entries_of_coverage(std::string_view prefix) const {
  std::vector<DirectoryEntry> found;
  std::ranges::copy_if(entries_, std::back_inserter(found), [&](const DirectoryEntry& entry) {
    return !entry.deleted && entry.name.rfind('.') == prefix.size() &&
           starts_with_ignoring_case(entry.name, prefix);
  });
  return found;
}

bool TableDirectory::has_rows(const DirectoryEntry& entry) const {
  if (!entry.external) return true;
  // A table that is merely damaged or unreadable still exists, or it could be defined over.
  const auto rows = paths(entry).rows(true);
  return !rows || is_there(*rows);
}

std::optional<std::string> TableDirectory::table_rows(std::string_view name) const {
  const auto entry = find_entry(name);
  if (!entry) return std::nullopt;
  auto rows = paths(*entry).rows(entry->external);
  if (rows && entry->external && !is_there(*rows)) return std::nullopt;
  return rows;
}

bool TableDirectory::is_shared(int number) const {
  return std::ranges::find(shared_numbers_, number) != shared_numbers_.end();
}

bool TableDirectory::has_files(int number) const {
  const TablePaths paths(directory_, number);
  return is_there(paths.items()) || is_there(paths.data());
}

std::optional<int> TableDirectory::free_number() const {
  int highest = -1;
  for (const DirectoryEntry& entry : entries_) {
    if (entry.deleted && !is_shared(entry.number) && !has_files(entry.number)) return entry.number;
    highest = std::max(highest, entry.number);
  }
  // Files of a number that the list does not name may be those of a table that a damaged list
  // has lost: they are left as they are.
  for (int number = highest + 1; number <= max_table_number; ++number) {
    if (!has_files(number)) return number;
  }
  return std::nullopt;
}

Status TableDirectory::store(const DirectoryEntry& entry) {
  const InterruptShield shield;
  const std::size_t slot =
      std::ranges::find(entries_, entry.number, &DirectoryEntry::number) - entries_.begin();
  const auto path = list_to_write();
  if (!path) return Status::failed;
  auto file = File::open(*path, File::Mode::update);
  if (!file) return Status::failed;
  if (file->write_at(slot * entry_size, pack(entry)) != Status::ok || file->close() != Status::ok) {
    // Half an entry at the end would make every table of the workspace unreadable.
    std::error_code ignored;
    fs::resize_file(*path, entries_.size() * entry_size, ignored);
    return Status::failed;
  }
  if (slot == entries_.size()) entries_.emplace_back();
  entries_[slot] = entry;
  return Status::ok;
}

Status TableDirectory::erase(DirectoryEntry entry) {
  const InterruptShield shield;
  entry.deleted = true;
  if (store(entry) != Status::ok) return Status::failed;
  // The files of a table that others see go only when the run is put in place.
  if (!is_shared(entry.number)) paths(entry).remove_files();
  return Status::ok;
}

std::optional<std::string> TableDirectory::list_to_write() {
  const std::string shared = directory_file(directory_);
  if (!is_staging() || is_hidden(directory_)) return shared;
  const std::string own = list_of(directory_);
  if (own != shared) return own;
  const auto bytes = read_whole_file(shared);
  auto shared_numbers = bytes ? numbers_in(unpack_entries(*bytes)) : std::nullopt;
  auto staged = shared_numbers ? stage_list(shared) : std::nullopt;
  if (!staged || write_whole_file(*staged, *bytes) != Status::ok) return std::nullopt;
  shared_numbers_ = std::move(*shared_numbers);
  return staged;
}

bool is_valid_table_name(std::string_view name) {
  return !name.empty() && name.size() <= max_table_name_length &&
         std::ranges::none_of(
             name, [](unsigned char c) { return c < ' ' || c == 0x7F || c == '/' || c == '!'; });
}

}  // namespace zor
