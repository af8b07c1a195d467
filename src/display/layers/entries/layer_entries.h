// The layer interface for callers that work with fixed-width texts and parallel arrays: the
// iterations over layers and columns, column lists and types, values as such callers read them,
// and the item definition of the tabular library for a column type. Texts come back
// blank-padded to the width the caller declares.
//
//   std::string name;
//   for (auto status = LAYER_NEXTLAYER_F(0, "", "-shape", 32, name); status == 0;
//        status = LAYER_NEXTLAYER_F(1, "", "-shape", 32, name)) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/driver.h"

namespace zor::layers {

/// The next defined layer of a feature class ("" any) and a kind word ("rvx", "shape", any
/// other: every kind; a leading "-" dropped). A first-call flag 0 starts the list afresh. 0 and the
/// name; 1 at the end, which also resets the list.
[[nodiscard]] std::int32_t LAYER_NEXTLAYER_F(std::int32_t again, std::string_view feature_class,
                                             std::string_view kind_word, std::size_t width,
                                             std::string& name);
/// The next column of a layer; a first-call flag 0 reads the columns afresh. 0 and the name; 1 at
/// the end; the failure of reading the columns, then 1.
[[nodiscard]] std::int32_t LAYER_NEXTCOLUMN_F(std::string_view layer, std::int32_t again,
                                              std::size_t width, std::string& name);

/// Columns as parallel arrays: at most `capacity` of them; `count` 0 on failure.
struct ColumnArrays {
  std::int32_t count = 0;
  std::vector<std::int32_t> types;
  std::vector<std::int32_t> widths;
  std::vector<std::string> names;
};
[[nodiscard]] std::int32_t LAYER_GETCOLUMNS_F(std::string_view layer, std::int32_t capacity,
                                              std::size_t width, ColumnArrays& columns);
[[nodiscard]] std::int32_t LAYER_CURSORCOLUMNS_F(std::int32_t cursor, std::int32_t capacity,
                                                 std::size_t width, ColumnArrays& columns);

/// The number of layers, and the names of the first `capacity`; status 0.
[[nodiscard]] std::int32_t LAYER_GETALL_F(std::int32_t capacity, std::size_t width,
                                          std::int32_t& count, std::vector<std::string>& names);

/// Type and width of the column named without regard to case; 1 when there is none.
[[nodiscard]] std::int32_t LAYER_COLUMNTYPE_F(std::string_view layer, std::string_view column,
                                              std::int32_t& type, std::int32_t& width);
[[nodiscard]] std::int32_t LAYER_CURSORCOLUMNTYPE_F(std::int32_t cursor, std::string_view column,
                                                    std::int32_t& type, std::int32_t& width);

/// A value of the current feature: texts blank-padded to the width of `text` as given, bytes the
/// first of them that fit, dates as YYYYMMDD numbers, other numbers as given.
struct ReferenceValue {
  std::int32_t type = 0;
  double number = 0.0;
  std::string text;  ///< its size is the declared width
  std::int32_t length = 0;
};
[[nodiscard]] std::int32_t LAYER_CURSORGETVALUE_F(std::int32_t cursor, std::string_view column,
                                                  ReferenceValue& value);

/// The item definition of the tabular library: valid flag, item width, type code, decimals,
/// output width.
using ItemDefinition = std::array<std::int32_t, 5>;
/// Fills `definition` for a column type; the output width only with mode 5. Binary and unknown
/// types leave it but for a valid flag 0.
void LAYER_ITEMDEF_F(std::int32_t column_type, std::int32_t text_width, std::int32_t mode,
                     ItemDefinition& definition);

}  // namespace zor::layers
