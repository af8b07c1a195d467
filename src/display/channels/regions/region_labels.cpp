#include "display/channels/regions/region_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/regions/region_channels.h"
#include "display/channels/regions/region_record.h"
#include "general/polygons/measures.h"
#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

using namespace label_status;

constexpr std::size_t crossing_room = 15000;  ///< doubles: 7500 crossings
constexpr std::int32_t dot_lines = 25;
constexpr std::int32_t box_lines = 30;
/// Nearer the centroid than this, a span counts as on it.
constexpr float on_centroid = 0.00001F;

/// The scan lines over `box`, from the top down. The first lies a little below one spacing from
/// the top, so that vertices at round heights are rarely met exactly.
[[nodiscard]] std::vector<double> scan_lines(const Box& box, std::int32_t lines) {
  const double step = (box.ymax - box.ymin) / (lines + 1);
  const double l = lines;
  const double top =
      box.ymax - step + step / l - step / (l * l) + step / (l * l * l) - step / (l * l * l * l);
  std::vector<double> heights(static_cast<std::size_t>(lines));
  for (std::size_t n = 0; n < heights.size(); ++n)
    heights[n] = top - static_cast<double>(n) * step;
  return heights;
}

/// Adds the crossings of `points` with the scan lines; false when they do not fit.
[[nodiscard]] bool add_crossings(std::span<const Point> points, std::span<const double> heights,
                                 std::size_t capacity, std::vector<Point>& crossings) {
  const auto box = BOXFD2(points);
  for (const double y : heights) {
    if (box.ymin > y) break;
    if (box.ymax < y) continue;
    for (std::size_t k = 1; k < points.size(); ++k) {
      const auto [x1, y1] = points[k - 1];
      const auto [x2, y2] = points[k];
      // A vertex on the line counts once; a level segment never crosses.
      if (!(y > std::min(y1, y2) && std::max(y1, y2) >= y)) continue;
      if (2 * crossings.size() + 1 >= capacity) return false;
      const double x = x2 == x1 ? x1 : x1 + (y - y1) / ((y2 - y1) / (x2 - x1));
      crossings.push_back({x, y});
    }
  }
  return true;
}

[[nodiscard]] double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// What a line adds to the centroid of the outline: its area and first moments summed over its
/// own segments, x y' - x' y for each. Over a closed ring they are the ring's; a line left open
/// is not closed by a segment of its own.
struct Summary {
  double area = 0;
  double x_moment = 0;
  double y_moment = 0;

  [[nodiscard]] static Summary of(std::span<const Point> points) {
    Summary s;
    for (std::size_t k = 1; k < points.size(); ++k) {
      const auto [x1, y1] = points[k - 1];
      const auto [x2, y2] = points[k];
      const double cross = x1 * y2 - x2 * y1;
      s.area += cross;
      s.x_moment += (x1 + x2) * cross;
      s.y_moment += (y1 + y2) * cross;
    }
    s.area /= 2;
    return s;
  }
  Summary& add(const Summary& line, bool reversed) {
    const double sign = reversed ? -1 : 1;
    area += sign * line.area;
    x_moment += sign * line.x_moment;
    y_moment += sign * line.y_moment;
    return *this;
  }
  /// The origin when the area is 0.
  [[nodiscard]] Point centroid() const {
    if (area == 0) return {};
    return {x_moment / (6 * area), y_moment / (6 * area)};
  }
};

[[nodiscard]] bool off_centroid(double m, double y, Point centroid, bool inclusive) {
  const auto dx = static_cast<float>(std::abs(m - centroid.x));
  const auto dy = static_cast<float>(std::abs(y - centroid.y));
  return inclusive ? dx >= on_centroid || dy >= on_centroid : dx > on_centroid || dy > on_centroid;
}

/// Whether region `number` is live and its history reads.
[[nodiscard]] bool current(std::int32_t channel, std::int32_t number) {
  const auto history = RGTHIS(channel, number);
  return history.status == 0 && history.removed_in <= 0;
}

constexpr std::string_view unreadable_outline = "Error in reading PAL %1%";

/// The polygon's crossings with the most scan lines, from `lines` down, that hold them.
[[nodiscard]] ScanCrossings scan(std::int32_t channel, std::int32_t number, const Box& box,
                                 std::span<const PolygonArc> entries, std::int32_t lines) {
  const auto arcs = region_class().select(channel).arc_channel;
  ScanCrossings found{{}, {}, too_many_crossings};
  for (; lines >= 1 && found.status != 0; --lines)
    found = BLDAGP(arcs, -number, box, entries, lines, crossing_room);
  if (found.status == 0 && !found.crossings.empty() && found.crossings.size() % 2 == 0)
    polygons::BLDSRT(found.crossings);
  return found;
}

[[nodiscard]] bool usable(const ScanCrossings& found) {
  return found.status == 0 && !found.crossings.empty() && found.crossings.size() % 2 == 0;
}

}  // namespace

ScanCrossings BLDAGP(std::int32_t arc_channel, std::int32_t skip, const Box& box,
                     std::span<const PolygonArc> entries, std::int32_t lines,
                     std::size_t capacity) {
  const auto heights = scan_lines(box, lines);
  ScanCrossings found;
  Summary sums;
  for (const auto& entry : entries) {
    if (entry.arc == 0 || entry.adjacent == skip) continue;
    const auto arc = ACTGAL(arc_channel, std::abs(entry.arc));
    if (arc == 0) continue;
    const auto read = ACTGTR(arc_channel, arc);
    if (read.status < 0) {
      MESRTN("BLDAGP");
      FATAL("CANNOT READ ARC");
    }
    sums.add(Summary::of(read.arc.points), entry.arc < 0);
    // Past the capacity the centroid is still summed, for a caller that has no lines left.
    if (found.status == 0 && !add_crossings(read.arc.points, heights, capacity, found.crossings)) {
      found.status = too_many_crossings;
      found.crossings.clear();
    }
  }
  found.centroid = sums.centroid();
  return found;
}

ScanCrossings BLDAPL(std::span<const Point> points, std::int32_t lines, std::size_t capacity) {
  ScanCrossings found;
  if (points.empty()) return found;
  if (!add_crossings(points, scan_lines(BOXFD2(points), lines), capacity, found.crossings)) {
    found.status = too_many_crossings;
    return found;
  }
  found.centroid = Summary::of(points).centroid();
  return found;
}

Point BLDDOT(std::span<const Point> crossings, Point centroid, Point point) {
  double best = 0;
  for (std::size_t i = 0; i + 1 < crossings.size();) {
    const auto [x1, y] = crossings[i];
    if (crossings[i + 1].y != y) {
      ++i;
      continue;
    }
    const double width = crossings[i + 1].x - x1;
    const double middle = x1 + width / 2;
    const double score =
        off_centroid(middle, y, centroid, true) ? width / distance({middle, y}, centroid) : width;
    if (score >= best) {
      best = score;
      point = {middle, y};
    }
    i += 2;
  }
  return point;
}

namespace {

/// The spans between crossings of the scan lines, numbered from 1 as pairs (i, i + 1).
class Spans {
 public:
  explicit Spans(std::span<const Point> crossings) : crossings_(crossings) {}
  [[nodiscard]] std::size_t count() const { return crossings_.size(); }
  [[nodiscard]] double x(std::size_t i) const { return crossings_[i - 1].x; }
  [[nodiscard]] double y(std::size_t i) const { return crossings_[i - 1].y; }
  [[nodiscard]] double overlap(std::size_t i, std::size_t k) const {
    return std::min(x(i + 1), x(k + 1)) - std::max(x(i), x(k));
  }

  /// The lowest pair below span i over which a text of `width` still fits above it.
  [[nodiscard]] std::size_t lower_edge(std::size_t i, double width) const {
    auto last = i - 2;
    double widest = -std::numeric_limits<double>::infinity();
    for (auto k = static_cast<std::ptrdiff_t>(i) - 2; k > 0; k -= 2) {
      const double o = overlap(i, static_cast<std::size_t>(k));
      if (width >= 0 ? o < width : o < widest) {
        last = static_cast<std::size_t>(k);
        break;
      }
      widest = std::max(widest, o);
    }
    return last + 2;
  }
  /// The part of the x axis that every span from pair `bottom` up to pair `top` covers: a box
  /// between them lies inside the polygon on each scan line it crosses, beside any hole.
  [[nodiscard]] std::pair<double, double> common(std::size_t bottom, std::size_t top) const {
    double left = -std::numeric_limits<double>::infinity();
    double right = std::numeric_limits<double>::infinity();
    for (auto k = bottom; k <= top; k += 2) {
      left = std::max(left, x(k));
      right = std::min(right, x(k + 1));
    }
    return {left, right};
  }
  /// The highest pair above span i over which the text still fits.
  [[nodiscard]] std::size_t upper_edge(std::size_t i, double width) const {
    double widest = -std::numeric_limits<double>::infinity();
    auto j = i + 2;
    for (; j + 1 <= count(); j += 2) {
      const double o = overlap(i, j);
      if (width >= 0 ? o < width : o < widest) break;
      widest = std::max(widest, o);
    }
    return j - 2;
  }

 private:
  std::span<const Point> crossings_;
};

}  // namespace

LabelBox BLDBOX(std::span<const Point> crossings, Point centroid, double width, double height) {
  const Spans spans(crossings);
  LabelBox found{{0, 0, width, height}, 1};
  double best_area = width * height;
  double best_ratio = 0;
  Point fallback = centroid;
  bool first = true;
  const auto n = spans.count();
  for (std::size_t i = 1; i + 2 < n;) {
    if (spans.y(i + 1) != spans.y(i)) {
      ++i;
      continue;
    }
    const double w = spans.x(i + 1) - spans.x(i);
    const double middle = spans.x(i) + w / 2;
    const double y = spans.y(i);
    if (off_centroid(middle, y, centroid, false)) {
      const double ratio = w / distance({middle, y}, centroid);
      if (ratio > best_ratio) {
        best_ratio = ratio;
        fallback = {middle, y};
      }
    }
    if (first) {
      first = false;
      ++i;
      continue;
    }
    if (width > w) {
      i += 2;
      continue;
    }
    const auto b = spans.lower_edge(i, width);
    const auto t = spans.upper_edge(i, width);
    const auto [left, right] = spans.common(b, t);
    const double bottom = spans.y(b);
    const double top = spans.y(t);
    const double area = (right - left) * (top - bottom);
    if (width <= right - left && height <= top - bottom && area > best_area) {
      found = {{left, bottom, right, top}, 0};
      best_area = area;
    }
    i += 2;
  }
  if (found.status != 0) found.box = {fallback.x, fallback.y, fallback.x, fallback.y};
  return found;
}

void RGTARE(std::span<const Point> points, std::int32_t direction, double& area) {
  if (points.size() < 2) return;
  const double along = polygons::MEASUR(points).area;
  area += direction == 1 ? -along : along;
}

Islands RGTISL(std::int32_t channel, std::int32_t number) {
  Islands islands;
  if (!current(channel, number)) {
    islands.status = not_current;
    return islands;
  }
  const auto outline = whole_outline(channel, number, unreadable_outline);
  if (!outline) return islands;
  const auto arcs = region_class().select(channel).arc_channel;
  islands.entries.assign(outline->arcs.size() + 1, false);
  double area = 0;
  std::size_t start = 0;
  const auto close_ring = [&] {
    if (start > 0 && area > 0) islands.entries[start] = true;
  };
  for (std::size_t j = 1; j <= outline->arcs.size(); ++j) {
    const auto arc = outline->arcs[j - 1].arc;
    if (arc == 0) {
      close_ring();
      area = 0;
      start = j;
      continue;
    }
    const auto read = ACTGTR(arcs, ACTGAL(arcs, std::abs(arc)));
    if (read.status >= 0) RGTARE(read.arc.points, arc > 0 ? 1 : -1, area);
  }
  close_ring();
  return islands;
}

RegionDot RGTDOT(std::int32_t channel, std::int32_t number) {
  RegionDot dot;
  if (!current(channel, number)) {
    dot.status = not_current;
    return dot;
  }
  const auto outline = whole_outline(channel, number, unreadable_outline);
  if (!outline) return dot;
  std::vector<PolygonArc> ring;
  for (const auto& entry : outline->arcs) {
    if (entry.arc == 0 && !ring.empty()) break;
    if (entry.arc != 0) ring.push_back(entry);
  }
  const auto found = scan(channel, number, outline->box, ring, dot_lines);
  if (found.status != 0) {
    dot.status = too_many_crossings;
    return dot;
  }
  dot.centroid = found.centroid;
  dot.point =
      usable(found) ? BLDDOT(found.crossings, found.centroid, found.centroid) : found.centroid;
  return dot;
}

RegionLabelBoxes RGTGAP(std::int32_t channel, std::int32_t number, double width, double height,
                        std::int32_t capacity) {
  RegionLabelBoxes labels;
  if (!current(channel, number)) {
    labels.status = not_current;
    return labels;
  }
  const auto islands = RGTISL(channel, number);
  if (islands.status != 0) {
    labels.status = islands.status;
    return labels;
  }
  const auto outline = whole_outline(channel, number, unreadable_outline);
  const auto entries =
      outline ? std::span<const PolygonArc>(outline->arcs) : std::span<const PolygonArc>{};
  std::vector<PolygonArc> polygon;
  std::int32_t counted = 0;
  for (std::size_t j = 1; j <= entries.size(); ++j) {
    const auto& entry = entries[j - 1];
    const bool last = j == entries.size();
    const bool complete = (entry.arc == 0 && !polygon.empty()) || last;
    if (!complete || counted >= capacity || (!last && islands.entries[j])) {
      polygon.push_back(entry);
      continue;
    }
    ++counted;
    if (last) polygon.push_back(entry);
    // With too many crossings even for one line, as with an odd count, the polygon's centroid
    // stands for its box; the next polygon starts afresh either way.
    const auto found = scan(channel, number, outline->box, polygon, box_lines);
    const auto [cx, cy] = found.centroid;
    labels.boxes.push_back(usable(found)
                               ? BLDBOX(found.crossings, found.centroid, width, height).box
                               : std::array{cx, cy, cx, cy});
    polygon.clear();
  }
  if (counted == 0) labels.status = no_polygon;
  return labels;
}

}  // namespace zor::channels
