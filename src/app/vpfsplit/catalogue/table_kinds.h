// What kind of table a file name stands for, in any letter case.
#pragma once

#include <string_view>

namespace zor::vpf {

/// The tables EDG, FAC, TXT, END and CND.
enum class PrimitiveClass { none = 0, edge, face, text, entity_node, connected_node };

/// The extensions .LFT, .AFT, .TFT, .PFT and .CFT.
enum class FeatureKind { none = 0, line = 1, area = 2, text = 3, point = 4, complex = 6 };

/// By the name without its directory and extension.
[[nodiscard]] PrimitiveClass primitive_table_code(std::string_view table);
/// Empty for anything but the five classes.
[[nodiscard]] std::string_view primitive_table_name(PrimitiveClass primitive);

[[nodiscard]] FeatureKind feature_table_code(std::string_view table);
[[nodiscard]] bool is_join_table(std::string_view table);

[[nodiscard]] inline bool is_primitive_table(std::string_view table) {
  return primitive_table_code(table) != PrimitiveClass::none;
}
[[nodiscard]] inline bool is_feature_table(std::string_view table) {
  return feature_table_code(table) != FeatureKind::none;
}
[[nodiscard]] inline bool is_complex_feature_table(std::string_view table) {
  return feature_table_code(table) == FeatureKind::complex;
}
[[nodiscard]] inline bool is_simple_feature_table(std::string_view table) {
  return is_feature_table(table) && !is_complex_feature_table(table);
}

}  // namespace zor::vpf
