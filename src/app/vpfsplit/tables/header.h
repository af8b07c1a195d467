// The header of a VPF table: a length word, then a text that names the byte order and defines the
// columns. docs/vpf.md gives the grammar.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vpfsplit/tables/values.h"
#include "support/file.h"

namespace zor::vpf {

/// Counts, lengths and positions in tables and their indexes are 32-bit words.
inline constexpr std::int64_t word_size = sizeof(std::int32_t);
inline constexpr std::int64_t largest_table_size = std::numeric_limits<std::int32_t>::max();

/// The count of a column, or the length of a row, that differs from row to row.
inline constexpr std::int32_t variable = -1;

struct ColumnDef {
  std::string name;
  ColumnType type = ColumnType::null;
  std::int32_t count = 0;
  char key_type = ' ';
  std::string description;
  // Names of other files; empty for none.
  std::string value_description_table;
  std::string thematic_index;
  std::string narrative_table;
  /// Set when the null value is not the usual one of the type; see `column_null_value`.
  std::optional<RowField> null_value;
};

struct TableHeader {
  std::endian byte_order = std::endian::little;
  /// As stored, with the byte-order mark and the closing semicolon.
  std::string text;
  std::string description;
  std::string narrative_table;
  std::vector<ColumnDef> columns;
  std::int32_t record_length = 0;

  /// Whether the rows are found through an index file rather than by the record length.
  [[nodiscard]] bool has_index() const { return record_length <= 0; }
  [[nodiscard]] std::int64_t first_row_position() const { return word_size + std::ssize(text); }
};

/// Parses a header text; none, after a diagnostic, for a text that does not end in the closing
/// semicolon, an unknown type or an impossible count.
[[nodiscard]] std::optional<TableHeader> parse_data_def(std::string text);
/// Reads and parses the header of a table file.
[[nodiscard]] std::optional<TableHeader> parse_data_def(File& file);

/// The header text of a table file, unparsed.
[[nodiscard]] std::optional<std::string> get_defstr(File& file);

/// Whether the file begins with a length word and a text of that length ending in a semicolon.
[[nodiscard]] bool is_vpf_table_file(std::string_view path);

/// The null value that the definition of a column carries.
[[nodiscard]] RowField column_null_value(const TableHeader& header, std::size_t field);

}  // namespace zor::vpf
