// The unit of a line pattern fitted to its line, with values worked out by hand.

#include "display/text/patterns/line_patterns.h"

#include <array>
#include <vector>

#include <gmock/gmock.h>

namespace zor::drawing::text {
namespace {

TEST(LinePatterns, UnitIsFittedByTheSmallerChangeWithinTheTolerance) {
  struct Case {
    double length, tolerance, unit;  // a pattern of 3 units of 1
  };
  const std::vector<Case> cases{
      {10, 20, 10.0 / 9},     // three periods stretched by a third each
      {11.5, 20, 2.875 / 3},  // four periods shrunk by an eighth each
      {2, 50, 2.0 / 3},       // shorter than a period: shrunk to one
      {2, 20, 1},             // shrinking to one period is beyond the tolerance
      {10, 0, 1},             // no tolerance
      {10.75, 5, 1},          // both changes beyond it
  };
  for (const Case& c : cases) {
    double unit = 1;
    const std::array<double, 6> line{0, 0, c.length / 2, 0, c.length / 2, c.length / 2};
    INTADJ(unit, 3, c.tolerance, line);
    EXPECT_NEAR(unit, c.unit, 1e-12) << c.length << " within " << c.tolerance << " %";
  }
  double none = 0;
  INTADJ(none, 3, 20, std::array<double, 4>{0, 0, 10, 0});
  EXPECT_EQ(none, 0);
}

TEST(LinePatterns, DigitsAreCountedUpToTheLastNonBlank) {
  std::array<std::int32_t, 16> counts{};
  counts.fill(7);
  BRKUP("1101  ", counts);
  EXPECT_THAT(std::vector(counts.begin(), counts.begin() + 5),
              ::testing::ElementsAre(1, 1, 0, 1, 7));
  counts.fill(7);
  BRKUP("    ", counts);
  EXPECT_EQ(counts[0], 7);
}

}  // namespace
}  // namespace zor::drawing::text
