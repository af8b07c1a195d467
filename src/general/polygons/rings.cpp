#include "general/polygons/rings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/vkbase/messages.h"

namespace zor::polygons {
namespace {

using Index = std::uint32_t;
constexpr Index none = std::numeric_limits<Index>::max();

/// An arc in its direction of travel. The first step of a chain also speaks for the whole chain.
struct Step {
  PolygonArc entry;
  Index start;
  Index end;   ///< of the chain
  Index tail;  ///< the chain's last step
  Index next;
  double area;  ///< of the chain
};

/// How a ring passes a node that it passes once.
struct Passage {
  Index leaving = none;  ///< the step that leaves it, until the ring is followed
  bool arrived = false;
};

struct Node {
  Index first = 0;     ///< where its open chains begin in `RingBuilder::leaving_`
  Index degree = 0;    ///< how many open chains leave it; as many arrive
  Index arrivals = 0;  ///< the XOR of the arriving chains, which is the chain when one is left
};

/// Numbers the nodes from 0 in the order in which they are first met. Most polygons have so few
/// that looking at each number is quicker than hashing it.
class NodeNumbers {
 public:
  void start(std::size_t arc_count) {
    hashing_ = arc_count > most_searched_arcs;
    searched_count_ = 0;
    if (!hashing_) return;
    // Clearing costs as much as the table has buckets, so one far too large is given up.
    if (hashed_.bucket_count() > 8 * arc_count) {
      hashed_ = {};
    } else {
      hashed_.clear();
    }
    hashed_.reserve(arc_count);
  }

  Index operator()(std::int32_t node) {
    if (hashing_)
      return hashed_.try_emplace(node, static_cast<Index>(hashed_.size())).first->second;
    for (Index i = 0; i < searched_count_; ++i) {
      if (searched_[i] == node) return i;
    }
    searched_[searched_count_] = node;
    return searched_count_++;
  }

  [[nodiscard]] std::size_t size() const { return hashing_ ? hashed_.size() : searched_count_; }

 private:
  static constexpr std::size_t most_searched_arcs = 16;

  bool hashing_ = false;
  std::array<std::int32_t, 2 * most_searched_arcs> searched_{};
  Index searched_count_ = 0;
  std::unordered_map<std::int32_t, Index> hashed_;
};

}  // namespace

/// Joins chains end to start until all are rings. Every arc begins as a chain of its own. Its room
/// is kept from one polygon to the next.
class RingBuilder {
 public:
  void build(std::span<const ArcSide> sides) {
    in_channels_ = sides.size() > most_table_sides;
    orient(sides);
    rings_.clear();
    if (close_simple_rings()) return;
    group_by_start();
    if (!junctions_.empty()) close_at_junctions();
    close_plain_rings();
  }

  void move_outer_ring_first() {
    const auto outer = std::ranges::find_if(rings_, [&](Index ring) { return is_outer(ring); });
    if (outer != rings_.end()) std::iter_swap(rings_.begin(), outer);
  }

  void append_to(std::vector<PolygonArc>& list) const {
    for (const Index ring : rings_) {
      if (!list.empty() || !is_outer(ring)) list.emplace_back();
      for (Index step = ring; step != none; step = steps_[step].next) {
        list.push_back(steps_[step].entry);
      }
    }
  }

 private:
  /// Junctions are visited in rounds, each in the order of the nodes.
  using Visit = std::pair<Index, Index>;

  [[nodiscard]] bool is_outer(Index ring) const { return steps_[ring].area > 0.0; }

  void orient(std::span<const ArcSide> sides) {
    index_of_.start(sides.size());
    steps_.clear();
    for (const ArcSide& arc : sides) {
      if (arc.side == Side::both) continue;
      const Index from = index_of_(arc.from_node);
      const Index to = index_of_(arc.to_node);
      const auto self = static_cast<Index>(steps_.size());
      steps_.push_back(
          arc.side == Side::right
              ? Step{{arc.arc, arc.from_node, arc.adjacent}, from, to, self, none, arc.area}
              : Step{{-arc.arc, arc.to_node, arc.adjacent}, to, from, self, none, arc.area});
    }
  }

  /// Around most polygons each node is left once and arrived at once: then every ring is followed
  /// from the first of its nodes that the arcs met, as `close_plain_rings` would. Returns false,
  /// having changed nothing, for any other outline.
  bool close_simple_rings() {
    if (steps_.size() != index_of_.size()) return false;
    passages_.assign(steps_.size(), Passage{});
    for (Index step = 0; step < steps_.size(); ++step) {
      Passage& from = passages_[steps_[step].start];
      if (from.leaving != none) return false;
      from.leaving = step;
      Passage& to = passages_[steps_[step].end];
      if (to.arrived) return false;
      to.arrived = true;
    }
    for (Index node = 0; node < passages_.size(); ++node) {
      const Index ring = std::exchange(passages_[node].leaving, none);
      if (ring == none) continue;
      Step& head = steps_[ring];
      while (head.end != node) {
        const Index added = std::exchange(passages_[head.end].leaving, none);
        steps_[head.tail].next = added;
        head.tail = added;
        head.end = steps_[added].end;
        head.area += steps_[added].area;
      }
      rings_.push_back(ring);
    }
    return true;
  }

  void group_by_start() {
    nodes_.assign(index_of_.size(), Node{});
    // Until the groups are laid out, `first` counts the steps that arrive.
    for (Index step = 0; step < steps_.size(); ++step) {
      ++nodes_[steps_[step].start].degree;
      ++nodes_[steps_[step].end].first;
      nodes_[steps_[step].end].arrivals ^= step;
    }
    Index group_end = 0;
    junctions_.clear();
    for (Index index = 0; index < nodes_.size(); ++index) {
      Node& node = nodes_[index];
      if (node.first != node.degree) {
        FATAL(in_channels_ ? "Bad polygon topology (ARCPAL)" : "Bad polygon topology (ARCPAL_new)");
      }
      node.first = group_end += node.degree;
      if (node.degree > 1) junctions_.push_back(index);
    }
    leaving_.resize(steps_.size());
    for (Index step = 0; step < steps_.size(); ++step) {
      leaving_[--nodes_[steps_[step].start].first] = step;
    }
  }

  /// Removes the open chain at `place` from those that leave `node`.
  Index take(Index node, Index place) {
    Node& from = nodes_[node];
    std::swap(leaving_[from.first], leaving_[place]);
    --from.degree;
    return leaving_[from.first++];
  }

  /// Lengthens `chain` by the first open chain that leaves its end.
  void extend(Index chain) {
    Step& head = steps_[chain];
    nodes_[head.end].arrivals ^= chain;
    const Index addition = take(head.end, nodes_[head.end].first);
    const Step& added = steps_[addition];
    nodes_[added.end].arrivals ^= addition ^ chain;
    steps_[head.tail].next = addition;
    head.tail = added.tail;
    head.end = added.end;
    head.area += added.area;
  }

  /// Closes every ring that passes a node which the outline meets more than once.
  void close_at_junctions() {
    now_ = {0, 0};
    for (const Index junction : junctions_) {
      const Node& node = nodes_[junction];
      for (const Index chain : std::span(leaving_).subspan(node.first, node.degree)) {
        while (nodes_[steps_[chain].end].degree == 1)
          extend(chain);
      }
      visits_.emplace(0, junction);
    }
    make_visits();
    // What is left are rings that touch at several nodes. Any way through is as good as another.
    for (const Index junction : junctions_) {
      while (nodes_[junction].degree > 0) {
        pass_through_end(leaving_[nodes_[junction].first]);
        make_visits();
      }
    }
  }

  void make_visits() {
    while (!visits_.empty()) {
      now_ = visits_.extract(visits_.begin()).value();
      visit(now_.second);
    }
  }

  void visit(Index junction) {
    const Index group_end = nodes_[junction].first + nodes_[junction].degree;
    for (Index place = nodes_[junction].first; place < group_end; ++place) {
      const Index chain = leaving_[place];
      const Index end = steps_[chain].end;
      if (end == junction) {
        rings_.push_back(take(junction, place));
        nodes_[junction].arrivals ^= chain;
        wake_last_arrival(junction);
      } else if (nodes_[end].degree == 1) {
        pass_through_end(chain);
      }
    }
  }

  void pass_through_end(Index chain) {
    const Index passed = steps_[chain].end;
    extend(chain);
    schedule(steps_[chain].start);
    wake_last_arrival(passed);
  }

  /// When one way through `node` is left, the chain that arrives there can go on.
  void wake_last_arrival(Index node) {
    if (nodes_[node].degree == 1) schedule(steps_[nodes_[node].arrivals].start);
  }

  void schedule(Index junction) {
    const auto [round, current] = now_;
    visits_.emplace(junction > current ? round : round + 1, junction);
  }

  void close_plain_rings() {
    for (Index node = 0; node < nodes_.size(); ++node) {
      if (nodes_[node].degree == 0) continue;
      const Index ring = take(node, nodes_[node].first);
      while (steps_[ring].end != node)
        extend(ring);
      rings_.push_back(ring);
    }
  }

  /// The messages name how a polygon's arc sides are assembled: in tables up to this many, in
  /// channels beyond.
  static constexpr std::size_t most_table_sides = 2048;

  bool in_channels_ = false;
  NodeNumbers index_of_;
  std::vector<Step> steps_;
  std::vector<Passage> passages_;  ///< by node, around a simple outline
  std::vector<Node> nodes_;
  std::vector<Index> leaving_;  ///< chains, grouped by the node they start at
  std::vector<Index> rings_;
  std::vector<Index> junctions_;  ///< nodes that the outline meets more than once
  std::set<Visit> visits_;
  Visit now_{0, 0};
};

ArcLists::ArcLists() : rings_(std::make_unique<RingBuilder>()) {}
ArcLists::ArcLists(ArcLists&&) noexcept = default;
ArcLists& ArcLists::operator=(ArcLists&&) noexcept = default;
ArcLists::~ArcLists() = default;

void ArcLists::make(std::int32_t polygon, std::span<const ArcSide> sides,
                    std::vector<PolygonArc>& list) {
  if (sides.empty()) FATAL("BAD NARCS ARGUMENT (ARCPAL)");
  rings_->build(sides);
  if (polygon != universe_polygon) rings_->move_outer_ring_first();

  list.clear();
  list.reserve(sides.size() + 1);
  rings_->append_to(list);
  for (const ArcSide& arc : sides) {
    if (arc.side != Side::both) continue;
    list.emplace_back();
    list.push_back({-arc.arc, arc.to_node, polygon});
  }
}

std::vector<PolygonArc> ARCPAL(std::int32_t polygon, std::span<const ArcSide> sides) {
  std::vector<PolygonArc> list;
  ArcLists().make(polygon, sides, list);
  return list;
}

}  // namespace zor::polygons
