// What must hold for every projection, whatever its formulas.
#include <limits>
#include <set>

#include "platform/vkbase/terminal.h"
#include "project/definition/angles.h"
#include "project/definition/parameter_slots.h"
#include "project/definitions.h"
#include "project/files/parser.h"
#include "project/formulas/ellipsoid.h"
#include "project/projections/spheroid_setup.h"
#include "project/projections/state_plane.h"
#include "project/transform/projecting.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;

// Selects the check made by distortion(); with nothing, a case is tested only for its way there
// and back.
enum class Keeps { nothing, area, angles };
using enum Keeps;

struct Case {
  std::string_view definition;  ///< What follows PROJECTION.
  // West, south, east, north. It has to stay clear of the edges of the map, because the slopes are
  // taken from points slightly to either side of each grid point.
  Box region;                   ///< In degrees.
  Keeps keeps = nothing;
  // The default of 1e-8 degrees is about a millimeter on the ground.
  double tolerance = 1e-8;     ///< Of the way there and back, in degrees.
  double distortion = 1e-6;    ///< Of what it keeps.
  // When it is set, the first word of the definition is dropped and never parsed, so the UTM
  // written there is a mere filler.
  std::optional<Code> code{};  ///< Of a projection without a keyword, in place of the one named.
};

// Stops short of the poles and of the 180th meridian. Even with a central meridian of 5 degrees
// the farthest point is 174 degrees away, so no longitude comes back on the other side of the
// map's edge.
constexpr Box world{-169, -84, 169, 84};
constexpr Box states{-120, 22, -70, 52};
constexpr Box south{115, -45, 155, -10};

// clang-format off
const Case cases[] = {
    {"UTM/ZONE 18/PARAMETERS", {-77, -60, -73, 70}, angles},
    {"UTM/PARAMETERS/147.5/-30.0", {145, -60, 149, -1}, angles},
    {"STATEPLANE/FIPSZONE 5001/PARAMETERS", {-140, 54, -130, 60}, angles},
    {"STATEPLANE/FIPSZONE 5400/PARAMETERS", {144, 13, 145, 14}},
    {"ALBERS/PARAMETERS/29.5/45.5/-96.0/23.0/10/20", states, area},
    {"ALBERS/SPHEROID SPHERE/PARAMETERS/-30.0/-30.0/135.0/0.0/0/0", south, area},
    {"LAMBERT/PARAMETERS/33.0/45.0/-96.0/23.0/10/20", states, angles},
    {"LAMBERT/PARAMETERS/-18.0/-36.0/135.0/-90.0/0/0", south, angles},
    {"MERCATOR/PARAMETERS/5.0/20.0/10/20", world, angles},
    {"POLAR/PARAMETERS/-100.0/-71.0/10/20", {-170, -88, 170, -50}, angles},
    {"POLAR/PARAMETERS/30.0/90 0 0/0/0", {-140, 40, 170, 88}, angles},
    {"POLYCONIC/PARAMETERS/-96.0/30.0/10/20", states},
    {"OLD___EQUIDISTANT/PARAMETERS/2/29.5/45.5/-96.0/23.0/10/20", states},
    {"TRANSVERSE/PARAMETERS/0.9999/9.0/45.0/10/20", {7, 30, 11, 60}, angles},
    {"TRANSVERSE/SPHEROID SPHERE/PARAMETERS/1/9.0/45.0/0/0", {-60, -70, 70, 70}, angles},
    {"STEREOGRAPHIC/PARAMETERS/1/0/-100.0/40.0/10/20", states, angles},
    {"LAMBERT_AZIMUTHAL/PARAMETERS/0/-100.0/40.0/10/20", states, area},
    {"AZIMUTHAL/PARAMETERS/0/20.0/-90.0/10/20", world},
    {"GNOMONIC/PARAMETERS/0/-100.0/40.0/10/20", states},
    {"ORTHOGRAPHIC/PARAMETERS/0/-100.0/90.0/10/20", states},
    {"PERSPECTIVE/PARAMETERS/0/35786000/-100.0/40.0/10/20", states},
    {"SINUSOIDAL/PARAMETERS/0/5.0/10/20", world, area},
    {"EQUIRECTANGULAR/PARAMETERS/0/5.0/30.0/10/20", world},
    {"MILLER/PARAMETERS/0/5.0/10/20", world},
    {"OLD___GRINTEN/PARAMETERS/0/5.0/10/20", world},
    {"OLD___GRINTEN/PARAMETERS/0/0.0/0/0", {-179, 75, 179, 85}},
    {"UTM/PARAMETERS/1/1/40.0/-122.3/47.5/-80.2/25.7/10/20", states, angles, 1e-8, 1e-6, Code::hotine},
    {"UTM/PARAMETERS/2/1/40.0/135.0/-25.0/10/20", south, angles, 1e-8, 1e-6, Code::hotine},
    {"OLD___OBLIQUE/PARAMETERS/1/1/40.0/-122.3/47.5/-80.2/25.7/10/20", states, angles},
    {"OLD___OBLIQUE/SPHEROID WGS84/PARAMETERS/2/1/135.0/-25.0/0.7/10/20", south, angles},
    {"CHAMBERLIN/PARAMETERS/-150.0/55.0/-35.0/55.0/-92.5/10.0/0/0/0/0/0/0", {-140, 15, -55, 70}, nothing, 6e-4},
    {"BIPOLAR/PARAMETERS", {-100, -25, -50, 45}, nothing, 2e-4},
    {"BIPOLAR/PARAMETERS", {-120, -55, -100, -35}, angles, 2e-4},
    {"BIPOLAR/PARAMETERS", {-120, 40, -100, 60}, angles, 2e-4},
    {"TWO_POINT_EQUIDISTANT/PARAMETERS/-118.0/34.0/-74.0/41.0", states},
    {"ECKERT4/PARAMETERS/5.0", world, area, 5e-3, 1e-2},
    {"UTM/SPHEROID SPHERE/PARAMETERS", {-50, -50, 50, 50}, nothing, 1e-8, 0, Code::extended_gnomonic},
    {"MOLLWEIDE/PARAMETERS/5.0", world, area, 1e-3, 1e-2},
    {"ROBINSON/PARAMETERS/5.0/10/20", world},
    {"CYLINDRICAL/PARAMETERS/1/5.0/30.0", world, area},
    {"CYLINDRICAL/SPHEROID WGS84/PARAMETERS/1/5.0/30.0", world, area, 1e-7},
    {"CYLINDRICAL/PARAMETERS/2/-118.0/34.0/-74.0/41.0/0.98", states, area},
    {"CYLINDRICAL/PARAMETERS/3/-96.0/40.0/0/0.98", states, area},
    {"CYLINDRICAL/PARAMETERS/3/-96.0/40.0/-0.5/1", states, area},
    {"CYLINDRICAL/SPHEROID SPHERE=VOLUME/PARAMETERS/3/-96.0/40.0/0.5/1", states, area, 1e-7},
    {"ECKERT6/PARAMETERS/5.0", world, area, 1e-4, 1e-3},
    {"STEREOGRAPHIC/PARAMETERS/2/-100.0/40.0/EQUATORIAL/0.9999", states, angles},
    {"STEREOGRAPHIC/PARAMETERS/2/135.0/-90.0/SOUTHPOLE/-71.0", south, angles},
    {"CRASTER_PARABOLIC/PARAMETERS/5.0", world, area},
    {"OLD___HAMMER-AITOFF/PARAMETERS/5.0", world, area},
    {"GALL_STEREOGRAPHIC/PARAMETERS/5.0", world},
    {"OLD___SIMPLE_CONIC/PARAMETERS/2/135.0/-18.0/-36.0", south},
    {"FLAT_POLAR_QUARTIC/PARAMETERS/5.0", world, area, 1e-4, 1e-3},
    {"UPS/PARAMETERS/NORTHPOLE", {-170, 80, 170, 89}, angles},
    {"SPACE_OBLIQUE_MERCATOR/PARAMETERS/1/15", {-74, 38, -72, 42}, nothing, 1e-5},
    {"TIMES/PARAMETERS/0/5.0/10/20", world},
    {"BONNE/PARAMETERS/135.0/-25.0/10/20", south, area, 1e-7},
    {"BONNE/PARAMETERS/5.0/0.0/0/0", world, area, 1e-6},
    {"NEWZEALAND_GRID/SPHEROID INT1909/PARAMETERS", {167, -47, 178, -35}, angles},
    {"GREATBRITAIN_GRID/PARAMETERS", {-4, 50, 0, 58}, angles},
    {"ALASKA_GRID/PARAMETERS", {-168, 55, -135, 71}, angles, 2e-6},
    {"CASSINI/PARAMETERS/-75.0/40.0/10/20", {-76, 30, -74, 50}, nothing, 1e-7},
    {"CASSINI/SPHEROID SPHERE/PARAMETERS/-96.0/40.0/10/20", states},
    {"RSO/PARAMETERS/1", {110, 1, 119, 7}},
    {"RSO/PARAMETERS/2", {100, 1, 104, 7}},
    {"ALASKA_E/PARAMETERS", {-168, 55, -135, 71}},
    {"GEOCENTRIC/PARAMETERS 6378137 6356752", world, nothing, 1e-5},
    {"LOCAL/PARAMETERS 6378137 6356752/10.0/50.0", {9.95, 49.95, 10.05, 50.05}, nothing, 1e-7},
    {"GRINTEN/PARAMETERS/0/5.0/10/20", world},
    {"HAMMER-AITOFF/SPHEROID SPHERE/PARAMETERS/5.0", world, area},
    {"OBLIQUE_MERCATOR/PARAMETERS/2/0.9996/-96.0/40.0/39/10/20", states, angles},
    {"SIMPLE_CONIC/PARAMETERS/1/135.0/-20.0/-30.0", south},
    {"EQUIDISTANT_CONIC/PARAMETERS/2/29.5/45.5/-96.0/23.0/10/20", states},
};
// clang-format on

/// An uneven grid, so that no point lies on a line of symmetry by chance.
std::vector<Geographic> points_in(const Box& region) {
  // 23 by 23 points. The weight runs from 0 to 22.22 / 23, about 0.966, so the south-west corner
  // of the region is itself a point while its north and east edges are not reached.
  constexpr int steps = 22;
  std::vector<Geographic> points;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      points.push_back({PRJD2R(std::lerp(region.xmin, region.xmax, (i + 0.01 * j) / (steps + 1))),
                        PRJD2R(std::lerp(region.ymin, region.ymax, (j + 0.01 * i) / (steps + 1)))});
    }
  }
  return points;
}

class EveryProjection : public ProjectionTest {
 protected:
  // Turns a case into what make_projection takes, through the parser in both branches, so the
  // parameters have the form that a definition file would give them.
  project::Setup setup_of(const Case& given) {
    const std::string text = "PROJECTION " + std::string(given.definition);
    Definition d = given.code ? without_keyword(text, *given.code) : parsed(text);
    // Has to run before the setup is filled from d.parameters. The first test reads the shape of
    // the earth back from those same parameters through spheroid_rule.
    SPHDZ0(d.spheroid, d.parameters);
    // Definitions without a zone need some number other than 0, because zone 0 leaves the older
    // codes without constants, as OfCodes2To20HasNoConstantsForZone0 shows.
    constexpr std::int32_t parameter_set = 62;
    // UTM passes its zone on even if it is 0, which it accepts together with parameters that place
    // the zone.
    const bool has_zone = d.zone != 0 || d.projection == Code::utm;
    return {d.projection, has_zone ? d.zone : parameter_set,
            d.parameters, UnitCode::meters,
            d.spheroid,   d.datum};
  }

  /// No word selects the projection, so the parser has to be started from it.
  static Definition without_keyword(std::string_view text, Code code) {
    // Not used by name, but the editing parser reads its lines from this terminal, so it has to
    // live until PRJPRS returns. The text starts after the first slash: "PROJECTION
    // UTM/PARAMETERS/1" leaves "PARAMETERS" and "1".
    const ScriptedTerminal user(as_lines(text.substr(text.find('/') + 1)));
    Definition definition{.projection = code};
    EXPECT_EQ(PRJPRS(definition, ParseMode::editing), Status::ok) << text;
    return definition;
  }
};

/// By how much of itself the map fails to keep what it should at `point`.
double distortion(const Projection& map, const Ellipsoid& earth, Keeps keeps, Geographic point) {
  // In radians, about 64 m on the ground. The error of a central difference goes with its square,
  // near 1e-10, far below the default limit of 1e-6.
  constexpr double h = 1e-5;
  // `meters` is the ground length of one radian in the direction of the step, which makes the
  // result map meters per ground meter, as a vector on the map.
  const auto slope = [&](double east, double north, double meters) {
    const Point to = *map.forward({point.longitude + east, point.latitude + north});
    const Point from = *map.forward({point.longitude - east, point.latitude - north});
    return Point{(to.x - from.x) / (2 * h * meters), (to.y - from.y) / (2 * h * meters)};
  };
  // A radian of longitude spans the radius of the parallel, which shrinks with the cosine of the
  // latitude; a radian of latitude spans the radius of curvature along the meridian.
  const Point east = slope(h, 0, CASNU(earth, point.latitude) * std::cos(point.latitude));
  const Point north = slope(0, h, CASRHO(earth, point.latitude));
  // The determinant is the ratio of map area to ground area. A map that doubles lengths eastward
  // and halves them northward gives 2 * 0.5 - 1 = 0, however much it bends angles.
  if (keeps == area) return std::abs(east.x * north.y - east.y * north.x - 1);
  // Where angles are kept, the north vector is the east vector turned a quarter to the left, so an
  // east of (3, 4) needs a north of (-4, 3) and both terms vanish. Dividing by the length of east
  // removes the scale, which may vary from point to point.
  return std::hypot(east.x - north.y, east.y + north.x) / std::hypot(east.x, east.y);
}

TEST_F(EveryProjection, GoesThereAndBackAndKeepsWhatItPromises) {
  // Collects the codes as built, not as listed, so a projection dropped from the table shows up in
  // the count at the end.
  std::set<Code> seen;
  for (const Case& given : cases) {
    SCOPED_TRACE(given.definition);
    const project::Setup setup = setup_of(given);
    const auto map = make_projection(setup);
    ASSERT_TRUE(map) << messages_.text();
    seen.insert(setup.code);
    // The ellipsoid must be the one the map was built on; against another, even a perfect map
    // would seem distorted.
    const Ellipsoid earth = spheroid_rule(setup.parameters);
    double worst_miss = 0;
    double worst_distortion = 0;
    for (const Geographic point : points_in(given.region)) {
      const auto place = (*map)->forward(point);
      ASSERT_TRUE(place) << PRJR2D(point.longitude) << ' ' << PRJR2D(point.latitude);
      const auto back = (*map)->inverse(*place);
      ASSERT_TRUE(back) << PRJR2D(point.longitude) << ' ' << PRJR2D(point.latitude);
      // The difference in longitude is not reduced by whole turns, so a point that came back a
      // turn away would count as a miss of 360 degrees.
      worst_miss = std::max({worst_miss, std::abs(back->latitude - point.latitude),
                             std::abs(back->longitude - point.longitude)});
      // worst_distortion then stays 0 and passes whatever limit the case has, which is why one of
      // these cases can give 0.
      if (given.keeps == nothing) continue;
      worst_distortion = std::max(worst_distortion, distortion(**map, earth, given.keeps, point));
    }
    // Misses are gathered in radians and turned into the degrees of the tolerance only here.
    EXPECT_LE(PRJR2D(worst_miss), given.tolerance);
    EXPECT_LE(worst_distortion, given.distortion);
  }
  // 1 to 55 without 21 and 45, which are no projections.
  EXPECT_EQ(seen.size(), 53);
}

// The inverse takes the sine of the latitude as it comes: held below 0.9999999, every point within
// 0.026 degrees of the pole would come back on one circle around it.
TEST_F(EveryProjection, OfTheExtendedGnomonicComesBackFromNearThePole) {
  // Only setup_of sees this case, so the empty region and the zero tolerances have no effect.
  project::Setup setup =
      setup_of({"UTM/SPHEROID SPHERE/PARAMETERS", {}, nothing, 0, 0, Code::extended_gnomonic});
  setup.parameters[extended_slot::latitude] = PRJD2R(60);
  const auto map = make_projection(setup);
  ASSERT_TRUE(map) << messages_.text();
  // The sine limit named above would bring both 89.99 and 89.999 back as about 89.974, a miss of
  // 0.016 degrees or more against the 1e-9 allowed. At 90 the longitude has no meaning, so just
  // the latitude is compared.
  for (const double latitude : {89.99, 89.999, 90.0}) {
    const auto place = (*map)->forward({PRJD2R(20), PRJD2R(latitude)});
    ASSERT_TRUE(place);
    const auto back = (*map)->inverse(*place);
    ASSERT_TRUE(back);
    EXPECT_NEAR(PRJR2D(back->latitude), latitude, 1e-9);
  }
}

TEST_F(EveryProjection, AnswersWildPointsWithAStatusOrWithFiniteNumbers) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  for (const Case& given : cases) {
    SCOPED_TRACE(given.definition);
    const project::Setup setup = setup_of(given);
    const auto made = make_projection(setup);
    // Dereferenced without a check; GoesThereAndBackAndKeepsWhatItPromises asserts that these
    // setups give a map.
    const Projection& map = **made;
    // The extended codes refuse with 11 and the others with -1, in both directions and whichever
    // coordinate is bad.
    const auto refusal = static_cast<TransformStatus>(is_extended(setup.code) ? 11 : -1);
    for (const double bad : {nan, infinity, -infinity}) {
      EXPECT_EQ(map.forward({bad, 0}).error(), refusal);
      EXPECT_EQ(map.forward({0, bad}).error(), refusal);
      EXPECT_EQ(map.inverse({bad, 0}).error(), refusal);
      EXPECT_EQ(map.inverse({0, bad}).error(), refusal);
    }
    // The same numbers serve as radians for forward and as map units for inverse: -4 is just past
    // half a turn, while 1e7 is an absurd angle but an ordinary distance in meters. Each map gets
    // 121 pairs.
    const double wild[] = {0, 1e-300, half_pi, -half_pi, pi, -4, 1e7, -3e7, 1e9, -1e18, 1e300};
    for (const double x : wild) {
      for (const double y : wild) {
        // A refusal becomes a zero point and passes, so the loop asks only that whatever is
        // answered is usable.
        const Point place = map.forward({x, y}).value_or({});
        const Geographic point = map.inverse({x, y}).value_or({});
        // One NaN or infinite term spoils the sum, so a single check covers three numbers. The
        // latitude is left to the next line, which NaN fails as well.
        EXPECT_TRUE(std::isfinite(place.x + place.y + point.longitude)) << x << ' ' << y;
        EXPECT_LE(std::abs(point.latitude), half_pi + 1e-6) << x << ' ' << y;
      }
    }
  }
}

TEST_F(EveryProjection, OfCodes2To20HasNoConstantsForZone0) {
  // Messages are compared whole, so the full stop that ends some of them and not others matters.
  // UPS is refused with 600, the same status as POLAR.
  const std::tuple<std::string_view, Step, int, std::string_view> cases[] = {
      {"ALBERS/PARAMETERS/29.5/45.5/-96.0/23.0/0/0", Step::forward, 300,
       "Uninitialized transformation"},
      {"POLYCONIC/PARAMETERS/-96.0/30.0/0/0", Step::forward, 700, "Uninitialized transformation."},
      {"POLYCONIC/PARAMETERS/-96.0/30.0/0/0", Step::inverse, 700, "Uninitialized transformation"},
      {"MILLER/PARAMETERS/0/5.0/0/0", Step::inverse, 1800, "Uninitialized transformation."},
      {"OLD___GRINTEN/PARAMETERS/0/5.0/0/0", Step::forward, 1900, "Uninitialized transformation."},
      {"OLD___GRINTEN/PARAMETERS/0/5.0/0/0", Step::inverse, 1900, "Uninitialized transformation"},
      {"UPS/PARAMETERS/SOUTHPOLE", Step::forward, 600, "Uninitialized transformation."},
      {"ALBERS/PARAMETERS/29.5/45.5/-96.0/23.0/0/0", Step::inverse, 300,
       "Uninitialized transformation"},
      {"LAMBERT/PARAMETERS/33.0/45.0/-96.0/23.0/0/0", Step::forward, 400,
       "Uninitialized transformation"},
      {"LAMBERT/PARAMETERS/33.0/45.0/-96.0/23.0/0/0", Step::inverse, 400,
       "Uninitialized transformation."},
      {"MERCATOR/PARAMETERS/5.0/20.0/0/0", Step::inverse, 500, "Uninitialized transformation."},
      {"POLAR/PARAMETERS/-100.0/-71.0/0/0", Step::inverse, 600, "Uninitialized transformation."},
      {"OLD___EQUIDISTANT/PARAMETERS/2/29.5/45.5/-96.0/23.0/0/0", Step::inverse, 800,
       "Uninitialized transformation."},
      {"TRANSVERSE/PARAMETERS/0.9999/9.0/45.0/0/0", Step::forward, 900,
       "Uninitialized transformation."},
      {"STEREOGRAPHIC/PARAMETERS/1/0/-100.0/40.0/0/0", Step::forward, 1000,
       "Uninitialized transformation"},
      {"STEREOGRAPHIC/PARAMETERS/1/0/-100.0/40.0/0/0", Step::inverse, 1000,
       "Uninitialized transformation"},
  };
  for (const auto& [definition, step, status, message] : cases) {
    const Definition d = parsed("PROJECTION " + std::string(definition));
    // The second attempt has to fail and report just like the first, so a failed setup must not be
    // remembered as done.
    for (int attempt = 0; attempt < 2; ++attempt) {
      messages_.clear();
      const auto made = make_projection(
          {.code = d.projection, .zone = 0, .parameters = d.parameters, .step = step});
      EXPECT_EQ(static_cast<int>(made.error()), status) << definition;
      EXPECT_THAT(messages_.texts(), testing::ElementsAre(message)) << definition;
    }
  }
  messages_.clear();
  // The counterpart: UTM is built without naming a zone because its parameters place it, and a
  // state-plane zone needs no parameters.
  EXPECT_TRUE(make_projection({.code = Code::utm, .parameters = {0, 0, -750000}}));
  EXPECT_TRUE(make_projection({.code = Code::state_plane, .zone = 3101, .datum = Datum::nad27}));
  EXPECT_THAT(messages_.texts(), testing::IsEmpty());
}

TEST_F(EveryProjection, HasParametersThatSurviveItsProjectionFile) {
  for (const Case& given : cases) {
    // A case with its own code would be read here as the UTM that its text names.
    if (given.code || given.definition.starts_with("OLD___EQUIDISTANT")) continue;
    SCOPED_TRACE(given.definition);
    const Definition definition = parsed("PROJECTION " + std::string(given.definition));
    ASSERT_EQ(prjcrsC("written.prj", plain_file, definition), Status::ok);
    Definition back;
    ASSERT_EQ(prjgtsC("written.prj", plain_file, back), Status::ok) << messages_.text();
    EXPECT_EQ(back.projection, definition.projection);
    // Pointwise also requires equal lengths. The margin allows for digits lost in writing the
    // numbers as text.
    EXPECT_THAT(back.parameters,
                testing::Pointwise(testing::DoubleNear(1e-9), definition.parameters));
  }
}

TEST_F(EveryProjection, OfAStatePlaneZoneHasItsOriginAtItsFalseOrigin) {
  int zones = 0;
  for (const ZoneRecord& record : stplane()) {
    // A record can have a key under each datum, and each key is checked as a zone of its own.
    for (const auto& [datum, fips] :
         {std::pair{Datum::nad27, record.fips_1927}, {Datum::nad83, record.fips_1983}}) {
      if (fips == ZoneRecord::no_key || fips == 5001) continue;
      const auto zone = SPDATA(fips_zone_offset + fips, datum);
      // A key may have no zone data. It is passed over, and the lookup has then left a message
      // such as the one expected for zone 407 below.
      if (!zone) continue;
      ++zones;
      const auto map =
          make_projection({.code = Code::state_plane, .zone = 10000 + fips, .datum = datum});
      // The zone holds its origin as packed degrees, minutes and seconds, while forward takes
      // radians.
      const Point place = *(*map)->forward({DMSRAD(zone->longitude), DMSRAD(zone->latitude)});
      EXPECT_NEAR(place.x, zone->false_easting, 1e-4) << fips;
      EXPECT_NEAR(place.y, zone->false_northing, 1e-4) << fips;
    }
  }
  // 257 zones. Without the count, lookups that failed across the board would be skipped above and
  // the test would pass having compared nothing.
  EXPECT_EQ(zones, 2 * 133 - 9);
  EXPECT_THAT(messages_.texts(), testing::Contains("Zone 407 was not found."));
}

}  // namespace
}  // namespace zor::project
