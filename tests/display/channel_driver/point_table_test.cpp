#include "display/channels/points/point_table.h"

#include <limits>

#include <gmock/gmock.h>

#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::int32_t> found_by(PointTable& table) {
  std::vector<std::int32_t> numbers;
  while (const auto found = PCTNXT(table))
    numbers.push_back(found->number);
  return numbers;
}

// Over (0, 0) to (100, 100) the cell is sqrt(10000 / 4368) = 1.513069 wide: 66 columns, and
// 67 rows since 66 * 66 + 1 cells still fit.
TEST(PointTable, TheGridOverASquareExtent) {
  const PointTable table({0, 0, 100, 100}, 0);
  EXPECT_EQ(table.columns(), 66);
  EXPECT_EQ(table.rows(), 67);
  for (const auto& [point, cell] : std::vector<std::pair<Point, std::int32_t>>{
           {{50, 50}, 66 * 33 + 34},  // 50 / 1.513069 = 33.05
           {{100, 100}, 66 * 65 + 65},
           {{-5, 200}, 66 * 65 + 1},
           {{0, 0}, 1},
       }) {
    EXPECT_EQ(PCTXYC(table, point).cell, cell) << point.x << " " << point.y;
  }
}

TEST(PointTable, SearchesGoCellByCellAndNewestFirst) {
  PointTable table({0, 0, 100, 100}, 100);
  EXPECT_EQ(PCTADD(table, {10, 10}), 101);
  EXPECT_EQ(PCTADD(table, {90, 10}), 102);
  EXPECT_EQ(PCTADD(table, {10, 10.1}), 103);    // the cell of the first
  EXPECT_EQ(PCTADD(table, {10.9, 10.9}), 104);  // 1.27 from (10, 10)
  EXPECT_EQ(PCTADD(table, {50, 5}), 105);       // a row below
  PCTBOX(table, {0, 0, 100, 100});
  // Rows 4 (y 5), 7 (y 10 and 10.1) and 8 (y 10.9: 10.9 / 1.513069 = 7.2).
  EXPECT_THAT(found_by(table), ElementsAre(105, 103, 101, 102, 104));
  PCTPNT(table, {10, 10}, 1);
  EXPECT_THAT(found_by(table), ElementsAre(103, 101));
  PCTBOX(table, {20, 0, 60, 20});
  EXPECT_THAT(found_by(table), ElementsAre(105));
}

TEST(PointTable, APositionThatIsNoNumberIsKeptInTheFirstCellAndNeverFound) {
  PointTable table({0, 0, 100, 100}, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(PCTXYC(table, {nan, 50}).cell, 66 * 33 + 1);
  EXPECT_EQ(PCTXYC(table, {50, nan}).cell, 34);
  EXPECT_EQ(PCTADD(table, {nan, nan}), 1);
  EXPECT_EQ(PCTADD(table, {0.5, 0.5}), 2);
  PCTBOX(table, {0, 0, 100, 100});
  EXPECT_THAT(found_by(table), ElementsAre(2));
  PCTBOX(table, {nan, nan, 1, 1});
  EXPECT_THAT(found_by(table), IsEmpty());
}

TEST(PointTable, AnEmptyTableFindsNothing) {
  PointTable table({0, 0, 0, 0}, 0);
  PCTBOX(table, {-10, -10, 10, 10});
  EXPECT_THAT(found_by(table), IsEmpty());
  PCTADR(table, {0, 0}, 3);
  PCTPNT(table, {0, 0}, 0);
  EXPECT_THAT(found_by(table), ElementsAre(3));
}

// A number given again moves its point: the others stay, each point is found once, and the
// point given again in its own cell does not chain to itself.
TEST(PointTable, ANumberGivenAgainMovesItsPointAndKeepsTheOthers) {
  PointTable table({0, 0, 100, 100}, 0);
  PCTADR(table, {10, 10}, 1);
  PCTADR(table, {10, 10.1}, 2);
  PCTADR(table, {10, 10.05}, 3);
  PCTADR(table, {90, 90}, 2);
  PCTBOX(table, {0, 0, 100, 100});
  EXPECT_THAT(found_by(table), ElementsAre(3, 1, 2));
  PCTADR(table, {10, 10.02}, 3);
  PCTBOX(table, {0, 0, 20, 20});
  EXPECT_THAT(found_by(table), ElementsAre(3, 1));
  EXPECT_EQ(PCTADD(table, {50, 50}), 4);
}

}  // namespace
}  // namespace zor::channels
