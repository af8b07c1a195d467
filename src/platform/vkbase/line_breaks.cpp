/*
 * Keeps position p as bit p - 1, counted through the words: position 33 is bit 0 of `words[1]`.
 */
#include "platform/vkbase/line_breaks.h"

#include <algorithm>

namespace zor {

void INIMAP(LineBreakMap& map) { map.words.fill(0); }

void SETMAP(LineBreakMap& map, int position) {
  if (position < 1 || position > LineBreakMap::most_positions) return;
  const int bit = position - 1;
  map.words[bit / 32] |= 1U << (bit % 32);
}

int NXTMAP(const LineBreakMap& map, int position) {
  // Bit number `position` already stands for the position after it.
  for (int bit = std::max(position, 0); bit < LineBreakMap::most_positions; ++bit) {
    if ((map.words[bit / 32] >> (bit % 32)) & 1U) return bit + 1;
  }
  return 0;
}

}  // namespace zor
