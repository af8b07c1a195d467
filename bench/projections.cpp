// A million points through PRJPNT, against a bare loop over the same formula with its constants at
// hand, written as lean as the library's own.

#include <cmath>
#include <stdexcept>
#include <vector>

#include "harness.h"
#include "harness/workspace.h"
#include "project/files/side_setup.h"
#include "project/formulas/ellipsoid.h"
#include "project/transform/projecting.h"

namespace zor::bench {
namespace {

using namespace project;

// The Clarke 1866 axes in metres, the ellipsoid of NAD27. The bare formulas must use the same
// figure as the definitions given to the library, or the results would not agree.
const Ellipsoid clarke = Ellipsoid::from_axes(6378206.4, 6356583.8);

// Works out once what does not depend on the point and returns a function holding it, so the timed
// loop does only the work for each point. Angles are taken in degrees.
auto bare_transverse_mercator(double meridian, double origin, double scale, double easting) {
  const SineSeries distance = MERDST(clarke.es);
  // The start is the distance along the meridian to the origin latitude. It is subtracted from
  // each northing, so y is 0 at the origin on the central meridian.
  return [=, radius = clarke.a * scale, es = clarke.es, second = clarke.es / (1 - clarke.es),
          start = distance(PRJD2R(origin))](Point degrees) {
    const double latitude = PRJD2R(degrees.y);
    const double sine = std::sin(latitude);
    const double cosine = std::cos(latitude);
    const double tangent = sine / cosine;
    // On the central meridian this is 0, which leaves x at the false easting and y at the plain
    // meridian distance.
    const double a = cosine * PRJD2R(degrees.x - meridian);
    const double a2 = a * a;
    const double c = second * cosine * cosine;
    const double t = tangent * tangent;
    const double n = 1 / std::sqrt(1 - es * sine * sine);
    // The series are nested to save multiplications: x reaches the fifth power of a, and y the
    // sixth.
    const double x = 1 - t + c + a2 / 20 * (5 - 18 * t + t * t + 72 * c - 58 * second);
    const double y =
        5 - t + 9 * c + 4 * c * c + a2 / 30 * (61 - 58 * t + t * t + 600 * c - 330 * second);
    return Point{easting + radius * n * a * (1 + a2 / 6 * x),
                 radius * (distance(latitude, sine, cosine) - start +
                           n * tangent * a2 * (0.5 + a2 / 24 * y))};
  };
}

auto bare_albers(double first, double second, double meridian, double origin) {
  const double e = clarke.e;
  const double m1 = square(MCONFN(e, PRJD2R(first)));
  const double q1 = QFUNC(e, PRJD2R(first));
  // The cone constant comes from the two standard parallels. They must differ, as equal ones would
  // make this 0 divided by 0.
  const double n = (m1 - square(MCONFN(e, PRJD2R(second)))) / (QFUNC(e, PRJD2R(second)) - q1);
  const auto radius = [=, scale = clarke.a / n, c = m1 + n * q1](double latitude) {
    return scale * std::sqrt(c - n * QFUNC(e, PRJD2R(latitude)));
  };
  // The radius at the origin latitude is subtracted from, so y is 0 there on the central meridian.
  // No false easting or northing is added, matching the zeros in the definition.
  return [=, start = radius(origin)](Point degrees) {
    const double rho = radius(degrees.y);
    const double angle = n * PRJD2R(degrees.x - meridian);
    return Point{rho * std::sin(angle), start - rho * std::cos(angle)};
  };
}

// Each definition overwrites side.prj, so one has to be loaded before the next is written.
void load(Side side, const std::string& definition) {
  test::write_file("side.prj", definition);
  if (PRJSCM(side, Load::always, DatasetKind::projection_file, "side.prj") != Status::ok) {
    throw std::runtime_error("cannot load " + definition);
  }
}

// Expects the input side to be loaded already, and sets only the output side.
template <class Formula>
void compare(Report& report, const std::string& name, const std::string& definition,
             Formula formula) {
  constexpr int side = 1000;
  std::vector<Point> grid;
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      // Longitudes run from -87 to -85.002 and latitudes from 31 to 34.996, a million points in
      // degrees.
      grid.push_back({-87 + 2.0 * column / side, 31 + 4.0 * row / side});
    }
  }
  load(Side::output, definition);
  std::vector<Point> projected;
  std::vector<Point> computed;
  const auto through_library = [&] {
    return measure_here(
        [&] {
          // PRJPNT changes the point in place, so the preparation step below restores the degrees;
          // otherwise a repeated run would project coordinates already projected.
          for (Point& point : projected) {
            if (PRJPNT(point) != TransformStatus::ok) throw std::runtime_error("a point failed");
          }
        },
        [&] { projected = grid; });
  };
  const auto bare_loop = [&] {
    return measure_here(
        [&] {
          for (Point& point : computed) {
            point = formula(point);
          }
        },
        [&] { computed = grid; });
  };
  // Both are measured in turn, and the quickest of each counts, so that other work on the machine
  // weighs on neither alone.
  constexpr int rounds = 3;
  const auto quicker = [](const Cost& p, const Cost& q) { return p.seconds <= q.seconds ? p : q; };
  Cost cost = through_library();
  Cost bare = bare_loop();
  for (int round = 1; round < rounds; ++round) {
    cost = quicker(cost, through_library());
    bare = quicker(bare, bare_loop());
  }
  const auto agree = [](Point p, Point q) { return std::hypot(p.x - q.x, p.y - q.y) < 0.001; };
  // Compares the points of the last runs pair by pair, within a millimetre as the formulas work in
  // metres. A NaN fails the test too.
  if (!std::ranges::equal(projected, computed, agree)) throw std::runtime_error("results differ");
  report.add({.job = "PRJPNT to " + name,
              .cost = cost,
              .yardstick = "bare formula",
              .yardstick_cost = bare,
              .most_ratio = 1.5});
}

const Benchmark registered("projections", [](Report& report) {
  PRJREG();
  load(Side::input, "PROJECTION GEOGRAPHIC\nUNITS DD\nDATUM NAD27\nPARAMETERS\n");
  // Zone 16 has its central meridian at 16 * 6 - 183 = -87.
  compare(report, "UTM", "PROJECTION UTM\nZONE 16\nDATUM NAD27\nPARAMETERS\n",
          bare_transverse_mercator(-87, 0, 0.9996, 500'000));
  compare(report, "Albers",
          "PROJECTION ALBERS\nDATUM NAD27\nPARAMETERS\n29.5\n45.5\n-96.0\n23.0\n0\n0\n",
          bare_albers(29.5, 45.5, -96, 23));
  // The meridian is 85 degrees 50 minutes west, and the easting is 500,000 US survey feet in
  // metres.
  compare(report, "state plane", "PROJECTION STATEPLANE\nFIPSZONE 101\nPARAMETERS\n",
          bare_transverse_mercator(-85 - 50.0 / 60, 30.5, 0.99996, 152400.3048006096));
});

}  // namespace
}  // namespace zor::bench
