/*
 * Reads and writes table files of fixed-width text rows that follow a header and its column
 * descriptors. open checks the header against the file's size before any row is read, and decode
 * turns the fields of a row into typed values. append_field is the one way back to text, shared by
 * encode, check, write_value and append_row; check also keeps the bytes it made, so that
 * append_row can reuse them. Rows reach the file at once, but the header with the row count is
 * written only by finish, which must therefore follow create and any appended rows.
 */
#include "platform/vkshape/attribute_tables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "support/bytes.h"

namespace zor::shapeio {
namespace {

constexpr std::uint32_t header_size = 32;
constexpr std::uint32_t descriptor_size = 32;
constexpr char header_end = 0x0D;
constexpr char file_end = 0x1A;
constexpr std::size_t most_columns = 1023;

/// `text` without the blanks around it.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // For an all-blank text `first` is npos, and substr would throw on it.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// The name in an 11-byte field, up to its first NUL.
std::string field_name(std::string_view field) {
  return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

/// Whether the table can be written with `column`.
ShapeError writable(const ColumnDescriptor& column) {
  // Ten characters leave room for a closing NUL in the 11-byte name field.
  if (column.name.empty() || column.name.size() > 10) return ShapeError::bad_column;
  switch (column.type) {
    case 'C':
      return column.width >= 1 && column.width <= 254 ? ShapeError::ok : ShapeError::bad_column;
    case 'N':
      return column.width >= 1 && column.width <= 19 && column.decimals < column.width
                 ? ShapeError::ok
                 : ShapeError::bad_column;
    case 'D': return column.width == 8 ? ShapeError::ok : ShapeError::bad_column;
    // F and L columns of an existing table can be decoded and encoded, but create takes only C, N
    // and D.
    default: return ShapeError::bad_column;
  }
}

/// Appends `number` right-justified in `width` characters, with as many of `decimals` as fit.
ShapeError append_number(double number, int width, int decimals, std::string& out) {
  // to_chars would write an infinity or NaN as letters, which could fit the width and end up in
  // the file.
  if (!std::isfinite(number)) return ShapeError::not_convertible;
  // The largest double has 309 digits before the point. A text too long for the buffer makes
  // to_chars report an error, which the loop treats like one that is too wide.
  std::array<char, 400> digits{};
  // Decimals are given up one at a time until the text fits: 123.456 with 3 decimals in width 6
  // needs 7 characters, so 2 places are tried and 123.46 is written. Each try rounds the original
  // number, so roundings do not add up. 99999.6 in width 5 fails even without decimals, as it
  // rounds to 100000.
  for (int places = decimals; places >= 0; --places) {
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number,
                                            std::chars_format::fixed, places);
    const auto length = end - digits.data();
    if (error == std::errc{} && length <= width) {
      out.append(static_cast<std::size_t>(width - length), ' ');
      out.append(digits.data(), static_cast<std::size_t>(length));
      return ShapeError::ok;
    }
  }
  return ShapeError::not_convertible;
}

/// Today as the header keeps it: years from 1900, month, day.
std::array<std::uint8_t, 3> today() {
  // system_clock counts in UTC, so around midnight this can differ from the local date.
  const std::chrono::year_month_day date{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  // The year has to fit one byte: 2024 is kept as 124.
  return {static_cast<std::uint8_t>(static_cast<int>(date.year()) - 1900),
          static_cast<std::uint8_t>(static_cast<unsigned>(date.month())),
          static_cast<std::uint8_t>(static_cast<unsigned>(date.day()))};
}

/// A number in `digits`, or -1.
int digits_value(std::string_view digits) {
  int value = 0;
  // from_chars accepts a minus sign, so "-123" gives -123 rather than -1; is_date refuses negative
  // parts either way.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc{} && end == digits.data() + digits.size() ? value : -1;
}

/// The number that the whole of `text` writes, a leading plus allowed; none for text that is
/// no number, or only begins with one.
std::optional<double> number_value(std::string_view text) {
  // from_chars does not accept a leading plus, so it is removed here. "+-5" keeps its plus and so
  // fails instead of being read as -5.
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // "12abc" stops before the end of the text and is refused. from_chars also reads "inf" and
  // "nan", hence the test for a finite number.
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(number))
    return std::nullopt;
  return number;
}

/// Whether the year, month and day make a day of the calendar.
bool is_date(int year, int month, int day) {
  // The signed tests come first because a negative month or day would wrap in the unsigned casts
  // below. ok() then applies month lengths and leap years: 29 February passes for 2024 but not for
  // 2023.
  if (year < 0 || month < 1 || month > 12 || day < 1) return false;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  return date.ok();
}

}  // namespace

// Only the address of `file` is kept, so the File must outlive the table. Offsets start at 1
// because each row begins with one byte that belongs to no column: widths 10 and 5 give offsets 1
// and 11, a row length of 16 and a header length of 32 + 64 + 1 = 97.
AttributeTable::AttributeTable(File& file, std::vector<ColumnDescriptor> columns, std::int32_t rows)
    : file_(&file), columns_(std::move(columns)), rows_(rows) {
  std::uint32_t offset = 1;
  for (const auto& column : columns_) {
    offsets_.push_back(offset);
    offset += column.width;
  }
  rowLength_ = offset;
  checked_.resize(columns_.size());
  headerLength_ = header_size + descriptor_size * static_cast<std::uint32_t>(columns_.size()) + 1;
}

Result<AttributeTable, ShapeError> AttributeTable::open(File& file) {
  std::string header(header_size, '\0');
  if (file.read_at(0, header) != File::Read::ok) return ShapeError::bad_table_header;
  ByteReader in(header, std::endian::little);
  // Passes the first byte and the three date bytes, which finish writes.
  in.skip(4);
  const auto rows = in.read<std::uint32_t>();
  const auto headerLength = in.read<std::uint16_t>();
  const auto rowLength = in.read<std::uint16_t>();
  // A length of 97 gives (97 - 33) / 32 = 2 columns. The first test keeps the unsigned subtraction
  // from wrapping for a shorter length.
  if (headerLength < header_size + 1 || (headerLength - header_size - 1) % descriptor_size != 0)
    return ShapeError::bad_table_header;
  const std::size_t count = (headerLength - header_size - 1) / descriptor_size;
  if (count > most_columns || headerLength > file.size()) return ShapeError::bad_table_header;
  std::string descriptors(headerLength - header_size, '\0');
  if (file.read_at(header_size, descriptors) != File::Read::ok || descriptors.back() != header_end)
    return ShapeError::bad_table_header;
  std::vector<ColumnDescriptor> columns;
  ByteReader fields(descriptors, std::endian::little);
  std::uint32_t widths = 1;
  for (std::size_t i = 0; i < count; ++i) {
    ColumnDescriptor column;
    column.name = field_name(fields.bytes(11));
    column.type = static_cast<char>(std::toupper(fields.read<std::uint8_t>()));
    fields.skip(4);
    column.width = fields.read<std::uint8_t>();
    column.decimals = fields.read<std::uint8_t>();
    fields.skip(14);
    if (column.width == 0) return ShapeError::bad_table_header;
    widths += column.width;
    columns.push_back(std::move(column));
  }
  // The row length must be 1 plus all widths, so it is at least 1 by the time it divides. Only
  // whole rows count: a header of 97 bytes and rows of 16 in a file of 130 bytes allow (130 - 97)
  // / 16 = 2 rows.
  if (widths != rowLength ||
      rows > (file.size() - headerLength) / static_cast<std::uint64_t>(rowLength) ||
      rows > static_cast<std::uint32_t>(INT32_MAX))
    return ShapeError::bad_table_header;
  return AttributeTable(file, std::move(columns), static_cast<std::int32_t>(rows));
}

Result<AttributeTable, ShapeError> AttributeTable::create(
    File& file, const std::vector<ColumnDescriptor>& columns) {
  if (columns.empty() || columns.size() > most_columns) return ShapeError::column_count;
  for (const auto& column : columns) {
    if (const auto fault = writable(column); fault != ShapeError::ok) return fault;
  }
  AttributeTable table(file, columns, 0);
  // The header keeps the row length in 16 bits, which many wide columns exceed: 300 columns of 254
  // characters make 76201.
  if (table.rowLength_ > UINT16_MAX) return ShapeError::bad_column;
  // Makes finish write a header even when no row is appended; until then create has put nothing in
  // the file.
  table.changed_ = true;
  return table;
}

void AttributeTable::decode(const ColumnDescriptor& column, std::string_view field,
                            ColumnValue& value) {
  // Every member is set anew, since read_row hands in values that may still hold an earlier row.
  value.type = column.type;
  value.number = 0;
  value.text.clear();
  value.year = 0;
  value.month = value.day = 0;
  const std::string_view text = trimmed(field);
  value.nil = text.empty();
  switch (column.type) {
    // Leading blanks belong to the text, so only those at the end are cut. In an all-blank field
    // npos + 1 wraps to 0, which gives an empty text.
    case 'C': value.text.assign(field.substr(0, field.find_last_not_of(' ') + 1)); break;
    case 'N':
    case 'F': {
      const auto number = number_value(text);
      value.number = number.value_or(0.0);
      // Text that is no number, such as a field full of asterisks, reads as null with the number
      // 0.
      value.nil = !number;
      break;
    }
    case 'L':
      value.text.assign(text);
      value.number = text == "T" || text == "t" || text == "Y" || text == "y" ? 1.0 : 0.0;
      break;
    case 'D':
      if (text.size() == 8) {
        const int year = digits_value(text.substr(0, 4)), month = digits_value(text.substr(4, 2)),
                  day = digits_value(text.substr(6, 2));
        // A real date leaves the switch here with nil still false; a wrong length or an impossible
        // day falls through to nil below.
        if (is_date(year, month, day)) {
          value.year = static_cast<std::int16_t>(year);
          value.month = static_cast<std::uint8_t>(month);
          value.day = static_cast<std::uint8_t>(day);
          break;
        }
      }
      value.nil = true;
      break;
    default: break;
  }
}

ShapeError AttributeTable::append_field(const ColumnDescriptor& column, const ColumnValue& value,
                                        std::string& out) {
  const std::size_t width = column.width;
  // Null is handled before the type, so it gives blanks even in a column whose type the switch
  // does not know. When a later case fails, `out` is left as it was.
  if (value.nil) {
    out.append(width, ' ');
    return ShapeError::ok;
  }
  switch (column.type) {
    case 'C': {
      // Longer text is cut to the width without an error, which also keeps the padding count below
      // from wrapping.
      const std::string_view text = std::string_view(value.text).substr(0, width);
      out.append(text);
      out.append(width - text.size(), ' ');
      return ShapeError::ok;
    }
    case 'N':
    case 'F': return append_number(value.number, column.width, column.decimals, out);
    case 'D':
      if (value.year == 0) {
        out.append(width, ' ');
        return ShapeError::ok;
      }
      // The bounds hold the parts to 4, 2 and 2 digits, so that 2024, 3, 5 fills the field as
      // 20240305.
      if (value.year < 0 || value.year > 9999 || value.month > 12 || value.day > 31)
        return ShapeError::not_convertible;
      fmt::format_to(std::back_inserter(out), "{:04}{:02}{:02}", value.year, value.month,
                     value.day);
      return ShapeError::ok;
    case 'L': {
      // Kept as read: the letter, or "?" for a value that has none.
      out.push_back(value.text.empty() ? '?' : value.text.front());
      out.append(width - 1, ' ');
      return ShapeError::ok;
    }
    default: return ShapeError::value_type;
  }
}

Result<std::string, ShapeError> AttributeTable::encode(const ColumnDescriptor& column,
                                                       const ColumnValue& value) {
  std::string bytes;
  if (const auto fault = append_field(column, value, bytes); fault != ShapeError::ok) return fault;
  return bytes;
}

// Numbers are compared by their bits: 0.0 and -0.0 are equal under == but are written differently,
// and a NaN would not match even itself.
bool AttributeTable::Checked::holds(const ColumnValue& other) const {
  return valid && value.nil == other.nil && value.type == other.type &&
         std::bit_cast<std::uint64_t>(value.number) == std::bit_cast<std::uint64_t>(other.number) &&
         value.year == other.year && value.month == other.month && value.day == other.day &&
         value.text == other.text;
}

ShapeError AttributeTable::check(std::size_t column, const ColumnValue& value) {
  Checked& checked = checked_.at(column);
  if (checked.holds(value)) return ShapeError::ok;
  // Dropped before encoding, so that a value that fails leaves no entry whose old value is paired
  // with cleared bytes.
  checked.valid = false;
  checked.bytes.clear();
  if (const auto fault = append_field(columns_[column], value, checked.bytes);
      fault != ShapeError::ok)
    return fault;
  checked.value = value;
  checked.valid = true;
  return ShapeError::ok;
}

ShapeError AttributeTable::read_row(std::int32_t row, std::vector<ColumnValue>& values) {
  if (row < 1 || row > rows_) return ShapeError::end_of_file;
  row_.resize(rowLength_);
  // Rows count from 1: with a header of 97 bytes and rows of 16, row 3 starts at 97 + 2 * 16 =
  // 129.
  const std::uint64_t at = headerLength_ + static_cast<std::uint64_t>(row - 1) * rowLength_;
  if (file_->read_at(at, row_) != File::Read::ok) return ShapeError::end_of_file;
  values.resize(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i)
    decode(columns_[i], std::string_view(row_).substr(offsets_[i], columns_[i].width), values[i]);
  return ShapeError::ok;
}

ShapeError AttributeTable::write_value(std::int32_t row, std::size_t column,
                                       const ColumnValue& value) {
  if (row < 1 || row > rows_ || column >= columns_.size()) return ShapeError::column_number;
  // The value is encoded in full before anything is written, so one that does not fit leaves the
  // file untouched. changed_ is not set, so this call alone does not make finish rewrite the
  // header.
  scratch_.clear();
  if (const auto fault = append_field(columns_[column], value, scratch_); fault != ShapeError::ok)
    return fault;
  const std::uint64_t at =
      headerLength_ + static_cast<std::uint64_t>(row - 1) * rowLength_ + offsets_[column];
  return file_->write_at(at, scratch_) == Status::ok ? ShapeError::ok : ShapeError::write_failed;
}

ShapeError AttributeTable::append_row(std::span<const ColumnValue> values) {
  // Keeps ++rows_ below from overflowing.
  if (rows_ == INT32_MAX) return ShapeError::no_memory;
  row_.assign(1, ' ');
  static const ColumnValue none;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // Columns beyond the end of `values` take a default ColumnValue; values beyond the last column
    // are ignored.
    const ColumnValue& value = i < values.size() ? values[i] : none;
    // A value set just before is written as it was checked.
    if (checked_[i].holds(value)) {
      row_ += checked_[i].bytes;
      continue;
    }
    if (const auto fault = append_field(columns_[i], value, row_); fault != ShapeError::ok)
      return fault;
  }
  // The new row starts right after the last one, over the end byte that an earlier finish may have
  // put there; finish writes a new one behind the rows.
  const std::uint64_t at = headerLength_ + static_cast<std::uint64_t>(rows_) * rowLength_;
  if (file_->write_at(at, row_) != Status::ok) return ShapeError::write_failed;
  // Counted only once written, so after a failed write the next row goes to the same place.
  ++rows_;
  changed_ = true;
  return ShapeError::ok;
}

ShapeError AttributeTable::finish() {
  if (!changed_) return ShapeError::ok;
  std::string header;
  ByteWriter out(header, std::endian::little);
  out.write(std::uint8_t{3});
  for (const auto part : today())
    out.write(part);
  out.write(static_cast<std::uint32_t>(rows_));
  out.write(static_cast<std::uint16_t>(headerLength_));
  out.write(static_cast<std::uint16_t>(rowLength_));
  // 1 + 3 + 4 + 2 + 2 bytes come before this, and 20 more make the 32 after which open expects the
  // first descriptor.
  out.text("", 20, '\0');
  for (const auto& column : columns_) {
    out.text(column.name, 11, '\0');
    out.write(static_cast<std::uint8_t>(column.type));
    out.write(std::uint32_t{0});
    out.write(column.width);
    out.write(column.decimals);
    // 11 + 1 + 4 + 1 + 1 + 14 = 32 bytes for each column, matching descriptor_size and the skips
    // in open.
    out.text("", 14, '\0');
  }
  header += header_end;
  const std::uint64_t end = headerLength_ + static_cast<std::uint64_t>(rows_) * rowLength_;
  // Each step runs only if the one before succeeded. The resize cuts off whatever an older, longer
  // file still held after the end byte.
  const bool written = file_->write_at(0, header) == Status::ok &&
                       file_->write_at(end, std::string_view(&file_end, 1)) == Status::ok &&
                       file_->resize(end + 1) == Status::ok;
  changed_ = false;
  return written ? ShapeError::ok : ShapeError::write_failed;
}

}  // namespace zor::shapeio
