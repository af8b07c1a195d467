/*
 * Keeps the rule and leader blocks and the picture entry in statics that callers change by
 * reference. RGLEND ends in RGLINI, so everything is cleared even with a count of 0.
 */
#include "display/kernel/page_work.h"

#include <algorithm>

#include "display/kernel/state.h"

namespace zor::drawing {

RuleLeaderWork& rule_leader_work() {
  static RuleLeaderWork work;
  return work;
}

void RGLINI() { rule_leader_work() = {}; }

void RGLEND() {
  RuleLeaderWork& work = rule_leader_work();
  if (work.count > 0) {
    for (const std::size_t block : {0U, 1U, 3U, 2U})
      work.blocks[block] = {};
  }
  RGLINI();
}

void PICMCH() { kernel().picture_matched = true; }

PictureState& picture_state() {
  static PictureState state;
  return state;
}

PictureEntry PIESTA() {
  const PictureState& p = picture_state();
  // A name of blanks counts as none, and nonzero slots without a name are not reported.
  const bool recording = p.entry.find_first_not_of(' ') != std::string::npos;
  const bool slots = std::ranges::any_of(p.slots, [](std::int32_t s) { return s != 0; });
  return {recording, recording && slots};
}

}  // namespace zor::drawing
