// The shade picture buffer: the one small picture (a dot, or a marker drawn through the marker
// capture device) that a dot or marker shade repeats at every cell of its grid, recorded once
// relative to an origin and replayed at each cell: whole where it lies inside the polygon, clipped
// to the polygon where it touches the boundary. Coordinates are page units. One picture at a
// time, for the whole program; every list grows with what is recorded.
//
//   SPBINI(cx, cy);  SPBCIR(0.2F, colour);          // or draw a marker under MRKCPON
//   if (SPBDRW(xs, ys, px, py) == PictureSide::boundary) status = SPBDRX(xs, ys, px, py, parts);
//   SPBFRE();
#pragma once

#include <cstdint>
#include <span>

#include "display/kernel/state.h"
#include "display/symbols/figure_clipping.h"

namespace zor::symbols {

using drawing::ColorRecord;

/// What a recorded entry holds, and how it is replayed.
enum class PictureEntryKind : std::int32_t {
  polyline = 0,     ///< clipped polyline
  fill_colour = 1,  ///< `SHDCLR`
  line_colour = 2,  ///< `LINCLR`
  fill_panel = 3,   ///< `FILPAN` (value, off)
  polygon = 4,      ///< clipped filled ring
  dot = 5,          ///< clipped filled dot
  pen_second = 6,   ///< `PENSIZ` (current first, value)
  pen_first = 7,    ///< `PENSIZ` (value, current second)
  join = 8,         ///< `PENLJN`
  cap = 9,          ///< `PENCAP`
};

/// The recorded extent: lower corner and size, relative to the origin; it always holds the origin.
struct PictureExtent {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

/// Starts a picture around the origin (x0, y0): no entries, the extent at the origin.
void SPBINI(double x0, double y0);
/// Records a polyline of interleaved x, y page coordinates.
void SPBLIN(std::span<const float> xy);
/// Records a ring of interleaved points, closed and turned clockwise.
void SPBPOL(std::span<const float> xy);
void SPBFCL(const ColorRecord& colour);
void SPBLCL(const ColorRecord& colour);
void SPBPT3(std::int32_t value);
void SPBPT8(std::int32_t value);
void SPBPT9(std::int32_t value);
/// Pen size values, recorded as whole numbers.
void SPBIN6(float value);
void SPBIN7(float value);
/// Records a dot of diameter `d` in `colour` centred on the origin: a 37-point circle.
void SPBCIR(float d, const ColorRecord& colour);

/// The entries recorded so far, in order, and the extent.
[[nodiscard]] std::span<const PictureEntryKind> picture_entries();
[[nodiscard]] PictureExtent picture_extent();
/// The points of entry `index` relative to the origin (polylines, rings and dots).
[[nodiscard]] const PointList& picture_points(std::size_t index);

enum class PictureSide : int { inside = 1, boundary = 0, outside = -1 };

/// Where the picture placed with its origin at (px, py) lies against the polygon (x, y): wholly
/// inside, touching the boundary (its box overlaps the box of an edge), or outside.
[[nodiscard]] PictureSide SPBDRW(std::span<const float> x, std::span<const float> y, float px,
                                 float py);

inline constexpr int picture_clip_failed = -1;

/// Replays the picture at (px, py) clipped to the polygon (x, y) of rings `parts`: 0, or -1 when
/// an outline could not be clipped (the rest is still drawn).
[[nodiscard]] int SPBDRX(std::span<const float> x, std::span<const float> y, float px, float py,
                         std::span<const RingPart> parts);

/// Ends the picture.
void SPBFRE();

}  // namespace zor::symbols
