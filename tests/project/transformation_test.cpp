/*
 * Drives the projection and datum routines from outside: text definitions set up an input and an
 * output side, points are sent across, and the results are compared with tabulated places, refusal
 * statuses and messages. The two sides and the current direction outlive a single call, so a test
 * loads both sides first, and whatever turns the direction round has to turn it back before the
 * next forward point. PRJPNT overwrites the point it is handed, which is why the helpers work on
 * copies. Messages pile up in messages_ until cleared. The datum grid tests add files on disk and
 * global grid objects that must be closed again.
 */
#include <bit>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "project/definition/spheroids.h"
#include "project/definitions.h"
#include "project/projections/spheroid_setup.h"
#include "project/transform/datum_grids.h"
#include "project/transform/projecting.h"
#include "support/bytes.h"

namespace zor::project {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Code = ProjectionCode;
using enum TransformStatus;

// It ends in PARAMETERS with no values after it, so a spheroid or datum item has to go in front:
// "DATUM NAD27/" + degrees is a complete definition.
constexpr std::string_view degrees = "PROJECTION GEOGRAPHIC/UNITS DD/PARAMETERS";

// Each coordinate is compared by itself against an absolute tolerance in the units of the point. A
// NaN coordinate never matches, because a comparison with NaN is false.
MATCHER_P2(IsNear, expected, tolerance, "") {
  *result_listener << fmt::format("({:.9f}, {:.9f})", arg.x, arg.y);
  return std::abs(arg.x - expected.x) <= tolerance && std::abs(arg.y - expected.y) <= tolerance;
}

class Projecting : public ProjectionTest {
 protected:
  void load_sides(std::string_view input, std::string_view output) {
    load(Side::input, input);
    load(Side::output, output);
  }

  // Takes the point by value and returns the copy that PRJPNT changed. A refusal is recorded as a
  // failure with the messages so far, but does not stop the test, so the caller then gets the
  // point as PRJPNT left it.
  Point projected(Point point) {
    EXPECT_EQ(PRJPNT(point), ok) << messages_.text();
    return point;
  }

  // Runs the opposite way, from the output side to the input side.
  Point brought_back(Point place) {
    PRJDIR(Side::output);
    place = projected(place);
    // The direction stays set between calls. Without this line the next projected() would still
    // run from output to input.
    PRJDIR(Side::input);
    return place;
  }

  // For points that are expected to fail: nothing is asserted here and the converted copy is
  // dropped.
  static TransformStatus status_at(Point point) { return PRJPNT(point); }
};

TEST_F(Projecting, AgreesWithValuesWorkedOutElsewhere) {
  struct Case {
    std::string earth;  ///< The lines that both sides share.
    std::string map;
    Point point;
    Point place;
    // Counted in the units of the map, so in feet for the two rows with UNITS FEET, while way_back
    // is in degrees. The default way back of 1e-6 degrees is about 0.1 m on the ground.
    double tolerance = 0.01;
    double way_back = 1e-6;
  };
  const std::string sphere = "SPHEROID SPHERE/";
  // Scales table values that are given for a sphere of radius 1. In the MILLER row, for example, x
  // is the longitude of -75 degrees in radians, -1.3089969, times r.
  const double r = 6370997;
  // clang-format off
  const Case cases[] = {
      {"", "ALBERS/PARAMETERS/29 30 0/45.5/-96 0 0/23 0 0/0/0", {-75, 35}, {1885472.73, 1535925.00}},
      {"", "LAMBERT/PARAMETERS/33.0/45.0/-96 0 0/23 0 0/0/0", {-75, 35}, {1894410.90, 1564649.48}},
      {"SPHEROID CLARKE1866/", "UTM/ZONE 18/PARAMETERS", {-73.5, 40.5}, {627106.47, 4484124.43}},
      {"SPHEROID WGS84/", "UTM/ZONE 18/PARAMETERS", {-73.5, 40.5}, {627103.09, 4484335.40}},
      {"", "UTM/PARAMETERS/-74.0/-1.0", {-73.5, -40.5}, {627106.47, 1e7 - 4484124.43}},
      {"DATUM NAD27/", "STATEPLANE/ZONE 3101/UNITS FEET/PARAMETERS", {-85.5, 32.5}, {602772.39, 727652.67}},
      {"DATUM NAD27/", "STATEPLANE/FIPSZONE 101/UNITS FEET/PARAMETERS", {-85.5, 32.5}, {602772.39, 727652.67}},
      {"DATUM NAD83/", "STATEPLANE/ZONE 3100/PARAMETERS", {-85.5, 32.5}, {231324.41, 221796.39}},
      {"DATUM NAD83/", "STATEPLANE/FIPSZONE 2500/PARAMETERS", {-109.5, 44.25}, {600000, 0}},
      {"SPHEROID INT1909/", "NEWZEALAND_GRID/PARAMETERS", {172.739194, -34.444066}, {2487100.66, 6751049.75}},
      {"SPHEROID AIRY/", "GREATBRITAIN_GRID/PARAMETERS", {1.717921583, 52.657570306}, {651409.90, 313177.26}},
      {"", "RSO/PARAMETERS/2", {101.7, 3.15}, {411564.32, 348576.12}},
      {"", "SPACE_OBLIQUE_MERCATOR/PARAMETERS/1/15", {-73, 40}, {15607642.42, 760968.13}, 1},
      {"", "OBLIQUE_MERCATOR/PARAMETERS/2/0.9996/-125.0/45.0/39/0/0", {-125, 45}, {3648481.53, 4505499.47}},
      // The numerical examples of Snyder's manual, to the digits that he gives.
      {"", "MERCATOR/PARAMETERS/-180.0/0.0/0/0", {-75, 35}, {11688673.7, 4139145.6}, 0.1},
      {"", "POLYCONIC/PARAMETERS/-96.0/30.0/0/0", {-75, 40}, {1776774.5, 1319657.8}, 0.1},
      {"", "EQUIDISTANT/PARAMETERS/2/29.5/45.5/-96.0/23.0/0/0", {-75, 35}, {1885051.9, 1540507.6}, 0.1},
      {"", "BONNE/PARAMETERS/-75.0/40.0/0/0", {-85, 30}, {-962915.1, -1056065.0}, 0.1},
      {"", "CASSINI/PARAMETERS/-75.0/40.0/0/0", {-73, 43}, {163071.1, 335127.6}, 0.1},
      {"", "STEREOGRAPHIC/PARAMETERS/2/-100.0/40.0/EQUATORIAL/0.9999", {-90, 30}, {971630.8, -1063049.3}, 0.1},
      {"SPHEROID INT1909/", "POLAR/PARAMETERS/-100.0/-71.0/0/0", {150, -75}, {-1540033.6, -560526.4}, 0.1},
      {"", "HOTINE/PARAMETERS/1/0.9996/40.0/-122.3/47.5/-80.2/25.7/4000000/500000", {-74, 40.8}, {963436.1, 4369142.8}, 0.1},
      {sphere, "MILLER/PARAMETERS/0/0.0/0/0", {-75, 50}, {-1.3089969 * r, 0.9536371 * r}, 1},
      {sphere, "GRINTEN/PARAMETERS/0/-85.0/10/20", {-160, -50}, {-1.1954154 * r + 10, -0.9960733 * r + 20}, 1},
      {sphere, "MOLLWEIDE/PARAMETERS/-90.0", {-75, -50}, {0.1788845 * r, -0.9208758 * r}, 50, 1e-3},
      {sphere, "AZIMUTHAL/PARAMETERS/0/-100.0/40.0/0/0", {100, -20}, {-5.8311398 / 3 * r, 5.5444634 / 3 * r}, 1},
      // From a plain evaluation of the formulas, apart from this library.
      {sphere, "BIPOLAR/PARAMETERS", {-75, 35}, {-183804.44, 1915461.80}, 0.01, 2e-4},
      {sphere, "BIPOLAR/PARAMETERS", {-60, -10}, {1441524.99, -2899008.64}, 0.01, 2e-4},
      {sphere, "TWO_POINT_EQUIDISTANT/PARAMETERS/-118.0/34.0/-74.0/41.0", {-90, 25}, {373373.10, -1686068.73}},
      {sphere, "CYLINDRICAL/PARAMETERS/2/-118.0/34.0/-74.0/41.0/0.98", {-90, 25}, {8646365.54, -1726520.60}},
      {"", "CYLINDRICAL/SPHEROID SPHERE=VOLUME/PARAMETERS/2/-118.0/34.0/-74.0/41.0/1", {-90, 25}, {11197844.47, 1687938.32}},
      {sphere, "CHAMBERLIN/PARAMETERS/-150.0/55.0/-92.5/10.0/-35.0/55.0", {-75, 35}, {1353388.21, -191838.96}, 0.01, 3e-4},
      {sphere, "TIMES/PARAMETERS/0/0.0/0/0", {100, 37.5}, {7988613.31, 3691895.08}},
      {sphere, "ROBINSON/PARAMETERS/0.0/0/0", {100, 37.5}, {10222978.75, 4652754.92}},
      {sphere, "ECKERT4/PARAMETERS/0.0", {100, 37.5}, {8588871.08, 4722054.17}, 0.01, 5e-3},
      {"", "ALASKA_E/PARAMETERS", {-140, 60}, {552116.12, 264252.42}},
      {"", "ALASKA_GRID/PARAMETERS", {-140, 60}, {665040.80, -383489.80}},
      {"", "OLD___HOTINE/SPHEROID SPHERE=VOLUME/PARAMETERS/2/1/135.0/-25.0/0.7/0/0", {140, -30}, {2765350.63, 2089151.45}},
      {sphere, "OLD___SIMPLE_CONIC/PARAMETERS/2/135.0/-18.0/-36.0", {140, -30}, {475992.64, -1343729.96}},
  };
  // clang-format on
  for (const Case& given : cases) {
    SCOPED_TRACE(given.map);
    // The earth item goes in front of both definitions so that both sides stand on the same figure
    // of the earth. A few rows name a spheroid inside the map text instead, which then applies to
    // the output side alone.
    load_sides(given.earth + std::string(degrees), given.earth + "PROJECTION " + given.map);
    const Point place = projected(given.point);
    EXPECT_THAT(place, IsNear(given.place, given.tolerance));
    // Starts from the computed place, not the tabulated one, so the rounding of the table does not
    // add to the error of the round trip.
    EXPECT_THAT(brought_back(place), IsNear(given.point, given.way_back));
  }
  EXPECT_THAT(messages_.texts(MessageKind::nonftl), IsEmpty());
}

// From geographic degrees onto these maps a point takes a course compiled with the formula; it must
// give the formula's own bits, as the projection's interface gives them, and fail as it would.
TEST_F(Projecting, TakesThePointsOfTheCommonestMapsToTheFormulasOwnBits) {
  const std::string_view maps[] = {"UTM/ZONE 16/PARAMETERS",
                                   "ALBERS/PARAMETERS/29 30 0/45.5/-96 0 0/23 0 0/0/0",
                                   "LAMBERT/PARAMETERS/33.0/45.0/-96 0 0/23 0 0/0/0"};
  // Taken from the library's own conversion because the results are compared bit by bit: a factor
  // that differed in its last bit could change the last bits of x and y.
  const double to_radians =
      UnitConversion::between({UnitCode::degrees}, {UnitCode::radians})->factor();
  for (const std::string_view map : maps) {
    SCOPED_TRACE(map);
    const std::string definition = "PROJECTION " + std::string(map);
    Definition d = parsed(definition);
    // The parameters go through SPHDZ0 before make_projection receives them, so these two calls
    // cannot change places. The UTM map hands on its own zone, 16, and the other two pass 62.
    SPHDZ0(d.spheroid, d.parameters);
    const auto formula = make_projection({d.projection, d.projection == Code::utm ? d.zone : 62,
                                          d.parameters, UnitCode::meters, d.spheroid, d.datum});
    // This must be an ASSERT, since the loops below dereference the formula.
    ASSERT_TRUE(formula) << messages_.text();
    load_sides(degrees, definition);
    // Gives 12 longitudes, up to about -70.3, and 13 latitudes, up to about 57.2, so 156 points
    // for each map.
    for (double longitude = -100; longitude <= -70; longitude += 2.7) {
      for (double latitude = 20; latitude <= 60; latitude += 3.1) {
        Point point{longitude, latitude};
        ASSERT_EQ(PRJPNT(point), ok);
        const Point place = *(*formula)->forward({longitude * to_radians, latitude * to_radians});
        // Comparing the bits is stricter than comparing the doubles, for which 0.0 and -0.0 are
        // equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(point.x), std::bit_cast<std::uint64_t>(place.x));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(point.y), std::bit_cast<std::uint64_t>(place.y));
      }
    }
    // One latitude past the pole and one longitude that is not a number. The refused x must stay
    // as it was, and only its bits can show that for the NaN, which does not equal itself.
    for (const Point beyond : {Point{-90, 91}, Point{std::nan(""), 40}}) {
      Point point = beyond;
      EXPECT_EQ(PRJPNT(point), unrepresentable);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(point.x), std::bit_cast<std::uint64_t>(beyond.x));
    }
  }
}

TEST_F(Projecting, HonoursUnitsShiftsFlipAndQuadrant) {
  const Point utm{627106.47, 4484124.43};
  load_sides("PROJECTION GEOGRAPHIC/UNITS DMS/PARAMETERS", "PROJECTION UTM/ZONE 18/PARAMETERS");
  // Packed angles hold degrees * 10000 + minutes * 100 + seconds, so -733000 is 73 degrees 30
  // minutes west. In -736100 the minutes would be 61, which makes the field illegal.
  EXPECT_THAT(projected({-733000, 403000}), IsNear(utm, 0.01));
  EXPECT_EQ(status_at({-736100, 403000}), illegal_packed_field);

  load_sides(degrees, "PROJECTION GEOGRAPHIC/UNITS DM/PARAMETERS");
  EXPECT_THAT(projected({179, -0.5}), IsNear(Point{179 * 60, -30}, 1e-9));

  load(Side::output,
       "PROJECTION UTM/ZONE 18/UNITS 0.001/FLIP YES/XSHIFT 10/YSHIFT 20/QUADRANT SE/PARAMETERS");
  const Point place = projected({-73.5, 40.5});
  // The expected value fixes the order of the steps: scale, swap the axes, add the shifts, then
  // apply the quadrant. The northing becomes 4484.12443 + 10 in x, and the easting 627.10647 + 20,
  // negated, in y. The shift in x is therefore added to the former northing.
  EXPECT_THAT(place, IsNear(Point{utm.y / 1000 + 10, -(utm.x / 1000 + 20)}, 1e-5));
  EXPECT_THAT(brought_back(place), IsNear(Point{-73.5, 40.5}, 1e-8));
}

TEST_F(Projecting, CarriesGeocentricTriplesPastThePlaneTransformation) {
  load_sides(degrees, "PROJECTION GEOCENTRIC/UNITS 0.001/XSHIFT 5/FLIP YES/PARAMETERS");
  std::array<Point, 2> line{{{0, 0}, {90, 45}}};
  ASSERT_EQ(PRJARC(line).status, ok);
  // At longitude and latitude 0 the geocentric x is the semi-major axis, 6378206.4 m, times 0.001.
  // Neither the shift of 5 nor the flip may leave a trace in it.
  EXPECT_FLOAT_EQ(static_cast<float>(unpack_geocentric(line[0]).x), 6378.2064F);
  EXPECT_THAT(brought_back(line[1]), IsNear(Point{90, 45}, 1e-5));
}

TEST_F(Projecting, UsesThePublishedAxesOfTheLaterEverestSpheroids) {
  load_sides(degrees, "PROJECTION MERCATOR/SPHEROID EVEREST_SS/PARAMETERS/0.0/0.0/0/0");
  // On the equator the Mercator x is the semi-major axis times the longitude in radians, so a
  // longitude of 90 degrees shows the axis directly.
  EXPECT_NEAR(projected({90, 0}).x, 6377298.556 * half_pi, 0.001);
}

// WGS 84 is defined by its flattening, which gives 6356752.314245 m; the rounded 6356753.39 that
// some tables print moves a northing of 4500 km by more than a meter.
TEST_F(Projecting, TakesTheDefinedSemiMinorAxisOfWgs84) {
  EXPECT_EQ(projection_axes(Spheroid{-27}).semi_minor, 6356752.314245);
  load_sides("SPHEROID WGS84/" + std::string(degrees),
             "SPHEROID WGS84/PROJECTION UTM/ZONE 18/PARAMETERS");
  EXPECT_THAT(projected({-73.5, 40.5}), IsNear(Point{627103.09, 4484335.40}, 0.01));
}

// Each side of zone 0 finds its zone from its own parameters at every course, and keeps 0: a
// course set anew must not take two such sides for one system that differs only in units.
TEST_F(Projecting, FindsTheZoneOfAUtmSideAnewAndKeepsItsZone0) {
  load_sides("PROJECTION UTM/SPHEROID CLARKE1866/PARAMETERS/-75 0 0/40.0",
             "PROJECTION UTM/SPHEROID GRS80/PARAMETERS/-75 0 0/40.0");
  const Point place = projected({500000, 4400000});
  // The same easting and northing on two spheroids. If the sides were taken for one system, the
  // northing would come back unchanged and this difference would be 0.
  EXPECT_NEAR(place.y - 4400000, 209.5, 0.1);
  EXPECT_EQ(VALPRJ(Side::input, SideItem::zone), 0);
  EXPECT_EQ(VALPRJ(Side::output, SideItem::zone), 0);
  // Turning the direction there and back sets the course anew, after which the same point must
  // give the same place.
  PRJDIR(Side::output);
  PRJDIR(Side::input);
  EXPECT_THAT(projected({500000, 4400000}), IsNear(place, 1e-9));
}

TEST_F(Projecting, KeepsTheSouthPoleOfAPolarMapInTheSouth) {
  load_sides("PROJECTION UPS/PARAMETERS/SOUTHPOLE", "PROJECTION MILLER/PARAMETERS/0/0.0/0/0");
  // On a UPS map 2,000,000 m on both axes is the pole itself. Miller draws the south pole near y =
  // -14.7e6, so a pole taken for the north one would show up as a positive y.
  EXPECT_LT(projected({2e6, 2e6}).y, -1.4e7);
}

TEST_F(Projecting, GivesEachSideItsOwnConstants) {
  load_sides("PROJECTION GALL_STEREOGRAPHIC/PARAMETERS/10.0",
             "PROJECTION GALL_STEREOGRAPHIC/PARAMETERS/0.0");
  // The origin of the input map lies on longitude 10, which the output map, centred on 0, puts at
  // x = radius / sqrt(2) * 10 degrees in radians, about 786266 m. If one side used the other's
  // central meridian, x would come out as 0. The point is sent twice because the first call could
  // leave constants behind for the second.
  const Point shifted{6370997 / std::numbers::sqrt2 * PRJD2R(10), 0};
  EXPECT_THAT(projected({0, 0}), IsNear(shifted, 1e-3));
  EXPECT_THAT(projected({0, 0}), IsNear(shifted, 1e-3));

  // The seam that the input side leaves behind must not take the point once around the earth.
  load_sides("PROJECTION MERCATOR/PARAMETERS/-96.0/0.0/0/0", "PROJECTION RSO/PARAMETERS/2");
  // The Mercator side is centred on -96, so its seam is at longitude 84. The point near 101.7 lies
  // beyond it, at 197.7 degrees east of the centre, and is reached as 162.3 degrees west.
  const Point in_malaysia = brought_back({411564.32, 348576.12});
  EXPECT_THAT(projected(in_malaysia), IsNear(Point{411564.32, 348576.12}, 0.01));
}

TEST_F(Projecting, DrawsAnObliqueLineAcrossThe180thMeridianThroughBothPoints) {
  for (const std::string name :
       {"HOTINE/", "OLD___HOTINE/SPHEROID SPHERE=VOLUME/", "OBLIQUE_MERCATOR/"}) {
    SCOPED_TRACE(name);
    load_sides(degrees, "PROJECTION " + name + "PARAMETERS/1/1/40.0/170.0/30.0/-170.0/50.0/0/0");
    const Point first = projected({170, 30});
    const Point second = projected({-170, 50});
    // The cross product divided by the length of the first vector is the distance of the second
    // point from the straight line through the map's origin and the first point. It is near 0 only
    // if the line takes the short way of 20 degrees over the 180th meridian.
    EXPECT_NEAR((first.x * second.y - first.y * second.x) / std::hypot(first.x, first.y), 0, 0.01);

    ReferenceSystem side = reference_system(Side::output);
    side.parameters[0] = 6378206.4;
    const auto map = make_projection({side.code, side.zone, side.parameters});
    // The pole must fall beside a point 1e-6 radians away from it, which is some 6 m on the
    // ground, so the formula may not jump there.
    EXPECT_THAT(*(*map)->forward({1, half_pi}), IsNear(*(*map)->forward({1, half_pi - 1e-6}), 20));
  }
}

TEST_F(Projecting, BringsBackPointsBesideTheBaseLineAndAtThePoles) {
  load_sides(degrees, "PROJECTION TWO_POINT_EQUIDISTANT/PARAMETERS/-120.0/0.0/-70.0/0.0");
  // The base line runs along the equator from -120 to -70. The points lie just beside it, on it,
  // at both of its ends and past its eastern end.
  for (const Point point : {Point{-100, 0.1}, {-100, 0}, {-120, 0}, {-70, 0}, {-50, -0.2}}) {
    EXPECT_THAT(brought_back(projected(point)), IsNear(point, 1e-5));
  }
  load(Side::output, "PROJECTION CHAMBERLIN/PARAMETERS/-120.0/0.0/-70.0/0.0/-95.0/40.0");
  // The first point lies on the extension of a base line, where the triangle is flat. Its
  // neighbour 1e-4 degrees to the north is about 11 m away, so the two places must stay close
  // together.
  EXPECT_THAT(projected({-50, 0}), IsNear(projected({-50, 1e-4}), 50));
  EXPECT_THAT(brought_back(projected({-90, 20})), IsNear(Point{-90, 20}, 3e-4));
  EXPECT_THAT(messages_.text(), HasSubstr("Discrepancies between map and points on sphere"));

  const auto robinson = make_projection({.code = Code::robinson, .spheroid = Spheroid::sphere});
  // At a longitude of one radian, x divided by the radius is the relative width of the pole line,
  // 0.5246.
  EXPECT_THAT(*(*robinson)->forward({1, half_pi}),
              IsNear(Point{0.5246 * 6370997, half_pi * 6370997}, 1e-6));
}

TEST_F(Projecting, RefusesPointsThatHaveNoPlace) {
  struct Case {
    std::string map;
    // The side that the point is given on. Side::output tests the way from the map back to
    // degrees.
    Side from;
    Point point;
    int status;
  };
  const Case cases[] = {
      {"ORTHOGRAPHIC/PARAMETERS/0/0.0/0.0/0/0", Side::input, {120, 0}, -1},
      {"MILLER/PARAMETERS/0/0.0/0/0", Side::input, {0, 91}, -1},
      {"OLD___SIMPLE_CONIC/PARAMETERS/1/0.0/40.0", Side::input, {0, -10}, 11},
      {"BIPOLAR/PARAMETERS", Side::input, {100, -20}, 11},
      {"PERSPECTIVE/PARAMETERS/0/1000000/0.0/0.0/0/0", Side::output, {5e6, 0}, 1502},
      {"SINUSOIDAL/PARAMETERS/0/0.0/0/0", Side::output, {0, 2e7}, 1601},
      {"EQUIRECTANGULAR/PARAMETERS/0/0.0/0.0/0/0", Side::output, {0, 2e7}, 1701},
      {"OLD___GRINTEN/PARAMETERS/0/0.0/0/0", Side::output, {2e7, 2e7}, 1901},
      {"MOLLWEIDE/PARAMETERS/0.0", Side::output, {0, 1e7}, 11},
      {"OLD___HAMMER-AITOFF/PARAMETERS/0.0", Side::output, {0, 2e7}, 11},
      {"TWO_POINT_EQUIDISTANT/PARAMETERS/0.0/0.0/10.0/0.0", Side::output, {0, 3e7}, 11},
  };
  for (const Case& given : cases) {
    load_sides(degrees, "PROJECTION " + given.map);
    PRJDIR(given.from);
    Point point = given.point;
    EXPECT_EQ(static_cast<int>(PRJPNT(point)), given.status) << given.map;
    // A refused point keeps its coordinates, so a caller can still tell which one failed.
    EXPECT_EQ(point, given.point);
  }
  EXPECT_THAT(messages_.texts(), IsEmpty());
}

TEST_F(Projecting, RefusesAnImproperSideAtEveryPoint) {
  const std::tuple<std::string, int, std::string_view> cases[] = {
      {"STATEPLANE/FIPSZONE 2500/DATUM NAD27/PARAMETERS", 201, "Zone 2500 was not found."},
      {"STATEPLANE/ZONE 3101/DATUM NAD83 CNT/PARAMETERS", 201, "Output Datum not set"},
      {"STATEPLANE/PARAMETERS", 6, "Illegal output zone"},
      {"UTM/ZONE 61/PARAMETERS", 101, "61 is an illegal zone number."},
      {"ALBERS/PARAMETERS/30.0/-30.0/0.0/0.0/0/0", 301, "on oppositesides of the equator"},
      {"POLYCONIC/PARAMETERS/400 0 0/0.0/0/0", 10, "Illegal packed DMS field: 4000000.000."},
      {"TWO_POINT_EQUIDISTANT/PARAMETERS/10.0/0.0/10.0/5.0", 12, "A must be west of basepoint B"},
      {"OLD___HOTINE/PARAMETERS/2/1/0.0/0.0/1/0/0", 12, "Central point P0 at the equator."},
      {"CYLINDRICAL/SPHEROID WGS84/PARAMETERS/3/0.0/9.0/1/1", 12, "cannot be used withthis"},
  };
  for (const auto& [map, status, message] : cases) {
    load_sides(degrees, "PROJECTION " + map);
    // The second attempt shows that the refusal lasts: an improper side must give the same status
    // and write its message again, not just at the first point. The messages are cleared before
    // each attempt so that an old one cannot satisfy the check.
    for (int attempt = 0; attempt < 2; ++attempt) {
      messages_.clear();
      EXPECT_EQ(static_cast<int>(status_at({10, 10})), status) << map;
      // The fragments are matched character by character, so they have to follow the library's
      // wording exactly. In the POLYCONIC row, 400 0 0 is packed as 400 * 10000, hence
      // 4000000.000.
      EXPECT_THAT(messages_.text(), HasSubstr(message));
    }
  }
}

// Onto geographic coordinates a longitude beyond the seam is held at its west edge unless the
// source's x says east.
TEST_F(Projecting, HoldsALongitudeAtTheSeamOfAGeographicTarget) {
  ReferenceSystem mercator{.code = Code::mercator, .unit = {UnitCode::meters}};
  // The packed form of 180 0 0, which puts x = 0 on the 180th meridian, so the tiny x values of
  // the loop all fall at the seam.
  mercator.parameters[4] = 1800000;
  const ReferenceSystem radians{.zone = 62};
  for (const double x : {0.0, 5e-6, -5e-6, 1e-5, 2e-5, -2e-5}) {
    // The result is held 1e-5 radians inside the edge. An x of exactly 1e-5 still goes to the west
    // edge; of the values listed, 2e-5 alone goes to the east.
    const double expected = x > 1e-5 ? pi - 1e-5 : -pi + 1e-5;
    EXPECT_DOUBLE_EQ(GTRNZ0({x, 1000}, mercator, radians)->x, expected) << x;
    EXPECT_TRUE(crschk.current) << x;
  }
}

TEST_F(Projecting, ChecksCodesAndUnitsInTheDriver) {
  const ReferenceSystem radians;
  const auto status_to = [&](Code code, UnitCode unit) {
    return static_cast<int>(GTRNZ0({0.1, 0.2}, radians, {code, 62, {}, {unit}}).error());
  };
  EXPECT_EQ(status_to(Code::miller, UnitCode::feet), 0);
  EXPECT_EQ(status_to(Code{57}, UnitCode::meters), 2);
  EXPECT_EQ(status_to(Code::miller, UnitCode{8}), 4);
  EXPECT_EQ(status_to(Code::geographic, UnitCode{6}), 11);
  // Degrees are an angle and a plane map is measured in lengths. UNTCNV gives the same status, 12,
  // for an angle converted to meters.
  EXPECT_EQ(status_to(Code::miller, UnitCode::degrees), 12);
  EXPECT_EQ(status_to(Code::unknown, UnitCode::meters), -1);
  EXPECT_EQ(status_to(Code::reserved, UnitCode::radians), -1);
}

TEST_F(Projecting, ConvertsAPackedAngleBeforeItsUnitsAndWritesNoAngleThatIsNotFinite) {
  // A packed field is refused before the units are looked at, as the value is unpacked first.
  const struct {
    double value;
    UnitCode from;
    UnitCode to;
    int status;
    double result;
    std::string_view message;
  } conversions[] = {
      {1206100, UnitCode::packed_dms, UnitCode::meters, 10, 0,
       "Illegal packed DMS field: 1206100.000."},
      {1206000, UnitCode::packed_dms, UnitCode::degrees, 0, 121, ""},
      {1206000, UnitCode::packed_dms, UnitCode::meters, 12, 0, "Inconsistant unit codes."},
      {1296000, UnitCode::arc_seconds, UnitCode::packed_dms, 0, 3600000, ""},
  };
  // 1206100 has 61 minutes and is refused, while 1206000 with 60 minutes is accepted and becomes
  // 121 degrees. 1296000 arc seconds are 360 degrees, packed as 3600000.
  for (const auto& [value, from, to, status, result, message] : conversions) {
    messages_.clear();
    const auto converted = UNTCNV(value, {from}, {to});
    EXPECT_EQ(converted ? 0 : static_cast<int>(converted.error()), status) << value;
    EXPECT_EQ(converted.value_or(0), result) << value;
    EXPECT_THAT(messages_.text(), HasSubstr(message)) << value;
  }
  // Sixteen characters, or a refusal that names the angle.
  const struct {
    double angle;
    UnitCode unit;
    int status;
    std::string_view text;
  } angles[] = {
      {-1203015.5, UnitCode::packed_dms, 0, " -120 30 15.5000"},
      {std::nan(""), UnitCode::degrees, 14, "Angle value of nan is not a finite number."},
      {-HUGE_VAL, UnitCode::radians, 14, "Angle value of -inf is not a finite number."},
      {1e306, UnitCode::degrees, 14, "Angle value of 1e+306 is not a finite number."},
      {std::nan(""), UnitCode::packed_dms, 10, "Illegal packed DMS field: nan."},
  };
  // 1e306 is itself finite, but expressed in seconds, times 3600, it would exceed the largest
  // double of about 1.8e308. The packed NaN gets status 10 and not 14, because unpacking refuses
  // it first.
  for (const auto& [angle, unit, status, text] : angles) {
    messages_.clear();
    const auto written = DMSTXT(angle, unit);
    EXPECT_EQ(written ? 0 : static_cast<int>(written.error()), status) << angle;
    EXPECT_THAT(written ? *written : messages_.text(), HasSubstr(text)) << angle;
    EXPECT_EQ(written.value_or(std::string(16, ' ')).size(), 16u) << angle;
  }
}

TEST_F(Projecting, BreaksLinesAtTheSeamAndAtGaps) {
  load_sides(degrees, "PROJECTION MERCATOR/PARAMETERS/-90.0/0.0/0/0");
  std::vector<Point> line{{70, 0}, {80, 0}, {100, 0}, {110, 0}, {110, 95}, {120, 0}, {80, 0}};
  ProjectedLine result = PRJARC(line);
  EXPECT_EQ(result.status, unrepresentable);
  // A part is a first index and a count. The seam of this map is at longitude 90, so the line
  // breaks between 80 and 100, and again at the failed latitude of 95. The last two points lie on
  // either side of the seam, and a single point makes no part.
  EXPECT_THAT(result.parts(), ElementsAre(LinePart{0, 2}, LinePart{2, 2}));
  EXPECT_LT(line[2].x, 0);
  EXPECT_EQ(line[4], (Point{110, 95}));

  line.clear();
  // Every third point fails, so the line would fall into 20 parts of two points each, more than
  // the 16 that are kept.
  for (int i = 0; i < 20; ++i) {
    line.insert(line.end(), {{1, 0}, {2, 0}, {3, 95}});
  }
  result = PRJARC(line);
  EXPECT_EQ(result.parts().size(), 16);
  // Index 48 is the first point of the seventeenth group. It must still hold degrees, since the
  // conversion stops at the limit.
  EXPECT_EQ(line[16 * 3], (Point{1, 0}));
  EXPECT_THAT(messages_.texts(), ElementsAre("ARC crossing the horizon > 16 times, truncating"));

  load(Side::output, "PROJECTION STATEPLANE/PARAMETERS");
  EXPECT_EQ(PRJARC(line).status, illegal_target_zone);
}

TEST_F(Projecting, LeavesFailedPointsOutOfABox) {
  load_sides(degrees, "PROJECTION EQUIRECTANGULAR/XSHIFT 1000000/PARAMETERS/0/0.0/0.0/0/0");
  // Used here as a length: one degree of arc on the sphere, about 111195 m.
  const double degree = PRJD2R(6370997);
  // The corners are (10, 60) and (20, 100). Those at latitude 100 fail, so the box is built from
  // the others and the status still reports the failure.
  Box box{10, 60, 20, 100};
  EXPECT_EQ(PRJBOX(box).status, unrepresentable);
  EXPECT_THAT((Point{box.xmin, box.ymin}), IsNear(Point{1e6 + 10 * degree, 60 * degree}, 1e-6));

  // The corners are given in reverse order. PRJSCL turns the page into degrees, sorts it so that
  // the maximum is (1, 1), and returns the map length of one degree.
  Box page{1e6 + degree, degree, 1e6, 0};
  EXPECT_FLOAT_EQ(PRJSCL(page), static_cast<float>(degree));
  EXPECT_THAT((Point{page.xmax, page.ymax}), IsNear(Point{1, 1}, 1e-9));
  PRJSET("OFF", Side::output);
  EXPECT_EQ(PRJSCL(page), 1);
}

TEST_F(Projecting, ShiftsBetweenUserDefinedDatums) {
  load_sides(
      "PROJECTION GEOGRAPHIC/UNITS DD/DATUM USER_DEFINED -8 160 176/"
      "PARAMETERS 6378206.4 6356583.8",
      "PROJECTION GEOGRAPHIC/UNITS DD/DATUM USER_DEFINED 0 0 0/"
      "PARAMETERS 6378137 6356752.314245");
  // The shifts in the DATUM items are differences between earth centres, so the point moves about
  // 36 m west and 1 m north even though its coordinates start out the same.
  const Point shifted = projected({-100, 40});
  EXPECT_THAT(shifted, IsNear(Point{-100.00041762, 40.00000948}, 1e-8));
  EXPECT_THAT(brought_back(shifted), IsNear(Point{-100, 40}, 1e-8));

  // The published difference in longitude is 0.554 seconds everywhere.
  load_sides("DATUM WGS72/" + std::string(degrees), "DATUM WGS84/" + std::string(degrees));
  EXPECT_NEAR(projected({30, 50}).x, 30 + 0.554 / 3600, 1e-10);
}

/// An installation of its own, with made-up grids.
class GridShifts : public Projecting {
 protected:
  // Must be set before the first point needs a grid, so that the files written by install() are
  // the ones opened.
  GridShifts() { ::setenv("ZORHOME", workspace_.path().c_str(), 1); }
  ~GridShifts() override {
    ::unsetenv("ZORHOME");
    // The grids are global objects. One left open would carry this test's nodes into the next
    // test.
    for (DatumGrid* grid : {&nadcon_grid, &hpgn_grid, &cnt_grid}) {
      grid->close();
    }
  }

  /// One area on -100..-98, 40..42, whose node (c, r) holds (c, 2 r) seconds.
  static void install(const std::string& family, std::int32_t columns = 3, int stored_rows = 3) {
    std::string area;
    ByteWriter definition(area, std::endian::big);
    definition.text("PLAINS", 16);
    definition.write(1);
    for (const float bound : {-100.F, 40.F, -98.F, 42.F}) {
      definition.write(bound);
    }
    definition.write(columns);
    // The header always promises three rows, whatever stored_rows says, so a smaller stored_rows
    // gives a data file that ends too early.
    definition.write(3);
    std::string nodes;
    ByteWriter data(nodes, std::endian::big);
    for (int row = 0; row < stored_rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        data.write(static_cast<float>(column));
        data.write(static_cast<float>(2 * row));
      }
    }
    test::write_file("share/zor/data/" + family + ".def", area);
    test::write_file("share/zor/data/" + family + ".dat", nodes);
  }

  void load_datums(const std::string& from, const std::string& to) {
    load_sides("DATUM " + from + "/" + std::string(degrees),
               "DATUM " + to + "/" + std::string(degrees));
  }
};

TEST_F(GridShifts, InterpolateInsideAnAreaOnly) {
  for (const std::string family : {"nadcon", "hpgn", "cnt"}) {
    install(family);
  }
  load_datums("NAD27", "NAD83");
  const Point shifted = projected({-99.5, 40.25});
  // The point is half a column and a quarter of a row into the area, which gives 0.5 and 2 * 0.25
  // = 0.5 seconds, or 0.00013889 degrees each. The longitude shift is subtracted, as it counts
  // westward.
  EXPECT_THAT(shifted, IsNear(Point{-99.50013889, 40.25013889}, 1e-8));
  EXPECT_THAT(brought_back(shifted), IsNear(Point{-99.5, 40.25}, 1e-9));
  // A point on the western edge itself is outside for this grid. The CNT grid below does shift the
  // same point.
  EXPECT_THAT(projected({-100, 41}), IsNear(Point{-100, 41}, 1e-12));
  EXPECT_THAT(projected({-98 - 1e-9, 42 - 1e-9}),
              IsNear(Point{-98 - 2.0 / 3600, 42 + 4.0 / 3600}, 1e-8));

  load_datums("NAD27", "HPGN");
  // NAD27 to HPGN passes through two grids, and each adds 1 second of longitude and 2 of latitude
  // at the middle node.
  EXPECT_THAT(projected({-99, 41}), IsNear(Point{-99 - 2.0 / 3600, 41 + 4.0 / 3600}, 1e-6));
  load_datums("NAD27 CNT", "NAD83 CNT");
  EXPECT_THAT(projected({-100, 41}), IsNear(Point{-100, 41 + 2.0 / 3600}, 1e-8));
  EXPECT_THAT(messages_.texts(), IsEmpty());
}

TEST_F(GridShifts, ThatCannotBeReadSaySoOnceAndLetPointsPass) {
  load_datums("NAD27", "NAD83");
  const auto expect_unshifted = [&](const std::string& message) {
    messages_.clear();
    nadcon_grid.close();
    // The order of the points matters. With two stored rows, 41.5 needs the missing third row and
    // fails, whereas 40.5 lies between rows that are present. It must stay unshifted all the same,
    // without a second message, until close() lets the grid be opened afresh.
    EXPECT_THAT(projected({-99.5, 41.5}), IsNear(Point{-99.5, 41.5}, 1e-12));
    EXPECT_THAT(projected({-99.5, 40.5}), IsNear(Point{-99.5, 40.5}, 1e-12));
    EXPECT_THAT(messages_.texts(), ElementsAre(message));
  };
  expect_unshifted("DTUOPN: DEF-file open error (nadcon).");
  // A single column leaves no cell to interpolate in, so the definition is refused although all of
  // its fields are there.
  install("nadcon", 1);
  expect_unshifted("DTUDEF: DEF-file read error.");
  install("nadcon", 3, 2);
  expect_unshifted("DTURDD: DAT-file read error.");
}

}  // namespace
}  // namespace zor::project
