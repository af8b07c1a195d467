/*
 * Builds, for each node, a linked list of arcs kept in plain vectors: heads_ holds a node's first
 * entry, and next_ holds two links for each arc, one for each of its ends. NATBLS reads the arcs,
 * links each through NATADD and then records the places of its ends. Points come last, because
 * their node and arc numbers continue from the highest that the arcs have used. The queries and
 * NATNOD walk the finished lists with NATNXT, where the sign of an entry tells which link to
 * follow.
 */
#include "app/sdtsbridge/export/node_arcs.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/export/point_modules.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/record_format.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

template <class Value>
Value value_at(const std::vector<Value>& table, std::int32_t number) {
  // Numbers start at 1. Anything outside the table, 0 and negatives included, reads as an empty
  // value, so a walk from an unknown node ends at once.
  return number >= 1 && number <= std::ssize(table) ? table[number - 1] : Value{};
}

/// Makes the table hold `number` entries at least. Arcs mostly bring nodes in the order of their
/// numbers, so one entry more is the common growth, which costs no call.
template <class Table>
void grow_to(Table& table, std::int32_t number) {
  if (number <= std::ssize(table)) return;
  if (number == std::ssize(table) + 1) {
    table.emplace_back();
  } else {
    // The entries skipped over are zeroed. Going from 3 nodes to node 7 leaves 4 to 6 with head 0,
    // which means no arcs, while highest_node becomes 7.
    table.resize(number);
  }
}

template <class Value>
Value& grown_to(std::vector<Value>& table, std::int32_t number) {
  // The number must be at least 1, for grow_to does nothing with a smaller one and the index would
  // fall before the table. NATADD checks its numbers before it stores anything.
  grow_to(table, number);
  return table[number - 1];
}

std::size_t slot_of(ArcEnd end) { return end == ArcEnd::from ? 0 : 1; }

bool is_valid(std::int32_t number) { return number >= 1 && number <= NodeArcTable::highest_number; }

/// The pairs of items MAJOR1 and MINOR1, MAJOR2 and MINOR2 ... of a node attribute table.
class NodeCodes {
 public:
  explicit NodeCodes(std::string_view cover) : table_(DABOAT(cover, FeatureClass::node)) {
    for (int pair = 1;; ++pair) {
      const auto major = DABEXI(*table_, fmt::format("MAJOR{}", pair));
      const auto minor = DABEXI(*table_, fmt::format("MINOR{}", pair));
      // The pairs must be numbered without a gap: given MAJOR1, MINOR1, MAJOR3 and MINOR3, only
      // the first pair is used.
      if (!major || !minor) break;
      pairs_.emplace_back(*major, *minor);
    }
    if (!pairs_.empty()) return;
    WARN(table_ ? "NAT file for in_cover lacks proper MAJOR/MINOR pairs."
                : "Node attribute file does not exist or cannot be opened. ");
    WARN("Node attributes cannot be written.");
  }

  /// Major, minor, major, minor ...
  [[nodiscard]] std::vector<std::int32_t> of(std::int32_t node) const {
    constexpr std::int32_t unused = -99999;
    std::vector<std::int32_t> codes;
    Record row = DABIBF(*table_);
    // The record is looked up by the node's number. One that cannot be read gives no codes and no
    // failure, so the node is still written, with a pair count of 0.
    if (DABGET(*table_, node, row) != ReadStatus::ok) return codes;
    for (const auto& [major, minor] : pairs_) {
      // The major code alone decides, and its minor is dropped with it: the pairs (50, 1),
      // (-99999, 7) and (60, 2) give 50, 1, 60, 2. The result therefore always has an even length.
      if (row.integer(major) == unused) continue;
      codes.insert(codes.end(), {row.integer(major), row.integer(minor)});
    }
    return codes;
  }

 private:
  Table table_;
  std::vector<std::pair<ItemDescriptor, ItemDescriptor>> pairs_;
};

Status write_in_columns(Unit unit, std::span<const std::int32_t> numbers) {
  constexpr std::size_t per_line = 12;
  constexpr std::size_t width = 6;
  // Thirty numbers make lines of 12, 12 and 6. An empty span writes no line at all, so a reader
  // has to rely on the counts in the heading.
  for (std::size_t first = 0; first < numbers.size(); first += per_line) {
    std::string line;
    for (const auto number : numbers.subspan(first, std::min(per_line, numbers.size() - first))) {
      append_integer_field(line, number, width);
    }
    if (write_record(unit, line) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

}  // namespace

void NodeArcTable::NDAPUT(std::int32_t node, std::int32_t entry) { grown_to(heads_, node) = entry; }

void NodeArcTable::NXAPUT(ArcEnd end, std::int32_t arc, std::int32_t entry) {
  grown_to(next_, arc)[slot_of(end)] = entry;
}

void NodeArcTable::PTNPUT(std::int32_t node, Point point) { grown_to(points_, node) = point; }

void NodeArcTable::put_end(std::int32_t node, Point point) {
  const auto slot = static_cast<std::size_t>(node - 1);
  grow_to(placed_, node);
  // The comparison needs the earlier place, so it comes before PTNPUT overwrites it. The first arc
  // to reach a node has nothing to differ from, which placed_ tells apart from a place that
  // happens to equal the default. One difference anywhere clears the flag for the whole table.
  if (placed_[slot] && PTNGET(node) != point) ends_agree_ = false;
  placed_[slot] = true;
  PTNPUT(node, point);
}

Result<NodeArcTable, BuildStatus> NodeArcTable::NATBLS(std::string_view cover,
                                                       std::string_view point_cover,
                                                       PointOrder order) {
  const auto arcs = ARCOPN(cover);
  if (!arcs) return BuildStatus::cannot_open;
  return NATBLS(*arcs, point_cover, order);
}

Result<NodeArcTable, BuildStatus> NodeArcTable::NATBLS(ArcChannel arcs,
                                                       std::string_view point_cover,
                                                       PointOrder order) {
  NodeArcTable table;
  // The nodes are numbered from the arcs' heads and ends alone.
  for (const auto& [number, arc] : arc_ends(arcs)) {
    // NATADD goes first because it rejects node numbers out of range, which put_end would use as
    // indexes unchecked.
    if (table.NATADD(number, arc.from_node, arc.to_node) != AddArcStatus::ok) {
      return BuildStatus::not_added;
    }
    // The end is put before the beginning, so for an arc that closes on its own node the first
    // point remains as the place. place_of in the node module prefers the same end.
    table.put_end(arc.to_node, arc.last);
    table.put_end(arc.from_node, arc.first);
  }
  if (is_blank(point_cover)) return table;
  const BuildStatus added = table.add_points(point_cover, order);
  if (added != BuildStatus::ok) return added;
  return table;
}

BuildStatus NodeArcTable::add_points(std::string_view point_cover, PointOrder order) {
  constexpr std::int32_t most_sorted = 1'000'000;
  const auto labels = LABOPN(point_cover);
  if (!labels) return BuildStatus::cannot_open;
  const std::int32_t count = LABREC(*labels);

  std::optional<std::vector<PointPlace>> places;
  if (order == PointOrder::by_position) {
    // Only sorting has this limit; points taken by record are bound by the highest node and arc
    // number alone.
    if (count > most_sorted) {
      WARN(" Sort point feature array index out of range.");
      return BuildStatus::not_added;
    }
    places = points_by_position(point_cover, count);
  }

  // Both are taken before the loop, since each added point raises them. With 40 nodes and 55 arcs,
  // position 3 becomes node 43 and arc 58.
  const std::int32_t last_node = highest_node();
  const auto last_arc = static_cast<std::int32_t>(next_.size());
  Label label;
  for (std::int32_t position = 1; position <= count; ++position) {
    const FeatureRead read =
        LABRDR(*labels, places ? (*places)[position - 1].label : position, label);
    // A gap keeps its position, so later points do not move up; its node number stays without
    // arcs.
    if (read == FeatureRead::gap) continue;
    const std::int32_t node = last_node + position;
    if (read != FeatureRead::ok || NATADD(last_arc + position, node, node) != AddArcStatus::ok) {
      return BuildStatus::not_added;
    }
    // The place is put directly and not through put_end, so points have no effect on ends_agree.
    PTNPUT(node, label.point);
  }
  return BuildStatus::ok;
}

AddArcStatus NodeArcTable::NATADD(std::int32_t arc, std::int32_t from_node, std::int32_t to_node) {
  // All three numbers are checked before anything is stored, so a refused arc leaves the table as
  // it was.
  if (!is_valid(arc)) return AddArcStatus::bad_arc;
  if (!is_valid(from_node) || !is_valid(to_node)) return AddArcStatus::bad_node;
  const auto link = [&](ArcEnd end, std::int32_t node, std::int32_t entry) {
    // A head of 0 means that this is the node's first arc, so the node is counted now. The old
    // head must be saved in the arc's link before the new entry replaces it, or the rest of the
    // list would be lost.
    if (NDAGET(node) == 0) ++node_count_;
    NXAPUT(end, arc, NDAGET(node));
    NDAPUT(node, entry);
  };
  // An arc that begins and ends at one node enters its list twice. Arc 5 on an empty node first
  // makes the head -5 with link 0, then the head 5 with link -5, so the walk gives 5, -5, 0. Each
  // arc may be added only once; a second time would turn its lists into a circle.
  link(ArcEnd::from, from_node, -arc);
  link(ArcEnd::to, to_node, arc);
  return AddArcStatus::ok;
}

std::int32_t NodeArcTable::NDAGET(std::int32_t node) const { return value_at(heads_, node); }

std::int32_t NodeArcTable::NXAGET(ArcEnd end, std::int32_t arc) const {
  return value_at(next_, arc)[slot_of(end)];
}

Point NodeArcTable::PTNGET(std::int32_t node) const { return value_at(points_, node); }

bool NodeArcTable::meets(std::int32_t node, std::int32_t arc) const {
  for (std::int32_t entry = NDAGET(node); entry != 0; entry = NATNXT(entry)) {
    if (entry == arc || entry == -arc) return true;
  }
  return false;
}

std::int32_t NodeArcTable::NATNXT(std::int32_t entry) const {
  // A negative entry leaves the node, so its list goes on in the from link: -7 reads the from link
  // of arc 7, and 7 reads its to link. An entry of 0 gives 0 again.
  return entry < 0 ? NXAGET(ArcEnd::from, -entry) : NXAGET(ArcEnd::to, entry);
}

std::optional<std::vector<std::int32_t>> NodeArcTable::NATLST(std::int32_t node) const {
  // Only a number that is too high gives nothing. A node without arcs, or a number below 1, gives
  // an empty list without a message.
  if (node > highest_node()) {
    INFORM(" Node ID too large. ");
    return std::nullopt;
  }
  std::vector<std::int32_t> arcs;
  for (std::int32_t entry = NDAGET(node); entry != 0; entry = NATNXT(entry)) {
    arcs.push_back(-entry);
  }
  return arcs;
}

void NodeArcTable::NATDMP() const {
  MESLIN(fmt::format("NNODES = {}", node_count_));
  MESLIN(fmt::format("NDAHGH = {}", heads_.size()));
  MESLIN(" <NODE>  <ARC> ");
  for (int node = 0; const std::int32_t head : heads_) {
    MESLIN(fmt::format("{:7} {:7}", ++node, head));
  }
  MESLIN(fmt::format("NXAHGH = {}", next_.size()));
  MESLIN(" <ARC>  <FN_NXTARC>  <TN_NXTARC> ");
  for (int arc = 0; const auto& [from, to] : next_) {
    MESLIN(fmt::format("{:6} {:12} {:12}", ++arc, from, to));
  }
  MESLIN(fmt::format("PTNHGH = {}", points_.size()));
  MESLIN(" <NODE>  <X>    <Y> ");
  for (int node = 0; const auto& [x, y] : points_) {
    MESLIN(fmt::format("{:7} {} {}", ++node, x, y));
  }
}

Status NodeArcTable::NATNOD(Unit unit, std::string_view cover,
                            const NodeTransform& transform) const {
  constexpr std::int32_t lowest_entry = -99999;
  static const RecordFormat heading("(A1,I5,2F12.2,6X,I6,6X,2I6)");
  const NodeCodes node_codes(cover);
  const auto& [scale, offset, shift] = transform;

  for (std::int32_t node = 1; node <= highest_node(); ++node) {
    const auto arcs = NATLST(node).value_or(std::vector<std::int32_t>{});
    // Node numbers without arcs are left out of the output, and the minimum below needs at least
    // one entry.
    if (arcs.empty()) continue;
    // The signs are turned here, so an arriving arc is negative and needs a column for its sign:
    // six columns hold -99999 but not -100000. Every arc arrives at some node, so testing the
    // lowest entry is enough to find any arc number above 99999.
    if (std::ranges::min(arcs) < lowest_entry) ERROR("Write error Node attribute value overflow.");
    const std::vector<std::int32_t> codes = node_codes.of(node);
    const Point point = PTNGET(node);
    // The heading carries the number of arcs and of code pairs, not of codes, so four codes count
    // as 2. The arcs and then the codes follow on lines of their own. With scale 2, shift 10 and
    // offset 5, an x of 3 is written as 31.
    if (write_record(unit, heading, 'N', node, scale * (point.x + shift.x) + offset.x,
                     scale * (point.y + shift.y) + offset.y, arcs.size(), codes.size() / 2,
                     0) != Status::ok ||
        write_in_columns(unit, arcs) != Status::ok || write_in_columns(unit, codes) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

}  // namespace zor::sdts
