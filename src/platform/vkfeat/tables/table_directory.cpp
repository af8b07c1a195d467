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

#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item_list.h"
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

std::optional<DirectoryEntry> unpack(std::string_view bytes) {
  const std::string_view file_name = bytes.substr(file_name_offset);
  const std::string_view digits = file_name.substr(file_name_prefix.size(), number_digits);
  if (!file_name.starts_with(file_name_prefix) || !std::ranges::all_of(digits, is_digit)) {
    return std::nullopt;
  }
  return DirectoryEntry{
      .name = upper(trim_right(bytes.substr(0, file_name_offset))),
      .number = parse_int(digits).value_or(0),
      .deleted = load<std::int16_t>(&bytes[deleted_offset], std::endian::big) == 1,
      .external = bytes.substr(external_offset).starts_with(external_mark)};
}

std::optional<std::vector<DirectoryEntry>> read_entries(const std::string& path) {
  const auto bytes = read_whole_file(path);
  if (!bytes || bytes->size() % entry_size != 0) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  std::bitset<max_table_number + 1> seen;
  for (std::size_t offset = 0; offset < bytes->size(); offset += entry_size) {
    auto entry = unpack(std::string_view(*bytes).substr(offset, entry_size));
    if (!entry || seen[entry->number]) return std::nullopt;
    seen.set(entry->number);
    entries.push_back(std::move(*entry));
  }
  return entries;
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
  return (fs::path(directory_) / trim_right(*link)).lexically_normal();
}

std::optional<std::string> TablePaths::link_to(const std::string& rows_path) const {
  const std::string link = fs::path(rows_path).lexically_relative(directory_);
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

Status TableDirectory::create(const std::string& directory) {
  if (exists(directory)) return Status::ok;
  std::error_code ignored;
  fs::create_directory(directory, ignored);
  // Should another process win the race to create the file, that serves as well.
  static_cast<void>(File::open(directory_file(directory), File::Mode::create));
  return status_of(exists(directory));
}

bool TableDirectory::exists(const std::string& directory) {
  std::error_code ignored;
  return !directory.empty() && fs::is_regular_file(directory_file(directory), ignored);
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

std::optional<TableDirectory> TableDirectory::open(const std::string& directory, Lock lock) {
  if (!exists(directory)) return std::nullopt;
  const std::string path = directory_file(directory);
  const bool exclusive = lock == Lock::exclusive;
  if (exclusive) {
    snapshots.read.erase(path);
  } else if (const auto kept = snapshots.read.find(path); kept != snapshots.read.end()) {
    TableDirectory snapshot(directory, -1);
    snapshot.entries_ = kept->second;
    return snapshot;
  }
  const int descriptor = ::open(path.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  TableDirectory opened(directory, descriptor);
  while (::flock(descriptor, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) return std::nullopt;
    poll_interrupt();
  }
  auto entries = read_entries(path);
  if (!entries) return std::nullopt;
  opened.entries_ = std::move(*entries);
  if (!exclusive && snapshots.depth > 0) snapshots.read.emplace(path, opened.entries_);
  return opened;
}

TableDirectory::TableDirectory(std::string directory, int lock_descriptor)
    : directory_(std::move(directory)), lock_descriptor_(lock_descriptor) {}

TableDirectory::TableDirectory(TableDirectory&& other) noexcept
    : directory_(std::move(other.directory_)),
      lock_descriptor_(std::exchange(other.lock_descriptor_, -1)),
      entries_(std::move(other.entries_)) {}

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
  std::error_code ignored;
  return !rows || fs::status(*rows, ignored).type() != fs::file_type::not_found;
}

std::optional<int> TableDirectory::free_number() const {
  int highest = -1;
  for (const DirectoryEntry& entry : entries_) {
    if (entry.deleted) return entry.number;
    highest = std::max(highest, entry.number);
  }
  if (highest == max_table_number) return std::nullopt;
  return highest + 1;
}

Status TableDirectory::store(const DirectoryEntry& entry) {
  const InterruptShield shield;
  const std::size_t slot =
      std::ranges::find(entries_, entry.number, &DirectoryEntry::number) - entries_.begin();
  const std::string path = directory_file(directory_);
  auto file = File::open(path, File::Mode::update);
  if (!file) return Status::failed;
  if (file->write_at(slot * entry_size, pack(entry)) != Status::ok || file->close() != Status::ok) {
    // Half an entry at the end would make every table of the workspace unreadable.
    std::error_code ignored;
    fs::resize_file(path, entries_.size() * entry_size, ignored);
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
  paths(entry).remove_files();
  return Status::ok;
}

bool is_valid_table_name(std::string_view name) {
  return !name.empty() && name.size() <= max_table_name_length &&
         std::ranges::none_of(name,
                              [](unsigned char c) { return c < ' ' || c == '/' || c == '!'; });
}

}  // namespace zor
