#include "host/topology/faces.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <set>

#include "general/polygons/disjoint_sets.h"
#include "host/topology/orientation.h"
#include "support/interrupt.h"
#include "support/ordering.h"

// The sweep keeps the segments that its line crosses in order from south to north. Whenever two
// become neighbours, the sides that they turn to each other belong to one face. That alone ties
// islands to the face around them and gives a dangling arc one face on both sides.

namespace zor::topology {
namespace {

using Index = std::uint32_t;

/// Side 0 is the outside; every arc has two more.
using Side = Index;
constexpr Side outer_side = 0;
constexpr Side left_side(Index arc) { return 2 * arc + 1; }
constexpr Side right_side(Index arc) { return 2 * arc + 2; }

/// A point as two whole numbers that compare as `precedes` compares it, and are equal where the
/// point is: the same answers, without the branches of comparing pairs of doubles.
class SweepKey {
 public:
  explicit SweepKey(Point point) : x_(ordered_bits(point.x)), y_(ordered_bits(point.y)) {}

  friend bool operator==(const SweepKey&, const SweepKey&) = default;
  /// Compared as one number of 128 bits, so that the only branch is the caller's.
  friend bool operator<(const SweepKey& a, const SweepKey& b) { return a.whole() < b.whole(); }

 private:
  __extension__ using Whole = unsigned __int128;

  [[nodiscard]] Whole whole() const { return Whole{x_} << 64 | y_; }

  std::uint64_t x_;
  std::uint64_t y_;
};

/// A point, and the position of what it stands for in some list.
struct Event {
  SweepKey key;
  Index index;
  Index arc = 0;  ///< of a vertex
};

/// Points that are equal stay in the order in which the sort leaves them, which decides which
/// arcs a conflict names.
void sort_events(std::vector<Event>& events) {
  std::ranges::sort(events, [](const Event& a, const Event& b) { return a.key < b.key; });
}

struct Segment {
  Point west;
  Point east;
  Index id;  ///< the index of its first vertex along the arc
  Index arc;
  bool runs_east;

  [[nodiscard]] Side north_side() const { return runs_east ? left_side(arc) : right_side(arc); }
  [[nodiscard]] Side south_side() const { return runs_east ? right_side(arc) : left_side(arc); }
  /// Positive for a point to the north.
  [[nodiscard]] int compare(Point point) const { return orientation(west, east, point); }
};

/// Orders segments that the sweep line crosses together, and points on that line among them.
struct SouthOf {
  using is_transparent = void;

  bool operator()(const Segment& a, const Segment& b) const {
    if (a.west == b.west) return a.compare(b.east) > 0;
    return precedes(a.west, b.west) ? a.compare(b.west) > 0 : b.compare(a.west) < 0;
  }
  bool operator()(const Segment& segment, Point point) const { return segment.compare(point) > 0; }
  bool operator()(Point point, const Segment& segment) const { return segment.compare(point) < 0; }
};

/// A place in the order of crossed segments. Where segments end at a point and others start there,
/// the new ones take the places of the old: they lie between the same neighbours, so the order
/// holds without the tree being rebalanced, and a chain of segments along an arc keeps one place.
struct Place {
  mutable Segment segment;
  mutable bool ending = false;  ///< while the segments that end at a point are gathered
};

struct PlaceSouthOf {
  using is_transparent = void;

  bool operator()(const Place& a, const Place& b) const { return SouthOf()(a.segment, b.segment); }
  bool operator()(const Place& place, Point point) const { return SouthOf()(place.segment, point); }
  bool operator()(Point point, const Place& place) const { return SouthOf()(point, place.segment); }
};

/// Where two segments that are not parallel cross, as nearly as rounding allows.
Point crossing(const Segment& a, const Segment& b) {
  const Point along_a{a.east.x - a.west.x, a.east.y - a.west.y};
  const Point along_b{b.east.x - b.west.x, b.east.y - b.west.y};
  const double share = ((b.west.x - a.west.x) * along_b.y - (b.west.y - a.west.y) * along_b.x) /
                       (along_a.x * along_b.y - along_a.y * along_b.x);
  if (!(share >= 0.0 && share <= 1.0)) return std::max(a.west, b.west, precedes);
  return {a.west.x + share * along_a.x, a.west.y + share * along_a.y};
}

/// A point that two segments on the sweep line share, other than an end of both.
std::optional<Point> stray_contact(const Segment& a, const Segment& b) {
  if (std::max(a.west.y, a.east.y) < std::min(b.west.y, b.east.y)) return std::nullopt;
  // Segments with an end in common meet elsewhere only if they lie along one line.
  if (a.west == b.west || a.east == b.east) {
    if (a.compare(a.west == b.west ? b.east : b.west) != 0) return std::nullopt;
    return std::max(a.west, b.west, precedes);
  }
  const int b_west = a.compare(b.west);
  const int b_east = a.compare(b.east);
  if (b_west == 0 && b_east == 0) return std::max(a.west, b.west, precedes);
  if (b_west == b_east) return std::nullopt;
  if (b.compare(a.west) == b.compare(a.east)) return std::nullopt;
  return crossing(a, b);
}

/// Blocks of one size given back, for the next that is asked for.
class SpareBlocks {
 public:
  SpareBlocks() = default;
  SpareBlocks(const SpareBlocks&) = delete;
  SpareBlocks& operator=(const SpareBlocks&) = delete;
  ~SpareBlocks() {
    for (void* block : blocks_)
      ::operator delete(block);
  }

  [[nodiscard]] void* take(std::size_t size) {
    if (size != size_ || blocks_.empty()) return ::operator new(size);
    void* block = blocks_.back();
    blocks_.pop_back();
    return block;
  }

  void give_back(void* block, std::size_t size) {
    if (size_ == 0) size_ = size;
    if (size != size_) return ::operator delete(block);
    blocks_.push_back(block);
  }

 private:
  std::size_t size_ = 0;
  std::vector<void*> blocks_;
};

/// Takes single items from the spare blocks: the tree of crossed segments makes and drops nodes
/// as it grows and shrinks, but holds few at a time.
template <class T>
class SpareAllocator {
 public:
  using value_type = T;

  explicit SpareAllocator(SpareBlocks& spares) : spares_(&spares) {}
  template <class U>
  SpareAllocator(const SpareAllocator<U>& other) : spares_(other.spares_) {}

  [[nodiscard]] T* allocate(std::size_t count) {
    return static_cast<T*>(spares_->take(count * sizeof(T)));
  }
  void deallocate(T* item, std::size_t count) { spares_->give_back(item, count * sizeof(T)); }

  friend bool operator==(const SpareAllocator&, const SpareAllocator&) = default;

 private:
  template <class U>
  friend class SpareAllocator;

  SpareBlocks* spares_;
};

class Sweep {
 public:
  Sweep(const Linework& lines, std::span<const Point> places)
      : lines_(lines),
        places_(places),
        arc_count_(static_cast<Index>(lines.size())),
        sides_(2 * lines.size() + 1) {
    queries_.reserve(places.size());
    for (const Point place : places)
      add_query(place);
    arc_starts_.reserve(std::size_t{arc_count_} + 1);
    arc_starts_.push_back(0);
    if (has_repeated_points(lines)) {
      own_vertices_.reserve(lines.point_count());
      for (Index arc = 0; arc < arc_count_; ++arc)
        add_arc(arc, lines.points(arc));
      vertices_ = own_vertices_;
    } else {
      for (Index arc = 0; arc < arc_count_; ++arc)
        arc_starts_.push_back(arc_starts_.back() + static_cast<Index>(lines.points(arc).size()));
      vertices_ = lines.all_points();
    }
    crossed_at_.resize(vertices_.size());
    answers_.resize(queries_.size());
  }

  [[nodiscard]] std::optional<Conflict> run() {
    std::vector<Event> events;
    events.reserve(vertices_.size());
    for (Index arc = 0; arc < arc_count_; ++arc) {
      for (Index i = arc_starts_[arc]; i < arc_starts_[arc + 1]; ++i)
        events.push_back({SweepKey(vertices_[i]), i, arc});
    }
    sort_events(events);
    sort_events(queries_);

    auto query = queries_.begin();
    for (auto first = events.begin(); first != events.end() && !conflict_;) {
      poll_interrupt();
      const SweepKey here = first->key;
      for (; query != queries_.end() && query->key < here; ++query)
        answer(*query);
      const auto last =
          std::find_if(first, events.end(), [&](const Event& event) { return event.key != here; });
      pass({first, last});
      first = last;
    }
    return conflict_;
  }

  [[nodiscard]] Faces faces() {
    const std::size_t place_count = answers_.size() - point_arcs_.size();
    for (std::size_t i = 0; i < point_arcs_.size(); ++i) {
      sides_.unite(left_side(point_arcs_[i]), answers_[place_count + i]);
      sides_.unite(right_side(point_arcs_[i]), answers_[place_count + i]);
    }

    Faces faces;
    faces.of_arcs.reserve(arc_count_);
    faces.of_places.reserve(place_count);
    std::vector<Face> face_of(2 * std::size_t{arc_count_} + 1, outside);
    for (Side side = 1; side < face_of.size(); ++side) {
      const Side first = sides_.find(side);
      face_of[side] = first == side ? static_cast<Face>(faces.count++) : face_of[first];
    }
    for (Index arc = 0; arc < arc_count_; ++arc) {
      faces.of_arcs.push_back({face_of[left_side(arc)], face_of[right_side(arc)]});
    }
    for (std::size_t i = 0; i < place_count; ++i)
      faces.of_places.push_back(face_of[answers_[i]]);
    return faces;
  }

 private:
  using Crossed = std::multiset<Place, PlaceSouthOf, SpareAllocator<Place>>;

  void add_query(Point place) {
    queries_.push_back({SweepKey(place), static_cast<Index>(queries_.size())});
  }

  [[nodiscard]] Point place_of(const Event& query) const {
    if (query.index < places_.size()) return places_[query.index];
    return lines_.points(point_arcs_[query.index - places_.size()]).front();
  }

  /// Whether an arc has a point twice in a row, or a single point: only then are the vertices not
  /// the points of the arcs.
  static bool has_repeated_points(const Linework& lines) {
    for (std::size_t arc = 0; arc < lines.size(); ++arc) {
      const auto points = lines.points(arc);
      if (points.size() == 1 || std::ranges::adjacent_find(points) != points.end()) return true;
    }
    return false;
  }

  void add_arc(Index arc, std::span<const Point> points) {
    std::vector<Point>& vertices = own_vertices_;
    const std::size_t first = vertices.size();
    for (const Point point : points) {
      if (vertices.size() == first || vertices.back() != point) vertices.push_back(point);
    }
    // An arc without length divides nothing. It is located as a label is.
    if (vertices.size() == first + 1) {
      vertices.pop_back();
      point_arcs_.push_back(arc);
      add_query(points.front());
    }
    arc_starts_.push_back(static_cast<Index>(vertices.size()));
  }

  void answer(const Event& query) {
    const Segment* south = before(crossed_.upper_bound(place_of(query)));
    answers_[query.index] = south != nullptr ? south->north_side() : outer_side;
  }

  [[nodiscard]] const Segment* before(Crossed::iterator place) const {
    return place == crossed_.begin() ? nullptr : &std::prev(place)->segment;
  }

  void report(Index arc, Index other_arc, Point place) {
    if (conflict_) return;
    conflict_ = {static_cast<std::int32_t>(std::min(arc, other_arc)) + 1,
                 static_cast<std::int32_t>(std::max(arc, other_arc)) + 1, place};
  }

  /// Moves the sweep line over the vertices that lie at one point.
  void pass(std::span<const Event> group) {
    sort_out_segments(group);
    if (conflict_) return;
    const auto north = take_ending(group.front());
    const Segment* south = before(replaced_.empty() ? north : replaced_.front());
    for (std::size_t i = 0; i < starting_.size(); ++i) {
      const Segment& segment = starting_[i];
      adjoin(south, &segment);
      if (conflict_) return;
      if (i < replaced_.size()) {
        replaced_[i]->segment = segment;
        crossed_at_[segment.id] = replaced_[i];
      } else {
        crossed_at_[segment.id] = crossed_.insert(north, {segment});
      }
      south = &segment;
    }
    for (std::size_t i = starting_.size(); i < replaced_.size(); ++i)
      crossed_.erase(replaced_[i]);
    adjoin(south, north == crossed_.end() ? nullptr : &north->segment);
  }

  /// Fills `ending_` and `starting_`, the latter from south to north.
  void sort_out_segments(std::span<const Event> group) {
    ending_.clear();
    starting_.clear();
    for (const auto& [key, vertex, arc] : group) {
      const Point here = vertices_[vertex];
      const bool has_previous = vertex > arc_starts_[arc];
      const bool has_next = vertex + 1 < arc_starts_[arc + 1];
      if (has_previous && has_next && group.size() > 1) {
        const Event& other = group.front().index == vertex ? group.back() : group.front();
        return report(arc, other.arc, here);
      }
      if (has_previous) note_segment(vertex, vertex - 1, arc);
      if (has_next) note_segment(vertex, vertex + 1, arc);
    }
    std::ranges::sort(starting_, SouthOf());
  }

  void note_segment(Index vertex, Index neighbour, Index arc) {
    const Point here = vertices_[vertex];
    const Point there = vertices_[neighbour];
    const Index id = std::min(vertex, neighbour);
    if (precedes(there, here)) {
      ending_.push_back(id);
    } else {
      starting_.push_back({here, there, id, arc, neighbour > vertex});
    }
  }

  /// Returns the first segment to the north of the point, beyond those that end there. Those are
  /// left in `replaced_` from south to north, for the segments that start there to take their
  /// places, when they lie side by side; otherwise they are removed.
  Crossed::iterator take_ending(const Event& at) {
    replaced_.clear();
    if (ending_.empty()) return crossed_.lower_bound(vertices_[at.index]);
    if (gather_side_by_side()) return std::next(replaced_.back());
    replaced_.clear();
    // Whatever follows the one removed last is north of them all, if they lie side by side.
    Crossed::iterator north;
    for (const Index id : ending_)
      north = crossed_.erase(crossed_at_[id]);
    return north;
  }

  /// Whether the segments that end at a point follow one another in the order, as they do until
  /// arcs are found to meet away from their ends. If so, they are in `replaced_` from south to
  /// north.
  bool gather_side_by_side() {
    for (const Index id : ending_)
      crossed_at_[id]->ending = true;
    auto southmost = crossed_at_[ending_.front()];
    while (southmost != crossed_.begin() && std::prev(southmost)->ending)
      --southmost;
    for (auto place = southmost; place != crossed_.end() && place->ending; ++place) {
      place->ending = false;
      replaced_.push_back(place);
    }
    if (replaced_.size() == ending_.size()) return true;
    for (const Index id : ending_)
      crossed_at_[id]->ending = false;
    return false;
  }

  void adjoin(const Segment* south, const Segment* north) {
    sides_.unite(south != nullptr ? south->north_side() : outer_side,
                 north != nullptr ? north->south_side() : outer_side);
    if (south == nullptr || north == nullptr) return;
    if (const auto place = stray_contact(*south, *north)) report(south->arc, north->arc, *place);
  }

  const Linework& lines_;
  std::span<const Point> places_;
  Index arc_count_;
  std::vector<Point> own_vertices_;  ///< when they are not the arcs' own points
  std::span<const Point> vertices_;  ///< arc after arc, without repeated points
  std::vector<Index> arc_starts_;    ///< where the vertices of each arc begin, and the last ends
  std::vector<Index> point_arcs_;
  std::vector<Event> queries_;  ///< the places, then the arcs without length
  std::vector<Side> answers_;
  polygons::DisjointSets sides_;

  SpareBlocks tree_nodes_;
  Crossed crossed_{SpareAllocator<Place>(tree_nodes_)};
  std::vector<Crossed::iterator> crossed_at_;  ///< by segment id
  std::vector<Crossed::iterator> replaced_;
  std::vector<Index> ending_;
  std::vector<Segment> starting_;
  std::optional<Conflict> conflict_;
};

}  // namespace

Result<Faces, Conflict> find_faces(const Linework& lines, std::span<const Point> places) {
  if (lines.point_count() + places.size() > std::numeric_limits<Index>::max() / 2) {
    throw std::bad_alloc();
  }
  Sweep sweep(lines, places);
  if (const auto conflict = sweep.run()) return *conflict;
  return sweep.faces();
}

}  // namespace zor::topology
