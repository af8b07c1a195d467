// The spheroid set-up, the end check and the angle, triangle and latitude routines that the
// projections of the extended set share.
#include <cmath>

#include "project/definition/spheroids.h"
#include "project/definitions.h"
#include "project/formulas/ellipsoid.h"
#include "project/projections/projection.h"
#include "project/projections/spheroid_setup.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;

constexpr double degree = pi / 180;

double squared_eccentricity(double a, double b) { return (a * a - b * b) / (a * a); }

TEST(ExtendedSupport, SetsUpTheSpheroidByCodeOrByTheParameters) {
  // The meaning of second depends on its size: 6356752.31414 is taken as the semi-minor axis,
  // while 0.0066943800229 is already the squared eccentricity.
  struct Case {
    int spheroid;
    double first;
    double second;
    double a;
    double es;
  };
  // A negative code selects the same spheroid as its positive twin. With code 0 or 5 the axes come
  // from the parameters when these are given, and with 8 or 11 and zero parameters from the code.
  const Case cases[] = {
      // The sphere has its own radius, whatever the parameters say.
      {19, 6371000, 0, 6370997, 0},
      {-19, 0, 0, 6370997, 0},
      {8, 0, 0, 6378137, squared_eccentricity(6378137, 6356752.31414)},
      {-8, 0, 0, 6378137, squared_eccentricity(6378137, 6356752.31414)},
      // Modified Airy has axes of its own here.
      {11, 0, 0, 6377341.89, squared_eccentricity(6377341.89, 6356036.143)},
      {0, 6378137, 6356752.31414, 6378137, squared_eccentricity(6378137, 6356752.31414)},
      {0, 6378137, 0.0066943800229, 6378137, 0.0066943800229},
      {5, 6378137, 0.0066943800229, 6378137, 0.0066943800229},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(testing::Message() << given.spheroid << ' ' << given.first);
    const Ellipsoid made = SPHSET(Spheroid{given.spheroid}, Parameters{given.first, given.second});
    // The semi-major axis must come through unaltered, so it is compared exactly; es and e are
    // computed and get a rounding allowance.
    EXPECT_EQ(made.a, given.a);
    EXPECT_NEAR(made.es, given.es, 1e-15);
    EXPECT_NEAR(made.e, std::sqrt(given.es), 1e-15);
  }
  // A literal value checks the result independently of squared_eccentricity, which the table above
  // relies on.
  EXPECT_NEAR(SPHSET(Spheroid{8}, {}).es, 0.00669438, 1e-8);
  // SPHSET gives 6377341.89 for this same code, so the two sources of axes cannot be merged
  // without changing results.
  EXPECT_EQ(projection_axes(Spheroid{11}).semi_major, 6377340.189);
}

TEST(ExtendedSupport, ChecksTheUnitsAndCodesOfBothEnds) {
  using enum UnitCode;
  // Each row holds source code, source unit, target code, target unit and expected status. Status
  // 1 or 2 rejects the source or target code, 3 or 4 the source or target unit. When both units
  // are wrong, as in 21 meters to 25 degrees, the target's 4 wins over 3.
  const std::tuple<int, UnitCode, int, UnitCode, int> cases[] = {
      {21, radians, 25, meters, 0},
      {21, radians, 25, feet, 0},
      {25, user, 21, radians, 0},
      {21, radians, 21, radians, 0},
      {21, radians, 25, degrees, 4},
      {21, meters, 25, meters, 3},
      {21, meters, 25, degrees, 4},
      {21, radians, 40, meters, 2},
      {21, meters, 40, meters, 2},
      {40, radians, 21, radians, 1},
      // With a projection as the source, the target's code is not checked.
      {25, meters, 40, meters, 0},
      {25, degrees, 40, meters, 3},
      {21, meters, 21, feet, 4},
  };
  for (const auto& [source, source_unit, target, target_unit, status] : cases) {
    EXPECT_EQ(static_cast<int>(CODCHK(Code{source}, source_unit, Code{target}, target_unit)),
              status)
        << source << ' ' << static_cast<int>(source_unit) << ' ' << target << ' '
        << static_cast<int>(target_unit);
  }
}

TEST(ExtendedSupport, ReducesAndClampsAngles) {
  // Both ends of the range are kept: an odd multiple of pi reduces to pi or -pi according to its
  // sign.
  EXPECT_EQ(REDANG(7 * pi), pi);
  EXPECT_EQ(REDANG(-7 * pi), -pi);
  EXPECT_DOUBLE_EQ(REDANG(-3.5), -3.5 + two_pi);
  // 1000 / two_pi is about 159.15, so 159 whole turns come off and about 0.9735 remains.
  EXPECT_NEAR(REDANG(1000), 1000 - 159 * two_pi, 1e-12);
  // Arguments outside -1 to 1 are clamped first, since std::acos and std::asin would return NaN
  // for them.
  EXPECT_EQ(ACOSC(1.0000001), 0);
  EXPECT_EQ(ACOSC(-2), pi);
  EXPECT_EQ(ASINC(-1.5), -half_pi);
  // These points are antipodal, so an arc of 0 comes back for opposite points as well as for
  // coincident ones.
  EXPECT_EQ(GCARC({0.3, 0.2}, {0.3 - pi, -0.2}), 0);
  EXPECT_EQ(GCARC({0.3, 0.2}, {0.3, 0.2}), 0);
  EXPECT_NEAR(GCARC({0, 0}, {half_pi, 0}), half_pi, 1e-15);
}

TEST(ExtendedSupport, FindsTheAnglesOfTriangles) {
  const auto plane = PLNANG({3, 4, 5});
  ASSERT_TRUE(plane);
  // Each angle stands opposite the side of the same index: the one facing side 3 has tangent 3/4.
  EXPECT_NEAR((*plane)[0], std::atan2(3, 4), 1e-15);
  EXPECT_NEAR((*plane)[1], std::atan2(4, 3), 1e-15);
  EXPECT_NEAR((*plane)[2], half_pi, 1e-15);
  // Sides 1, 2, 3 lie flat because 1 + 2 = 3, and 1, 1, 3 cannot close; both give an empty result.
  EXPECT_FALSE(PLNANG({1, 2, 3}));
  EXPECT_FALSE(PLNANG({1, 1, 3}));

  const auto octant = SPHANG({half_pi, half_pi, half_pi}, 1e-4);
  ASSERT_TRUE(octant);
  EXPECT_THAT(*octant, testing::Each(testing::DoubleNear(half_pi, 1e-15)));
  // An angle within the tolerance of 0 or of pi is refused.
  EXPECT_FALSE(SPHANG({1e-3, half_pi, half_pi}, 1e-4));
  // As 1 + 2 = 3, this triangle collapses onto one great circle, with angles 0, 0 and pi.
  EXPECT_FALSE(SPHANG({1, 2, 3}, 1e-4));
}

TEST(ExtendedSupport, TurnsLatitudesIntoConformalAndAuthalicOnesAndBack) {
  const Ellipsoid grs80 = SPHSET(Spheroid{8}, {});
  const double e2 = grs80.es;
  const double e4 = e2 * e2;
  const double e6 = e2 * e4;
  const double e8 = e4 * e4;
  // The coefficients with their shortened decimals, as stored maps were drawn with them.
  const double c2 = 0.5 * e2 + 0.20833333 * e4 + 0.083333 * e6 + 0.0361 * e8;
  const double c4 = 0.14583333 * e4 + 0.120833 * e6 + 0.0704 * e8;
  const double c6 = 0.05833 * e6 + 0.072 * e8;
  const double c8 = 0.027 * e8;
  const SineSeries series = short_conformal_series(e2);
  // The value at the pole scales the authalic latitude and is the same for every phi, so it is
  // computed once.
  const double polar_q = QFUNC(grs80.e, half_pi);
  // Steps of 0.5 are exact in binary, so the loop does reach 89.5.
  for (double latitude = -89.5; latitude <= 89.5; latitude += 0.5) {
    SCOPED_TRACE(latitude);
    const double phi = latitude * degree;
    const double t = BT0(grs80.e, phi);
    const double chi = half_pi - 2 * std::atan(t);
    // The tight tolerance pins the shortened decimals: using 5/24 for 0.20833333 would move c2 by
    // about 1.5e-13.
    EXPECT_NEAR(TPHI(series, t),
                chi + c2 * std::sin(2 * chi) + c4 * std::sin(4 * chi) + c6 * std::sin(6 * chi) +
                    c8 * std::sin(8 * chi),
                1e-15);
    // The round trip is looser because the series is cut off after the e8 terms.
    EXPECT_NEAR(TPHI(series, t), phi, 1e-11);
    EXPECT_NEAR(BETPHI(e2)(COMBET(grs80.e, polar_q, phi)), phi, 1e-9);
  }
  EXPECT_EQ(BT0(grs80.e, half_pi), 0);
}

}  // namespace
}  // namespace zor::project
