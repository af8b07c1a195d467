// What the drawing of a page leaves behind: the work blocks of the rule and leader routines, which
// a new page releases; the picture being recorded, and the flag that a drawing operation hit it.
//
//   rule_leader_work().blocks[0] = std::move(points);  ++rule_leader_work().count;
//   RGLEND();   // at a new page: all released
#pragma once

#include <array>
#include <cstdint>
#include <string>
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

/// The picture entry being recorded: its name (blank when none) and its slot words. Nothing in the
/// display names an entry yet.
struct PictureState {
  std::string entry;
  std::array<std::int32_t, 32> slots{};
};

[[nodiscard]] PictureState& picture_state();

struct PictureEntry {
  bool recording = false;  ///< An entry is named.
  bool slots_in_use = false;
};

/// Whether a picture entry is being recorded, and whether any of its slots is in use.
[[nodiscard]] PictureEntry PIESTA();

}  // namespace zor::drawing
