// Line-break maps: where a text breaks into lines, as a set of character positions from 1 to
// 1024 held in 32 words. The text measurer fills one; the drawing walks it.
//
//   LineBreakMap breaks;  INIMAP(breaks);
//   for (int p = NXTMAP(breaks, 0); p != 0; p = NXTMAP(breaks, p)) ...
#pragma once

#include <array>
#include <cstdint>

namespace zor {

struct LineBreakMap {
  static constexpr int most_positions = 32 * 32;
  std::array<std::uint32_t, 32> words{};
};

/// No break anywhere.
void INIMAP(LineBreakMap& map);
/// A break at `position` (1..1024); other positions are ignored.
void SETMAP(LineBreakMap& map, int position);
/// The first break after `position`; 0 when there is none.
[[nodiscard]] int NXTMAP(const LineBreakMap& map, int position);

}  // namespace zor
