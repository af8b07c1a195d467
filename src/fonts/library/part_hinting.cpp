// Hinting one part of a library-font character: its skeletal points gathered from the decoded
// contours, fitted axis by axis, and every contour point mapped between them.
#include <algorithm>
#include <optional>
#include <utility>

#include "fonts/library/library_font.h"

namespace zor::fonts::library {

namespace {

/// Copies the coordinate of each skeletal point that `lists` name into all four fields of its
/// entry in `points`: false beyond 96 points.
bool ifx_gather(const std::vector<Contour>& contours, const std::vector<ContourSkeleton>& lists,
                bool x_axis, std::vector<SkeletalPoint>& points) {
  points.clear();
  for (std::size_t c = 0; c < contours.size(); ++c) {
    for (const std::size_t place : lists[c].places) {
      const ContourPoint& p = contours[c].points[place];
      const std::int32_t v = x_axis ? p.x : p.y;
      points.push_back({v, v, v, v});
    }
  }
  return points.size() <= max_skeletal_points;
}

/// The segment of a contour's skeletal points that place `place` lies in: the index (among the
/// contour's skeletal points) of the last one at or before it; before the first, the segment
/// wraps round from the last.
std::size_t segment_at(const ContourSkeleton& s, std::size_t place) {
  const auto next =
      static_cast<std::size_t>(std::ranges::upper_bound(s.places, place) - s.places.begin());
  return next == 0 ? s.places.size() - 1 : next - 1;
}

/// The axis map of segment `segment` of a contour's skeletal points (wrapping from the last to
/// the first); none when the contour has at most one skeletal point on the axis.
std::optional<ifx_axis_map> segment_map(const ContourSkeleton& s, std::size_t segment,
                                        const std::vector<SkeletalPoint>& points) {
  const std::size_t k = s.entries.size();
  if (k <= 1) return std::nullopt;
  return ifx_axis_map::between(points[s.entries[segment]], points[s.entries[(segment + 1) % k]]);
}

/// The hinted coordinate of `v` at contour place `place`, mapped between the contour's skeletal
/// points of one axis; an axis with at most one skeletal point in the contour keeps `v`.
std::int32_t mapped(std::int32_t v, std::size_t place, const ContourSkeleton& s,
                    const std::vector<SkeletalPoint>& points) {
  if (s.entries.size() <= 1) return v;
  return ifx_map_point(v, *segment_map(s, segment_at(s, place), points));
}

/// Maps the points of a contour along one axis, walking its segments in contour order: the map
/// moves to the next segment at each skeletal point.
void map_axis(std::vector<ContourPoint>& contour, const ContourSkeleton& skeleton,
              const std::vector<SkeletalPoint>& points, bool x_axis) {
  const std::size_t k = skeleton.entries.size();
  if (k <= 1) return;
  std::size_t segment = segment_at(skeleton, 0);
  ifx_axis_map map = *segment_map(skeleton, segment, points);
  for (std::size_t i = 0; i < contour.size(); ++i) {
    // Past the last skeletal point the wrapped segment holds to the end.
    if (const std::size_t following = (segment + 1) % k; i == skeleton.places[following]) {
      segment = following;
      map = *segment_map(skeleton, segment, points);
    }
    std::int32_t& v = x_axis ? contour[i].x : contour[i].y;
    v = ifx_map_point(v, map);
  }
}

/// The hinted height of design height `l` at contour place `place`, between the y skeletal points
/// of the contour that enclose the place (wrapping from the last to the first).
std::int32_t hinted_height(std::int32_t l, std::size_t place, const ContourSkeleton& y,
                           const std::vector<SkeletalPoint>& ys) {
  const std::size_t k = y.entries.size();
  if (k == 0) return l;
  const std::size_t segment = segment_at(y, place);
  return ifx_hinted_height(l, ys[y.entries[segment]], ys[y.entries[(segment + 1) % k]]);
}

/// The italic correction of every x skeletal point of the part.
void ifx_italic_x(const std::vector<Contour>& contours, const std::vector<ContourSkeleton>& x_axis,
                  const std::vector<ContourSkeleton>& y_axis, std::vector<SkeletalPoint>& xs,
                  const std::vector<SkeletalPoint>& ys, const CharacterHints& hints,
                  std::int32_t slope) {
  for (std::size_t c = 0; c < contours.size(); ++c) {
    for (std::size_t i = 0; i < x_axis[c].entries.size(); ++i) {
      const std::size_t place = x_axis[c].places[i];
      const std::int32_t l = contours[c].points[place].y;
      ifx_italic_point(xs[x_axis[c].entries[i]], l, hinted_height(l, place, y_axis[c], ys),
                       hints.italic_slant, slope, hints.italic_mode != 0);
    }
  }
}

/// The skeletal points of both axes of one part, per contour and as the axes' arrays.
struct PartSkeleton {
  const std::vector<Contour>& contours;
  const std::vector<ContourSkeleton>& x_axis;
  const std::vector<ContourSkeleton>& y_axis;
  std::vector<SkeletalPoint>& xs;
  std::vector<SkeletalPoint>& ys;

  /// Where the mapping puts point `place` of contour `c` with the skeletal points as they stand;
  /// a contour with at most one y skeletal point keeps its design coordinates.
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> hinted(std::size_t c,
                                                             std::size_t place) const {
    const ContourPoint& p = contours[c].points[place];
    if (y_axis[c].entries.size() <= 1) return {p.x, p.y};
    return {mapped(p.x, place, x_axis[c], xs), mapped(p.y, place, y_axis[c], ys)};
  }
};

constexpr std::uint8_t no_entry = 255;

/// The entry in its axis' array of the skeletal point at `place`, or `no_entry`.
std::uint8_t entry_at(const ContourSkeleton& s, std::size_t place) {
  const auto at = std::ranges::lower_bound(s.places, place);
  if (at == s.places.end() || *at != place) return no_entry;
  return static_cast<std::uint8_t>(s.entries[static_cast<std::size_t>(at - s.places.begin())]);
}

/// What a coincident pair holds on one axis: the skeletal entries of the point before (j) and of
/// the point itself (k), `no_entry` where the point is not skeletal on the axis, and the entries
/// of the axis nearest before j and after k along the contour.
struct CornerAxis {
  std::uint8_t j = no_entry, k = no_entry, before = no_entry, after = no_entry;

  [[nodiscard]] bool skeletal() const { return j != no_entry || k != no_entry; }
  /// Whether the neighbours lie at different design coordinates: the pair is a step between
  /// them rather than a corner on a straight stretch.
  [[nodiscard]] bool between_levels(const std::vector<SkeletalPoint>& points) const {
    return before != no_entry && after != no_entry && points[before].design != points[after].design;
  }
  /// Gives both entries the hinted coordinate of the pair's entry, or of both their mean rounded
  /// up; without an entry on the axis there is nothing to move.
  void pin(std::vector<SkeletalPoint>& points) const {
    if (j == no_entry && k == no_entry) return;
    if (j == no_entry) return take(points, points[k].hinted);
    if (k == no_entry) return take(points, points[j].hinted);
    take(points,
         static_cast<std::int32_t>((std::int64_t{points[j].hinted} + points[k].hinted + 1) >> 1));
  }
  void take(std::vector<SkeletalPoint>& points, std::int32_t v) const {
    for (const std::uint8_t e : {j, k}) {
      if (e != no_entry) points[e].hinted = v;
    }
  }
};

/// The pair at places `j` and `k` (its successor) of a contour of `n` points on one axis.
CornerAxis corner_axis(const ContourSkeleton& s, std::size_t j, std::size_t k, std::size_t n) {
  CornerAxis a{entry_at(s, j), entry_at(s, k)};
  for (std::size_t step = 1; step + 1 < n && a.before == no_entry; ++step)
    a.before = entry_at(s, (j + n - step) % n);
  for (std::size_t step = 1; step + 1 < n && a.after == no_entry; ++step)
    a.after = entry_at(s, (k + step) % n);
  return a;
}

using Point = std::pair<std::int32_t, std::int32_t>;

/// Where the line through `a` and `b` meets the line through `c` and `d`, each coordinate
/// truncated to 16 bits; none for parallel lines, a coordinate beyond 16 bits or a point outside
/// `box` (left, bottom, right, top).
std::optional<Point> corner_intersection(Point a, Point b, Point c, Point d,
                                         const std::array<std::int32_t, 4>& box) {
  const double ax = a.first, ay = a.second, bx = b.first, by = b.second;
  const double cx = c.first, cy = c.second, dx = d.first, dy = d.second;
  const double det = (ax - bx) * (cy - dy) - (ay - by) * (cx - dx);
  if (det == 0) return std::nullopt;
  const double first = ax * by - ay * bx, second = cx * dy - cy * dx;
  std::uint16_t error = numeric_ok;
  const std::int32_t x = fx_to_i16((first * (cx - dx) - (ax - bx) * second) / det, error);
  const std::int32_t y = fx_to_i16((first * (cy - dy) - (ay - by) * second) / det, error);
  if (error != numeric_ok || x < box[0] || x > box[2] || y < box[1] || y > box[3]) {
    return std::nullopt;
  }
  return Point{x, y};
}

/// Rejoins the corners that emboldening pulls apart. The font stores a corner whose two edges
/// belong to different stems as two coincident points, the second (k) and the one before it (j),
/// each skeletal in its own stem; widened stems move them apart. A pair skeletal on one axis
/// only, standing between neighbours of that axis at different design coordinates, is a step:
/// both points take the hinted coordinate of the pair's entry (of both entries, their mean
/// rounded up). Any other pair is a corner: it moves to where the hinted edge into j meets the
/// hinted edge out of k, unless the edges are parallel, the point does not fit 16 bits or it
/// lies outside the character's design box, when the pair stays as hinted. The pair's skeletal
/// entries take the new coordinates, and the mapping brings the points beside them along.
void ifx_bold_corners(const std::vector<CoincidentPoint>& coincident, const PartSkeleton& part,
                      const std::array<std::int32_t, 4>& design_box) {
  for (const CoincidentPoint& point : coincident) {
    const std::size_t n = part.contours[point.contour].points.size() - 1;
    const std::size_t k = point.place, j = (k + n - 1) % n;
    const CornerAxis x = corner_axis(part.x_axis[point.contour], j, k, n);
    const CornerAxis y = corner_axis(part.y_axis[point.contour], j, k, n);
    if (!x.skeletal() && y.between_levels(part.ys)) {
      y.pin(part.ys);
    } else if (!y.skeletal() && x.between_levels(part.xs)) {
      x.pin(part.xs);
    } else if (const auto corner =
                   corner_intersection(part.hinted(point.contour, (j + n - 1) % n),
                                       part.hinted(point.contour, j), part.hinted(point.contour, k),
                                       part.hinted(point.contour, (k + 1) % n), design_box)) {
      x.take(part.xs, corner->first);
      y.take(part.ys, corner->second);
    }
  }
}

}  // namespace

FontStatus LibraryFont::ifx_hint_part(LoadedPart& loaded, std::int32_t& origin_x,
                                      std::int32_t& origin_y) {
  if (!loaded.hints) return FontStatus::ok;
  std::vector<SkeletalPoint> ys, xs;
  const auto& y_contours = loaded.y_lists;
  const auto& x_contours = loaded.x_lists;
  if (!ifx_gather(loaded.contours, y_contours, false, ys) ||
      !ifx_gather(loaded.contours, x_contours, true, xs)) {
    return status_of(LibraryStatus::skeleton_too_large);
  }
  // The skeletons name points by their place among the flagged points, so the counts must agree.
  if (ys.size() != loaded.hints->y.total || xs.size() != loaded.hints->x.total) {
    return FontStatus::font_data_unusable;
  }
  const GlobalHints* global = global_hints_ ? &*global_hints_ : nullptr;
  if (!ifx_align_heights(*loaded.hints, global, transform_.y_record,
                         {transform_.reference_height, transform_.snapped_reference_height}, ys)) {
    return FontStatus::font_data_unusable;
  }
  const auto widths = [&](const StandardTable* table, std::uint8_t selector) {
    if (global == nullptr) return StandardWidths{};
    return StandardWidths{table, selector, global->standard_minimum,
                          global->standard_entry_minimum};
  };
  const CharacterHints& hints = *loaded.hints;
  if (!ifx_fit_axis(hints.y, widths(global ? &global->y_dimensions : nullptr, hints.y_selector),
                    transform_.y_record, ys, 0)) {
    return status_of(LibraryStatus::y_fit_failed);
  }
  // The origin moves to a whole pixel, and the x skeleton with it.
  const std::int32_t snapped_x = fm_scale_distance(origin_x, transform_.x_record, 2).snapped;
  if (hints.italic_slant != 0) {
    ifx_italic_x(loaded.contours, x_contours, y_contours, xs, ys, hints,
                 segment_i16(106, 2).value_or(0));
  }
  if (!ifx_fit_axis(hints.x, widths(global ? &global->x_dimensions : nullptr, hints.x_selector),
                    transform_.x_record, xs, snapped_x - origin_x)) {
    return status_of(LibraryStatus::x_fit_failed);
  }
  if (transform_.emboldening) {
    const Metrics& m = loaded.metrics;
    ifx_bold_corners(loaded.coincident, {loaded.contours, x_contours, y_contours, xs, ys},
                     {m.xmin, m.ymin, m.xmax, m.ymax});
  }
  origin_x = snapped_x;
  origin_y = fm_scale_distance(origin_y, transform_.y_record, 2).snapped;
  for (std::size_t c = 0; c < loaded.contours.size(); ++c) {
    auto& contour = loaded.contours[c].points;
    // A contour with at most one y skeletal point keeps its design coordinates.
    if (y_contours[c].entries.size() <= 1) continue;
    map_axis(contour, y_contours[c], ys, false);
    map_axis(contour, x_contours[c], xs, true);
  }
  return FontStatus::ok;
}

}  // namespace zor::fonts::library
