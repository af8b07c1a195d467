#include "display/kernel/page_work.h"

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

}  // namespace zor::drawing
