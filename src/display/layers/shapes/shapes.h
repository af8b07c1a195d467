// The one record in which geometry crosses the layer interface: search and filter shapes of
// layer definitions, feature shapes from the datasource drivers, shapes given to loading.
//
//   auto box = LAYER_ShapeCreate(ShapeKind::box, corners);
//   auto around = LAYER_ShapeBuffer(*line, 25.0, 0.5);     // a polygon 25 units around a line
//   write_shape(*around, out);                             // as the layer-definition file holds it
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "support/bytes.h"

namespace zor::layers {

enum class ShapeType : std::int32_t {
  none = 0,
  point = 1,
  line = 2,
  polygon = 3,  ///< one closed ring
  /// The outer ring (closed), then each inner ring followed by a return to the outer ring's first
  /// point.
  donut = 4,
  box = 5,  ///< the corner of the smaller coordinates, then that of the larger
};

/// What `LAYER_ShapeCreate` is asked to make.
enum class ShapeKind : std::int32_t { point = 1, line = 2, polygon = 3, box = 4 };

struct ValueRange {
  double minimum = 0.0;
  double maximum = 0.0;

  friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

/// A shape and what is known of it. Its extent is zero while it has no points. The two value
/// arrays, when present, hold one number per point; they are carried along but no datasource
/// fills them.
struct LayerShape {
  ShapeType type = ShapeType::none;
  Box extent{0.0, 0.0, 0.0, 0.0};
  ValueRange first_range{};
  ValueRange second_range{};
  std::int32_t first_ring_count = 0;  ///< donuts: the points of the outer ring; else 0
  Point label{};                      ///< a point that stands for the shape
  std::vector<Point> points{};
  std::optional<std::vector<double>> first_values{};
  std::optional<std::vector<double>> second_values{};

  [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(points.size()); }
  [[nodiscard]] bool is_polygon() const {
    return type == ShapeType::polygon || type == ShapeType::donut;
  }

  friend bool operator==(const LayerShape&, const LayerShape&) = default;
};

/// A new shape of `points`: a point of the first, a line of all, a polygon closed by repeating the
/// first point where the last differs from it, a box of exactly two corners. Nothing without
/// points, for a box of another number, or for any other kind.
[[nodiscard]] std::optional<LayerShape> LAYER_ShapeCreate(ShapeKind kind,
                                                          std::span<const Point> points);

/// Drops the three arrays; the rest of the record stays.
void LAYER_ShapeFree(LayerShape& shape);

/// The type and count of a shape, and whether its points fit the caller's room.
struct ShapePoints {
  ShapeType type = ShapeType::none;
  std::int32_t count = 0;
  std::int32_t status = 0;  ///< 0 copied, 1 more points than room: nothing copied
};
/// Copies the points into `room` when they fit.
[[nodiscard]] ShapePoints LAYER_ShapeGetPoints(const LayerShape& shape, std::span<Point> room);

/// Makes the point array `n` points long (none for n < 1), dropping the points it held.
void LAYER_ShapeAllocPoints(LayerShape& shape, std::int32_t n);

/// Recomputes the extent and the ranges of the value arrays present.
void LAYER_ShapeExtent(LayerShape& shape);

/// Polygons and donuts as the spatial database server gives them (each inner ring closed on
/// itself, without returns) turned into this interface's order: the outer ring reversed, then each
/// inner ring reversed and followed by the outer ring's first point. A polygon is reversed. 0; -1,
/// the shape unchanged, when an inner ring does not close.
[[nodiscard]] std::int32_t LAYER_ShapeNormalize(LayerShape& shape);

/// Reverses the order of a polygon's points and values; other shapes stay.
void LAYER_ShapeReverse(LayerShape& shape);

/// The polygon at `distance` around a point, line or polygon (its outer ring), its points thinned
/// at `tolerance` (divided by 100 for points and lines) first. Nothing for donuts, boxes, shapes
/// without points, and shapes whose offset gives no ring (a line of one point).
[[nodiscard]] std::optional<LayerShape> LAYER_ShapeBuffer(const LayerShape& shape, double distance,
                                                          double tolerance);

/// The bytes of the shape record of the layer-definition file: 112 bytes, big-endian but for the
/// label point, which is little-endian, then the points and the value arrays present.
inline constexpr std::size_t shape_record_size = 112;
void write_shape(const LayerShape& shape, std::string& out);

/// A shape record read from `in`. Nothing when it is cut, its count is negative or larger than
/// the bytes left can hold, its type is none of the codes, its outer ring runs past its points,
/// or a number of it is not finite.
[[nodiscard]] std::optional<LayerShape> read_shape(ByteReader& in);

}  // namespace zor::layers
