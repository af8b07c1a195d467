/*
 * Decides whether a feature shape F stands in a given relation to a selecting shape S. Once their
 * boxes meet, a short-lived object holding both shapes picks the test for the relation. Tests on
 * outlines share one loop that hands each meeting of two segments to a callback and stops when the
 * callback is satisfied; area and containment tests add point-in-polygon checks where the outlines
 * alone do not settle the answer. Vertex tests compare squared distances with the squared
 * tolerance. Inverting the answer comes last, outside all of these tests.
 */
#include "display/layers/shapes/relations.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>

#include "platform/vkfeat/features/point_lists.h"

namespace zor::layers {
namespace {

// The order must follow the codes of SpatialRelation, since a keyword is found by code - 1: code 7
// gives entry 6, "AREA.INTERSECT".
constexpr auto keywords = std::to_array<std::string_view>(
    {"ENVELOPE", "COMMON.POINT", "LINE.CROSS", "COMMON.LINE", "COMMON.POINT.OR.LINE.CROSS",
     "EDGE.TOUCH.OR.AREA.INTERSECT", "AREA.INTERSECT", "AREA.INTERSECT.NO.EDGE.TOUCH",
     "CONTAINED.BY", "CONTAINING", "CONTAINED.BY.NO.EDGE.TOUCH", "CONTAINED.BY.EDGE.TOUCH",
     "POINT.IN.POLYGON", "CENTROID.IN.POLYGON", "IDENTICAL"});

struct Segment {
  Point start;
  Point end;
};

// A shape of one point has no segments, so the segment loops find no contact for it.
std::size_t segment_count(const LayerShape& shape) {
  return shape.points.size() < 2 ? 0 : shape.points.size() - 1;
}

// `k` must be below segment_count, as point k + 1 is read too.
Segment segment(const LayerShape& shape, std::size_t k) {
  return {shape.points[k], shape.points[k + 1]};
}

bool inside(Point point, const LayerShape& polygon) {
  return (PIPOLY(point, polygon.points) & 1) != 0;
}

// One vertex stands for the whole shape, which is exact when the outlines do not meet, because the
// shape then lies entirely on one side. An empty shape is not inside.
bool first_inside(const LayerShape& shape, const LayerShape& polygon) {
  return !shape.points.empty() && inside(shape.points.front(), polygon);
}

double squared_distance(Point a, Point b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

/// One relation's question about S and F.
class Relator {
 public:
  // Keeps references, so both shapes must outlive the object.
  Relator(const LayerShape& s, const LayerShape& f, double tolerance)
      : s_(s), f_(f), tolerance_(tolerance) {}

  bool decide(SpatialRelation relation) const {
    switch (relation) {
      // Nothing is left to test, because LAYER_RelationTest has already compared the boxes.
      case SpatialRelation::envelope: return true;
      case SpatialRelation::common_point: return common_point();
      case SpatialRelation::line_cross: return line_cross();
      case SpatialRelation::common_line: return common_line();
      case SpatialRelation::common_point_or_line_cross: return common_point() || line_cross();
      case SpatialRelation::edge_touch_or_area_intersect:
      case SpatialRelation::area_intersect:
      case SpatialRelation::area_intersect_no_edge_touch: return area(relation);
      case SpatialRelation::contained_by: return contained_by();
      case SpatialRelation::containing: return containing();
      case SpatialRelation::contained_by_no_edge_touch:
        // True when no outlines meet and polygon S holds F; the next case is its mirror, with F as
        // the polygon that holds S.
        return !any_contact() && s_.is_polygon() && first_inside(f_, s_);
      case SpatialRelation::contained_by_edge_touch:
        return !any_contact() && f_.is_polygon() && first_inside(s_, f_);
      case SpatialRelation::point_in_polygon: return f_.is_polygon() && first_inside(s_, f_);
      case SpatialRelation::centroid_in_polygon: return s_.is_polygon() && inside(f_.label, s_);
      case SpatialRelation::identical: return identical();
      default: return false;
    }
  }

 private:
  /// Calls `visit(k, j, crossing)` for every meeting of segment k of `outer` with segment j of
  /// `inner`, the inner segment given first to the test when `inner_first`; stops when it answers
  /// true, and answers whether it did.
  template <class Visit>
  bool each_contact(const LayerShape& outer, const LayerShape& inner, bool inner_first,
                    Visit&& visit) const {
    for (std::size_t k = 0; k < segment_count(outer); ++k) {
      const Segment a = segment(outer, k);
      for (std::size_t j = 0; j < segment_count(inner); ++j) {
        const Segment b = segment(inner, j);
        const Crossing meeting = inner_first ? DCROSS(b.start, b.end, a.start, a.end, tolerance_)
                                             : DCROSS(a.start, a.end, b.start, b.end, tolerance_);
        if (meeting.kind != CrossingKind::apart && visit(k, j, meeting)) return true;
      }
    }
    return false;
  }

  // Touches and overlaps count as well as crossings, since the first meeting of whatever kind ends
  // the loop.
  bool any_contact() const {
    return each_contact(s_, f_, false,
                        [](std::size_t, std::size_t, const Crossing&) { return true; });
  }

  bool common_point() const {
    const double limit = tolerance_ * tolerance_;
    for (const Point a : s_.points) {
      for (const Point b : f_.points) {
        if (squared_distance(a, b) <= limit) return true;
      }
    }
    return false;
  }

  bool line_cross() const {
    return each_contact(s_, f_, false, [&](std::size_t k, std::size_t j, const Crossing& meeting) {
      if (meeting.kind != CrossingKind::point) return false;
      const Segment a = segment(s_, k);
      const Segment b = segment(f_, j);
      // A meeting at an end of both segments is a shared vertex, not a crossing; an end of only
      // one still counts. S (0,0)-(2,0) and F (1,0)-(1,5) meet at F's start alone and cross, while
      // F (2,0)-(2,5) only shares S's end. The ends are compared exactly, without the tolerance.
      const bool end_of_s = meeting.a == a.start || meeting.a == a.end;
      const bool end_of_f = meeting.a == b.start || meeting.a == b.end;
      return !(end_of_s && end_of_f);
    });
  }

  bool common_line() const {
    return each_contact(s_, f_, false, [](std::size_t, std::size_t, const Crossing& meeting) {
      return meeting.kind == CrossingKind::overlap;
    });
  }

  bool area(SpatialRelation relation) const {
    const bool s_is_polygon = s_.is_polygon();
    if (!s_is_polygon && !f_.is_polygon()) return common_point() || line_cross();
    // P is a polygon from here on, S if both are; Q may be of any kind.
    const LayerShape& p = s_is_polygon ? s_ : f_;
    const LayerShape& q = s_is_polygon ? f_ : s_;
    const bool plain = relation == SpatialRelation::area_intersect;
    bool touched = false;
    const bool answer =
        each_contact(p, q, true, [&](std::size_t, std::size_t j, const Crossing& meeting) {
          // Remembers contacts that did not decide, as the first-vertex test at the end is
          // meaningful only when the outlines never met.
          touched = true;
          // For relations 6 and 8 the first contact ends the loop; relation 7 goes on until a
          // contact shows that Q enters P.
          return !plain || area_contact(p, segment(q, j), meeting);
        });
    // With any contact relation 8 fails, relation 6 holds, and relation 7 holds only if an entry
    // was found. Two squares that share just an edge thus give 0, 1 and 0 for 8, 6 and 7.
    if (answer || touched)
      return relation != SpatialRelation::area_intersect_no_edge_touch && answer;
    // With no contact, one shape lies within the other or they are apart, so one vertex of each is
    // enough.
    return first_inside(q, p) || (q.is_polygon() && first_inside(p, q));
  }

  /// Whether a contact of Q's segment with P's outline shows that Q enters P's area.
  static bool area_contact(const LayerShape& p, Segment q, const Crossing& meeting) {
    if (meeting.kind == CrossingKind::point) {
      // When Q's segment only touches the outline with one end, its other end tells on which side
      // it runs; a meeting between its ends passes through.
      if (meeting.a == q.start) return inside(q.end, p);
      if (meeting.a == q.end) return inside(q.start, p);
      return true;
    }
    const bool start_shared = q.start == meeting.a || q.start == meeting.b;
    const bool end_shared = q.end == meeting.a || q.end == meeting.b;
    if (!start_shared) return inside(q.end, p);
    if (!end_shared) return inside(q.start, p);
    // Both ends lie on the shared stretch, so the segment runs along the outline and shows no
    // entry; the loop goes on to other contacts.
    return false;
  }

  struct Marks {
    std::set<std::size_t> vertices;  ///< numbered from 1
    bool contact = false;
    bool crossing = false;
  };

  /// The contacts of S's segments with F's, marking the vertex numbers that `mark` gives.
  template <class Mark>
  Marks marks(Mark&& mark) const {
    Marks found;
    each_contact(s_, f_, false, [&](std::size_t k, std::size_t j, const Crossing& meeting) {
      found.contact = true;
      // Segment k runs from vertex k + 1 to k + 2 when vertices are numbered from 1, and the last
      // argument tells which end was met. A contact at the end of segment 2 calls mark(3, j + 1,
      // true), which contained_by turns into vertex 4.
      if (meeting.a == s_.points[k]) {
        found.vertices.insert(mark(k + 1, j + 1, false));
      } else if (meeting.a == s_.points[k + 1]) {
        found.vertices.insert(mark(k + 1, j + 1, true));
      } else if (meeting.kind == CrossingKind::point) {
        found.crossing = true;
      }
      // A single crossing settles the answer for both callers, so the marks gathered by then need
      // not be complete.
      return found.crossing;
    });
    return found;
  }

  /// Whether every vertex of `walked` between the marks (from after the first up to before the
  /// last mark) passes `keep`.
  template <class Keep>
  static bool between_marks(const std::set<std::size_t>& marked, const LayerShape& walked,
                            Keep&& keep) {
    std::size_t from = 1;
    for (auto mark = marked.lower_bound(from); mark != marked.end();
         mark = marked.lower_bound(from)) {
      for (std::size_t vertex = from + 1; vertex < *mark; ++vertex) {
        if (vertex <= walked.points.size() && !keep(walked.points[vertex - 1])) return false;
      }
      from = *mark + 1;
    }
    return true;
  }

  bool contained_by() const {
    const Marks found =
        marks([](std::size_t k, std::size_t, bool at_end) { return at_end ? k + 1 : k; });
    if (found.crossing) return false;
    // With no contact and S a polygon, the answer is whether F's first vertex lies in S.
    if (!found.contact && s_.is_polygon()) return first_inside(f_, s_);
    if (f_.is_polygon())
      return between_marks(found.vertices, s_, [&](Point vertex) { return inside(vertex, f_); });
    return found.contact;
  }

  bool containing() const {
    const Marks found =
        marks([](std::size_t, std::size_t j, bool at_end) { return at_end ? j + 1 : j; });
    if (found.crossing) return false;
    if (!found.contact && f_.is_polygon()) return first_inside(s_, f_);
    if (s_.is_polygon())
      return between_marks(found.vertices, f_, [&](Point vertex) { return !inside(vertex, s_); });
    return found.contact;
  }

  // Vertices are compared pairwise in order, so the same ring started elsewhere or walked
  // backwards is not identical.
  bool identical() const {
    if (s_.points.size() != f_.points.size()) return false;
    const double limit = tolerance_ * tolerance_;
    for (std::size_t i = 0; i < s_.points.size(); ++i) {
      if (squared_distance(s_.points[i], f_.points[i]) > limit) return false;
    }
    return true;
  }

  const LayerShape& s_;
  const LayerShape& f_;
  double tolerance_;
};

}  // namespace

std::string_view relation_keyword(SpatialRelation relation) {
  const auto code = static_cast<std::int32_t>(relation);
  // Checked before the subtraction, so code 0 cannot wrap round to a huge index.
  if (code < 1 || code > static_cast<std::int32_t>(keywords.size())) return "Unknown";
  return keywords[static_cast<std::size_t>(code - 1)];
}

int LAYER_RelationTest(const LayerShape& s, const LayerShape& f, SpatialRelation relation,
                       double tolerance, bool include) {
  bool answer = false;
  // Relation 0 or boxes that are apart leave the answer false without building a Relator; with
  // `include` false that becomes 1.
  if (static_cast<std::int32_t>(relation) > 0 && BOXCMP(s.extent, f.extent) != BoxRelation::apart)
    answer = Relator(s, f, tolerance).decide(relation);
  return answer == include ? 1 : 0;
}

}  // namespace zor::layers
