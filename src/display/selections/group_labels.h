// Group labels: while the features of a coverage are labelled, one label for each value of the
// group item of its rule. The first label stored for a group is drawn at the end; a suppressed
// group gets none.
//
//   if (GBYTXT("roads", 2, "") == GroupLabelStatus::ok) GBYTXC("roads");
//   if (GBYTXQ(arc)) static_cast<void>(GBYTXA(arc, {x, y}, text));
//   GBYTXE();
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::selections {

enum class GroupLabelStatus : std::int32_t {
  ok = 0,  ///< Also when no rule applies, and labelling stays off.
  off = -1,
};

/// Starts group labelling of a class by its rule; routes and tables are never grouped.
[[nodiscard]] GroupLabelStatus GBYTXT(std::string_view name, std::int32_t selection_class,
                                      std::string_view subclass);
/// Reads the group values of the next coverage of the labelled layer from its attribute table.
void GBYTXC(std::string_view coverage);
/// Whether the feature's group may be labelled: not when it was suppressed.
[[nodiscard]] bool GBYTXQ(std::int32_t feature);
/// Keeps a label for the feature's group unless the group has one or was suppressed.
[[nodiscard]] GroupLabelStatus GBYTXA(std::int32_t feature, Point at, std::string_view text);
/// Suppresses the feature's group, dropping the label kept for it.
void GBYTXS(std::int32_t feature);
/// Draws the kept labels in the order they came and ends group labelling.
void GBYTXE();

/// How a kept label is drawn: the annotation's overflow text, which the display's start-up puts
/// here. Unset, the labels are not drawn.
using OverflowText = std::function<void(std::int32_t feature, Point at, std::string_view text)>;
[[nodiscard]] OverflowText& overflow_text();

}  // namespace zor::drawing::selections
