// What the drawing of a page leaves behind: the work blocks of the rule and leader routines, which
// a new page releases, and the flag that a drawing operation hit the picture being recorded.
//
//   rule_leader_work().blocks[0] = std::move(points);  ++rule_leader_work().count;
//   RGLEND();   // at a new page: all released
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zor::drawing {

/// The four work blocks of the rule and leader routines and the count of those in use.
struct RuleLeaderWork {
  std::array<std::vector<float>, 4> blocks;
  std::int32_t count = 0;
};

[[nodiscard]] RuleLeaderWork& rule_leader_work();

/// Clears the work blocks and the count.
void RGLINI();
/// Releases the work blocks when any are in use, then clears them.
void RGLEND();
/// Sets the picture-state flag: a drawing operation hit the picture entry.
void PICMCH();

}  // namespace zor::drawing
