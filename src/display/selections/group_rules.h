// Group-by rules: for a coverage's class, the item whose value makes features a group that is
// selected and unselected as one. A rule belongs to the set number under which it was defined and
// is invisible under the others; all rules travel in selection files after the sets.
//
//   if (GBYADD("roads", 2, "", "ROUTE-NO") == GroupStatus::ok) ...
//   const auto item = GBYGET("roads", 2, "");
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/record_files.h"

namespace zor::drawing::selections {

struct GroupRule {
  std::string name;  ///< The resolved coverage path in upper case.
  std::int32_t selection_class = 0;
  std::string subclass;
  std::string item;
  std::int32_t set_number = 0;
};

enum class GroupStatus : std::int32_t {
  ok = 0,
  no_rule = -4,  ///< Or the attribute table cannot be opened.
  no_item = -5,  ///< Or a rule number beyond the count.
  related_item = -6,
};

void GBYINI();
void GBYEND();

/// Defines a rule, or replaces that of the class under the current set number. The item must be
/// one of the class's attribute table.
[[nodiscard]] GroupStatus GBYADD(std::string_view name, std::int32_t selection_class,
                                 std::string_view subclass, std::string_view item,
                                 bool apply = false);
[[nodiscard]] GroupStatus GBYDRP(std::string_view name, std::int32_t selection_class,
                                 std::string_view subclass);
/// The item of the rule of a class under the current set number.
[[nodiscard]] std::optional<std::string> GBYGET(std::string_view name, std::int32_t selection_class,
                                                std::string_view subclass);
/// Rule `number`, from 1, whatever its set number.
[[nodiscard]] std::optional<GroupRule> GBYGET(std::int32_t number);
[[nodiscard]] std::int32_t group_rule_count();

/// The three lines of a rule: "Coverage/Layer: ", "Feature Class:  " and "Group-by Item:  ", each
/// cut to `width`.
[[nodiscard]] std::array<std::string, 3> GBYLST(std::string_view name, std::int32_t selection_class,
                                                std::string_view subclass, std::string_view item,
                                                std::size_t width);

/// Appends a deleted record, the rule count and the rules to a selection file.
void GBYWRT(VFile file);
/// Reads the count and the rules from the file's next record on; a block that is missing, cut
/// short or of a bad length leaves the rules as they were.
void GBYRD(VFile file);

}  // namespace zor::drawing::selections
