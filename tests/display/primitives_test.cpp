// The transformation and pen primitives against values worked out by hand.

#include <gmock/gmock.h>

#include "display/kernel/device_table.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"

namespace zor::drawing::test {
namespace {

using ::testing::ElementsAre;

// Tests call the kernel's entry points and read the outcome back through kernel(), so the order of
// calls within a test matters: WINDOW, for one, resets the modelling transformation.
class Primitives : public KernelTest {};

TEST_F(Primitives, ScalingAboutThePivotAndTranslatingOnEitherSide) {
  WINDOW(0, 100, 0, 100);
  PIVOT(10, 10);
  // Measured before SCALE, so it is the device length of one unscaled world unit, the yardstick
  // for both translations below.
  const float unit = TRAN2(1, 0).x - TRAN2(0, 0).x;
  const DevicePoint before = TRAN2(10, 10);
  SCALE(2, 2);
  const DevicePoint after = TRAN2(10, 10);
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, before.y);

  // In world coordinates a translation of 5 moves drawings by 5; in modelling ones by 10.
  const float at = TRAN2(20, 20).x;
  TRANSL(5, 0);
  EXPECT_NEAR(TRAN2(20, 20).x - at, 5 * unit, 1e-3);
  // From here a translation is applied before the scale: x = 20 becomes 25 and then 10 + 2 * (25 -
  // 10) = 40 instead of 30, hence a move of 10.
  MODELT();
  const float again = TRAN2(20, 20).x;
  TRANSL(5, 0);
  EXPECT_NEAR(TRAN2(20, 20).x - again, 10 * unit, 1e-3);

  WINDOW(0, 100, 0, 100);  // discards the scale
  EXPECT_THAT(kernel().modelling, ElementsAre(1, 0, 0, 1, 0, 0));
}

TEST_F(Primitives, MirroredWindowAndPageUnits) {
  // Limits in descending order mirror the axis and count as valid; only equal limits are refused
  // for a window.
  WINDOW(10, 0, 0, 10);
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_GT(TRAN2(0, 0).x, TRAN2(10, 0).x);
  VGKPGU(2);
  VGKPGU(2);
  // Giving the same unit twice does not compound, but a different one multiplies onto the scale
  // already there: 1/2, still 1/2, then 1/2 * 1/4 = 0.125.
  EXPECT_FLOAT_EQ(kernel().modelling[0], 0.5F);
  VGKPGU(4);
  EXPECT_FLOAT_EQ(kernel().modelling[0], 0.125F);
}

TEST_F(Primitives, RasterExportCountsRowsFromTheTop) {
  kernel().surface = {1000, 1000, 1000, 1000};
  kernel().raster_resolution = 100;
  WINDOW(0, 1, 0, 1);
  // Dividing by units_factor makes the viewport exactly 1000 device units wide and high, the size
  // of the surface.
  VWPORT(0, 1000 / kernel().units_factor, 0, 1000 / kernel().units_factor);
  const RasterTransform raster = GETTRR();
  EXPECT_EQ(raster.height, 1000);
  // The world unit square fills the surface: x to the right, y downwards from the top row.
  EXPECT_NEAR(raster.matrix[0], 1000, 1e-2);
  // Rows follow 1000 - 1000 * y, so y = 0 falls on row 1000 and y = 1 on row 0.
  EXPECT_NEAR(raster.matrix[3], -1000, 1e-2);
  EXPECT_NEAR(raster.matrix[5], 1000, 1e-2);
  EXPECT_EQ(raster.clip.top, 0);
  EXPECT_EQ(raster.clip.bottom, 1000);
}

TEST_F(Primitives, TextCursorGrainAndDashDigits) {
  TXICUR(5);
  EXPECT_THAT(kernel().justification, ElementsAre(0.5F, 0.5F));
  TXICUR(9);
  EXPECT_THAT(kernel().justification, ElementsAre(1.0F, 1.0F));
  // The stored word is 0.2 + 0.4 + 0.2 = 0.8; item 34 must undo the mixing and give back the 0.5
  // of the middle term.
  kernel().grain = 0.8F * 0.25F + 0.8F * 0.5F + 0.2F;
  EXPECT_NEAR(VALOF(34), 0.5, 1e-6);
  DASHPT(-21);
  EXPECT_EQ(kernel().dash_position, 3);
  // The digits are held units first, so 21 becomes 1, 2, and the sign does not reach them.
  EXPECT_THAT(std::span(kernel().dash_digits).first(3), ElementsAre(1, 2, 0));
  EXPECT_EQ(kernel().dash_remainder, 0.0F);
}

TEST_F(Primitives, LongLinesAreCutTo500Points) {
  std::vector<float> xy(2 * 501, 1.0F);
  // The count is passed by reference and cut in place, so the caller can see how many points were
  // used.
  std::int32_t n = 501;
  LINE2(n, xy);
  EXPECT_EQ(n, 500);
}

/// A polyline is drawn whether the kernel clips or not, on a device that takes no polylines too.
TEST_F(Primitives, PolylinesAreDrawnWithClippingOff) {
  open_plot("lines.plt");
  TRIDNT(1);
  for (const bool clipping : {false, true}) {
    if (clipping) {
      CLIP();
    } else {
      NOCLIP();
    }
    std::int32_t n = 3;
    // Each pass draws at its own x, so the records show which clipping setting produced them.
    // Three points give one move and two draws.
    const float at = clipping ? 3 : 1;
    LINE2(n, std::vector<float>{at, 1, at + 1, 1, at + 1, 2});
  }
  end_plot();
  std::vector<std::pair<double, double>> drawn;
  for (const PlotRecordLine& r : read_plot("lines.plt").records)
    if (r.code == plot_code::draw) drawn.emplace_back(r.x, r.y);
  EXPECT_THAT(drawn, ElementsAre(std::pair{2.0, 1.0}, std::pair{2.0, 2.0}, std::pair{4.0, 1.0},
                                 std::pair{4.0, 2.0}));
}

TEST_F(Primitives, SoftwareDashesAlternateDigitByDigit) {
  Recorder recorder;
  // 2550 raster units on the shorter side at 6477 an inch: one device unit is 0.1 mm.
  recorder.answers["UPDBEG"] = {2550, 3300, 6477, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5000, 0};
  std::int32_t model = 1041;
  std::int32_t variant = 2;
  NEWDEV(model, variant);
  ASSERT_NEAR(kernel().device_unit_size, 1.0, 1e-6);
  NOCLIP();
  kernel().relative = false;
  DASHPT(21);  // 2 mm drawn, 1 mm left out, from the most significant digit
  WINDOW(0, 100, 0, 100);
  // World, viewport and device units now coincide, so the 60-unit line below is 6 mm long.
  VWPORT(0, 100 / kernel().units_factor, 0, 100 / kernel().units_factor);
  // Drops the calls made during set-up, so that only the lines of this DRAW are counted.
  recorder.calls.clear();
  MOVE(0, 50);
  DRAW(60, 50);
  std::vector<std::pair<double, double>> drawn;
  // 2550 raster units cover 10 mm, or 100 device units, so dividing by 25.5 turns the line ends
  // back into device units.
  for (const RecordedCall& call : recorder.of("UPDLIN")) {
    drawn.emplace_back(call.arguments[1] / 25.5, call.arguments[3] / 25.5);
  }
  // The digits 2 and 1 give 20 units drawn and 10 left out: 0 to 20, 30 to 50, and the last gap
  // runs to the end at 60.
  ASSERT_EQ(drawn.size(), 2U);
  EXPECT_NEAR(drawn[0].first, 0, 0.05);
  EXPECT_NEAR(drawn[0].second, 20, 0.05);
  EXPECT_NEAR(drawn[1].first, 30, 0.05);
  EXPECT_NEAR(drawn[1].second, 50, 0.05);
}

TEST_F(Primitives, DashPatternsTheDeviceDrawsAreHandedToIt) {
  Recorder recorder;
  // The sixth answer is 1 here and 0 in the software-dash test; with it patterns go to the device.
  recorder.answers["UPDBEG"] = {2550, 3300, 300, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5000, 0};
  std::int32_t model = 1041;
  std::int32_t variant = 2;
  NEWDEV(model, variant);
  DASHPT(123);
  DASHPT(0);
  // With -1 the kernel keeps patterns to itself, so neither 45 nor the 0 after it adds an UPDDSH
  // call.
  kernel().device_patterns = -1;
  DASHPT(45);
  DASHPT(0);
  const auto dashes = recorder.of("UPDDSH");
  ASSERT_EQ(dashes.size(), 2U);
  EXPECT_THAT(dashes[0].arguments, ElementsAre(123));
  EXPECT_THAT(dashes[1].arguments, ElementsAre(0));
}

}  // namespace
}  // namespace zor::drawing::test
