#include "host/topology/cleaning.h"

#include <algorithm>
#include <limits>
#include <new>

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include "host/topology/orientation.h"
#include "support/interrupt.h"

// Every vertex added to a segment is a vertex of some arc already, so one look at the original
// segments finds them all, and a vertex that was added anywhere is shared. A stretch that two arcs
// have in common ends at vertices that both share, so after the splits it is an arc of two vertices
// in both: only such arcs can be copies of one another.

namespace zor::topology {
namespace {

namespace bg = boost::geometry;
using Index = std::uint32_t;

struct Vertex {
  Point point;
  Index arc;
};

/// The points of every arc that differ from the one before, arc after arc; none for an arc without
/// length. Segment i joins vertex i to vertex i + 1 of the same arc.
struct Vertices {
  explicit Vertices(const Linework& lines) : first(lines.size() + 1) {
    list.reserve(lines.point_count());
    for (Index arc = 0; arc < lines.size(); ++arc) {
      first[arc] = static_cast<Index>(list.size());
      for (const Point point : lines.points(arc)) {
        if (list.size() == first[arc] || list.back().point != point) list.push_back({point, arc});
      }
      if (list.size() == first[arc] + 1) list.pop_back();
    }
    first.back() = static_cast<Index>(list.size());
  }

  [[nodiscard]] bool starts_segment(Index vertex) const {
    return vertex + 1 < list.size() && list[vertex + 1].arc == list[vertex].arc;
  }
  [[nodiscard]] bool ends_segment(Index vertex) const {
    return vertex > 0 && list[vertex - 1].arc == list[vertex].arc;
  }

  std::vector<Vertex> list;
  std::vector<Index> first;  ///< of each arc, then the count of all
};

/// A vertex to be put into a segment of another arc.
struct Addition {
  Index segment;
  Point point;
};

/// Finds the segments whose boxes hold a point.
class SegmentIndex {
 public:
  explicit SegmentIndex(const Vertices& vertices) : tree_(entries_of(vertices)) {}

  template <class Visit>
  void visit_holding(Point point, Visit&& visit) const {
    const TreePoint corner{point.x, point.y};
    tree_.query(
        bg::index::intersects(TreeBox{corner, corner}),
        boost::make_function_output_iterator([&](const Entry& entry) { visit(entry.second); }));
  }

 private:
  using TreePoint = bg::model::point<double, 2, bg::cs::cartesian>;
  using TreeBox = bg::model::box<TreePoint>;
  using Entry = std::pair<TreeBox, Index>;

  static std::vector<Entry> entries_of(const Vertices& vertices) {
    std::vector<Entry> entries;
    entries.reserve(vertices.list.size());
    for (Index i = 0; i < vertices.list.size(); ++i) {
      if (!vertices.starts_segment(i)) continue;
      const Point a = vertices.list[i].point;
      const Point b = vertices.list[i + 1].point;
      entries.push_back(
          {{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}},
           i});
    }
    return entries;
  }

  bg::index::rtree<Entry, bg::index::quadratic<16>> tree_;
};

/// Whether `vertex` lies inside `segment` and a segment of its own arc runs along it from there.
bool runs_along(const Vertices& vertices, Index segment, Index vertex) {
  const auto& list = vertices.list;
  const Point from = list[segment].point;
  const Point to = list[segment + 1].point;
  const Point here = list[vertex].point;
  // The segment's box holds the point, so on its line means between its ends.
  if (here == from || here == to || orientation(from, to, here) != 0) return false;
  const auto on_line = [&](Index other) { return orientation(from, to, list[other].point) == 0; };
  return (vertices.ends_segment(vertex) && on_line(vertex - 1)) ||
         (vertices.starts_segment(vertex) && on_line(vertex + 1));
}

struct Placed {
  Point point;
  Index vertex;
};

/// The vertices in the order of their places; those at one place side by side.
std::vector<Placed> by_place(const Vertices& vertices) {
  std::vector<Placed> order;
  order.reserve(vertices.list.size());
  for (Index i = 0; i < vertices.list.size(); ++i)
    order.push_back({vertices.list[i].point, i});
  std::ranges::sort(order,
                    [](const Placed& a, const Placed& b) { return precedes(a.point, b.point); });
  return order;
}

/// What the places of the vertices tell: which are shared, and what is to be added where.
struct Contacts {
  std::vector<bool> shared;  ///< by vertex
  std::vector<Addition> additions;
};

Contacts find_contacts(const Vertices& vertices) {
  const SegmentIndex segments(vertices);
  const std::vector<Placed> order = by_place(vertices);
  Contacts contacts{.shared = std::vector<bool>(order.size())};
  for (auto first = order.begin(); first != order.end();) {
    poll_interrupt();
    const Point here = first->point;
    const auto last = std::find_if(first, order.end(),
                                   [&](const Placed& placed) { return placed.point != here; });
    bool shared = last - first > 1;
    segments.visit_holding(here, [&](Index segment) {
      const auto along = [&](const Placed& placed) {
        return runs_along(vertices, segment, placed.vertex);
      };
      if (std::any_of(first, last, along)) {
        contacts.additions.push_back({segment, here});
        shared = true;
      }
    });
    for (auto placed = first; shared && placed != last; ++placed)
      contacts.shared[placed->vertex] = true;
    first = last;
  }
  return contacts;
}

/// By segment, and within each in the direction in which the segment runs.
void sort_additions(std::vector<Addition>& additions, const Vertices& vertices) {
  std::ranges::sort(additions, [&](const Addition& a, const Addition& b) {
    if (a.segment != b.segment) return a.segment < b.segment;
    const auto& segment = vertices.list[a.segment];
    const bool runs_east = precedes(segment.point, vertices.list[a.segment + 1].point);
    return runs_east ? precedes(a.point, b.point) : precedes(b.point, a.point);
  });
}

/// An arc of two vertices, which may be a copy of another.
struct Stretch {
  Point west;
  Point east;
  Index piece;
};

/// The arcs as they will be, before copies are dropped.
class Pieces {
 public:
  Pieces(const Linework& lines, const Vertices& vertices, const Contacts& contacts)
      : lines_(lines), vertices_(vertices), contacts_(contacts) {
    points_.reserve(lines.point_count());
  }

  /// Cuts every arc at its shared vertices, with the additions in their places.
  void cut_all() {
    auto addition = contacts_.additions.begin();
    for (Index arc = 0; arc < lines_.size(); ++arc) {
      poll_interrupt();
      const Index first = vertices_.first[arc];
      const Index end = vertices_.first[arc + 1];
      const auto next = std::find_if(addition, contacts_.additions.end(),
                                     [&](const Addition& a) { return a.segment >= end; });
      const auto shared = contacts_.shared.begin();
      const bool shares_inside = end > first + 2 && std::find(shared + first + 1, shared + end - 1,
                                                              true) != shared + end - 1;
      if (next == addition && !shares_inside) {
        keep_whole(arc);
      } else {
        cut(arc, addition);
      }
      addition = next;
    }
  }

  /// Marks every stretch that repeats one before it.
  void find_copies() {
    std::ranges::sort(stretches_, [](const Stretch& a, const Stretch& b) {
      if (a.west != b.west) return precedes(a.west, b.west);
      if (a.east != b.east) return precedes(a.east, b.east);
      return a.piece < b.piece;
    });
    for (std::size_t i = 1; i < stretches_.size(); ++i) {
      const Stretch& before = stretches_[i - 1];
      const Stretch& stretch = stretches_[i];
      if (stretch.west != before.west || stretch.east != before.east) continue;
      dropped_[stretch.piece] = true;
      changed_ = true;
    }
  }

  [[nodiscard]] Cleaned result() const {
    Cleaned cleaned;
    for (Index piece = 0; piece < sources_.size(); ++piece) {
      if (dropped_[piece]) continue;
      const Index arc = sources_[piece];
      // The nodes of the arc's ends stay with those ends.
      ArcHead head = lines_.heads()[arc];
      if (piece > 0 && sources_[piece - 1] == arc) head.from_node = 0;
      if (piece + 1 < sources_.size() && sources_[piece + 1] == arc) head.to_node = 0;
      const std::span<const Point> points(points_.begin() + starts_[piece],
                                          points_.begin() + starts_[piece + 1]);
      cleaned.lines.add(head, points);
      cleaned.sources.push_back(arc);
    }
    return cleaned;
  }

  [[nodiscard]] bool changed() const { return changed_; }

 private:
  void keep_whole(Index arc) {
    const auto points = lines_.points(arc);
    points_.insert(points_.end(), points.begin(), points.end());
    const Index first = vertices_.first[arc];
    if (vertices_.first[arc + 1] - first == 2) {
      note_stretch(vertices_.list[first].point, vertices_.list[first + 1].point);
    }
    finish_piece(arc);
  }

  /// Adds the arc with the vertices added to it, as pieces that end where it shares one.
  void cut(Index arc, std::vector<Addition>::const_iterator addition) {
    changed_ = true;
    const Index first = vertices_.first[arc];
    const Index end = vertices_.first[arc + 1];
    std::size_t piece_start = points_.size();
    const auto put = [&](Point point, bool shared, bool is_end) {
      points_.push_back(point);
      if (!shared || is_end || points_.size() == piece_start + 1) return;
      if (points_.size() == piece_start + 2) note_stretch(points_[piece_start], point);
      finish_piece(arc);
      piece_start = points_.size();
      points_.push_back(point);
    };
    for (Index vertex = first; vertex < end; ++vertex) {
      put(vertices_.list[vertex].point, contacts_.shared[vertex], vertex + 1 == end);
      for (; addition != contacts_.additions.end() && addition->segment == vertex; ++addition) {
        if (addition->point != points_.back()) put(addition->point, true, false);
      }
    }
    if (points_.size() == piece_start + 2) note_stretch(points_[piece_start], points_.back());
    finish_piece(arc);
  }

  void note_stretch(Point a, Point b) {
    stretches_.push_back(
        {std::min(a, b, precedes), std::max(a, b, precedes), static_cast<Index>(sources_.size())});
  }

  void finish_piece(Index arc) {
    sources_.push_back(arc);
    starts_.push_back(points_.size());
    dropped_.push_back(false);
  }

  const Linework& lines_;
  const Vertices& vertices_;
  const Contacts& contacts_;
  std::vector<Point> points_;
  std::vector<std::size_t> starts_{0};
  std::vector<Index> sources_;
  std::vector<bool> dropped_;
  std::vector<Stretch> stretches_;
  bool changed_ = false;
};

}  // namespace

Cleaned clean(Linework lines) {
  if (lines.point_count() > std::numeric_limits<Index>::max() / 2) throw std::bad_alloc();
  const Vertices vertices(lines);
  Contacts contacts = find_contacts(vertices);
  sort_additions(contacts.additions, vertices);

  Pieces pieces(lines, vertices, contacts);
  pieces.cut_all();
  pieces.find_copies();
  if (!pieces.changed()) return {std::move(lines), {}};
  return pieces.result();
}

}  // namespace zor::topology
