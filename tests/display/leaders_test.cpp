// Leader lines: drawn only once their settings are given, with the arrow head's pull-back worked
// out by hand.

#include "display/maps/leaders.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/maps/label_calls.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps_fixture.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;

// Gives each test a line symbol 7 that is 0.1 wide, and catches the arrow heads instead of drawing
// them.
class Leaders : public MapsTest {
 protected:
  Leaders() {
    reset_symbol_tables();
    LineTable& t = clncmn();
    // Rows count from 1, so the count is raised before it is used as the index.
    t.rows[++t.count] = LineRow{.width = 0.1F, .type = 8, .owner = 7, .colour = HDWCLR(1)};
    t.first_row[7] = t.count;
    // Leaders are drawn with symbol 7; VALCLN(3) must still answer 3 afterwards, which shows that
    // the current symbol is put back.
    CLNSYM(3);
    label_calls().arrow = [this](std::span<const double> xy, float size, float angle,
                                 std::int32_t kind, std::int32_t filled, std::int32_t ends) {
      // The points are copied because the span is only a view of the caller's.
      std::vector<double> call(xy.begin(), xy.end());
      call.insert(call.end(), {size, angle, static_cast<double>(kind), static_cast<double>(filled),
                               static_cast<double>(ends)});
      arrows.push_back(call);
    };
  }
  ~Leaders() override {
    leader_settings() = {};
    reset_symbol_tables();
    label_calls() = {};
  }
  /// Each arrow head asked for: the points, size, angle, kind, fill and ends.
  std::vector<std::vector<double>> arrows;
  Recorder recorder;
};

TEST_F(Leaders, NothingIsDrawnUntilTheSettingsAreGiven) {
  std::array<double, 4> xy{0, 0, 3, 4};
  EXPECT_EQ(LDRLIN(xy), std::nullopt);
  EXPECT_EQ(LDRLIN(std::span(xy).first(2)), LineStatus::not_drawn);
  // The line from (0, 0) to (3, 4) is 5 long, just under this minimum.
  leader_settings() = {.minimum_length = 5.5F, .line_symbol = 7, .leaders = 1};
  EXPECT_EQ(LDRLIN(xy), std::nullopt);  // 5 long
  EXPECT_EQ(VALCLN(3), 3);
  EXPECT_THAT(xy, ::testing::ElementsAre(0, 0, 3, 4));
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Leaders, TheArrowPullsTheLastPointIntoItsHead) {
  leader_settings() = {
      .arrow_length = 2, .arrow_angle = 30, .line_symbol = 7, .leaders = 1, .arrows = 1};
  // min(2 cos 30°, 0.05 / tan 30°) = 0.0866 back along the last segment.
  const double pull = 0.05 / std::tan(30 * 3.1415925 / 180);
  struct Case {
    std::array<double, 6> xy;
    double x, y;
  };
  // Each case is a copy, since LDRLIN moves the last point in place. In the upright case a zero x
  // step counts as 0.0001, which shifts x by about 0.0000029, enough for the tolerance to notice.
  for (Case c : {Case{{0, 0, 1, 1, 4, 1}, 4 - pull, 1}, Case{{0, 0, 4, 1, 1, 1}, 1 + pull, 1},
                 Case{{0, 0, 2, 0, 2, 3}, 2 - 0.0001 * pull / std::hypot(0.0001, 3), 3 - pull}}) {
    EXPECT_EQ(LDRLIN(c.xy), LineStatus::drawn);
    EXPECT_NEAR(c.xy[4], c.x, 1e-6);
    EXPECT_NEAR(c.xy[5], c.y, 1e-6);
    EXPECT_EQ(VALCLN(3), 3);
  }
  ASSERT_EQ(arrows.size(), 3U);
  // The arrow gets the point as it was, 4 and not 3.9134.
  EXPECT_THAT(arrows[0], ::testing::ElementsAre(0, 0, 1, 1, 4, 1, 2, 30, 0, 0, 0));
}

}  // namespace
}  // namespace zor::drawing::test
