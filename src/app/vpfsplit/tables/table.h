// An open VPF table. Rows count from 1, fields from 0.
//
//   auto table = vpf_open_table(path, OpenMode::update);
//   auto row = table->fetch_row(3);
//   ... put_table_element(field, *row, *table, value) ... table->write_row(3, *row) ...
//   if (vpf_close_table(*table) != Status::ok) ...
//
// Every failure is explained by a diagnostic line. `write_row` changes the file in place; to change
// many rows, or to be safe against a run that is cut short, use rewriting.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/vpfsplit/tables/header.h"
#include "app/vpfsplit/tables/row_index.h"
#include "app/vpfsplit/tables/values.h"
#include "support/file.h"
#include "support/status.h"

namespace zor::vpf {

class RowLayout;

enum class OpenMode { read = 0, write = 1, update = 2 };

/// Where the rows of a table opened for reading or update stay while they are read; those of a new
/// table stay on disk, and so do those of a table in memory once it is changed.
enum class Storage { memory = 0, disk = 1 };

class Table {
 public:
  Table(Table&& other) noexcept = default;
  Table& operator=(Table&&) = delete;
  /// Closes the table, with no way to learn whether that worked.
  ~Table();

  /// The path as spelt on disk, and its two parts.
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string directory() const;
  [[nodiscard]] std::string name() const;

  [[nodiscard]] const TableHeader& header() const { return header_; }
  [[nodiscard]] const std::vector<ColumnDef>& columns() const { return header_.columns; }
  [[nodiscard]] std::int32_t row_count() const { return row_count_; }
  /// The length the file has once the table is closed.
  [[nodiscard]] std::int64_t size() const { return size_; }

  /// The first column of that name, in any letter case.
  [[nodiscard]] std::optional<std::size_t> column_number(std::string_view name) const;
  void set_null_value(std::size_t field, RowField value);

  // Reading. The routines that say so take a row number outside the table for the nearest row.

  [[nodiscard]] bool has_row(std::int64_t number) const {
    return number >= 1 && number <= row_count_;
  }
  /// Where the nearest row lies; 0 for a table without rows.
  [[nodiscard]] std::int32_t index_pos(std::int32_t number) const;
  [[nodiscard]] std::int32_t index_length(std::int32_t number) const;

  /// Reads exactly that row into `row`, using its storage again.
  Status read_row_at(std::int32_t number, TableRow& row);
  /// Finds the fields of exactly that row, checked as above, without unpacking them. `row` is a
  /// layout of this table's header; its bytes are valid until the next call on this table.
  Status read_row_at(std::int32_t number, RowLayout& row);
  /// The nearest row; none when it is damaged or there are no rows.
  [[nodiscard]] std::optional<TableRow> fetch_row(std::int32_t number);
  /// The row after the one read last, at first row 1; none at the end and for a damaged row.
  [[nodiscard]] std::optional<TableRow> read_next_row();
  /// Whether the row read last was the last of the table.
  [[nodiscard]] bool at_end() const { return last_row_read_ >= row_count_; }
  /// Bytes of the table file, valid until the next call on this table.
  [[nodiscard]] std::optional<std::string_view> read_bytes(std::int64_t position,
                                                           std::int64_t length);

  // Writing. Both give the length of the row in the file.

  [[nodiscard]] std::optional<std::int32_t> write_next_row(const TableRow& row);
  /// For a table open for update. When the row's length changes, all later rows move; a failure
  /// during that is FATAL. A row number below 1 means row 1.
  [[nodiscard]] std::optional<std::int32_t> write_row(std::int32_t number, const TableRow& row);

  friend std::optional<Table> vpf_open_table(std::string_view, OpenMode, Storage, std::string_view);
  friend Status vpf_close_table(Table&);

 private:
  /// A file that is gone from an object that has been moved from.
  struct OpenFile : std::optional<File> {
    OpenFile() = default;
    OpenFile(OpenFile&& other) noexcept { swap(other); }
  };

  Table(File data, TableHeader header, OpenMode mode);

  /// Passes the bytes of exactly that row to `unpack`, and reports a damaged row.
  template <class Unpack>
  Status read_stored_row(std::int32_t number, Unpack unpack);

  /// Empties the new table's files once both are open; removes the data file, when it is new,
  /// if the index cannot be opened.
  Status begin_new_files(bool data_created);
  Status find_rows();
  Status load_into_memory();

  /// The entry of the nearest row, unchecked.
  [[nodiscard]] IndexEntry entry_of(std::int32_t number) const;
  [[nodiscard]] bool lies_in_file(IndexEntry entry) const;
  [[nodiscard]] bool check_room(std::int64_t growth) const;

  void resize_row_space(std::int32_t number, std::int32_t difference);
  void increase_table_size(std::int32_t number, std::int32_t difference);
  void decrease_table_size(std::int32_t number, std::int32_t difference);
  void adjust_index(std::int32_t number, std::int32_t difference);
  void move_bytes(std::int64_t position, std::int64_t length, std::int32_t distance,
                  std::string_view routine);

  std::string path_;
  TableHeader header_;
  OpenMode mode_;
  OpenFile data_;        ///< Unless the table is closed or in memory.
  OpenFile index_file_;  ///< While the index may have to be written.
  /// Makes room for the bytes of a file without setting them, as they are read into it at once.
  template <class T>
  struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UnsetAllocator<U>;
    };
    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
      ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Arguments>
    void construct(U* place, Arguments&&... arguments) {
      ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
  };

  std::vector<char, UnsetAllocator<char>> contents_;  ///< The whole file of a table in memory.
  std::vector<IndexEntry> index_;
  std::int64_t size_;
  std::int32_t row_count_ = 0;
  std::int32_t last_row_read_ = 0;
  bool changed_ = false;
  std::string buffer_;
};

/// Opens a table, or with `OpenMode::write` creates one that has the header `header_text`.
/// When the index file is missing, a user at a terminal is asked to press RETURN.
[[nodiscard]] std::optional<Table> vpf_open_table(std::string_view path,
                                                  OpenMode mode = OpenMode::read,
                                                  Storage storage = Storage::disk,
                                                  std::string_view header_text = {});

/// Writes the index, cuts a file whose rows have shrunk, and closes. A closed table stays closed.
Status vpf_close_table(Table& table);

/// Calls `use(number, row)` for every row in order. Fails at the first damaged row.
template <class Use>
Status for_each_row(Table& table, Use use) {
  TableRow row;
  for (std::int32_t done = 0; done < table.row_count(); ++done) {
    if (table.read_row_at(done + 1, row) != Status::ok) return Status::failed;
    use(done + 1, row);
  }
  return Status::ok;
}

}  // namespace zor::vpf
