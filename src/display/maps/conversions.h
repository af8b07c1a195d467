// Coordinate conversions between the units kinds of the current slot (page, map with or without
// the display projection, graph), distances from page into map units, the visibility of a map box,
// the choice of the current slot and the initial states of the slots.
//
//   const PagePoint p = TRNPGE(x, y, 0);   // in the current units, to page units
//   const PagePoint m = TRNMAP(p.x, p.y, 1);
#pragma once

#include <array>
#include <span>
#include <vector>

#include "display/maps/tables.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::maps {

struct PagePoint {
  double x = 0;
  double y = 0;
};

/// 0 in the kind arguments stands for the current map's units.
[[nodiscard]] PagePoint TRNPGE(double x, double y, int kind);
[[nodiscard]] PagePoint TRNMAP(double x, double y, int kind);
[[nodiscard]] PagePoint TRNGPH(double x, double y, int kind);

/// Points as interleaved pairs to page units by `kind` as above.
void TRNPGS(std::span<const double> in, std::span<double> out, int kind);
void TRNPG2(std::span<const double> in, std::span<float> out, int kind);

enum class Direction : int { to_display = 1, to_source = 2 };

/// Passes a point or box through the display projection while the current units allow it and a
/// projection is defined; the projection's status, 0 when nothing was done.
[[nodiscard]] int TRNPRJ_point(Point& point, Direction direction);
[[nodiscard]] int TRNPRJ_box(std::array<double, 4>& box, Direction direction);
/// The line form: projects the line's vertices in place, adding none, and answers its parts
/// (first, count) from 0, at most 16, each of two vertices or more: a vertex the projection
/// cannot place, or a crossing of the seam, ends a part. Without a projection the one part is
/// the whole line.
struct ProjectedParts {
  int status = 0;
  std::vector<std::array<std::size_t, 2>> parts;
};
[[nodiscard]] ProjectedParts TRNPRJ_line(std::vector<Point>& line, Direction direction);
/// Whether the current units take the display projection and one is defined.
[[nodiscard]] bool projecting();

/// A page distance in map units of the current map.
[[nodiscard]] double TRNDIS(double d);
/// As `TRNDIS` at map point (x, y), with the display projection's local scale.
[[nodiscard]] double TRNDIS2(double d, double x, double y);
/// False when the map box certainly misses the current map window.
[[nodiscard]] bool CVIS(const std::array<double, 4>& box);
/// Page, map and graph slot n to their initial values.
void TRNCLR(int n);

/// The current position in the current map's units.
[[nodiscard]] PagePoint CWHERE();
/// Makes slot n current for transformations, maps, graphs and pages; other n are ignored.
void TRNKUR(int n);
void TRNINI();
void GRAINI();

/// The forward record (c0..c5): x' = c0·x + c2·y + c4, y' = c1·x + c3·y + c5; status 0.
[[nodiscard]] int AFFINE(const std::array<double, 6>& c, double x, double y, double& xo,
                         double& yo);
/// The point whose forward image is (x, y); 1 when c0, c3 or the remaining pivot is 0.
[[nodiscard]] int AFFINV(const std::array<double, 6>& c, double x, double y, double& xo,
                         double& yo);

}  // namespace zor::drawing::maps
