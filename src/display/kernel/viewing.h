// The viewing transformation: world coordinates through the modelling matrix, the window and the
// viewport to device units, computed lazily (a change sets the stale switch, the next conversion
// recomputes); the clip rectangle and the clipping switch; and the exports to raster display.
//
//   WINDOW(0, 10, 0, 10);  VWPORT(1, 3, 1, 3);  EDGE(0, 10, 0, 10);
//   const DevicePoint p = TRAN2(5, 5);
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "display/kernel/state.h"

namespace zor::drawing {

/// World window; the first x or y may be the larger (the picture is mirrored).
void WINDOW(float x1, float x2, float y1, float y2);
/// Viewport in page units, left to right and bottom to top; sets the clip rectangle too.
void VWPORT(float x1, float x2, float y1, float y2);
/// Clip rectangle: the device image of a world rectangle, held to the surface.
void EDGE(float x1, float x2, float y1, float y2);
/// A new page-units value: scales the modelling matrix by 1/u about the pivot. Refuses 0 and
/// values that are not finite (62051).
void VGKPGU(float u);
/// Page units become inches.
void INCHES();
/// Recomputes the forward and inverse transformations; refused for a singular one.
void NEWTRN();

[[nodiscard]] DevicePoint TRAN2(float x, float y);
[[nodiscard]] DevicePoint REVTRN(float x, float y);
/// `n` interleaved world points to device points.
void TRAN4(std::span<const float> points, std::span<float> out);

struct TextGeometry {
  float width = 0;
  float height = 0;
  float angle = 0;  ///< Radians.
  float slant = 0;  ///< Radians.
};
enum class TextDirection { to_world = 0, to_device = 1 };
[[nodiscard]] TextGeometry TX2GDU(TextDirection direction, const TextGeometry& text);

/// The current position in world coordinates.
[[nodiscard]] DevicePoint WHERE();

struct RasterClip {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
struct RasterTransform {
  Affine matrix{};  ///< World to raster pixels, rows counted from the top.
  RasterClip clip;
  std::int32_t height = 0;  ///< Of the raster, pixels.
};
[[nodiscard]] RasterTransform GETTRN();
[[nodiscard]] RasterTransform GETTRR();

using DoubleAffine = std::array<double, 6>;
/// C = B · A: A applied first.
[[nodiscard]] DoubleAffine MMULT(const DoubleAffine& a, const DoubleAffine& b);
struct MapRaster {
  DoubleAffine map_to_page{};
  DoubleAffine world_to_raster{};
  DoubleAffine map_to_raster{};
  RasterClip clip;
  std::int32_t height = 0;
};
[[nodiscard]] MapRaster TRNRAS();
[[nodiscard]] inline MapRaster TRNRST() { return TRNRAS(); }

void CLIP();
void NOCLIP();

}  // namespace zor::drawing
