// The line work of line symbols: the state that a layer's kind sets for the figures drawn along
// its line, and the routines that draw them: plain polylines (`WRKOUT`), double lines (`DBLLER`),
// dashes with bridged corners (`DASHER`) and the two tracks beside a line (`TRACKS`). All lengths
// are page units, points double precision.
//
//   dlscmn().mode = LineMode::double_open;  dlscmn().width = 0.2;  dlscmn().pen = 0.02;
//   DBLLER(line);                           // two lines 0.095 either side
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor::symbols {

/// What `GENOUT` draws along a line; the numbers are those of the line-work state.
enum class LineMode : std::int32_t {
  none = 0,
  double_open = 1,
  double_closed = 2,
  dashed_double_open = 3,
  dashed_double_closed = 4,
  zigzag = 5,
  braid = 6,
  arcs = 7,
  fans = 8,
  ticks = 9,
  slanted_ticks = 10,
  dots = 11,
  markers = 12,
  plain = 13,
};

/// The line-work state: set by a layer's kind and read by everything that draws its figure. It
/// is never reset, so a value that a kind does not set stays from the layer drawn before.
struct LineWork {
  double along = 0;   ///< marker displacement along the line
  double across = 0;  ///< marker displacement across it
  LineMode mode = LineMode::none;
  std::array<std::int32_t, 8> on{};   ///< units drawn, by pattern element
  std::array<std::int32_t, 8> off{};  ///< units skipped, by pattern element
  std::int32_t character = 0;         ///< the marker drawn
  std::int32_t total = 0;             ///< the sum of the on and off counts
  double width = 0;                   ///< figure width
  double inner = 0;                   ///< inner width
  double unit = 0;                    ///< the length of one pattern unit
  double pen = 0;
  double offset = 0;  ///< of the figure's centre line, to the left when positive
  double join = 0;    ///< passed to the offset generator
  double corner = 0;  ///< the sharpest gap corner bridged by dashes, radians
  double tolerance = 0;
  std::int32_t swap = 0;  ///< 1 exchanges the two tracks
};

[[nodiscard]] LineWork& dlscmn();

/// Whether the mode draws a double line.
[[nodiscard]] bool is_double(LineMode mode);

/// The direction of (dx, dy), 0 to 2π counter-clockwise from the x axis, with `pi` for π.
[[nodiscard]] double direction(double dx, double dy, double pi);

/// Draws the polyline through the kernel in pieces of at most 500 points, each starting where the
/// one before ended.
void WRKOUT(std::span<const Point> points);

/// Draws the double line of the state around the polyline: its two sides, closed at the ends in
/// modes 2 and 4, and fill lines a pen apart between the inner edges; a single line when the
/// figure is not wider than the pen.
void DBLLER(std::span<const Point> points);

/// Draws the dashes of the pattern along `points`, the centre line whose vertex map is `map`, by
/// the unit list `units` (indices from 1 of the input vertices); corners in gaps no sharper than
/// the corner angle are bridged.
void DASHER(std::span<const std::int32_t> units, std::span<const Point> points,
            std::span<const std::int32_t> map);

struct Tracks {
  std::vector<Point> a;  ///< half the width to the left of the centre line, one point an entry
  std::vector<Point> b;  ///< and to its right
};
/// The points on the two tracks beside the line at each of the first `count` entries of
/// `units`, at the lateral offset plus and minus half of `width`; none for a line of fewer than 2
/// points.
[[nodiscard]] Tracks TRACKS(std::size_t count, std::span<const std::int32_t> units,
                            std::span<const Point> points, double width, double offset, double pen,
                            double join);

/// trunc(v) held within 32 bits, NaN as 0.
[[nodiscard]] std::int32_t whole_count(double value);

}  // namespace zor::symbols
