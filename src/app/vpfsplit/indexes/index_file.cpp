/*
 * Converts the header and directory entries of a thematic index between their bytes on disk and
 * TidxHeader and TidxEntry. The header is needed first: its index type, column type and element
 * count fix the width of a value, hence that of an entry, hence where each entry lies. Reading
 * refuses a header whose counts the file could not bear out, since later reads size their buffers
 * by them. No state is kept between calls, and the caller supplies the byte order.
 */
#include "app/vpfsplit/indexes/index_file.h"

#include <algorithm>
#include <array>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/header.h"
#include "app/vpfsplit/tables/tokens.h"

namespace zor::vpf {
namespace {

// With three 32-bit counts, two type letters, a 32-bit element count, the row id letter and the
// sort flag, these widths fill the 60 bytes of the header: 12 + 2 + 4 + 1 + 12 + 25 + 1 + 3.
constexpr std::size_t table_name_width = 12;
constexpr std::size_t column_name_width = 25;
constexpr std::size_t reserved_width = 3;

/// A file may hold a NUL where it has nothing to say.
bool is_one_of(char code, std::string_view codes) {
  return code == '\0' || char_position(codes, code);
}

// A single character is kept as a signed number, so the byte 0xE9 counts as -23 and sorts before
// 'A'. A gazetteer index does so whatever its element count says.
bool holds_single_characters(const TidxHeader& header) {
  return header.index_type == IndexType::gazetteer ||
         (header.column_type == ColumnType::text && header.element_count == 1);
}

/// An index lists each row at least as a bit, unless its maker left rows out; the allowance for
/// that keeps a row set small.
bool is_plausible_row_count(std::int64_t rows, const File& file) {
  constexpr std::int64_t unlisted_rows = std::int64_t{1} << 24;
  return rows >= 0 && rows <= unlisted_rows + 8 * file_length(file);
}

IndexValue read_value(ByteReader& in, const TidxHeader& header) {
  if (holds_single_characters(header)) return in.read<signed char>();
  switch (header.column_type) {
    case ColumnType::int32: return in.read<std::int32_t>();
    case ColumnType::int16: return in.read<std::int16_t>();
    case ColumnType::float32: return from_stored(in.read<float>());
    case ColumnType::float64: return from_stored(in.read<double>());
    default: break;
  }
  // A date carries one terminator byte beyond date_length; it is read to keep the next field in
  // place, then left out of the value.
  const std::string_view text = in.bytes(static_cast<std::size_t>(header.value_width()));
  return text_value(header.column_type == ColumnType::date ? text.substr(0, date_length) : text,
                    header);
}

}  // namespace

std::int64_t TidxHeader::value_width() const {
  if (index_type == IndexType::gazetteer) return 1;
  if (column_type == ColumnType::text) return element_count;
  const std::size_t terminator = column_type == ColumnType::date ? 1 : 0;
  return static_cast<std::int64_t>(element_width(column_type) + terminator);
}

std::int64_t TidxHeader::entry_width() const { return value_width() + 2 * word_size; }

std::int64_t TidxHeader::directory_end() const {
  return index_header_size + entry_count * entry_width();
}

std::int64_t TidxHeader::row_id_width() const {
  return row_id_type == RowIdType::int32 ? sizeof(std::int32_t) : sizeof(std::int16_t);
}

// Rounds up to whole bytes: 9 rows need (9 + 7) / 8 = 2. Widening first keeps the sum from
// overflowing at the largest row count.
std::int64_t TidxHeader::bit_array_size() const { return (std::int64_t{row_count} + 7) / 8; }

IndexValue text_value(std::string_view text, const TidxHeader& header) {
  text = up_to(text, '\0');
  if (!holds_single_characters(header)) return std::string(text);
  return static_cast<signed char>(text.empty() ? '\0' : text.front());
}

std::optional<TidxHeader> read_thematic_index_header(File& file, std::endian order) {
  std::array<char, index_header_size> bytes{};
  if (file.read_at(0, bytes) != File::Read::ok) {
    vpf_diagnostic("read_thematic_index_header: error reading header");
    return std::nullopt;
  }
  ByteReader in({bytes.data(), bytes.size()}, order);
  // Braces evaluate their items from left to right, which keeps the three reads in file order;
  // parentheses would not promise that.
  TidxHeader header{in.read<std::int32_t>(), in.read<std::int32_t>(), in.read<std::int32_t>()};
  const char index_type = upper(in.read<char>());
  const char value_type = upper(in.read<char>());
  header.element_count = in.read<std::int32_t>();
  const char row_id_type = upper(in.read<char>());
  header.table_name = up_to(in.bytes(table_name_width), '\0');
  header.column_name = up_to(in.bytes(column_name_width).substr(0, column_name_width - 1), '\0');
  const char sort_flag = upper(in.read<char>());
  if (!is_one_of(index_type, "TGIB") || !is_one_of(value_type, "TDISFR") ||
      !is_one_of(row_id_type, "IS") || !is_one_of(sort_flag, "S ")) {
    return std::nullopt;
  }

  header.index_type = index_type == 'G' ? IndexType::gazetteer : IndexType::value;
  header.column_type = column_type(value_type).value_or(ColumnType::null);
  header.row_id_type = row_id_type == 'I' ? RowIdType::int32 : RowIdType::int16;
  header.sorted = sort_flag == 'S';
  // The signs are tested first, since a negative count or text width could make the directory seem
  // to end early enough to pass the comparison with the file length.
  if (header.entry_count < 0 || header.value_width() < 0 ||
      header.directory_end() > file_length(file) ||
      !is_plausible_row_count(header.row_count, file)) {
    return std::nullopt;
  }
  return header;
}

void write_thematic_index_header(const TidxHeader& header, ByteWriter& out) {
  const bool gazetteer = header.index_type == IndexType::gazetteer;
  out.write(header.header_length);
  out.write(header.entry_count);
  out.write(header.row_count);
  out.write(header.index_type);
  out.write(header.column_type);
  out.write(header.element_count);
  out.write(header.row_id_type);
  out.text(header.table_name, table_name_width, gazetteer ? '\0' : ' ');
  out.text(header.column_name, column_name_width, '\0');
  out.write(header.sorted ? 'S' : ' ');
  out.text({}, reserved_width, gazetteer ? ' ' : '\0');
}

std::optional<std::vector<TidxEntry>> read_index_entries(File& file, std::endian order,
                                                         const TidxHeader& header,
                                                         std::int32_t first, std::int32_t count) {
  std::string bytes(static_cast<std::size_t>(count * header.entry_width()), '\0');
  // For 12-byte entries, number 5 starts at 60 + 5 * 12 = 120. `first` and `count` are not checked
  // against the directory here; the caller must keep them within entry_count.
  const std::int64_t position = index_header_size + first * header.entry_width();
  if (file.read_at(static_cast<std::uint64_t>(position), bytes) != File::Read::ok) {
    return std::nullopt;
  }
  ByteReader in(bytes, order);
  std::vector<TidxEntry> entries(static_cast<std::size_t>(count));
  for (TidxEntry& entry : entries) {
    entry = {read_value(in, header), in.read<std::int32_t>(), in.read<std::int32_t>()};
  }
  return entries;
}

void write_index_entry(const TidxEntry& entry, const TidxHeader& header, ByteWriter& out) {
  const auto write_value =
      Overloaded{[&](const std::string& text) {
                   out.text(text, static_cast<std::size_t>(header.value_width()), '\0');
                 },
                 [&](Scalar auto number) { out.write(number); }};
  // A number goes out in the type the variant holds, with no conversion, so that must be the type
  // the header announces or the entry gets the wrong width.
  std::visit(write_value, entry.value);
  out.write(entry.offset);
  out.write(entry.count);
}

void index_diagnostic(std::string_view text) { diagnose("vpftidx: < {} >", text); }

}  // namespace zor::vpf
