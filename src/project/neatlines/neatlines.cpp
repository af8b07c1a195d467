#include "project/neatlines/neatlines.h"

#include <cmath>

#include "platform/vkbase/messages.h"
#include "project/definition/state.h"
#include "project/files/side_setup.h"
#include "project/transform/projecting.h"
#include "zorlib/display/display_services.h"

namespace zor::project {
namespace {

/// Steps in which the perimeter is cut.
constexpr double perimeter_steps = 485;

/// Map units with and without the display projection, as the display numbers them.
constexpr int projected_map_units = 2;
constexpr int map_units = 3;

[[nodiscard]] bool is_blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

/// What loading a side changes beyond the side itself: its datum values and the reference
/// longitude, which the side's record does not hold.
struct BorrowedSide {
  SideRecord side;
  DatumParameters datum;
  double reference_longitude = 0;

  static BorrowedSide save() {
    return {PRJSAV(Side::input), prjcmn().datum(Side::input), PRJRLN()};
  }
  void restore() const {
    PRJRST(Side::input, side);
    prjcmn().datum(Side::input) = datum;
    PRJSTM(reference_longitude);
  }
};

void add(NeatlineRing& ring, double x, double y, NeatlineSide side) {
  ring.points.push_back({x, y});
  ring.sides.push_back(side);
}

}  // namespace

Neatline& neatline() {
  static Neatline block;
  return block;
}

Status NTLSET() {
  Neatline& n = neatline();
  if (n.kind == no_neatline) return Status::failed;
  if (n.kind == map_extent_neatline) {
    const DisplayServices& d = display();
    n.box = {d.VALMAP(9), d.VALMAP(10), d.VALMAP(11), d.VALMAP(12)};
  }
  return Status::ok;
}

double NTLEPS(double v, int sign) {
  if (v == 0) return v + sign * static_cast<double>(1e-6F);
  if (!std::isfinite(v)) return v;
  // The unit is worked out in single precision; a value beyond its range, or whose unit is, gets
  // the unit of the same rule in double precision rather than infinity or nothing.
  if (const float magnitude = static_cast<float>(std::abs(v)); std::isnormal(magnitude)) {
    float l = std::log10(magnitude);
    if (l < 0) l -= 1;
    const float unit = std::pow(10.0F, static_cast<float>(static_cast<int>(l) - 6));
    if (std::isnormal(unit)) return v + sign * static_cast<double>(unit);
  }
  double l = std::log10(std::abs(v));
  if (l < 0) l -= 1;
  return v + sign * std::pow(10.0, std::trunc(l) - 6);
}

NeatlineRing NTLBLD(float adjustment) {
  auto [x1, y1, x2, y2] = neatline().box;
  if (adjustment == 1.0F) {
    x1 = NTLEPS(x1, -1);
    y1 = NTLEPS(y1, -1);
    x2 = NTLEPS(x2, 1);
    y2 = NTLEPS(y2, 1);
  } else if (adjustment < 0) {
    const double a = std::abs(adjustment);
    x1 += a;
    y1 += a;
    x2 -= a;
    y2 -= a;
  }
  const double step = (2 * (y2 - y1) + 2 * (x2 - x1)) / perimeter_steps;
  // A box of no perimeter has no step to spread points at, and one whose bounds are ordered
  // differently in x and y can have a perimeter near 0 against a long side: such a side gets its
  // corners alone.
  const auto steps_along = [step](double extent) {
    const double steps = extent / step;
    return steps >= 0 && steps <= perimeter_steps ? static_cast<int>(steps) : 0;
  };
  const int nx = steps_along(x2 - x1);
  const int ny = steps_along(y2 - y1);
  NeatlineRing ring;
  ring.points.reserve(2 * nx + 2 * ny + 5);
  add(ring, x1, y1, NeatlineSide::bottom);
  for (int k = 1; k <= ny; ++k)
    add(ring, x1, y1 + k * step, NeatlineSide::left);
  add(ring, x1, y2, NeatlineSide::left);
  for (int k = 1; k <= nx; ++k)
    add(ring, x1 + k * step, y2, NeatlineSide::top);
  add(ring, x2, y2, NeatlineSide::top);
  for (int k = 1; k <= ny; ++k)
    add(ring, x2, y2 - k * step, NeatlineSide::right);
  add(ring, x2, y1, NeatlineSide::right);
  for (int k = 1; k <= nx; ++k)
    add(ring, x2 - k * step, y1, NeatlineSide::bottom);
  add(ring, x1, y1, NeatlineSide::bottom);
  return ring;
}

NeatlinePolygon NTLPOL() {
  NeatlinePolygon polygon;
  if (NTLSET() != Status::ok) return polygon;
  const DisplayServices& d = display();
  const Neatline& n = neatline();
  const int kept_units = static_cast<int>(d.VALMAP(5));
  const bool in_map = n.kind == 0 || n.kind == 1;
  (void)d.CUNITS(in_map ? map_units : projected_map_units);
  const bool projecting = !is_blank(n.projection);
  BorrowedSide borrowed;
  if (projecting) {
    if (PRJNAM(Side::input) == "OFF") {
      (void)d.CUNITS(kept_units);
      return polygon;
    }
    borrowed = BorrowedSide::save();
    if (PRJSCM(Side::input, Load::always, DatasetKind::projection_file, n.projection) !=
        Status::ok) {
      NONFTL("Error loading projection information.");
      borrowed.restore();
      (void)d.CUNITS(kept_units);
      return polygon;
    }
  }
  const NeatlineRing ring = NTLBLD(0.0F);
  polygon.x.reserve(ring.points.size());
  polygon.y.reserve(ring.points.size());
  for (Point point : ring.points) {
    if (projecting) {
      PRJDIR(Side::input);
      (void)PRJPNT(point);  // a point that fails keeps its coordinates
    }
    const Point page = d.TRNPGE(point, projected_map_units);
    polygon.x.push_back(static_cast<float>(page.x));
    polygon.y.push_back(static_cast<float>(page.y));
  }
  if (projecting) borrowed.restore();
  polygon.status = d.CUNITS(kept_units);
  return polygon;
}

}  // namespace zor::project
