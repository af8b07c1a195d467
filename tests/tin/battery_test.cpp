#include <limits>

#include <gtest/gtest.h>

#include "tin/engine/location.h"
#include "tin/records/environment.h"

namespace zor::tin {
namespace {

// The cells follow the shape of the extent; a count below 1 stands for 9.
TEST(Battery, TheCellsFollowTheShapeOfTheExtent) {
  constexpr double huge = std::numeric_limits<double>::max();
  const struct {
    std::int32_t cells;
    std::array<double, 4> extent;
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t stored;
  } cases[] = {
      {9, {0, 0, 10, 10}, 3, 3, 9},
      {8, {0, 0, 20, 10}, 4, 2, 8},
      {8, {0, 0, 10, 20}, 2, 4, 8},
      {0, {0, 0, 10, 10}, 3, 3, 9},
      {-5, {0, 0, 10, 10}, 3, 3, 9},
      {2, {0, 0, 1000, 1}, 2, 1, 2},
      // Sides whose ratio or width overflows: every cell along the longer side.
      {4, {0, 0, 1, 1e-320}, 4, 1, 4},
      {4, {-huge, 0, huge, 1}, 4, 1, 4},
      {4, {0, -huge, 1, huge}, 1, 4, 4},
  };
  for (const auto& [cells, extent, columns, rows, stored] : cases) {
    SCOPED_TRACE(testing::Message() << cells << " over " << extent[2] << " by " << extent[3]);
    TinEnvironment tin;
    tin.triangles = 1;
    tin.extent = extent;
    tin.battery_cells = cells;
    ASSERT_EQ(TIN_CreateBattery(tin), 0);
    ASSERT_TRUE(tin.battery);
    EXPECT_EQ(tin.battery->columns, columns);
    EXPECT_EQ(tin.battery->rows, rows);
    EXPECT_EQ(tin.battery_cells, stored);
    EXPECT_EQ(tin.battery->cells.size(), static_cast<std::size_t>(columns * rows + 8));
    EXPECT_EQ(tin.locate, LocateSlot::battery);
  }
}

// A box that is no box, one that is not a number among them, builds no battery and says so,
// unless the TIN is empty; then nothing is said.
TEST(Battery, ABoxThatIsNoBoxBuildsNone) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::array<double, 4> extent;
    std::int32_t triangles;
    std::int32_t result;
  } cases[] = {
      {{5, 0, 5, 10}, 1, -2},   {{0, 0, 10, -1}, 1, -2}, {{nan, 0, 10, 10}, 1, -2},
      {{0, 0, 10, nan}, 1, -2}, {{5, 0, 5, 10}, 0, 0},
  };
  for (const auto& [extent, triangles, result] : cases) {
    SCOPED_TRACE(testing::Message() << extent[0] << " " << extent[3] << " " << triangles);
    TinEnvironment tin;
    tin.triangles = triangles;
    tin.extent = extent;
    EXPECT_EQ(TIN_CreateBattery(tin), result);
    EXPECT_FALSE(tin.battery);
    EXPECT_EQ(TIN_FillBattery(tin), -1);
  }
}

}  // namespace
}  // namespace zor::tin
