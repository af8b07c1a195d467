#include "app/vpfsplit/crosstile/rounding.h"

#include <cmath>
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

}  // namespace
}  // namespace zor::vpf
