// The words of the CGM clear-text encoding, which the reader and the writer share: the element
// names with their class and id, and the names of enumerated values in groups that count up.
//
//   const auto name = element_name(5, 4);           // "LINECOLR"
//   const auto found = element_of("LINECOLR");      // class 5, id 4
//   const auto word = enumeration_name(EnumerationGroup::interior_style, 1);  // "SOLID"
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace zor::cgm_writer {

/// One clear-text element name; class -1 holds the group names of METAFILE ELEMENT LIST.
struct ElementName {
  std::string_view name;
  int element_class;
  int id;
};

/// Every element name, in the order of the classes.
[[nodiscard]] std::span<const ElementName> element_names();

/// The name of the element of `element_class` and `id`; empty for one that has none.
[[nodiscard]] std::string_view element_name(int element_class, int id);

/// The element that `name` (upper case, without "_" and "$") names.
[[nodiscard]] std::optional<ElementName> element_of(std::string_view name);

/// A group of enumeration names whose values count up from `first`.
struct EnumerationNames {
  int first;
  std::initializer_list<std::string_view> names;
};

/// The groups of enumeration names in table order. The first entry of a name wins when a name is
/// looked up, so names that repeat earlier ones never yield their own values.
[[nodiscard]] std::span<const EnumerationNames> enumeration_groups();

/// The groups the writer names values from, by their place in `enumeration_groups`.
enum class EnumerationGroup {
  vdc_type = 0,
  scaling_mode = 1,
  colour_selection_mode = 2,
  width_specification_mode = 3,
  on_off = 4,
  final_flag = 5,
  edge_flag = 6,
  text_precision = 8,
  interior_style = 11,
};

/// The name of `value` in `group`; empty when the group has no name for it.
[[nodiscard]] std::string_view enumeration_name(EnumerationGroup group, int value);

}  // namespace zor::cgm_writer
