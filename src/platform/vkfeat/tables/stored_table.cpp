/*
 * Keeps a table as item definitions, rows of one fixed length and a list of deleted record
 * numbers, all found through an entry in the table directory. Opening goes from that entry to the
 * items, whose record length then gives the row count, and last to the deletions, which are
 * checked against the count. Openers in this process share one object through a registry of weak
 * pointers, so what one changes the others see. Writes go to the rows file, whereas deletions stay
 * in memory until a flush or a change of files saves them. Changes of layout or place write
 * complete new files first, swap them in, then reopen the rows.
 */
#include "platform/vkfeat/tables/stored_table.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <limits>
#include <map>
#include <utility>

#include "support/rollback.h"
#include "support/text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

/// One number is kept free, so that the record after the last can always be named.
constexpr int max_record_count = std::numeric_limits<int>::max() - 1;

// Redefined items look at raw bytes, so rows cannot be swapped item by item on their way to disk.
static_assert(std::endian::native == std::endian::little, "table rows are stored little-endian");

/// The slot of a table among those that this process has open, however its workspace is spelt.
std::weak_ptr<StoredTable>& registration(const TablePaths& paths) {
  // The pointers are weak, so the registry keeps no table open: a table goes with its last
  // channel.
  static std::map<std::pair<std::string, int>, std::weak_ptr<StoredTable>> open_tables;
  // This sweep also drops empty slots that mere lookups have created. The reference returned is
  // therefore for immediate use, as the next call may remove its slot.
  std::erase_if(open_tables, [](const auto& slot) { return slot.second.expired(); });
  std::error_code ignored;
  return open_tables[{fs::weakly_canonical(paths.directory(), ignored), paths.number()}];
}

// An error while looking, such as a directory that cannot be searched, counts as "not there".
bool file_exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

/// A copy of the entry in use with this number, which outlives changes to the directory.
std::optional<DirectoryEntry> entry_numbered(const TableDirectory& directory, int number) {
  const auto found = std::ranges::find(directory.entries(), number, &DirectoryEntry::number);
  if (found == directory.entries().end() || found->deleted) return std::nullopt;
  return *found;
}

// For clean-up only: a file that is absent or cannot be removed goes unreported.
void remove_file(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

StoredTable::StoredTable(TablePaths paths, ItemList items, File rows)
    : paths_(std::move(paths)), items_(std::move(items)), rows_(std::move(rows)) {}

// The directory stays locked, shared, until the return, so that its entry and the files are read
// under one lock.
StoredTable::Opening StoredTable::open_or_diagnose(const TableName& name, TableAccess access) {
  const auto directory = TableDirectory::open(name.directory, TableDirectory::Lock::shared);
  if (!directory) return {.damaged = TableDirectory::damaged_list(name.directory)};
  const auto entry = directory->find_entry(name.name);
  if (!entry) return {};
  const TablePaths paths = directory->paths(*entry);
  const bool writing = access != TableAccess::read;

  // A table already open is shared, not read again from disk. If its rows were opened for reading
  // only and this caller wants to write, they are reopened for update; a refusal gives a null
  // table with no damage named, and leaves the earlier readers as they were.
  if (auto table = registration(paths).lock()) {
    const bool ready =
        !writing || table->rows_.writable() || table->reopen_rows(table->rows_path()) == Status::ok;
    return {.table = ready ? table : nullptr};
  }

  const auto packed_items = read_whole_file(paths.items());
  auto items = packed_items ? ItemList::unpack(*packed_items) : std::nullopt;
  if (!items) return {.damaged = paths.items()};
  const auto rows_path = paths.rows(entry->external);
  if (!rows_path) return {.damaged = paths.data()};
  auto rows = File::open(*rows_path, writing ? File::Mode::update : File::Mode::read);
  // External rows that have gone leave no table, and a refusal to write is no damage.
  if (!rows) return {.damaged = directory->has_rows(*entry) && !writing ? rows_path : std::nullopt};
  auto table = std::make_shared<StoredTable>(paths, std::move(*items), std::move(*rows));
  // The count must come before the deletions, which are valid only within 1 to the record count.
  if (table->count_records() != Status::ok) {
    // Rows without items to hold them tell of lost definitions.
    return {.damaged = table->record_length() == 0 ? paths.items() : *rows_path};
  }
  if (table->load_deletions() != Status::ok) return {.damaged = deletions_path(*rows_path)};
  // Registered only once everything has loaded, so that nobody can share a half-read table.
  registration(paths) = table;
  return {.table = std::move(table)};
}

std::shared_ptr<StoredTable> StoredTable::define(const TableName& name, const ItemList& items) {
  const std::string table_name = upper(trim(name.name));
  if (!is_valid_table_name(table_name) || TableDirectory::create(name.directory) != Status::ok) {
    return nullptr;
  }
  auto directory = TableDirectory::open(name.directory, TableDirectory::Lock::exclusive);
  if (!directory) return nullptr;
  const InterruptShield shield;
  // A listed name whose rows still exist makes the definition fail. An entry whose rows have gone
  // is erased to make way for the new table.
  if (const auto old = directory->find_entry(table_name)) {
    if (directory->has_rows(*old) || erase(*directory, *old) != Status::ok) return nullptr;
  }
  const auto number = directory->free_number();
  if (!number) return nullptr;

  const DirectoryEntry entry{.name = table_name, .number = *number};
  const TablePaths paths = directory->paths(entry);
  // The entry is stored either before the files or after them. Stored first, it has to be taken
  // out again on failure; stored last, it is the final step, and its failure leaves only files to
  // remove.
  const bool listed_first = TableDirectory::lists_first();
  if (listed_first && directory->store(entry) != Status::ok) return nullptr;
  Rollback unlist([&] {
    if (listed_first) static_cast<void>(directory->erase(entry));
  });
  // Files left behind under this number would otherwise be taken for part of the new table.
  paths.remove_files();
  // Rollbacks run in reverse order of declaration, so the files go before the entry does. Both run
  // before the shield and the directory lock are released, as those were declared earlier.
  Rollback remove_files([&] { paths.remove_files(); });
  auto rows = File::open(paths.data(), File::Mode::create);
  if (!rows || write_whole_file(paths.items(), items.pack()) != Status::ok ||
      (!listed_first && directory->store(entry) != Status::ok)) {
    return nullptr;
  }
  remove_files.commit();
  unlist.commit();
  auto table = std::make_shared<StoredTable>(paths, items, std::move(*rows));
  registration(paths) = table;
  return table;
}

Status StoredTable::erase(TableDirectory& directory, const DirectoryEntry& entry) {
  if (directory.erase(entry) != Status::ok) return Status::failed;
  // The slot is emptied as well, so that a later table with the same number does not meet the
  // erased one. Channels that still hold the object then find no records, and their flushes fail.
  if (const auto table = std::exchange(registration(directory.paths(entry)), {}).lock()) {
    table->rows_.abandon();
    table->record_count_ = 0;
    table->erased_ = true;
  }
  return Status::ok;
}

bool StoredTable::is_open(const TablePaths& paths) { return !registration(paths).expired(); }

// Inline: most writes are of one record.
[[gnu::always_inline]] inline Status StoredTable::put(int first, int last,
                                                      std::string_view records) {
  const std::size_t length = record_length();
  // Any write may change a key, so every kept order is dropped, and with it the pointers that
  // `order_by` gave out.
  orders_.clear();
  // A write beyond the end fills the gap with blank records. With 3 records, writing number 6
  // first adds blanks as 4 and 5, then puts the new one at offset 5 * length. The count rises with
  // each blank, so it stays true if a later write fails.
  if (first - 1 > record_count_) {
    const Record blank(items_.all());
    for (; record_count_ < first - 1; ++record_count_) {
      if (rows_.write_at(record_count_ * length, blank) != Status::ok) return Status::failed;
    }
  }
  if (rows_.write_at(static_cast<std::size_t>(first - 1) * length, records) != Status::ok) {
    return Status::failed;
  }
  record_count_ = std::max(record_count_, last);
  // Writing over a deleted record brings it back. The flag is set only when a number really left
  // the set, which spares `flush` from rewriting an unchanged list.
  if (!deleted_.empty()) {
    for (int number = first; number <= last; ++number)
      deletions_changed_ |= deleted_.erase(number) > 0;
  }
  return Status::ok;
}

// The number is checked before the buffer: with 5 records, 0 and 6 give `no_record` whatever the
// buffer's size. A deleted record leaves the buffer untouched, and a longer buffer is filled only
// in its first record length.
ReadStatus StoredTable::read(int number, std::span<char> record) {
  if (number < 1 || number > record_count_) return ReadStatus::no_record;
  if (!deleted_.empty() && deleted_.contains(number)) return ReadStatus::deleted;
  const std::size_t length = record_length();
  if (record.size() < length) return ReadStatus::failed;
  return rows_.read_at((number - 1) * length, record.first(length)) == File::Read::ok
             ? ReadStatus::ok
             : ReadStatus::failed;
}

int StoredTable::read_run(int first, std::span<char> records) {
  const std::size_t length = record_length();
  if (first < 1 || first > record_count_ || length == 0) return 0;
  // The run is limited by the buffer and by the end of the table: with 10 records, `first` 8 and
  // space for 5, room is 3. The zero length ruled out above would divide by zero here.
  const auto room = static_cast<int>(std::min<std::size_t>(
      records.size() / length, static_cast<std::size_t>(record_count_ - first) + 1));
  int count = 0;
  // The run stops before the first deleted record, so 0 comes back when `first` itself is deleted.
  // A caller cannot tell that from a failed read by the result alone.
  while (count < room && (deleted_.empty() || !deleted_.contains(first + count)))
    ++count;
  if (count == 0) return 0;
  const std::span<char> bytes = records.first(static_cast<std::size_t>(count) * length);
  return rows_.read_at(static_cast<std::size_t>(first - 1) * length, bytes) == File::Read::ok
             ? count
             : 0;
}

Status StoredTable::write(int number, std::string_view record) {
  const std::size_t length = record_length();
  if (number < 1 || number > max_record_count || length == 0 || record.size() < length)
    return Status::failed;
  // Bytes beyond the record length are cut off, so that they cannot run into the next record.
  return put(number, number, record.substr(0, length));
}

Status StoredTable::write_run(int first, std::string_view records) {
  const std::size_t length = record_length();
  // The bytes must make up whole records, and the last number must not exceed `max_record_count`.
  // The comparison is made in `size_t`, before the count is narrowed to `int` below.
  if (length == 0 || first < 1 || first > max_record_count || records.size() % length != 0 ||
      records.size() / length > static_cast<std::size_t>(max_record_count - first) + 1) {
    return Status::failed;
  }
  if (records.empty()) return Status::ok;
  return put(first, first - 1 + static_cast<int>(records.size() / length), records);
}

// The row keeps its bytes and its number; only the number is noted, and `flush` or `close` saves
// the list. Deleting a record twice succeeds.
Status StoredTable::mark_deleted(int number) {
  if (number < 1 || number > record_count_) return Status::failed;
  orders_.clear();
  deleted_.insert(number);
  deletions_changed_ = true;
  return Status::ok;
}

Status StoredTable::set_items(ItemList items) {
  if (erased_) return Status::failed;
  auto new_items = FileReplacement::begin(paths_.items());
  if (!new_items || new_items->file().write(items.pack()) != Status::ok ||
      new_items->file().flush() != Status::ok) {
    return Status::failed;
  }

  const Record blank(items.all());
  // What the new blank record has beyond the old length is the tail that each row needs. Going
  // from 20 to 26 bytes, it is the blank's last 6. New redefined items alone add no bytes, and
  // then the rows file is left as it is.
  const std::string_view growth = blank.bytes().substr(record_length());
  std::optional<FileReplacement> new_rows;
  if (!growth.empty() && record_count_ > 0) {
    auto replacement = FileReplacement::begin(rows_path());
    if (!replacement || copy_rows(replacement->file(), growth) != Status::ok) return Status::failed;
    new_rows = std::move(*replacement);
  }

  // Both files are complete by now; only the renames are left.
  const InterruptShield shield;
  if (new_rows && new_rows->commit() != Status::ok) return Status::failed;
  if (new_items->commit() != Status::ok) return Status::failed;
  // The new items must be in place before the rows are reopened, since `count_records` divides the
  // file size by their record length.
  items_ = std::move(items);
  return new_rows ? reopen_rows(rows_path()) : Status::ok;
}

Status StoredTable::drop_item(int ordinal) {
  if (erased_) return Status::failed;
  const ItemDefinition* const dropped = items_.at(ordinal);
  if (!dropped) return Status::failed;
  // An indexed ordinary item at or after the dropped one stops the change; this includes the
  // dropped item itself.
  for (const ItemDefinition& item : items_.all()) {
    if (item.indexed && !item.redefined && item.position >= dropped->position)
      return Status::failed;
  }
  auto items = items_.without(ordinal);
  if (!items) return Status::failed;
  // Positions count from 1 and string offsets from 0. An item at position 5 with width 3 gives an
  // offset of 4 and removes bytes 5 to 7, so a row of 10 bytes shrinks to 7.
  const auto cut_at = static_cast<std::size_t>(dropped->position - 1);
  const auto cut = static_cast<std::size_t>(dropped->width);

  auto new_items = FileReplacement::begin(paths_.items());
  if (!new_items || new_items->file().write(items->pack()) != Status::ok ||
      new_items->file().flush() != Status::ok) {
    return Status::failed;
  }
  auto new_rows = FileReplacement::begin(rows_path());
  if (!new_rows) return Status::failed;
  const std::size_t length = record_length();
  std::string row(length, ' ');
  // Deleted rows are copied too, so that record numbers, and the list of deletions that refers to
  // them, stay valid.
  for (int index = 0; index < record_count_; ++index) {
    if (rows_.read_at(index * length, std::span(row)) != File::Read::ok) return Status::failed;
    std::string kept = row;
    kept.erase(cut_at, cut);
    if (new_rows->file().write(kept) != Status::ok) return Status::failed;
  }
  if (new_rows->file().flush() != Status::ok) return Status::failed;

  const InterruptShield shield;
  if (new_rows->commit() != Status::ok || new_items->commit() != Status::ok) return Status::failed;
  items_ = std::move(*items);
  return reopen_rows(rows_path());
}

Status StoredTable::replace_rows(const std::function<Status(File&)>& write_rows) {
  auto replacement = FileReplacement::begin(rows_path());
  if (!replacement || write_rows(replacement->file()) != Status::ok) return Status::failed;
  const InterruptShield shield;
  if (replacement->commit() != Status::ok) return Status::failed;
  deleted_.clear();
  return status_of(reopen_rows(rows_path()) == Status::ok && save_deletions() == Status::ok);
}

Status StoredTable::move_rows_to(const std::string& path) {
  const std::string old_path = rows_path();
  const auto link = paths_.link_to(path);
  if (!link || erased_) return Status::failed;
  if (path == old_path) return Status::ok;

  // Noted before anything is written at `path`, so that the undo below removes only a file that
  // this call has made.
  const bool existed = file_exists(path);
  // An empty table takes over the rows it finds at `path`. A table with records writes its own
  // there instead, replacing what was there.
  const bool adopting = existed && record_count_ == 0;
  if (adopting) {
    const auto theirs = File::open(path, File::Mode::update);
    if (!theirs) return Status::failed;
    // Rows to be adopted must divide evenly into records: at 8 bytes a record, 24 bytes pass and
    // 20 do not. An empty file fits any table.
    if (theirs->size() != 0 && (record_length() == 0 || theirs->size() % record_length() != 0)) {
      return Status::failed;
    }
  } else {
    auto copy = FileReplacement::begin(path);
    if (!copy || copy_rows(copy->file(), "") != Status::ok || copy->commit() != Status::ok) {
      return Status::failed;
    }
  }

  const InterruptShield shield;
  if (enter_as_external(*link) != Status::ok) {
    if (!existed) remove_file(path);
    return Status::failed;
  }
  remove_file(deletions_path(old_path));
  // When the rows were internal, the old path now holds the link just written, and must stay.
  if (old_path != paths_.data()) remove_file(old_path);
  if (reopen_rows(path) != Status::ok) return Status::failed;
  // Adopted rows may come with a list of deletions of their own, which is read. Otherwise this
  // table's list is written next to the rows' new place.
  return adopting ? load() : save_deletions();
}

const KeyOrder* StoredTable::order_by(const ItemDescriptor& item) {
  for (const auto& [key, order] : orders_) {
    if (key == item) return order.get();
  }
  std::vector<int> stored_order;
  for (int ordinal = 1; const ItemDefinition* candidate = items_.at(ordinal); ++ordinal) {
    // An index file, where there is one to read, gives `KeyOrder::of` an order to start from;
    // otherwise it gets an empty list.
    if (candidate->indexed && candidate->descriptor() == item) {
      stored_order = read_record_numbers(paths_.index(ordinal)).value_or(stored_order);
    }
  }
  const KeyItem key{item, SortOrder::ascending};
  auto order = KeyOrder::of(*this, {&key, 1}, stored_order);
  if (!order) return nullptr;
  // Each order has its own allocation, so pointers given out earlier survive the growth of
  // `orders_`.
  return orders_.emplace_back(item, std::make_unique<KeyOrder>(std::move(*order))).second.get();
}

Status StoredTable::flush() {
  if (erased_ || rows_.flush() != Status::ok) return Status::failed;
  return deletions_changed_ ? save_deletions() : Status::ok;
}

Status StoredTable::close() {
  const Status flushed = flush();
  // The rows are closed even when the flush has failed, and either failure is reported.
  return status_of(rows_.close() == Status::ok && flushed == Status::ok);
}

Status StoredTable::load() {
  return count_records() == Status::ok ? load_deletions() : Status::failed;
}

Status StoredTable::load_deletions() {
  const std::string path = deletions_path(rows_path());
  if (!file_exists(path)) return Status::ok;
  const auto numbers = read_record_numbers(path);
  if (!numbers) return Status::failed;
  // Numbers are added to the set, not put in its place, so it must be empty or already agree with
  // the file.
  deleted_.insert(numbers->begin(), numbers->end());
  return status_of(
      std::ranges::all_of(*numbers, [&](int n) { return n >= 1 && n <= record_count_; }));
}

Status StoredTable::reopen_rows(const std::string& path) {
  auto rows = File::open(path, File::Mode::update);
  if (!rows) return Status::failed;
  rows_.abandon();
  rows_ = std::move(*rows);
  orders_.clear();
  return count_records();
}

Status StoredTable::count_records() {
  // Division drops a remainder, and multiplying back reveals it: 20 bytes at 8 a record give 2,
  // and 16 is not 20. With a record length of 0, only an empty file passes.
  const std::uint64_t count = record_length() == 0 ? 0 : rows_.size() / record_length();
  if (count * record_length() != rows_.size() || count > max_record_count) {
    return Status::failed;
  }
  record_count_ = static_cast<int>(count);
  return Status::ok;
}

/// Copies every row, deleted or not, with `appended` after each.
Status StoredTable::copy_rows(File& target, std::string_view appended) {
  const std::size_t length = record_length();
  // The tail is set once; each read overwrites only the first `length` bytes of the buffer.
  std::string row = std::string(length, ' ').append(appended);
  for (int index = 0; index < record_count_; ++index) {
    if (rows_.read_at(index * length, std::span(row).first(length)) != File::Read::ok ||
        target.write(row) != Status::ok) {
      return Status::failed;
    }
  }
  return target.flush();
}

Status StoredTable::save_deletions() {
  const std::string path = deletions_path(rows_path());
  // No deletions means no file. `fs::remove` reports no error for a file that is already absent.
  if (deleted_.empty()) {
    std::error_code error;
    fs::remove(path, error);
    if (error) return Status::failed;
  } else {
    std::vector<int> numbers(deleted_.begin(), deleted_.end());
    // The set has no order of its own, so the numbers are sorted before they are written.
    std::ranges::sort(numbers);
    if (write_record_numbers(path, numbers) != Status::ok) return Status::failed;
  }
  deletions_changed_ = false;
  return Status::ok;
}

Status StoredTable::enter_as_external(const std::string& link) {
  auto directory = TableDirectory::open(paths_.directory(), TableDirectory::Lock::exclusive);
  if (!directory) return Status::failed;
  // Looked up afresh by number under the exclusive lock, as the entry may have changed since this
  // table was opened.
  const auto before = entry_numbered(*directory, paths_.number());
  if (!before) return Status::failed;
  DirectoryEntry after = *before;
  after.external = true;

  // The entry goes first: it can be put back, whereas the link replaces the internal rows.
  if (directory->store(after) != Status::ok) return Status::failed;
  if (write_whole_file(paths_.data(), link) == Status::ok) return Status::ok;
  static_cast<void>(directory->store(*before));
  return Status::failed;
}

}  // namespace zor
