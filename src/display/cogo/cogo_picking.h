// Choosing arcs of the edit coverage for the COGO commands: by number or user id on the command
// line, by pointing on the map, or from the selection; each chosen arc is read into the COGO arc
// buffer with its attribute record. And the ids of COGO points.
//
//   CGSELL(std::vector<std::int32_t>{12});
//   if (CGPICK("Accept", Interaction::none)) use(cogo_arc());
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/cogo/cogo_attributes.h"

namespace zor::drawing::cogo {

enum class Interaction { none, asked };

/// One reading of the graphics input: a key and the position where it was given.
struct GraphicsReading {
  std::int32_t key = 0;
  Point at{};
  std::int32_t status = 0;  ///< 0; 9997 when there is no locator input
};
/// Reads the locator of `device` with the line interpreter in its locator mode, which it leaves
/// as it was. Without locator input, as in these programs, the key and position stay `last`.
[[nodiscard]] GraphicsReading GINKXY(std::int32_t device, const GraphicsReading& last);

/// Clears the selection and selects each arc whose absolute number is above 0.
void CGSELL(std::span<const std::int32_t> arcs);

/// Reads one arc into the arc buffer: without interaction the one selected arc, else the arc
/// the user names or points at. Whether an arc is current.
[[nodiscard]] bool CGPICK(std::string_view verb, Interaction interaction);

/// Arcs with their nodes, an arc's number negated and its nodes exchanged when it was chosen
/// by its end.
struct ArcList {
  std::vector<std::int32_t> arcs;
  std::vector<std::int32_t> from_nodes;
  std::vector<std::int32_t> to_nodes;
  std::int32_t status = -1;
};
/// The selected arcs in selection order, or those the user accepts one by one; never more than
/// `most`.
[[nodiscard]] ArcList CGLIST(bool use_selection, std::int32_t most);

/// Arc `arc` (negative: taken from its end) as a line or a curve: status 0 for a straight line
/// with its direction and distance, 1 for a complete curve with its centre, -1 otherwise.
struct SelectedArc {
  std::int32_t status = -1;
  Point start{};
  Point end{};
  Curve curve;
  Point centre{};
};
[[nodiscard]] SelectedArc CGSELC(std::int32_t arc);

/// The type of the COGO point coverage's id item; -1 without a COGO point coverage.
[[nodiscard]] std::int32_t CGPTYP();
/// The id of COGO point `number` as text; blank outside the points.
[[nodiscard]] std::string CGPIDT(std::int32_t number);

}  // namespace zor::drawing::cogo
