#include "app/slfbridge/import/label_points.h"

#include <algorithm>
#include <vector>

#include "app/slfbridge/import/box_index.h"
#include "support/interrupt.h"

namespace zor::slf {
namespace {

constexpr int most_first_scans = 63;
constexpr int most_later_scans = 61;
constexpr double scans_per_height = 10;

Rings outer_ring(Rings rings) { return rings.first(1); }

Point between(const Crossings& crossings, double y) {
  return {(crossings.first + crossings.second) / 2, y};
}

/// Scans downward from near the top of `box`, more finely each time the bottom is reached.
std::optional<Point> first_placement(Rings rings, const Box& box) {
  double step = (box.ymax - box.ymin) / scans_per_height;
  double y = box.ymax - step;
  for (int scans = 0; scans < most_first_scans; ++scans) {
    const Crossings crossings = scan(rings, y);
    if (crossings.is_conclusive()) return between(crossings, y);
    if (crossings.first == Crossings::none) {
      return Point{(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
    }
    y -= step;
    if (y <= box.ymin) {
      step /= 2;
      y = box.ymax - step;
    }
  }
  return std::nullopt;
}

/// Where every scan from the top met a vertex or ran along an edge: a line between the heights of
/// two vertices does neither, so it crosses the ring wherever the ring has width. The widest gaps
/// are tried first; a ring that none of them finds room in encloses nothing.
std::optional<Point> between_vertex_heights(Rings rings) {
  constexpr std::size_t most_gaps = 64;
  std::vector<double> heights;
  for (const RingPart& part : rings.front()) {
    for (const Point point : part.points())
      heights.push_back(point.y);
  }
  std::ranges::sort(heights);
  const auto [end, last] = std::ranges::unique(heights);
  heights.erase(end, last);
  std::vector<std::size_t> gaps;
  for (std::size_t i = 0; i + 1 < heights.size(); ++i)
    gaps.push_back(i);
  const auto width = [&](std::size_t gap) { return heights[gap + 1] - heights[gap]; };
  const std::size_t tried = std::min(gaps.size(), most_gaps);
  std::ranges::partial_sort(gaps, gaps.begin() + static_cast<std::ptrdiff_t>(tried),
                            [&](std::size_t a, std::size_t b) { return width(a) > width(b); });
  for (const std::size_t gap : std::span(gaps).first(tried)) {
    const double y = heights[gap] + width(gap) / 2;
    if (const Crossings crossings = scan(rings, y); crossings.is_conclusive()) {
      return between(crossings, y);
    }
  }
  return std::nullopt;
}

/// The heights of a later placement: up from the middle, then down and up again in finer steps.
class ScanHeights {
 public:
  explicit ScanHeights(const Box& box) : box_(box) { restart(scans_per_height); }

  [[nodiscard]] double y() const { return y_; }

  void advance() {
    y_ += step_;
    if (y_ > box_.ymax) restart(-2 * scans_per_height);
    if (y_ < box_.ymin) restart(3 * scans_per_height);
  }

 private:
  void restart(double steps_per_height) {
    y_ = (box_.ymin + box_.ymax) / 2;
    step_ = (box_.ymax - box_.ymin) / steps_per_height;
  }

  Box box_;
  double y_ = 0;
  double step_ = 0;
};

bool holds(const LabelledPolygon& polygon, Point point) {
  return lies_within({point.x, point.y, point.x, point.y}, polygon.box) &&
         encloses(polygon.rings, point);
}

class Settler {
 public:
  explicit Settler(std::span<LabelledPolygon> polygons)
      : polygons_(polygons),
        index_(polygons.size(), [&](std::size_t i) -> const Box& { return polygons[i].box; }),
        nestings_(index_.find_all_nested(polygons.size() + most_extra_nestings)) {}

  /// Settles polygon `newest` with those before it; the polygons are settled in their order.
  void correct_nested(std::size_t newest) {
    LabelledPolygon& polygon = polygons_[newest];
    find_nested(newest);
    for (const std::size_t place : neighbours_) {
      LabelledPolygon& earlier = polygons_[place];
      if (lies_within(polygon.box, earlier.box)) {
        if (holds(polygon, earlier.label)) place_again(earlier, newest + 1);
      } else if (lies_within(earlier.box, polygon.box) && holds(earlier, polygon.label)) {
        place_again(polygon, newest + 1);
      }
    }
  }

  /// An island that is no feature has not moved the label, and would get this polygon's id.
  void leave_own_islands(LabelledPolygon& polygon) {
    if (!encloses(polygon.rings.subspan(1), polygon.label)) return;
    const double y = polygon.label.y;
    if (const Crossings crossings = scan(polygon.rings, y); crossings.is_conclusive()) {
      polygon.label = clear_of_others(crossings, y, polygons_.size());
    } else {
      polygon.label = first_placement(polygon.rings, polygon.box).value_or(polygon.label);
    }
  }

 private:
  /// Nestings kept beyond one a polygon; with more, each polygon asks the index for its own.
  static constexpr std::size_t most_extra_nestings = 1 << 16;

  /// The polygons before `newest` whose boxes nest with its box, in their order.
  void find_nested(std::size_t newest) {
    if (!nestings_) {
      index_.find_nested(polygons_[newest].box, newest, neighbours_);
      std::ranges::sort(neighbours_);
      return;
    }
    neighbours_.clear();
    for (; next_nesting_ < nestings_->size() && (*nestings_)[next_nesting_].later <= newest;
         ++next_nesting_) {
      if ((*nestings_)[next_nesting_].later == newest)
        neighbours_.push_back((*nestings_)[next_nesting_].earlier);
    }
  }

  /// The point between the first crossing and whatever comes next of the first `count` polygons.
  Point clear_of_others(Crossings crossings, double y, std::size_t count) {
    index_.find({crossings.first, y, crossings.second, y}, count, crossed_);
    for (const std::size_t place : crossed_) {
      const double x = scan(outer_ring(polygons_[place].rings), y).first;
      if (crossings.first < x && x < crossings.second) crossings.second = x;
    }
    return between(crossings, y);
  }

  /// Without a usable scan line the label stays where it is.
  void place_again(LabelledPolygon& polygon, std::size_t count) {
    constexpr double just_inside = 0.00001;
    ScanHeights heights(polygon.box);
    for (int scans = 0; scans < most_later_scans; ++scans, heights.advance()) {
      const Crossings crossings = scan(outer_ring(polygon.rings), heights.y());
      if (crossings.is_ambiguous || crossings.first == Crossings::none) continue;
      polygon.label = crossings.is_conclusive() ? clear_of_others(crossings, heights.y(), count)
                                                : Point{crossings.first + just_inside, heights.y()};
      return;
    }
  }

  std::span<LabelledPolygon> polygons_;
  BoxIndex index_;
  std::optional<std::vector<Nesting>> nestings_;
  std::size_t next_nesting_ = 0;
  std::vector<std::size_t> neighbours_;
  std::vector<std::size_t> crossed_;
};

}  // namespace

std::optional<LabelledPolygon> label_polygon(std::int32_t feature, Rings rings) {
  if (rings.front().empty()) return std::nullopt;
  const Box box = box_of(rings.front());
  auto label = first_placement(outer_ring(rings), box);
  if (!label) label = between_vertex_heights(outer_ring(rings));
  if (!label) return std::nullopt;
  return LabelledPolygon{feature, rings, box, *label};
}

void settle_labels(std::span<LabelledPolygon> polygons) {
  Settler settler(polygons);
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    poll_interrupt();
    settler.correct_nested(i);
  }
  for (LabelledPolygon& polygon : polygons)
    settler.leave_own_islands(polygon);
}

}  // namespace zor::slf
