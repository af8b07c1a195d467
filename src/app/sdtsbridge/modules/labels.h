// The vocabulary of SDTS: the names of its fields, subfields, module types and object types.
#pragma once

#include <optional>
#include <string_view>

namespace zor::sdts {

struct LabelDescription {
  std::string_view controls;  ///< Of the field: "1600", or "2600" for one that may repeat.
  std::string_view name;
};

/// Describes a field or, given a label, one of its subfields. Nothing for what SDTS does not know.
[[nodiscard]] std::optional<LabelDescription> get_label_desc(std::string_view tag,
                                                             std::string_view label = {});

/// The name alone; `label` itself when it is unknown.
[[nodiscard]] std::string_view get_label_name(std::string_view tag, std::string_view label = {});

/// The type of a module ("LINE", "ATPR") by its name and its description in a catalogue. Empty when
/// either is empty, nothing when they tell no type.
[[nodiscard]] std::optional<std::string_view> get_mod_type(std::string_view module,
                                                           std::string_view description);

/// What the objects of a module are: "Complete chain" for LE01. Empty when nothing applies.
[[nodiscard]] std::string_view obj_type_desc(std::string_view module, std::string_view type);

}  // namespace zor::sdts
