// The records of an open TIN and every read and write of them. Nodes and triangles count from 1;
// a triangle's nodes run clockwise, its edge k runs from node k-1 to node k (cyclically) and the
// stored value of an edge names the same edge as the neighbour across it sees it, as an edge code
// 3t + k - 3, negated for a constrained edge. Node coordinates and heights pass through the
// environment's slots, so that a transform or a z factor stays invisible to callers.
//
//   std::array<std::int32_t, 3> nodes{};
//   if (TIN_GetTriangleNodes(tin, t, nodes) != ChannelStatus::ok) ...
//   const auto [code, kind] = decode_stored_edge(edges[0]);
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <variant>

#include "tin/records/environment.h"

namespace zor::tin {

/// Edge k (1..3) of triangle t; triangle 0 means no neighbour.
struct EdgeRef {
  std::int32_t triangle = 0;
  int edge = 0;
};

[[nodiscard]] constexpr std::int32_t edge_code(std::int32_t triangle, int edge) {
  return 3 * triangle + edge - 3;
}
[[nodiscard]] constexpr EdgeRef decode_edge_code(std::int32_t code) {
  // In 64 bits: a stored code near the largest integer still names a triangle, which the readers
  // then find past the count.
  const std::int64_t triangle = (std::int64_t{code} + 2) / 3;
  return {static_cast<std::int32_t>(triangle), static_cast<int>(code - 3 * triangle + 3)};
}

inline constexpr std::array<int, 4> next_edge{0, 2, 3, 1};
inline constexpr std::array<int, 4> previous_edge{0, 3, 1, 2};

inline constexpr std::int32_t soft_offset = 0x40000000;

/// The stored values of hull edges of the constrained kinds: the first of each pair marks a hull
/// edge whose two sides differ in mask state.
inline constexpr std::int32_t hull_hard_boundary = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t hull_hard = -0x7FFFFFFF;
inline constexpr std::int32_t hull_soft_boundary = -0x40000000;
inline constexpr std::int32_t hull_soft = -0x3FFFFFFF;

[[nodiscard]] constexpr std::int32_t hard_form(std::int32_t code) { return -code; }
[[nodiscard]] constexpr std::int32_t soft_form(std::int32_t code) { return -code - soft_offset; }
/// Whether a stored value is one of the four constrained hull values.
[[nodiscard]] constexpr bool is_constrained_hull(std::int32_t stored) {
  return stored == hull_hard_boundary || stored == hull_hard || stored == hull_soft_boundary ||
         stored == hull_soft;
}
/// The edge code `code` in the kind of the stored value `old`; a hull value stays when the edge
/// is still a hull edge (`code` 0).
[[nodiscard]] constexpr std::int32_t with_kind_of(std::int32_t old, std::int32_t code) {
  if (code == 0 && (old == 0 || is_constrained_hull(old))) return old;
  if (old >= 0) return code;
  if (old >= -0x3FFFFFFE) return hard_form(code);
  return soft_form(code);
}

struct StoredEdge {
  std::int32_t code;  ///< -3 or 0 when there is no neighbour.
  EdgeKind kind;
};
[[nodiscard]] StoredEdge decode_stored_edge(std::int32_t stored);

/// Gathers the statuses of a run of record writes and reports the first failure, naming the
/// routine, so that a full disk never leaves a damaged TIN in silence.
class WriteCheck {
 public:
  WriteCheck(const TinEnvironment& tin, std::string_view routine) : tin_(tin), routine_(routine) {}
  void operator()(ChannelStatus status);
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  const TinEnvironment& tin_;
  std::string_view routine_;
  bool ok_ = true;
};

/// Fails the program when a triangle or node number read from `tin` lies outside its counts.
void check_node_number(const TinEnvironment& tin, std::int32_t node, std::int32_t triangle);

ChannelStatus TIN_GetNodeXY(TinEnvironment& tin, std::int32_t node, NodePair& xy);
ChannelStatus TIN_PutNodeXY(TinEnvironment& tin, std::int32_t node, NodePair& xy);
ChannelStatus TIN_GetNodeZ(TinEnvironment& tin, std::int32_t node, float& z);
ChannelStatus TIN_PutNodeZ(TinEnvironment& tin, std::int32_t node, float z);
/// As `TIN_PutNodeZ`, then tells the node-changed hook.
ChannelStatus TIN_SetNodeZ(TinEnvironment& tin, std::int32_t node, float z);

/// The node numbers are checked against the node count: one outside it ends the program. Old
/// files may hold them negative.
ChannelStatus TIN_GetTriangleNodes(TinEnvironment& tin, std::int32_t triangle,
                                   std::array<std::int32_t, 3>& nodes);
ChannelStatus TIN_PutTriangleNodes(TinEnvironment& tin, std::int32_t triangle,
                                   const std::array<std::int32_t, 3>& nodes);
/// The neighbours named are checked against the triangle count: one outside it ends the program.
ChannelStatus TIN_GetTriangleEdges(TinEnvironment& tin, std::int32_t triangle,
                                   std::array<std::int32_t, 3>& stored);
ChannelStatus TIN_PutTriangleEdges(TinEnvironment& tin, std::int32_t triangle,
                                   const std::array<std::int32_t, 3>& stored);
ChannelStatus TIN_GetHull(TinEnvironment& tin, std::int32_t record, std::int32_t& value);
ChannelStatus TIN_PutHull(TinEnvironment& tin, std::int32_t record, std::int32_t value);

/// Whether the triangle lies in the data area: unmasked, or the TIN has no mask.
[[nodiscard]] bool TIN_InDataArea(TinEnvironment& tin, std::int32_t triangle);
ChannelStatus TIN_SetMask(TinEnvironment& tin, std::int32_t triangle, bool on);

void TIN_Select(TinEnvironment& tin, std::int32_t index);
void TIN_Unselect(TinEnvironment& tin, std::int32_t index);
[[nodiscard]] bool TIN_IsSelected(const TinEnvironment& tin, std::int32_t index);

using IndexPair = std::array<std::int32_t, 2>;
ChannelStatus TIN_PutNodePair(TinEnvironment& tin, std::int32_t index, IndexPair pair);
[[nodiscard]] IndexPair TIN_GetNodePair(TinEnvironment& tin, std::int32_t index);

/// The header values by their traditional codes.
enum class Property {
  nodes = 0,
  triangles = 1,
  ring_records = 2,
  extent = 3,
  tolerance = 4,
  z_factor = 5,
  second_real = 6,
  z_range = 7,
  version = 8,
  outer_ring_nodes = 9,
  data_triangles = 10,
  data_nodes = 11,
};
using PropertyValue = std::variant<std::monostate, std::int32_t, double, float,
                                   std::array<float, 2>, std::array<double, 4>>;

/// Nothing for a code outside the table. The z range comes scaled by the z factor, lowest first.
[[nodiscard]] PropertyValue TIN_GetProperty(const TinEnvironment& tin, Property code);
/// A value of the wrong type, or a code outside the table, changes nothing. Setting the z factor
/// switches the height slots; no stored height is rewritten.
void TIN_SetProperty(TinEnvironment& tin, Property code, const PropertyValue& value);

/// The slots that the open installs.
void use_plain_coordinates(TinEnvironment& tin);
void use_transformed_reads(TinEnvironment& tin);
void use_transformed_writes(TinEnvironment& tin);
void use_plain_heights(TinEnvironment& tin);
void use_scaled_heights(TinEnvironment& tin);

[[nodiscard]] inline bool TIN_IsNoData(const TinEnvironment& tin, float z) {
  return z == tin.no_data_z;
}
[[nodiscard]] inline float TIN_NoData(const TinEnvironment& tin) { return tin.no_data_z; }

}  // namespace zor::tin
