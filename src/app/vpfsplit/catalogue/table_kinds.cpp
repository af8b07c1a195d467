/*
 * Sorts tables into kinds by their names alone, opening no file. Primitive tables are known by the
 * whole base name, feature and join tables by their extension, and letter case counts in neither.
 */
#include "app/vpfsplit/catalogue/table_kinds.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "app/vpfsplit/tables/tokens.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {
namespace {

/// In the order of `PrimitiveClass`, from 1.
constexpr auto primitive_tables =
    std::to_array<std::string_view>({"EDG", "FAC", "TXT", "END", "CND"});

constexpr auto feature_extensions = std::to_array<std::pair<std::string_view, FeatureKind>>({
    {".LFT", FeatureKind::line},
    {".AFT", FeatureKind::area},
    {".TFT", FeatureKind::text},
    {".PFT", FeatureKind::point},
    {".CFT", FeatureKind::complex},
});

constexpr auto join_extensions =
    std::to_array<std::string_view>({".CJT", ".PJT", ".LJT", ".AJT", ".TJT"});

bool has_extension(std::string_view table, std::string_view extension) {
  // A name taken from a padded text field would otherwise end in blanks and match no extension.
  return ends_with_ignoring_case(trim_right_white(table), extension);
}

}  // namespace

PrimitiveClass primitive_table_code(std::string_view table) {
  // The position in the array gives the class: "edg" is found at 0 and becomes 1, `edge`; "CND" at
  // 4 becomes 5, `connected_node`.
  const auto* found = std::ranges::find(primitive_tables, upper(ENAME(table)));
  if (found == primitive_tables.end()) return PrimitiveClass::none;
  return static_cast<PrimitiveClass>(found - primitive_tables.begin() + 1);
}

std::string_view primitive_table_name(PrimitiveClass primitive) {
  // For `none` the subtraction wraps round to the largest `std::size_t`, so the one bound check
  // below also turns that away.
  const std::size_t index = static_cast<std::size_t>(primitive) - 1;
  return index < primitive_tables.size() ? primitive_tables[index] : "";
}

FeatureKind feature_table_code(std::string_view table) {
  for (const auto& [extension, kind] : feature_extensions) {
    if (has_extension(table, extension)) return kind;
  }
  return FeatureKind::none;
}

bool is_join_table(std::string_view table) {
  return std::ranges::any_of(join_extensions,
                             [&](auto extension) { return has_extension(table, extension); });
}

}  // namespace zor::vpf
