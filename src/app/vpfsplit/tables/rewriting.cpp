/*
 * Edits rows by writing the table anew, leaving the old files alone until the new ones are
 * complete. `edit_rows` unpacks the chosen fields, lets the caller alter them and gathers the rows
 * whose bytes differ; `plan_index` works out where each row will then lie; `write_changes` writes
 * the files into a `TableReplacement` and hands that to a `ReplacementBatch`. `replace_table_file`
 * uses the same kind of replacement for a table already written under another name.
 */
#include "app/vpfsplit/tables/rewriting.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/rows.h"

namespace zor::vpf {
namespace {

namespace fs = std::filesystem;

/// The rows that have changed, in order, with their new bytes back to back.
struct Changes {
  struct Row {
    std::int32_t number;
    std::size_t length;
  };
  std::vector<Row> rows;
  std::string bytes;
};

void decode(const RowLayout& row, std::size_t field, RowField& value) { row.decode(field, value); }

void decode(const RowLayout& row, std::size_t field, TripletId& id) {
  id = row.decode_triplet_id(field);
}

/// How much longer a field can become: a general field by any length, which is not foreseen; a
/// triplet id from its type byte alone to all of its parts in four bytes.
template <class Value>
constexpr std::int64_t most_growth = 0;
template <>
constexpr auto most_growth<TripletId> =
    static_cast<std::int64_t>(triplet_byte_length(0xFF) - triplet_byte_length(0));

template <class Value, class Editor>
std::optional<Changes> edit_rows(Table& table, std::span<const std::int32_t> numbers,
                                 std::span<const std::size_t> fields, const Editor& edit) {
  Changes changes;
  // A row that changes stays about as long as it was, or grows as far as its fields can.
  std::int64_t most_length = 0;
  for (const std::int32_t number : numbers) {
    most_length += std::max(table.index_length(number), 0) +
                   most_growth<Value> * static_cast<std::int64_t>(fields.size());
  }
  changes.rows.reserve(numbers.size());
  changes.bytes.reserve(static_cast<std::size_t>(most_length));
  RowLayout row(table.header());
  std::vector<Value> values(fields.size());
  for (const std::int32_t number : numbers) {
    if (table.read_row_at(number, row) != Status::ok) return std::nullopt;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      decode(row, fields[i], values[i]);
    }
    edit(number, std::span(values));
    // Packed in its place among the changes, and taken back if it has not changed after all.
    const std::size_t start = changes.bytes.size();
    if (row.append_with(fields, std::span<const Value>(values), changes.bytes) != Status::ok) {
      return std::nullopt;
    }
    // The bytes decide, not whether `edit` assigned something. Setting a field to the value it had
    // is no change, while a row whose text holds a NUL counts as changed even if `edit` did
    // nothing, since packing turns the NUL into a space.
    if (std::string_view(changes.bytes).substr(start) == row.bytes()) {
      changes.bytes.resize(start);
      continue;
    }
    changes.rows.push_back({number, changes.bytes.size() - start});
  }
  return changes;
}

/// Where every row lies after the changes. None unless the rows are in the file in their order.
std::optional<std::vector<IndexEntry>> plan_index(const Table& table, const Changes& changes) {
  // Each row moves by the growth of the rows before it. With rows of 20, 30 and 10 bytes from
  // position 100, lengthening the second to 36 gives the positions 100, 120 and 156: `growth` is 0
  // until the second row is done and 6 after it.
  std::vector<IndexEntry> index(static_cast<std::size_t>(table.row_count()));
  auto change = changes.rows.begin();
  std::int64_t previous_end = table.header().first_row_position();
  std::int64_t growth = 0;
  std::int32_t number = 0;
  for (IndexEntry& entry : index) {
    ++number;
    const IndexEntry old{table.index_pos(number), table.index_length(number)};
    // Gaps between rows pass, and `write_changed_table` copies them along. Overlapping or backward
    // rows do not, because it goes through the old file once, from front to back.
    if (old.position < previous_end || old.length < 0 || old.end() > table.size()) {
      diagnose("write_row: {} -- Row {} is damaged", table.path(), number);
      return std::nullopt;
    }
    previous_end = old.end();
    const bool changed = change != changes.rows.end() && change->number == number;
    // `change` moves on only when its row comes up, so the changed rows have to ascend without
    // repeats; one out of order would hold up all those behind it.
    const auto length = changed ? static_cast<std::int64_t>((change++)->length) : old.length;
    entry = {static_cast<std::int32_t>(old.position + growth), static_cast<std::int32_t>(length)};
    growth += length - old.length;
  }
  // No length is negative, so no row starts beyond the new end, and checking the new size bounds
  // the positions as well.
  if (table.size() + growth > largest_table_size) {
    diagnose("Error: <{}> would be larger than a VPF table can be", table.path());
    return std::nullopt;
  }
  return index;
}

bool copy_bytes(Table& table, std::int64_t start, std::int64_t end, File& to) {
  constexpr std::int64_t chunk_size = std::int64_t{1} << 16;
  for (; start < end; start += chunk_size) {
    const auto bytes = table.read_bytes(start, std::min(chunk_size, end - start));
    if (!bytes || to.write(*bytes) != Status::ok) return false;
  }
  return true;
}

// `copied` is how far the old file has been dealt with, `waiting` how many bytes at the front of
// `bytes` are due but not yet written. If rows 2 and 3 change and lay at 120 to 150 and 150 to
// 160, row 2 copies 0 to 120, row 3 starts at `copied` and only adds to `waiting`, and the end
// writes both, then copies from 160 on.
bool write_changed_table(Table& table, const Changes& changes, const std::string& path) {
  auto file = File::open(path, File::Mode::create);
  if (!file) return false;
  std::int64_t copied = 0;
  std::string_view bytes = changes.bytes;
  // Changed rows that follow each other in the file go out in one write.
  std::size_t waiting = 0;
  const auto write_waiting = [&] {
    const bool written = file->write(bytes.substr(0, waiting)) == Status::ok;
    bytes.remove_prefix(std::exchange(waiting, 0));
    return written;
  };
  for (const auto& [number, length] : changes.rows) {
    const std::int64_t position = table.index_pos(number);
    if (position != copied && (!write_waiting() || !copy_bytes(table, copied, position, *file))) {
      return false;
    }
    waiting += length;
    copied = position + table.index_length(number);
  }
  return write_waiting() && copy_bytes(table, copied, table.size(), *file) &&
         file->close() == Status::ok;
}

bool write_index_file(std::span<const IndexEntry> index, const TableHeader& header,
                      const std::string& path) {
  auto file = File::open(path, File::Mode::create);
  return file && write_row_index(index, header, *file) == Status::ok && file->close() == Status::ok;
}

/// Gives the file `from` a second name, or failing that a copy.
bool duplicate(const std::optional<std::string>& from, const std::string& to) {
  if (!from) return false;
  std::error_code error;
  // Symbolic links are resolved first, since the hard link might otherwise be made to the link
  // itself rather than to the file.
  const fs::path source = fs::canonical(*from, error);
  if (!error) fs::create_hard_link(source, to, error);
  return !error || fs::copy_file(*from, to, error);
}

// False also when there was no such file: `fs::remove` then reports no error, but has removed
// nothing.
bool remove_file(const std::string& path) {
  std::error_code error;
  return fs::remove(path, error);
}

/// Writes the table again with the changed rows, for `batch` to put in the place of the old one.
Status write_changes(Table& table, const std::optional<Changes>& changes, ReplacementBatch& batch) {
  if (!changes) return Status::failed;
  if (changes->rows.empty()) return Status::ok;
  // Planned before `begin`, so that a damaged or oversized table is refused with nothing created
  // beside it.
  const auto index = plan_index(table, *changes);
  if (!index) return Status::failed;

  const bool indexed = table.header().has_index();
  auto replacement =
      TableReplacement::begin(table.path(), indexed ? IndexFile::included : IndexFile::none);
  if (replacement && write_changed_table(table, *changes, replacement->new_table()) &&
      (!indexed || write_index_file(*index, table.header(), replacement->new_index()))) {
    batch.add(std::move(*replacement), table.path());
    return Status::ok;
  }
  diagnose("write_row: error writing <{}>", table.path());
  return Status::failed;
}

/// The same, putting the new table in place at once.
Status write_changes(Table& table, const std::optional<Changes>& changes) {
  ReplacementBatch batch;
  if (write_changes(table, changes, batch) != Status::ok) return Status::failed;
  const std::vector<Status> replaced = batch.commit();
  // The batch is empty when no row changed, and that is a success; otherwise it holds the one
  // replacement added above.
  return status_of(replaced.empty() || replaced.front() == Status::ok);
}

}  // namespace

Status rewrite_rows(Table& table, std::span<const std::int32_t> numbers,
                    std::span<const std::size_t> fields, const FieldEditor& edit) {
  return write_changes(table, edit_rows<RowField>(table, numbers, fields, edit));
}

Status rewrite_triplet_ids(Table& table, std::span<const std::int32_t> numbers,
                           std::span<const std::size_t> fields, const TripletIdEditor& edit) {
  return write_changes(table, edit_rows<TripletId>(table, numbers, fields, edit));
}

Status rewrite_triplet_ids(Table& table, std::span<const std::int32_t> numbers,
                           std::span<const std::size_t> fields, const TripletIdEditor& edit,
                           ReplacementBatch& batch) {
  // Success here means that the new files are written, or that no row changed; whether the table
  // was replaced is known only from `batch.commit()`.
  return write_changes(table, edit_rows<TripletId>(table, numbers, fields, edit), batch);
}

std::optional<Table> open_companion_table(const Table& table) {
  return vpf_open_table(table.path() + '$', OpenMode::write, Storage::disk, table.header().text);
}

// Gives the files of `other_path` second names in the replacement, commits, and only then removes
// the first names. A failure up to and including the commit therefore leaves `other_path`
// complete.
Status replace_table_file(std::string_view path, std::string_view other_path, IndexFile index) {
  const bool indexed = index == IndexFile::included;
  const std::string other_index_path = index_file_path(other_path);
  const auto other = locate(other_path);
  const auto other_index = locate(other_index_path);
  const auto refuse = [&] {
    diagnose("Rename <{}> as <{}> unsuccessful.", other_path, path);
    return Status::failed;
  };

  // With both names on one file, the removal at the end would delete the very table just put in
  // place.
  if (is_same_file(path, other_path)) return refuse();
  auto replacement = TableReplacement::begin(path, index);
  // `duplicate` also fails when `locate` found no file, so the dereferences after the commit are
  // reached only with a value.
  if (!replacement || !duplicate(other, replacement->new_table())) return refuse();
  if (indexed && (is_same_file(other_index_path, index_file_path(path)) ||
                  !duplicate(other_index, replacement->new_index()))) {
    diagnose("Rename table <{}> as <{}> unsuccessful.", other_index_path, index_file_path(path));
    return Status::failed;
  }
  if (replacement->commit() != Status::ok) return refuse();

  // The table is already replaced at this point, so a leftover file is reported but does not make
  // the call fail.
  if (!remove_file(*other)) diagnose("Delete table <{}> unsuccessful.", *other);
  if (indexed && !remove_file(*other_index)) {
    diagnose("Delete index table <{}> unsuccessful.", *other_index);
  }
  return Status::ok;
}

}  // namespace zor::vpf
