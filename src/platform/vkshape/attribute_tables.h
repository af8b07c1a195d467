// The dBASE III tables that hold a shapefile's attributes: a 32-byte header, 32 bytes for each
// column and a terminator, then fixed-width rows of text, each after a deletion flag.
// Numbers are little-endian. C, N, F, L and D columns are read; C, N and D columns are written.
//
//   auto table = AttributeTable::open(file);   // the header checked against the size
//   table->read_row(1, values);  table->append_row(values);  table->finish();
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkshape/shape_records.h"
#include "support/file.h"
#include "support/result.h"

namespace zor::shapeio {

class AttributeTable {
 public:
  /// Reads and checks the header of `file`, which outlives the table: its length is 32 for each
  /// column and 33 more, a row is 1 byte and the columns' widths, and the file holds every row
  /// (16 otherwise).
  static Result<AttributeTable, ShapeError> open(File& file);
  /// A new table of `columns` in `file`, which is empty and outlives the table; 21 or 22 for
  /// columns it cannot write.
  static Result<AttributeTable, ShapeError> create(File& file,
                                                   const std::vector<ColumnDescriptor>& columns);

  [[nodiscard]] const std::vector<ColumnDescriptor>& columns() const { return columns_; }
  [[nodiscard]] std::int32_t rows() const { return rows_; }

  /// The values of row `row` (from 1), one for each column.
  [[nodiscard]] ShapeError read_row(std::int32_t row, std::vector<ColumnValue>& values);
  /// Puts `value` into column `column` (from 0) of row `row` in the file.
  [[nodiscard]] ShapeError write_value(std::int32_t row, std::size_t column,
                                       const ColumnValue& value);
  /// Appends a row of `values`, nil for those missing.
  [[nodiscard]] ShapeError append_row(std::span<const ColumnValue> values);
  /// Stores the row count and date in the header and ends the rows; the file stays open.
  [[nodiscard]] ShapeError finish();
  /// The bytes of `value` in `column`, exactly its width; 25 for a number or date that does not
  /// fit, 23 for a column that cannot be written.
  [[nodiscard]] static Result<std::string, ShapeError> encode(const ColumnDescriptor& column,
                                                              const ColumnValue& value);
  /// Appends those bytes to `out`; on failure what was appended is unspecified.
  [[nodiscard]] static ShapeError append_field(const ColumnDescriptor& column,
                                               const ColumnValue& value, std::string& out);
  /// Whether `value` can be written to column `column` (from 0): 0, 25 or 23.
  [[nodiscard]] ShapeError check(std::size_t column, const ColumnValue& value);

 private:
  AttributeTable(File& file, std::vector<ColumnDescriptor> columns, std::int32_t rows);

  /// The value in `field`, the bytes of `column` in a row, into `value`, whose room is reused.
  static void decode(const ColumnDescriptor& column, std::string_view field, ColumnValue& value);

  File* file_;
  std::vector<ColumnDescriptor> columns_;
  std::vector<std::uint32_t> offsets_;  ///< of each column within a row, after the flag
  std::int32_t rows_ = 0;
  std::uint32_t headerLength_ = 0;
  std::uint32_t rowLength_ = 0;
  bool changed_ = false;
  /// The last value checked for a column, with its bytes.
  struct Checked {
    bool valid = false;
    ColumnValue value;
    std::string bytes;
    [[nodiscard]] bool holds(const ColumnValue& other) const;
  };

  std::string row_;      ///< the row being read or written
  std::string scratch_;  ///< one field being written
  std::vector<Checked> checked_;
};

}  // namespace zor::shapeio
