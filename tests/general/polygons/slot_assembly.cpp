/*
 * Assembles the arc sides of one polygon into rings, in an order that follows from where the arcs
 * land in a table of slots. The constructor groups the slots by the node they leave, rings() joins
 * them into chains until these return to their node, and slot_assembly puts an outer ring first,
 * adds separators and appends the dangles. A change to the numbering of nodes or the filling of
 * slots therefore changes the order of the result. rings() uses up the counts and links, so it can
 * run once per Assembly.
 */
#include "slot_assembly.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace zor::polygons::test {
namespace {

/// An arc in its direction of travel; the first slot of a chain also holds the chain's end, tail
/// and area. Slots and nodes count from 1; 0 is none.
struct Slot {
  PolygonArc entry;
  int start = 0;
  int end = 0;
  double area = 0.0;
  // Next slot of the chain; 0 ends it, and there slot_assembly stops its walk along a ring.
  int link = 0;
  int chain_end = 0;
  int tail = 0;
};

class Assembly {
 public:
  explicit Assembly(std::span<const ArcSide> sides) {
    std::vector<Slot> arrivals;
    for (const ArcSide& arc : sides) {
      if (arc.side == Side::both) continue;
      // Nodes are numbered when first asked for, so taking the from node before the to node is
      // part of what fixes the slot order.
      const int from = index_of(arc.from_node);
      const int to = index_of(arc.to_node);
      arrivals.push_back(arc.side == Side::right
                             ? Slot{{arc.arc, arc.from_node, arc.adjacent}, from, to, arc.area}
                             : Slot{{-arc.arc, arc.to_node, arc.adjacent}, to, from, arc.area});
    }
    out_.assign(numbers_.size() + 1, 0);
    first_.assign(numbers_.size() + 1, 0);
    for (const Slot& slot : arrivals)
      ++out_[slot.start];
    std::vector<int> last(out_.size());
    // Nodes left by 1 and by 2 slots get place 1 and places 2 to 3; last begins at the far end of
    // the group.
    for (int node = 1, next = 1; node < static_cast<int>(out_.size()); next += out_[node++]) {
      first_[node] = next;
      last[node] = next + out_[node] - 1;
    }
    slots_.resize(arrivals.size() + 1);
    for (Slot slot : arrivals) {
      // Groups are filled from the back: of two sides leaving a node, the later one gets the lower
      // place and is looked at first.
      const int place = last[slot.start]--;
      slot.chain_end = slot.end;
      slot.tail = place;
      slots_[place] = slot;
    }
  }

  /// The rings, each by its first slot.
  std::optional<std::vector<int>> rings() {
    std::vector<int> junctions;
    for (int node = 1; node < static_cast<int>(out_.size()); ++node) {
      if (out_[node] > 1) junctions.push_back(node);
    }
    for (const int node : junctions) {
      for (int place = first_[node]; place < first_[node] + out_[node]; ++place) {
        // A node left once offers no choice, so the chain runs on through it. absorb sets that
        // node's count to 0, so it is not passed twice and the loop ends.
        while (out_[slots_[place].chain_end] == 1)
          absorb(place, slots_[place].chain_end);
      }
    }
    std::vector<int> found;
    while (!junctions.empty()) {
      bool closed = false;
      for (const int node : junctions) {
        if (first_[node] == 0) continue;
        // Fixed before the walk, because closing a ring changes both first_ and out_ of this node.
        const int group_end = first_[node] + out_[node];
        for (int place = first_[node]; place < group_end && out_[node] > 0; ++place) {
          const int end = slots_[place].chain_end;
          if (end == node) {
            // The closed ring goes to the front of the group and first_ steps past it, which keeps
            // the chains still open side by side.
            found.push_back(exchange(place, first_[node]));
            if (--out_[node] > 0) ++first_[node];
            closed = true;
          } else if (out_[end] == 1) {
            absorb(place, end);
            // Marks the node as used up for the rest of this pass, since junctions is cleared only
            // after it.
            first_[end] = 0;
            closed = true;
          }
        }
      }
      std::erase_if(junctions, [&](int node) { return out_[node] == 0 || first_[node] == 0; });
      // A pass that changes nothing would repeat without end: with two nodes joined by two arcs
      // each way, both counts stay at 2 and no chain ends where it began.
      if (!closed) return std::nullopt;
    }
    for (int node = 1; node < static_cast<int>(out_.size()); ++node) {
      if (out_[node] == 0) continue;
      const int ring = first_[node];
      out_[node] = 0;
      int place = ring;
      // These rings pass only nodes left once. Clearing the counts on the way stops the walk at
      // its start and keeps the ring from being found again from its other nodes.
      for (; out_[slots_[place].end] != 0; place = slots_[place].link) {
        const int next = first_[slots_[place].end];
        out_[slots_[place].end] = 0;
        slots_[place].link = next;
        slots_[ring].area += slots_[next].area;
      }
      if (slots_[place].end != node) throw std::logic_error("a ring that does not close");
      found.push_back(ring);
    }
    return found;
  }

  [[nodiscard]] const Slot& operator[](int place) const { return slots_[place]; }

 private:
  int index_of(std::int32_t node) {
    const auto [known, is_new] = indexes_.try_emplace(node, static_cast<int>(numbers_.size()) + 1);
    if (is_new) numbers_.push_back(node);
    return known->second;
  }

  /// Puts the chain of the one slot left at `node` after the chain at `place`.
  void absorb(int place, int node) {
    const int taken = first_[node];
    Slot& head = slots_[place];
    // The old tail has to be linked before head.tail is replaced, or the two chains would not be
    // joined.
    slots_[head.tail].link = taken;
    head.area += slots_[taken].area;
    head.chain_end = slots_[taken].chain_end;
    head.tail = slots_[taken].tail;
    out_[node] = 0;
  }

  /// Exchanges the data of two slots; a chain of one slot keeps itself as its tail.
  int exchange(int place, int other) {
    std::swap(slots_[place], slots_[other]);
    // Links need no change, as no chain points to a slot that is still in its node's group.
    for (const auto& [at, was] : {std::pair{place, other}, std::pair{other, place}}) {
      if (slots_[at].tail == was) slots_[at].tail = at;
    }
    return other;
  }

  std::map<std::int32_t, int> indexes_;
  std::vector<std::int32_t> numbers_;
  std::vector<int> out_;
  std::vector<int> first_;
  std::vector<Slot> slots_;
};

}  // namespace

std::optional<std::vector<PolygonArc>> slot_assembly(std::int32_t polygon,
                                                     std::span<const ArcSide> sides) {
  Assembly assembly(sides);
  std::optional<std::vector<int>> rings = assembly.rings();
  if (!rings) return std::nullopt;
  const auto is_outer = [&](int ring) { return assembly[ring].area > 0.0; };
  // The exchange leaves the other rings in place: areas -4, -1, 100 become 100, -1, -4. The
  // universe polygon keeps its rings as found.
  if (polygon != universe_polygon && !rings->empty() && !is_outer(rings->front())) {
    const auto outer = std::ranges::find_if(*rings, is_outer);
    if (outer != rings->end()) std::iter_swap(rings->begin(), outer);
  }
  std::vector<PolygonArc> list;
  for (const int ring : *rings) {
    // Every ring but an outer one at the start stands after a separator.
    if (!list.empty() || !is_outer(ring)) list.emplace_back();
    for (int place = ring; place != 0; place = assembly[place].link)
      list.push_back(assembly[place].entry);
  }
  for (const ArcSide& arc : sides) {
    if (arc.side != Side::both) continue;
    list.emplace_back();
    list.push_back({arc.adjacent == polygon ? -arc.arc : arc.arc, arc.to_node, polygon});
  }
  return list;
}

}  // namespace zor::polygons::test
