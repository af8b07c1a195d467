/*
 * Keeps the lowest arc number at each node, decodes spatial addresses in place, and checks the ids
 * of a composite before they are used as record numbers.
 */
#include "app/sdtsbridge/import/job.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::sdts {

void NodeArcs::node_arc_min(std::int64_t node, std::int32_t arc) {
  if (!is_record_number(node)) return;
  const auto slot = static_cast<std::size_t>(node);
  if (slot >= arcs_.size()) arcs_.resize(slot + 1);
  // 0 means no arc yet, which is what `resize` puts in new slots. Arcs 7, 3 and 5 at one node
  // leave 3.
  if (arcs_[slot] == 0 || arcs_[slot] > arc) arcs_[slot] = arc;
}

std::int32_t NodeArcs::of(std::int64_t node) const {
  if (node < 1 || static_cast<std::uint64_t>(node) >= arcs_.size()) return 0;
  return arcs_[static_cast<std::size_t>(node)];
}

bool ImportJob::ground(std::span<Point> addresses) const {
  for (Point& address : addresses) {
    address = decode(address);
    // Addresses before the bad one are already decoded, so after a failure the span is mixed.
    if (!std::isfinite(address.x) || !std::isfinite(address.y)) return false;
  }
  return true;
}

std::string ImportJob::cover_name() const { return upper(EFILE(cover)); }

bool is_record_number(std::int64_t id) {
  return id >= 1 && id <= std::numeric_limits<std::int32_t>::max();
}

std::optional<CompositeIds> scan_composite_ids(InputModule& module) {
  CompositeIds found;
  std::vector<std::int64_t> ids;
  while (const iso8211::Record* record = module.next()) {
    ids.push_back(integer_of(*record, "COMP", "RCID").value_or(0));
  }
  if (module.failed()) return std::nullopt;
  module.rewind();
  found.records = static_cast<std::int64_t>(ids.size());
  // An absent RCID was read as 0 and counts as stray. Ids 1, 2, 7 give place 3 and id 7; 1, 1, 3
  // passes, as duplicates are not looked for.
  const auto stray = std::ranges::find_if(
      ids, [&](std::int64_t id) { return id < 1 || id > found.records || !is_record_number(id); });
  if (stray != ids.end()) {
    found.stray_place = stray - ids.begin() + 1;
    found.stray_id = *stray;
  }
  return found;
}

}  // namespace zor::sdts
