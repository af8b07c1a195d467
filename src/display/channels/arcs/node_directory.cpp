/*
 * Builds a directory from the rows of a coverage's NAT and then answers which node a number stands
 * for now. Reading fills the records and the node-number map in step, one entry a row, so node n
 * is at n - 1 in both. Later joins go only into the equivalences, which resolving follows and
 * joining extends at their ends.
 */
#include "display/channels/arcs/node_directory.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "display/channels/aliases/alias_tables.h"
#include "display/channels/manager/progress_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor::channels {
namespace {

/// Word 3 of every NAT row: the node's user identifier.
constexpr ItemDescriptor user_id_item{9, 4, ItemType::binary, 0};

}  // namespace

std::optional<NodeDirectory> NodeDirectory::read(std::string_view cover,
                                                 std::int32_t node_aliases) {
  auto table = DABOAT(cover, FeatureClass::node);
  if (!table) return std::nullopt;
  NodeDirectory nodes;
  const auto rows = zor::record_count(*table);
  nodes.record_length_ = zor::record_length(*table);
  // At least 12 characters, because the user identifier takes characters 9 to 12 and is decoded
  // whatever length the table tells.
  std::string row(static_cast<std::size_t>(std::max(nodes.record_length_, 12)), '\0');
  nodes.records_.reserve(static_cast<std::size_t>(std::max(rows, 0)));
  const ProgressText waiting;
  for (std::int32_t r = 1; r <= rows; ++r) {
    if (DABGET(*table, r, row) != ReadStatus::ok) FATAL("Error reading NAT");
    nodes.highest_id_ =
        std::max(nodes.highest_id_, static_cast<std::int32_t>(DABDEC(row, user_id_item).number));
    const auto alias = node_aliases != 0 ? AKAGET(node_aliases, r) : 0;
    nodes.records_.push_back({.symbol = alias >= 1 ? alias : 1, .nat_record = r});
    nodes.map_.push_back(r);
  }
  nodes.table_.hold(std::move(table));
  return nodes;
}

std::int32_t NodeDirectory::resolve(std::int32_t node) const {
  std::int32_t current = node;
  if (node >= 1 && node <= count() && map_[node - 1] != 0) current = map_[node - 1];
  std::unordered_set<std::int32_t> met{current};
  for (;;) {
    const auto next = equivalents_.find(current);
    // With 5 to 7 and 7 to 5 recorded, node 5 goes to 7, finds 5 already met and ends at 7;
    // without the set the walk would not end.
    if (next == equivalents_.end() || next->second == 0 || !met.insert(next->second).second) {
      return current;
    }
    current = next->second;
  }
}

void NodeDirectory::join(std::int32_t a, std::int32_t b) {
  const auto from = resolve(a);
  const auto to = resolve(b);
  // The link starts at the end of a's chain, so earlier joins hold: after 1 to 2, joining 1 to 3
  // records 2 to 3.
  if (from != to) equivalents_[from] = to;
}

const NodeRecord* NodeDirectory::record(std::int32_t node) const {
  return node >= 1 && node <= count() ? &records_[node - 1] : nullptr;
}

}  // namespace zor::channels
