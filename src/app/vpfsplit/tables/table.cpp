// Opening, reading and closing tables; table_writing.cpp has the rest of `Table`.
#include "app/vpfsplit/tables/table.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/rows.h"
#include "app/vpfsplit/tables/tokens.h"
#include "platform/vkbase/paths.h"
#include "support/interrupt.h"

namespace zor::vpf {
namespace {

File::Mode file_mode(OpenMode mode) {
  switch (mode) {
    case OpenMode::write: return File::Mode::truncate;
    case OpenMode::update: return File::Mode::update;
    default: return File::Mode::read;
  }
}

/// Takes one character of standard input, but waits for it only when someone could type it.
void wait_for_return() {
  vpf_diagnostic("hit RETURN to continue...");
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, ::isatty(STDIN_FILENO) ? -1 : 0) > 0) std::getchar();
}

/// A file that is to be written anew, opened without emptying it yet: the other file of the table
/// may still fail to open, and that must cost neither the old table nor a name that was free.
/// `created` tells whether the file is new.
Result<File, std::error_code> open_anew(std::string_view path, bool& created) {
  created = !file_exists(path);
  return open_with_dot(path, created ? File::Mode::create : File::Mode::update);
}

}  // namespace

std::optional<Table> vpf_open_table(std::string_view path, OpenMode mode, Storage storage,
                                    std::string_view header_text) {
  path = up_to(trim_trailing_blanks(path), '\n');
  const bool creating = mode == OpenMode::write;

  // A bad header text must not cost the file that the new table would replace.
  auto header = creating ? parse_data_def(std::string(header_text)) : std::nullopt;
  if (creating && !header) {
    diagnose("vpf_open_table: the header text for <{}> is no table header", path);
    return std::nullopt;
  }
  bool created = false;
  auto data = creating ? open_anew(path, created) : open_with_dot(path, file_mode(mode));
  if (!data) {
    diagnose("vpf_open_table: error opening <{}>", path);
    return std::nullopt;
  }
  if (!creating) {
    header = parse_data_def(*data);
    if (!header) diagnose("vpf_open_table: the header of <{}> cannot be read", path);
  }
  if (!header) return std::nullopt;

  Table table(std::move(*data), std::move(*header), mode);
  if ((creating ? table.begin_new_files(created) : table.find_rows()) != Status::ok) {
    return std::nullopt;
  }
  if (!creating && storage == Storage::memory && table.load_into_memory() != Status::ok) {
    return std::nullopt;
  }
  return table;
}

Status vpf_close_table(Table& table) {
  const InterruptShield shield;
  const bool changed = std::exchange(table.changed_, false);
  bool ok = true;
  if (auto& index = table.index_file_) {
    ok = !changed || write_row_index(table.index_, table.header_, *index) == Status::ok;
    ok = index->close() == Status::ok && ok;
    index.reset();
  }
  if (auto& data = table.data_) {
    if (table.size_ < file_length(*data)) {
      ok = data->resize(static_cast<std::uint64_t>(table.size_)) == Status::ok && ok;
    }
    // Once what was waiting is written: a file shorter than that was cut by something else, and
    // rows the table holds are gone.
    ok = data->flush() == Status::ok && ok;
    if (const auto on_disk = data->length_on_disk();
        on_disk && std::cmp_greater(table.size_, *on_disk)) {
      diagnose("Error: <{}> incorrect table size count", table.name());
      diagnose("Disk size: {},  Table reports: {}", *on_disk, table.size_);
      ok = false;
    }
    ok = data->close() == Status::ok && ok;
    data.reset();
  }
  table.contents_ = {};
  table.index_ = {};
  table.row_count_ = 0;
  table.mode_ = OpenMode::read;
  if (!ok) diagnose("vpf_close_table: error writing <{}>", table.path_);
  return status_of(ok);
}

Table::Table(File data, TableHeader header, OpenMode mode)
    : path_(data.path()), header_(std::move(header)), mode_(mode), size_(file_length(data)) {
  data_.emplace(std::move(data));
}

Table::~Table() { static_cast<void>(vpf_close_table(*this)); }

std::string Table::directory() const { return EDIR(path_); }

std::string Table::name() const { return EFILE(path_); }

std::optional<std::size_t> Table::column_number(std::string_view name) const {
  const auto column = std::ranges::find_if(
      columns(), [&](const ColumnDef& c) { return equal_ignoring_case(c.name, name); });
  if (column == columns().end()) return std::nullopt;
  return static_cast<std::size_t>(column - columns().begin());
}

void Table::set_null_value(std::size_t field, RowField value) {
  header_.columns.at(field).null_value = std::move(value);
}

Status Table::begin_new_files(bool data_created) {
  if (header_.has_index()) {
    const std::string index_path = index_file_path(path_);
    bool index_created = false;
    // The index of a table whose name ends in 'x' would be the table itself.
    if (!is_same_file(index_path, path_)) {
      if (auto index = open_anew(index_path, index_created)) index_file_.emplace(std::move(*index));
    }
    if (!index_file_) {
      diagnose("vpf_open_table: error opening <{}>", index_path);
      std::error_code ignored;
      if (data_created) std::filesystem::remove(path_, ignored);
      return Status::failed;
    }
  }
  if ((index_file_ && index_file_->resize(0) != Status::ok) || data_->resize(0) != Status::ok) {
    diagnose("vpf_open_table: error writing <{}>", path_);
    return Status::failed;
  }
  changed_ = true;
  ByteWriter out(buffer_, header_.byte_order);
  out.write(static_cast<std::int32_t>(header_.text.size()));
  out.bytes(header_.text);
  size_ = std::ssize(buffer_);
  return data_->write_at(0, buffer_);
}

Status Table::find_rows() {
  if (size_ > largest_table_size) {
    diagnose("vpf_open_table: <{}> is larger than a VPF table can be", path_);
    return Status::failed;
  }
  if (!header_.has_index()) {
    const std::int64_t row_bytes = size_ - header_.first_row_position();
    // A file cut inside a row, or a header that misstates the columns, would lose rows unseen.
    if (row_bytes < 0 || row_bytes % header_.record_length != 0) {
      diagnose(
          "vpf_open_table: <{}> is not its header and whole rows: {} bytes follow the header, "
          "and a row is {}",
          path_, row_bytes, header_.record_length);
      return Status::failed;
    }
    row_count_ = static_cast<std::int32_t>(row_bytes / header_.record_length);
    return Status::ok;
  }

  const std::string index_path = index_file_path(path_);
  auto index = open_with_dot(index_path, file_mode(mode_));
  if (!index) {
    diagnose("{}: {}", index_path, index.error().message());
    wait_for_return();
    return Status::failed;
  }
  auto entries = read_row_index(*index, header_);
  if (!entries) {
    diagnose("vpf_open_table: error reading index <{}>", index->path());
    return Status::failed;
  }
  // An index that gives fewer rows than the table holds would lose the others unseen; a row
  // beyond the end is found as damaged when it is read.
  if (const std::int64_t end = rows_end(*entries, header_); end < size_) {
    diagnose("vpf_open_table: the index <{}> gives {} rows, which end at byte {} of the {} of <{}>",
             index->path(), entries->size(), end, size_, path_);
    return Status::failed;
  }
  index_ = std::move(*entries);
  row_count_ = static_cast<std::int32_t>(index_.size());
  if (mode_ == OpenMode::update) index_file_.emplace(std::move(*index));
  return Status::ok;
}

Status Table::load_into_memory() {
  // Not filled before the read, for every row of the table is read from it.
  decltype(contents_) contents(static_cast<std::size_t>(size_));
  if (!data_ || data_->read_at(0, contents) != File::Read::ok) {
    diagnose("Error reading {} bytes at {} of <{}>", size_, 0, path_);
    return Status::failed;
  }
  contents_.swap(contents);
  // A table open for update keeps its file for the writes, which it reads from afterwards.
  if (mode_ == OpenMode::read) data_.reset();
  return Status::ok;
}

IndexEntry Table::entry_of(std::int32_t number) const {
  if (row_count_ == 0) return {};
  const std::int64_t before = std::clamp(number, 1, row_count_) - 1;
  if (header_.has_index()) return index_[static_cast<std::size_t>(before)];
  return {static_cast<std::int32_t>(header_.first_row_position() + before * header_.record_length),
          header_.record_length};
}

bool Table::lies_in_file(IndexEntry entry) const {
  return entry.position >= header_.first_row_position() && entry.length >= 0 &&
         entry.end() <= size_;
}

std::int32_t Table::index_pos(std::int32_t number) const { return entry_of(number).position; }

std::int32_t Table::index_length(std::int32_t number) const { return entry_of(number).length; }

std::optional<std::string_view> Table::read_bytes(std::int64_t position, std::int64_t length) {
  if (position >= 0 && length >= 0 && length <= size_ - position) {
    const auto offset = static_cast<std::size_t>(position);
    const auto count = static_cast<std::size_t>(length);
    if (!contents_.empty()) return std::string_view(contents_.data() + offset, count);
    buffer_.resize(count);
    if (data_ && data_->read_at(offset, buffer_) == File::Read::ok) return buffer_;
  }
  diagnose("Error reading {} bytes at {} of <{}>", length, position, path_);
  return std::nullopt;
}

template <class Unpack>
Status Table::read_stored_row(std::int32_t number, Unpack unpack) {
  if (!has_row(number)) {
    diagnose("index_pos: error trying to access row {}", number);
    return Status::failed;
  }
  last_row_read_ = number;
  const IndexEntry entry = entry_of(number);
  const auto bytes = lies_in_file(entry) ? read_bytes(entry.position, entry.length) : std::nullopt;
  if (bytes && unpack(*bytes) == Status::ok) return Status::ok;
  diagnose("read_next_row: {} -- Row {} is damaged", path_, number);
  return Status::failed;
}

Status Table::read_row_at(std::int32_t number, TableRow& row) {
  return read_stored_row(number,
                         [&](std::string_view bytes) { return decode_row(bytes, header_, row); });
}

Status Table::read_row_at(std::int32_t number, RowLayout& row) {
  return read_stored_row(number, [&](std::string_view bytes) { return row.locate(bytes); });
}

std::optional<TableRow> Table::fetch_row(std::int32_t number) {
  TableRow row;
  if (row_count_ == 0 || read_row_at(std::clamp(number, 1, row_count_), row) != Status::ok) {
    return std::nullopt;
  }
  return row;
}

std::optional<TableRow> Table::read_next_row() {
  return at_end() ? std::nullopt : fetch_row(last_row_read_ + 1);
}

}  // namespace zor::vpf
