/*
 * Builds, reorders, buffers and serializes shape records. The value arrays run parallel to the
 * points, so a reordering of the points is applied to them as well, while the extent and the
 * ranges are derived data that LAYER_ShapeExtent recomputes. Buffers go through thinning and
 * offsetting and end in polygon_of, which refuses rings that are too short. write_shape and
 * read_shape mirror each other field by field, so a change of layout has to be made in both.
 */
#include "display/layers/shapes/shapes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <ranges>
#include <utility>

#include "platform/vkfeat/features/line_editing.h"
#include "platform/vkfeat/features/offset_lines.h"

namespace zor::layers {
namespace {

/// The corner joins and the smallest join edge of every offset of a buffer.
constexpr double offset_join = 0.0;
constexpr double offset_tolerance = 0.001;
/// Half the width of the thin ring around a line that is then offset.
constexpr double line_half_width = 0.002;
constexpr std::size_t circle_points = 361;

ValueRange range_of(const std::optional<std::vector<double>>& values) {
  // An absent or empty array gives the range 0 to 0. Without this test minmax_element would return
  // the end iterator, which must not be read.
  if (!values || values->empty()) return {};
  const auto [low, high] = std::minmax_element(values->begin(), values->end());
  return {*low, *high};
}

std::vector<Point> thinned(std::span<const Point> points, double tolerance) {
  std::vector<Point> kept;
  for (const std::size_t index : REDUCE(points, tolerance))
    kept.push_back(points[index]);
  return kept;
}

/// The fewest points of a closed ring: three corners and the return to the first.
constexpr std::size_t least_ring = 4;

/// The polygon of a buffer's ring; none when the offset gave no ring.
std::optional<LayerShape> polygon_of(std::vector<Point> points) {
  if (points.size() < least_ring) return std::nullopt;
  LayerShape shape{.type = ShapeType::polygon, .points = std::move(points)};
  // The label is derived from the extent, so the extent comes first. An extent of 0 to 10 by 0 to
  // 4 gives (5, 2), the middle of the bounding box, which need not lie inside a bent shape.
  LAYER_ShapeExtent(shape);
  shape.label = {(shape.extent.xmin + shape.extent.xmax) / 2.0,
                 (shape.extent.ymin + shape.extent.ymax) / 2.0};
  return shape;
}

std::vector<Point> line_buffer(std::span<const Point> line, double distance, double tolerance) {
  const std::vector<Point> thin = thinned(line, tolerance / 100.0);
  std::vector<Point> ring = OFFGEN(thin, offset_join, line_half_width, offset_tolerance).points;
  const std::vector<Point> other =
      OFFGEN(thin, offset_join, -line_half_width, offset_tolerance).points;
  // The second side is appended backwards, so the ring goes out along one side and returns along
  // the other. Appended forwards, the joins would cut across the ring.
  ring.insert(ring.end(), other.rbegin(), other.rend());
  if (!ring.empty()) ring.push_back(ring.front());
  return OFFGEN(ring, offset_join, distance, offset_tolerance).points;
}

/// A ring found by scanning a server donut backwards: its points from `first` to `last`.
struct RingSpan {
  std::size_t first = 0;
  std::size_t last = 0;
};

/// The inner rings, last first, and the number of points of the outer ring; nothing when a ring
/// runs past the first point without closing.
std::optional<std::pair<std::vector<RingSpan>, std::size_t>> server_rings(
    std::span<const Point> points) {
  const Point first = points.front();
  std::vector<RingSpan> rings;
  std::size_t index = points.size();
  // Works from the last point back: a point equal to the shape's first ends the outer ring, and
  // another point closes an inner ring that starts at the next equal point further back. For O A B
  // O P Q R P, index 7 pairs with index 4, giving the span 4 to 7, and index 3 then gives an outer
  // ring of 4 points.
  while (index-- > 0) {
    if (points[index] == first) return std::pair{std::move(rings), index + 1};
    const std::size_t opening = index;
    while (index-- > 0 && points[index] != points[opening]) {
    }
    // The scan decrements once more after testing index 0, so an index wrapped to the largest
    // size_t means that no equal point was found.
    if (index == static_cast<std::size_t>(-1)) return std::nullopt;
    rings.push_back({index, opening});
  }
  return std::pair{std::move(rings), std::size_t{0}};
}

// Serves the points and their value arrays alike; an array must be as long as the points, because
// the ring spans index it too. With 4 outer points and the span 4 to 7, the indexes come out as 3
// 2 1 0 7 6 5 4 followed by the return value, so the result grows by one element per inner ring.
template <class T>
std::vector<T> donut_order(std::span<const T> values, const std::vector<RingSpan>& rings,
                           std::size_t outer, T return_value) {
  std::vector<T> result(values.rend() - static_cast<std::ptrdiff_t>(outer), values.rend());
  // The spans were collected last ring first, so walking them backwards restores the stored order
  // of the rings.
  for (const RingSpan& ring : std::views::reverse(rings)) {
    for (std::size_t index = ring.last + 1; index-- > ring.first;)
      result.push_back(values[index]);
    result.push_back(return_value);
  }
  return result;
}

void reverse_values(LayerShape& shape) {
  std::ranges::reverse(shape.points);
  if (shape.first_values) std::ranges::reverse(*shape.first_values);
  if (shape.second_values) std::ranges::reverse(*shape.second_values);
}

}  // namespace

std::optional<LayerShape> LAYER_ShapeCreate(ShapeKind kind, std::span<const Point> points) {
  if (points.empty()) return std::nullopt;
  LayerShape shape;
  // The two enums number boxes differently, 4 as a kind and 5 as a type, so the type is chosen by
  // case and not by a cast.
  switch (kind) {
    case ShapeKind::point:
      shape.type = ShapeType::point;
      shape.points.assign(points.begin(), points.begin() + 1);
      break;
    case ShapeKind::line:
      shape.type = ShapeType::line;
      shape.points.assign(points.begin(), points.end());
      break;
    case ShapeKind::polygon:
      shape.type = ShapeType::polygon;
      shape.points.assign(points.begin(), points.end());
      // Closure is tested by exact equality, so ends that differ only by rounding still get a
      // closing point.
      if (points.back() != points.front()) shape.points.push_back(points.front());
      break;
    case ShapeKind::box:
      if (points.size() != 2) return std::nullopt;
      shape.type = ShapeType::box;
      // The corners are stored as given, without sorting, so the caller passes the one with the
      // smaller coordinates first.
      shape.points.assign(points.begin(), points.end());
      break;
    default: return std::nullopt;
  }
  LAYER_ShapeExtent(shape);
  return shape;
}

// The extent and ranges keep their old values although count() is now 0; LAYER_ShapeExtent sets
// them back to zero.
void LAYER_ShapeFree(LayerShape& shape) {
  shape.points = {};
  shape.first_values.reset();
  shape.second_values.reset();
}

ShapePoints LAYER_ShapeGetPoints(const LayerShape& shape, std::span<Point> room) {
  // Type and count are filled in before the room is checked, so a caller that gets status 1 learns
  // how many points to provide.
  ShapePoints answer{.type = shape.type, .count = shape.count()};
  if (shape.points.size() > room.size()) {
    answer.status = 1;
    return answer;
  }
  std::ranges::copy(shape.points, room.begin());
  return answer;
}

void LAYER_ShapeAllocPoints(LayerShape& shape, std::int32_t n) {
  // The bound of 0 is applied before the cast, since a negative n turned into size_t would ask for
  // an enormous array. The extent is not touched, so LAYER_ShapeExtent has to follow once the
  // points are filled in.
  shape.points.assign(static_cast<std::size_t>(std::max(n, 0)), Point{});
}

void LAYER_ShapeExtent(LayerShape& shape) {
  shape.extent = {0.0, 0.0, 0.0, 0.0};
  if (!shape.points.empty()) shape.extent = BOXFD2(shape.points);
  shape.first_range = range_of(shape.first_values);
  shape.second_range = range_of(shape.second_values);
}

// To be applied once per shape: a donut already in the new order ends with the outer ring's first
// point, so a second backward scan would find no inner rings and turn it into a polygon.
std::int32_t LAYER_ShapeNormalize(LayerShape& shape) {
  if (shape.points.empty() || !shape.is_polygon()) return 0;
  if (shape.type == ShapeType::donut) {
    const auto found = server_rings(shape.points);
    // Nothing has been written to the shape up to here, which is what keeps it unchanged on
    // failure.
    if (!found) return -1;
    const auto& [rings, outer] = *found;
    shape.first_ring_count = 0;
    if (!rings.empty()) {
      const Point first = shape.points.front();
      for (auto* values : {&shape.first_values, &shape.second_values}) {
        if (*values) **values = donut_order<double>(**values, rings, outer, (*values)->front());
      }
      shape.points = donut_order<Point>(shape.points, rings, outer, first);
      shape.first_ring_count = static_cast<std::int32_t>(outer);
      return 0;
    }
    // A donut without inner rings is only its outer ring, so it becomes a polygon and is reversed
    // below like one.
    shape.type = ShapeType::polygon;
  }
  reverse_values(shape);
  return 0;
}

void LAYER_ShapeReverse(LayerShape& shape) {
  // Donuts are left out because reversing the whole list would put an inner ring ahead of the
  // outer one.
  if (shape.type == ShapeType::polygon) reverse_values(shape);
}

std::optional<LayerShape> LAYER_ShapeBuffer(const LayerShape& shape, double distance,
                                            double tolerance) {
  if (shape.points.empty()) return std::nullopt;
  switch (shape.type) {
    case ShapeType::point: {
      const std::vector<Point> circle =
          genarcC(shape.points.front(), distance, 0.0, 2.0 * std::numbers::pi, 0.0, circle_points);
      return polygon_of(thinned(circle, tolerance / 100.0));
    }
    case ShapeType::line: return polygon_of(line_buffer(shape.points, distance, tolerance));
    case ShapeType::polygon: {
      std::span<const Point> ring = shape.points;
      // A ring count of 0 or one beyond the points is ignored and the whole list is used; the
      // upper bound keeps first() within the span.
      if (shape.first_ring_count > 0 && shape.first_ring_count <= shape.count())
        ring = ring.first(static_cast<std::size_t>(shape.first_ring_count));
      return polygon_of(
          OFFGEN(thinned(ring, tolerance), offset_join, distance, offset_tolerance).points);
    }
    default: return std::nullopt;
  }
}

void write_shape(const LayerShape& shape, std::string& out) {
  // Both writers work on the same string, so the order of calls is the order of the bytes. The
  // fixed part adds up to 112: 8 for type and count, 64 for eight doubles, 8 for the ring count
  // and a zero, 16 for the label, 16 for three flags and a zero.
  ByteWriter big(out, std::endian::big);
  ByteWriter native(out, std::endian::little);
  big.write(static_cast<std::int32_t>(shape.type));
  big.write(shape.count());
  for (const double value :
       {shape.extent.xmin, shape.extent.ymin, shape.extent.xmax, shape.extent.ymax,
        shape.first_range.minimum, shape.first_range.maximum, shape.second_range.minimum,
        shape.second_range.maximum})
    big.write(value);
  big.write(shape.first_ring_count);
  big.write(std::int32_t{0});
  native.write(shape.label.x);
  native.write(shape.label.y);
  big.write(std::int32_t{shape.points.empty() ? 0 : 1});
  big.write(std::int32_t{shape.first_values ? 1 : 0});
  big.write(std::int32_t{shape.second_values ? 1 : 0});
  big.write(std::int32_t{0});
  for (const Point point : shape.points) {
    big.write(point.x);
    big.write(point.y);
  }
  // The arrays carry no length of their own. The reader takes the point count for both, so an
  // array of another length would shift whatever follows it.
  for (const auto* values : {&shape.first_values, &shape.second_values}) {
    if (!*values) continue;
    for (const double value : **values)
      big.write(value);
  }
}

namespace {

std::vector<double> read_values(ByteReader& in, std::size_t count) {
  std::vector<double> values(count);
  for (double& value : values)
    value = in.read<double>();
  return values;
}

bool all_finite(std::span<const double> values) {
  return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

/// Whether a shape read back is one that was written: a type of the codes, an outer ring within
/// its points, and every number finite.
bool holds_together(const LayerShape& shape) {
  // ShapeType::none is 0 and is refused too, so a shape without a type can be written but not read
  // back.
  const auto type = static_cast<std::int32_t>(shape.type);
  if (type < 1 || type > 5 || shape.first_ring_count < 0 || shape.first_ring_count > shape.count())
    return false;
  const std::array numbers{shape.extent.xmin,
                           shape.extent.ymin,
                           shape.extent.xmax,
                           shape.extent.ymax,
                           shape.first_range.minimum,
                           shape.first_range.maximum,
                           shape.second_range.minimum,
                           shape.second_range.maximum,
                           shape.label.x,
                           shape.label.y};
  if (!all_finite(numbers)) return false;
  if (!std::ranges::all_of(shape.points, [](Point p) { return all_finite(std::array{p.x, p.y}); }))
    return false;
  for (const auto* values : {&shape.first_values, &shape.second_values}) {
    if (*values && !all_finite(**values)) return false;
  }
  return true;
}

}  // namespace

std::optional<LayerShape> read_shape(ByteReader& in) {
  // Taking the whole head at once leaves the reader at the first point, however much of the head
  // is decoded below.
  const std::string_view head = in.bytes(shape_record_size);
  if (!in.ok()) return std::nullopt;
  ByteReader big(head, std::endian::big);
  LayerShape shape;
  shape.type = static_cast<ShapeType>(big.read<std::int32_t>());
  const auto count = big.read<std::int32_t>();
  // Braced initializers are evaluated left to right, so these reads follow the order of the file;
  // function arguments would not guarantee that.
  shape.extent = {big.read<double>(), big.read<double>(), big.read<double>(), big.read<double>()};
  shape.first_range = {big.read<double>(), big.read<double>()};
  shape.second_range = {big.read<double>(), big.read<double>()};
  shape.first_ring_count = big.read<std::int32_t>();
  big.skip(4);
  ByteReader native(big.bytes(16), std::endian::little);
  shape.label = {native.read<double>(), native.read<double>()};
  const bool has_points = big.read<std::int32_t>() != 0;
  const bool has_first = big.read<std::int32_t>() != 0;
  const bool has_second = big.read<std::int32_t>() != 0;
  const std::size_t arrays =
      (has_points ? 2U : 0U) + (has_first ? 1U : 0U) + (has_second ? 1U : 0U);
  // The size is checked before anything is allocated, so a damaged count cannot ask for a huge
  // array. A point takes two doubles and a value one: 5 points with one value array need 15
  // doubles, or 120 bytes.
  if (count < 0 || (count > 0 && !has_points) ||
      !in.holds(std::int64_t{count} * arrays, sizeof(double))) {
    in.fail();
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(count);
  if (has_points) {
    shape.points.resize(size);
    for (Point& point : shape.points)
      point = {in.read<double>(), in.read<double>()};
  }
  if (has_first) shape.first_values = read_values(in, size);
  if (has_second) shape.second_values = read_values(in, size);
  if (!holds_together(shape)) {
    in.fail();
    return std::nullopt;
  }
  return shape;
}

}  // namespace zor::layers
