// Projected neatlines: the frame around a map, given as a box in a projection of its own, becomes
// a polygon in page units whose straight sides are curves on the page. The box's points, spread at
// an even step, go through the neatline's projection and the map's page transformation, which the
// display answers through the runtime's display interface.
//
//   neatline() = {.box = {-100, 30, -90, 40}, .kind = 1, .projection = "geo.prj"};
//   const NeatlinePolygon frame = NTLPOL();
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "support/status.h"

namespace zor::project {

/// No neatline; the box is the current map's extent; any other kind, a box set explicitly.
inline constexpr std::int32_t no_neatline = -1;
inline constexpr std::int32_t map_extent_neatline = 0;

struct Neatline {
  std::array<double, 4> box{};  ///< x minimum, y minimum, x maximum, y maximum.
  std::int32_t kind = no_neatline;
  std::string projection;  ///< A projection file; blank: the box is in map coordinates.
};

/// The neatline of the process, shared with the map composition that defines it.
[[nodiscard]] Neatline& neatline();

enum class NeatlineSide : std::int32_t { left = 1, right = 2, top = 3, bottom = 4 };

struct NeatlineRing {
  std::vector<Point> points;
  std::vector<NeatlineSide> sides;
};

/// The box's value for the current kind; failed without a neatline.
[[nodiscard]] Status NTLSET();

/// The ring around the box, anticlockwise from the lower left and closed, at about 485 even steps
/// of the perimeter. Adjustment 1.0 widens each bound by one unit of its seventh significant
/// digit, a negative one shrinks the box by its size; a box of no perimeter gives its corners.
[[nodiscard]] NeatlineRing NTLBLD(float adjustment);

/// `v` moved by `sign` units of its seventh significant digit.
[[nodiscard]] double NTLEPS(double v, int sign);

struct NeatlinePolygon {
  Status status = Status::failed;
  std::vector<float> x;  ///< Page units.
  std::vector<float> y;
};

/// The neatline as a polygon in page units. Borrows the input side of the display projection for
/// the call and gives it back whole.
[[nodiscard]] NeatlinePolygon NTLPOL();

}  // namespace zor::project
