/*
 * Runs projection definitions through the parser and through a whole input-to-output transform, at
 * and just past the limits of what they accept. One test expects the parser to fail and name the
 * parameter. The others load a geographic definition as the input side and a map as the output
 * side, then hand a point to PRJPNT, which works on it in place and answers with a status. Both
 * sides are loaded anew for each case, before the point is projected. Accepted places are compared
 * within 1e-6 or bit for bit, and a refused point has to keep its values.
 */
#include "project/definitions.h"
#include "project/transform/projecting.h"

namespace zor::project {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// Three lines once as_lines has split it at the slashes. The points given under it are longitude
// and latitude in degrees.
constexpr std::string_view degrees = "PROJECTION GEOGRAPHIC/UNITS DD/PARAMETERS";

class DefinitionLimits : public ProjectionTest {};

// A definition under which every point of the earth lands on one place is refused, and the
// message names the parameter.
TEST_F(DefinitionLimits, RefuseParametersThatCollapseTheMap) {
  // Angles come as decimals or as degrees, minutes and seconds: "90 0 1" is one second past the
  // pole and refused, while the next test has GNOMONIC accept 90.0 itself. MERCATOR and
  // EQUIRECTANGULAR refuse the pole as well, since their limit is on the true-scale parallel.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"TRANSVERSE/PARAMETERS/0/-75.0/0.0/0/0",
       "The scale factor at central meridian must be above 0."},
      {"TRANSVERSE/PARAMETERS/-0.9996/-75.0/0.0/0/0",
       "The scale factor at central meridian must be above 0."},
      {"MERCATOR/PARAMETERS/0.0/90.0/0/0",
       "The latitude of true scale must lie short of the poles."},
      {"MERCATOR/PARAMETERS/0.0/-90 0 0/0/0",
       "The latitude of true scale must lie short of the poles."},
      {"EQUIRECTANGULAR/PARAMETERS/0/0.0/-90.0/0/0",
       "The latitude of standard parallel must lie short of the poles."},
      {"GNOMONIC/PARAMETERS/0/0.0/90 0 1/0/0",
       "The latitude of center of projection must lie between -90 and 90 degrees."},
      {"ORTHOGRAPHIC/PARAMETERS/0/0.0/-95.0/0/0",
       "The latitude of center of projection must lie between -90 and 90 degrees."},
      {"LAMBERT_AZIMUTHA/PARAMETERS/0/0.0/100.0/0/0",
       "The latitude of center of projection must lie between -90 and 90 degrees."},
      {"PERSPECTIVE/PARAMETERS/0/1000000/0.0/91.0/0/0",
       "The latitude of center of projection must lie between -90 and 90 degrees."},
      {"UTM/PARAMETERS/-74.0/91.0", "The latitude must lie between -90 and 90 degrees."},
      {"UTM/PARAMETERS/-74.0/-180.0", "The latitude must lie between -90 and 90 degrees."},
      {"SINUSOIDAL/PARAMETERS/-6370997/0.0/0/0",
       "The radius of the sphere of reference must not be negative."},
      {"GRINTEN/PARAMETERS/-1/0.0/0/0",
       "The Radius of the Reference Sphere (Meters) must not be negative."},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // Neighbouring cases share a message, so one left over from the case before would satisfy the
    // check below even if this parse reported nothing.
    messages_.clear();
    Definition definition;
    EXPECT_EQ(parse("PROJECTION " + std::string(text), definition), Status::failed);
    // One message holding the text is enough; further messages from the same parse do not fail the
    // case.
    EXPECT_THAT(messages_.texts(MessageKind::nonftl), testing::Contains(HasSubstr(message)));
  }
}

// Definitions at the edge of what is allowed, with the places that they gave before any of the
// limits above were checked.
TEST_F(DefinitionLimits, LeaveEveryOtherDefinitionAsItWas) {
  struct Case {
    std::string_view map;
    // Longitude and latitude in degrees, as the input side reads them.
    Point point;
    // The spherical cases can be worked by hand. EQUIRECTANGULAR with true scale at 60 degrees
    // takes 30 east to 6370997 * pi/6 * 0.5 = 1667923.11. SINUSOIDAL with radius 0 gives y =
    // 6370997 * pi/6 at latitude 30, so 0 selects that default radius and must not be refused
    // along with the negative ones.
    Point place;
  };
  // clang-format off
  const Case cases[] = {
      {"TRANSVERSE/PARAMETERS/0.5/-75.0/0.0/0/0", {-74, 40}, {42698.431515, 2214898.979090}},
      {"TRANSVERSE/PARAMETERS//-75.0/0.0/0/0", {-74, 40}, {85396.863030, 4429797.958180}},
      {"MERCATOR/PARAMETERS/0.0/89 59 0/0/0", {10, 10}, {324.920296, 324.394302}},
      {"MERCATOR/PARAMETERS/0.0/-60.0/0/0", {10, 10}, {558021.709208, 557118.362088}},
      {"POLAR/PARAMETERS/0.0/90.0/0/0", {10, 80}, {194437.671054, -1102710.828896}},
      {"POLAR/PARAMETERS/0.0/-90.0/0/0", {10, -80}, {194437.671054, 1102710.828896}},
      {"EQUIRECTANGULAR/PARAMETERS/0/0.0/60.0/0/0", {30, 45}, {1667923.114270, 5003769.342811}},
      {"EQUIRECTANGULAR/PARAMETERS/6000000/0.0/89 59 59/0/0", {30, 45}, {15.230871, 4712388.980385}},
      {"GNOMONIC/PARAMETERS/0/0.0/90.0/0/0", {30, 60}, {1839148.416478, -3185498.500000}},
      {"ORTHOGRAPHIC/PARAMETERS/0/10.0/-90.0/0/0", {30, -60}, {1089504.653534, 2993389.433975}},
      {"LAMBERT_AZIMUTHA/PARAMETERS/6370000/-100.0/45.0/0/0", {-90, 40}, {849912.491540, -504281.161742}},
      {"PERSPECTIVE/PARAMETERS/0/1000000/0.0/0.0/0/0", {10, 10}, {913930.347972, 928029.196741}},
      {"STEREOGRAPHIC/PARAMETERS/1/0/0.0/90.0/0/0", {10, 60}, {592870.824121, -3362337.526216}},
      {"UTM/PARAMETERS/-74.0/90.0", {-73.5, 40.5}, {627106.467394, 4484124.434581}},
      {"UTM/PARAMETERS/-74.0/-90.0", {-73.5, -40.5}, {627106.467394, 5515875.565419}},
      {"SINUSOIDAL/PARAMETERS/0/0.0/0/0", {50, 30}, {4814879.295058, 3335846.228540}},
      {"SINUSOIDAL/PARAMETERS/1000/0.0/0/0", {50, 30}, {755.749735, 523.598776}},
      {"GRINTEN/PARAMETERS/0/0.0/0/0", {50, 30}, {5403646.349129, 3477210.355040}},
  };
  // clang-format on
  for (const Case& given : cases) {
    SCOPED_TRACE(given.map);
    load(Side::input, degrees);
    load(Side::output, "PROJECTION " + std::string(given.map));
    // PRJPNT overwrites its argument, so it gets a copy and the table keeps the point.
    Point place = given.point;
    ASSERT_EQ(PRJPNT(place), TransformStatus::ok) << messages_.text();
    EXPECT_NEAR(place.x, given.place.x, 1e-6);
    EXPECT_NEAR(place.y, given.place.y, 1e-6);
  }
  // The messages are not cleared inside the loop, so this covers the loading and projecting of all
  // the cases together.
  EXPECT_THAT(messages_.texts(MessageKind::nonftl), IsEmpty());
}

// A point far beyond any turn of the earth, in whatever unit it comes, fails as NaN does; the
// series of the transverse Mercator, and of UTM and the state-plane zones built on it, fail more
// than a quarter turn from their central meridian. The point is left as it was.
TEST_F(DefinitionLimits, RefusePointsOutsideTheDomainOfTheFormulas) {
  struct Case {
    // The unit varies to show that the limit is on the angle and not on the number as written: 2e5
    // radians are about 1.146e7 degrees and 3.7e10 seconds about 1.028e7, both past the bound that
    // -1.0000001e7 degrees just crosses.
    std::string_view source;
    std::string_view map;
    Point point;
  };
  // Still finite, so a check for NaN and infinity alone would let it through to the formulas.
  constexpr double huge = 1e300;
  // clang-format off
  const Case cases[] = {
      {degrees, "MERCATOR/PARAMETERS/0.0/0.0/0/0", {1e10, 10}},
      {degrees, "SINUSOIDAL/PARAMETERS/0/0.0/0/0", {huge, 10}},
      {degrees, "SINUSOIDAL/PARAMETERS/0/0.0/0/0", {-huge, 10}},
      {degrees, "GRINTEN/PARAMETERS/0/0.0/0/0", {1e10, 10}},
      {degrees, "EQUIRECTANGULAR/PARAMETERS/0/0.0/0.0/0/0", {-1.0000001e7, 10}},
      {degrees, "LAMBERT_AZIMUTHA/PARAMETERS/6370000/-100.0/45.0/0/0", {1e10, 40}},
      {degrees, "UTM/PARAMETERS/-74.0/40.0", {huge, 40}},
      {"PROJECTION GEOGRAPHIC/UNITS RADIANS/PARAMETERS", "SINUSOIDAL/PARAMETERS/0/0.0/0/0", {2e5, 0.1}},
      {"PROJECTION GEOGRAPHIC/UNITS DS/PARAMETERS", "SINUSOIDAL/PARAMETERS/0/0.0/0/0", {3.7e10, 0}},
      {degrees, "TRANSVERSE/PARAMETERS/0.9996/-75.0/0.0/0/0", {30, 0}},
      {degrees, "TRANSVERSE/PARAMETERS/0.9996/-75.0/0.0/0/0", {-165.5, 10}},
      {degrees, "UTM/PARAMETERS/-74.0/40.0", {30, 0}},
      {degrees, "UTM/PARAMETERS/-74.0/40.0", {110, 40}},
  };
  // clang-format on
  for (const Case& given : cases) {
    SCOPED_TRACE(given.map);
    // Several cases share a map, and the x tells them apart in a failure.
    SCOPED_TRACE(given.point.x);
    load(Side::input, given.source);
    load(Side::output, "PROJECTION " + std::string(given.map));
    Point place = given.point;
    EXPECT_EQ(PRJPNT(place), TransformStatus::unrepresentable);
    // Exact on purpose: a point turned into radians and back could differ in its last bit.
    EXPECT_EQ(place.x, given.point.x);
    EXPECT_EQ(place.y, given.point.y);
  }
}

// Just inside those bounds, every bit of the place is what it was before they were drawn.
TEST_F(DefinitionLimits, KeepEveryBitInsideTheDomain) {
  struct Case {
    std::string_view map;
    Point point;
    // Hexadecimal literals fix each bit, which the EXPECT_EQ below needs. 0x1.32344ef4e487ep+19 is
    // the 627106.467394 that UTM gave above. In the first case 9.999e6 degrees are exactly 27775
    // turns, so its x of about 0.00025 is nothing but rounding from the reduction, and another way
    // of taking off the turns would change it.
    Point place;
  };
  // clang-format off
  const Case cases[] = {
      {"SINUSOIDAL/PARAMETERS/0/0.0/0/0", {9.999e6, 10}, {0x1.04909e667b71ep-12, 0x1.0f78cbe2b356bp+20}},
      {"TRANSVERSE/PARAMETERS/0.9996/-75.0/0.0/0/0", {14.9, 0}, {0x1.fdfad8a1e276cp+23, 0x0p+0}},
      {"TRANSVERSE/PARAMETERS/0.9996/-75.0/0.0/0/0", {-164.9, 10}, {-0x1.e20123571fc09p+23, 0x1.366376171a9cap+22}},
      {"UTM/PARAMETERS/-74.0/40.0", {-73.5, 40.5}, {0x1.32344ef4e487ep+19, 0x1.11b071bd02b12p+22}},
      {"UTM/PARAMETERS/-74.0/40.0", {10, 60}, {0x1.daf18a5f0b05dp+21, 0x1.284a9c845f9a8p+23}},
      {"MERCATOR/PARAMETERS/0.0/0.0/0/0", {170, -80}, {0x1.20c3e7594b10dp+24, -0x1.d8e89d8088c38p+23}},
  };
  // clang-format on
  for (const Case& given : cases) {
    SCOPED_TRACE(given.map);
    load(Side::input, degrees);
    load(Side::output, "PROJECTION " + std::string(given.map));
    Point place = given.point;
    ASSERT_EQ(PRJPNT(place), TransformStatus::ok) << messages_.text();
    EXPECT_EQ(place.x, given.place.x);
    EXPECT_EQ(place.y, given.place.y);
  }
}

}  // namespace
}  // namespace zor::project
