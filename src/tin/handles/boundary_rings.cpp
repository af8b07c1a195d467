/*
 * Follows the boundary edges of the current TIN and hands on the nodes passed, as coordinates or
 * as hull records. A location far outside finds the first hull edge; from there a ring is a chain
 * of single steps that ends where it began. The step routine decides what counts as boundary:
 * TINNBRX looks at the neighbours as they are, TINNBMX at the masked view. Both users store the
 * outer ring's count in the header.
 */
#include "tin/handles/boundary_rings.h"

#include "platform/vkbase/messages.h"
#include "tin/handles/handle_table.h"

namespace zor::tin {
namespace {

[[noreturn]] void walk_does_not_close(const TinEnvironment& tin) {
  FATAL("The boundary of TIN %1% does not close: its neighbours do not match", tin.path);
}

/// Walks a ring from boundary edge (`triangle`, `edge`) until it comes back to it, handing on
/// each node passed; the last is the end of the first edge.
template <class Visit>
void walk_ring(std::int32_t triangle, int edge, StepRoutine step, Visit visit) {
  TinEnvironment& tin = current_tin();
  const auto nodes = TINGTN(triangle);
  // Edge k runs from nodes[(k + 1) % 3] to nodes[k - 1], so edge 1 goes from the third node to the
  // first.
  const std::int32_t start = nodes[edge - 1];
  std::int32_t node = nodes[(edge + 1) % 3];
  std::int32_t t = triangle;
  int e = edge;
  // A ring passes each edge of the TIN once at most.
  const std::int64_t most = 3 * static_cast<std::int64_t>(tin.triangles) + 3;
  for (std::int64_t steps = 0; !(t == triangle && e == edge && node == start); ++steps) {
    if (steps > most) walk_does_not_close(tin);
    TINSTP(t, e, node, step);
    visit(node);
  }
}

/// The hull edge through which a walk toward a point far outside leaves the TIN.
std::optional<EdgeRef> outer_edge(double x, double y) {
  if (current_tin().triangles < 1) return std::nullopt;
  // This location replaces the last located cursor, so TINOUT, TINEXE and TINLPL answer for the
  // far point afterwards.
  const Located at = TINLOC(x, y);
  if (at.exit == 0) return std::nullopt;
  return EdgeRef{std::abs(at.triangle), at.exit};
}

}  // namespace

void TINSTP(std::int32_t& triangle, int& edge, std::int32_t& node, StepRoutine step) {
  const TinEnvironment& tin = current_tin();
  EdgeRef u{triangle, edge};
  int j = edge;
  const std::int64_t most = 3 * static_cast<std::int64_t>(tin.triangles) + 3;
  for (std::int64_t turns = 0; u.triangle != 0; ++turns) {
    if (turns > most) walk_does_not_close(tin);
    // The first turn stays in the given triangle; each later one crosses into the neighbour just
    // found, until an edge has none.
    triangle = std::abs(u.triangle);
    edge = next_edge[j];
    u = step(triangle, edge);
    j = u.edge;
  }
  node = TINGTN(triangle)[edge - 1];
}

std::vector<NodePair> TINBXY() {
  const auto extent = std::get<std::array<double, 4>>(*TINVAL(6));
  std::vector<NodePair> ring;
  const auto start = outer_edge(extent[0] - 3000 * (extent[2] - extent[0]),
                                extent[1] - 3000 * (extent[3] - extent[1]));
  if (start) {
    walk_ring(start->triangle, start->edge, TINNBRX,
              [&](std::int32_t node) { ring.push_back(TINGXY(node)); });
  }
  TINSET(static_cast<std::int32_t>(ring.size()), 15);
  return ring;
}

void TINHUL() {
  TinEnvironment& tin = current_tin();
  WriteCheck write(tin, "TINHUL");
  std::vector<bool> placed(static_cast<std::size_t>(tin.nodes) + 1);
  std::int32_t records = 0;
  const auto hand_on = [&](std::int32_t value) { write(TIN_PutHull(tin, ++records, value)); };
  const auto place = [&](std::int32_t node) {
    placed.at(static_cast<std::size_t>(node)) = true;
    hand_on(node);
  };
  constexpr double far = static_cast<double>(-1e38F);
  if (const auto start = outer_edge(far, far))
    walk_ring(start->triangle, start->edge, TINNBRX, place);
  // No separator is written yet, so this count is the outer ring's alone. With 4 outer nodes and
  // one inner ring of 3, code 15 gets 4 and code 5 gets 4 + 1 + 3 = 8.
  TINSET(records, 15);
  std::int32_t separator = -1;
  const std::int32_t triangles = std::get<std::int32_t>(*TINVAL(4));
  for (std::int32_t t = 1; t <= triangles; ++t) {
    if (TINMSK(t)) continue;
    const auto nodes = TINGTN(t);
    for (int k = 1; k <= 3; ++k) {
      if (TINNBMX(t, k).triangle != 0) continue;
      const std::int32_t end = nodes[k - 1], start = nodes[(k + 1) % 3];
      // An edge with both ends placed is taken as part of a ring already written. Without this
      // test the other edges of a ring would write it again.
      if (placed.at(static_cast<std::size_t>(end)) && placed.at(static_cast<std::size_t>(start))) {
        continue;
      }
      hand_on(separator);
      separator = 0;
      walk_ring(t, k, TINNBMX, place);
      break;
    }
  }
  TINSET(records, 5);
}

}  // namespace zor::tin
