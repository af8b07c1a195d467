#include "app/slfbridge/export/arc_chain.h"

#include <algorithm>
#include <utility>

namespace zor::slf {
namespace {

bool touches(const ChainLink& link, std::int32_t node) {
  return link.from_node == node || link.to_node == node;
}

void turn(ChainLink& link) { link = {-link.arc, link.to_node, link.from_node}; }

struct WalkEnd {
  std::size_t position;
  std::int32_t node;
};

/// Walks away from the first link through `node` until no other link goes on, or until `steps`
/// exceeds the number of links, which shows that the walk has gone round.
WalkEnd walk(std::span<const ChainLink> links, std::int32_t node, std::size_t& steps) {
  std::size_t last = 0;
  for (std::size_t ahead = 1; ahead < links.size() && steps <= links.size(); ++ahead) {
    const std::size_t candidate = (last + ahead) % links.size();
    const ChainLink& link = links[candidate];
    if (!touches(link, node)) continue;
    node = link.from_node == node ? link.to_node : link.from_node;
    last = candidate;
    ahead = 0;
    ++steps;
  }
  return {last, node};
}

/// Lines the other links up behind the first.
bool order_behind_first(std::span<ChainLink> links) {
  for (auto place = links.begin() + 1; place != links.end(); ++place) {
    const std::int32_t node = (place - 1)->to_node;
    const auto next = std::find_if(place, links.end(),
                                   [&](const ChainLink& link) { return touches(link, node); });
    if (next == links.end()) return false;
    if (next->to_node == node) turn(*next);
    std::iter_swap(place, next);
  }
  return true;
}

}  // namespace

Chain CGCHAN(std::span<ChainLink> links) {
  if (links.size() <= 1) return Chain::open;
  std::size_t steps = 1;
  const WalkEnd behind = walk(links, links.front().from_node, steps);
  if (steps > links.size()) {
    return behind.position == 0 && order_behind_first(links) ? Chain::ring : Chain::broken;
  }
  const WalkEnd ahead = walk(links, links.front().to_node, steps);
  if (steps != links.size()) return Chain::broken;

  const WalkEnd start = ahead.position < behind.position ? ahead : behind;
  std::swap(links.front(), links[start.position]);
  if (links.front().from_node != start.node) turn(links.front());
  return order_behind_first(links) ? Chain::open : Chain::broken;
}

}  // namespace zor::slf
