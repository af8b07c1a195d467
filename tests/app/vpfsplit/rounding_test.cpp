#include "app/vpfsplit/crosstile/rounding.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace zor::vpf {
namespace {

// A value whose scaling would overflow comes back as it is; one just inside the range that is
// scaled without a check at every step comes back rounded and finite.
TEST(Rounding, AValueTooLargeToScaleIsItsOwnRounding) {
  constexpr double largest = std::numeric_limits<double>::max();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    int digits;
  };
  for (const auto [x, digits] :
       {Case{1e300, 15}, Case{-1e300, 15}, Case{largest, 1}, Case{-largest, 1}, Case{1e200, 200},
        Case{infinity, 4}, Case{-infinity, 0}}) {
    EXPECT_EQ(round_to_digits(x, digits), x) << x << " to " << digits;
  }
  for (const auto [x, digits] : {Case{1e290, 15}, Case{-1e290, 15}, Case{1e294, 14}}) {
    const double rounded = round_to_digits(x, digits);
    EXPECT_TRUE(std::isfinite(rounded)) << x << " to " << digits;
    EXPECT_NEAR(rounded / x, 1, 1e-12) << x << " to " << digits;
  }
  EXPECT_TRUE(std::isnan(round_to_digits(std::nan(""), 4)));
}

TEST(Rounding, HalvesRoundUpAtTheLastPlace) {
  EXPECT_EQ(round_to_digits(2.5, 0), 3);
  EXPECT_EQ(round_to_digits(-2.5, 0), -2);
  EXPECT_EQ(round_to_digits(0.125, 2), 0.13);
  EXPECT_EQ(round_to_digits(1.23456, 4), 1.2346);
  EXPECT_EQ(round_to_digits(12345.678, -1), 12346);
  EXPECT_EQ(round_to_digits(0.0, 4), 0);
}

// A point is rounded in both coordinates at once, which must give every bit that rounding each
// coordinate alone gives, on the checked steps and the unchecked ones alike.
TEST(Rounding, APointRoundsAsEachOfItsCoordinates) {
  constexpr double largest = std::numeric_limits<double>::max();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  const std::array values{
      0.0,     -0.0,   1.23455,    -1.23455, 0.125,   -2.5,      1e-300,       -tiny,
      1e290,   -1e290, 1.0001e290, 1e300,    largest, -infinity, std::nan(""), 123456.78912345678,
      -0.00005};
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  for (const int digits : {-1, 0, 2, 4, 15, 16, 200}) {
    for (const double x : values) {
      for (const double y : values) {
        const Point rounded = round_to_digits(Point{x, y}, digits);
        EXPECT_EQ(bits(rounded.x), bits(round_to_digits(x, digits)))
            << x << ' ' << y << ' ' << digits;
        EXPECT_EQ(bits(rounded.y), bits(round_to_digits(y, digits)))
            << x << ' ' << y << ' ' << digits;
      }
    }
  }
}

}  // namespace
}  // namespace zor::vpf
