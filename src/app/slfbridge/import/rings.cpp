#include "app/slfbridge/import/rings.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace zor::slf {
namespace {

/// Calls `visit(low, high)` for every edge of the closed ring, its lower end first: an edge that
/// two polygons share then gives both the very same crossings.
void for_each_edge(Ring ring, auto visit) {
  if (ring.empty()) return;
  const auto point_of = [](const RingPart& part, std::size_t i) {
    const std::span<const Point> points = part.points();
    return points[part.is_reversed() ? points.size() - 1 - i : i];
  };
  const Point start = point_of(ring.front(), 0);
  Point from = start;
  const auto go_to = [&](Point to) {
    if (from.y <= to.y) {
      visit(from, to);
    } else {
      visit(to, from);
    }
    from = to;
  };
  for (const RingPart& part : ring) {
    for (std::size_t i = 0; i < part.points().size(); ++i)
      go_to(point_of(part, i));
  }
  go_to(start);
}

double crossing_x(Point low, Point high, double y) {
  return y == high.y ? high.x : low.x + (y - low.y) / (high.y - low.y) * (high.x - low.x);
}

bool is_closed_in_order(std::span<const RingPart> parts) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].end() != parts[(i + 1) % parts.size()].start()) return false;
  }
  return true;
}

/// The ends of the parts as places where parts meet: each end gets the number of its place, and
/// each place the ends that lie there.
class Meetings {
 public:
  explicit Meetings(std::span<const RingPart> parts) {
    const auto point_of = [&](std::size_t end) {
      return end % 2 == 0 ? parts[end / 2].start() : parts[end / 2].end();
    };
    std::vector<std::size_t> ends(2 * parts.size());
    for (std::size_t i = 0; i < ends.size(); ++i)
      ends[i] = i;
    std::ranges::sort(ends, [&](std::size_t a, std::size_t b) {
      const Point p = point_of(a);
      const Point q = point_of(b);
      return p.x != q.x ? p.x < q.x : p.y < q.y;
    });
    place_of_.resize(ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
      if (i == 0 || point_of(ends[i]) != point_of(ends[i - 1])) first_end_.push_back(i);
      place_of_[ends[i]] = first_end_.size() - 1;
    }
    first_end_.push_back(ends.size());
    ends_ = std::move(ends);
  }

  [[nodiscard]] std::size_t place_of(std::size_t end) const { return place_of_[end]; }
  /// The ends at `place`, each the number of its part times 2, plus 1 for the part's end.
  [[nodiscard]] std::span<const std::size_t> at(std::size_t place) const {
    return std::span(ends_).subspan(first_end_[place], first_end_[place + 1] - first_end_[place]);
  }
  [[nodiscard]] std::size_t place_count() const { return first_end_.size() - 1; }

 private:
  std::vector<std::size_t> ends_;
  std::vector<std::size_t> first_end_;  // of each place in `ends_`, and the end of the last
  std::vector<std::size_t> place_of_;
};

}  // namespace

// Parts that arrive out of order are walked from place to place, every part once, a detour taken
// wherever one is left behind, and the detours joined into one ring as the walk comes back.
bool close_ring(std::span<RingPart> parts) {
  if (is_closed_in_order(parts)) return true;
  const Meetings meetings(parts);
  std::vector<std::size_t> next_end(meetings.place_count(), 0);
  std::vector<bool> walked(parts.size(), false);
  struct Step {
    std::size_t place;
    std::optional<RingPart> by;  // the part walked to get there
  };
  std::vector<Step> walk{{meetings.place_of(0), std::nullopt}};
  std::vector<RingPart> ring;
  ring.reserve(parts.size());
  while (!walk.empty()) {
    const std::size_t place = walk.back().place;
    const std::span<const std::size_t> ends = meetings.at(place);
    std::size_t& next = next_end[place];
    while (next < ends.size() && walked[ends[next] / 2])
      ++next;
    if (next == ends.size()) {
      if (walk.back().by) ring.push_back(*walk.back().by);
      walk.pop_back();
      continue;
    }
    const std::size_t end = ends[next];
    const std::size_t part = end / 2;
    walked[part] = true;
    const bool leaves_by_start = end % 2 == 0;
    walk.push_back({meetings.place_of(leaves_by_start ? end + 1 : end - 1),
                    leaves_by_start ? parts[part] : parts[part].turned()});
  }
  std::ranges::reverse(ring);
  if (ring.size() != parts.size() || !is_closed_in_order(ring)) return false;
  std::ranges::copy(ring, parts.begin());
  return true;
}

// Widened point by point: a call for the box of each part would cost more than its few points.
Box box_of(Ring ring) {
  Box box;
  for (const RingPart& part : ring) {
    for (const Point point : part.points())
      box.add(point);
  }
  return box;
}

Crossings scan(Rings rings, double y) {
  Crossings found;
  for (const Ring ring : rings) {
    for_each_edge(ring, [&](Point low, Point high) {
      if (y < low.y || y > high.y) return;
      const bool is_level = low.y == high.y;
      const double x = is_level ? std::min(low.x, high.x) : crossing_x(low, high, y);
      found.is_ambiguous = found.is_ambiguous || is_level || x == found.first;
      found.second = std::min(found.second, x);
      if (found.second < found.first) std::swap(found.first, found.second);
    });
  }
  return found;
}

bool encloses(Rings rings, Point point) {
  bool is_inside = false;
  for (const Ring ring : rings) {
    for_each_edge(ring, [&](Point low, Point high) {
      if (low.y < point.y && point.y <= high.y && crossing_x(low, high, point.y) >= point.x) {
        is_inside = !is_inside;
      }
    });
  }
  return is_inside;
}

}  // namespace zor::slf
