// The thematic index file: a header, a directory, and what the directory points to. A value index
// has an entry for each distinct value of a column, with the list of the rows that hold it. A
// gazetteer index has one for each character of a set, with a bit for each row whose text has it.
//
// The file does not say what byte order it is in: that is the order of the indexed table.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/vpfsplit/tables/values.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::vpf {

inline constexpr std::int64_t index_header_size = 60;

/// A value of an indexed column. The directory is sorted in the order of this type, in which a text
/// of one character is a signed number and a longer one, or a date, compares byte by byte.
using IndexValue =
    std::variant<std::int32_t, std::int16_t, float, double, signed char, std::string>;

enum class IndexType : char { value = 'I', gazetteer = 'G' };
enum class RowIdType : char { int16 = 'S', int32 = 'I' };

struct TidxHeader {
  /// Where the lists or bit arrays begin.
  std::int32_t header_length = 0;
  std::int32_t entry_count = 0;
  std::int32_t row_count = 0;
  IndexType index_type = IndexType::value;
  /// Text, date or one of the four plain numbers.
  ColumnType column_type = ColumnType::int32;
  /// The width of a text; otherwise 1.
  std::int32_t element_count = 1;
  RowIdType row_id_type = RowIdType::int16;
  std::string table_name;
  std::string column_name;
  bool sorted = false;

  [[nodiscard]] std::int64_t value_width() const;
  [[nodiscard]] std::int64_t entry_width() const;
  [[nodiscard]] std::int64_t directory_end() const;
  [[nodiscard]] std::int64_t row_id_width() const;
  /// Bit r - 1 stands for row r, counted from the lowest bit of the first byte.
  [[nodiscard]] std::int64_t bit_array_size() const;
};

struct TidxEntry {
  IndexValue value;
  /// Where the list or bit array is; in a value index with `count` 0, the only row itself.
  std::int32_t offset = 0;
  std::int32_t count = 0;
};

/// A text as a value of this index: up to its first NUL, and a character where that is the type.
[[nodiscard]] IndexValue text_value(std::string_view text, const TidxHeader& header);

/// None when the header is short, invalid, or announces more than the file holds.
[[nodiscard]] std::optional<TidxHeader> read_thematic_index_header(File& file, std::endian order);
void write_thematic_index_header(const TidxHeader& header, ByteWriter& out);

/// `count` entries of the directory from number `first`, counted from 0.
[[nodiscard]] std::optional<std::vector<TidxEntry>> read_index_entries(File& file,
                                                                       std::endian order,
                                                                       const TidxHeader& header,
                                                                       std::int32_t first,
                                                                       std::int32_t count);
void write_index_entry(const TidxEntry& entry, const TidxHeader& header, ByteWriter& out);

/// The diagnostic line of the index routines.
void index_diagnostic(std::string_view text);

}  // namespace zor::vpf
