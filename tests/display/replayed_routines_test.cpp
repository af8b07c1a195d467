// The kernel routines that a graphics file's replay reaches: arcs and the polar pen as the plot
// file shows them, and the settings' refusals with their error words.

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include <gmock/gmock.h>

#include "display/kernel/arcs.h"
#include "display/kernel/colours.h"
#include "display/kernel/device_requests.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/replayed_settings.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "display/text/settings.h"

namespace zor::drawing::test {
namespace {

// Calls the kernel's drawing and setting routines directly and checks what they leave behind.
// Where a drawing is the result, a test opens a plot, draws, reads what it needs of the kernel,
// ends the plot and reads its records back. Refusals are judged by the number IERRNM(1) gives
// after the call, accepted settings by the state they change. The angle unit and the vector mode
// are shared state too, so they must be set before the call that depends on them.
class ReplayedRoutines : public KernelTest {};

/// A plot file whose world is the page in inches.
void open_inches(const std::string& name) {
  open_plot(name);
  TRIDNT(1);
}

/// The points of the drawing records (codes 1 and 2) after the plot's opening records.
std::vector<PlotRecordLine> drawn(const PlotDump& dump) {
  std::vector<PlotRecordLine> points;
  for (const PlotRecordLine& record : dump.records) {
    if (record.code == 1 || record.code == 2) points.push_back(record);
  }
  return points;
}

TEST_F(ReplayedRoutines, QuarterArcAboutThePenEndsAtTheCentre) {
  open_inches("arc.plt");
  text::DEGREE();
  MOVE(2, 2);
  // Relative mode starts only once the pen stands at (2, 2), which makes that point the centre of
  // the arc.
  text::VECREL();
  ARC(1, 0, 90);
  // Checked before VECABS, which would hide an arc that had changed the mode.
  EXPECT_TRUE(kernel().relative);
  text::VECABS();
  const DevicePoint pen = WHERE();
  end_plot();
  EXPECT_NEAR(pen.x, 2, 1e-5);
  EXPECT_NEAR(pen.y, 2, 1e-5);

  const auto points = drawn(read_plot("arc.plt"));
  std::vector<PlotRecordLine> arc;
  for (const PlotRecordLine& p : points) {
    // Moves are left out because they need not lie on the circle: the pen starts at the centre, at
    // distance 0.
    if (p.code == 2) arc.push_back(p);
  }
  ASSERT_GE(arc.size(), 3U);
  for (const PlotRecordLine& p : arc)
    EXPECT_NEAR(std::hypot(p.x - 2, p.y - 2), 1, 1e-5) << p.x << ", " << p.y;
  EXPECT_NEAR(arc.back().x, 2, 1e-5);
  EXPECT_NEAR(arc.back().y, 3, 1e-5);
}

TEST_F(ReplayedRoutines, RefusedArcKeepsTheVectorMode) {
  text::VECREL();
  ARC(0, 0, 90);
  EXPECT_EQ(IERRNM(1), 401);
  EXPECT_TRUE(kernel().relative);
  text::VECABS();
}

TEST_F(ReplayedRoutines, ArcsWithoutGrainOrWithNaNEndsStop) {
  open_inches("emarc.plt");
  MOVE(1, 0);
  // A loop stepping by a grain of 0 would not advance, so returning at all is part of what is
  // tested.
  kernel().grain = 0;
  EMARC(0, 1, std::numbers::pi / 2, 1, 0, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EMARC(0, 1, nan, 1, 0, 0);
  EMARC(0, 1, 1.0e30, 1, 0, 0);
  end_plot();
  const auto points = drawn(read_plot("emarc.plt"));
  ASSERT_FALSE(points.empty());
  EXPECT_LE(points.size(), 200'010U);
}

TEST_F(ReplayedRoutines, PolarPenAddsToItsPositionInRelativeMode) {
  open_inches("polar.plt");
  text::DEGREE();
  MOVE(1, 0);
  text::VECREL();
  // The pen at (1, 0) has radius 1 and angle 0. Adding (1, 90) gives radius 2 at 90 degrees, and
  // adding (0, 90) gives radius 2 at 180 degrees, which is (-2, 0).
  DPOLAR(1, 90);
  DPOLAR(0, 90);
  text::VECABS();
  const DevicePoint pen = WHERE();
  end_plot();
  EXPECT_NEAR(pen.x, -2, 1e-4);
  EXPECT_NEAR(pen.y, 0, 1e-4);
}

struct Refusal {
  const char* what;
  std::function<void()> call;
  std::int32_t word;
};

TEST_F(ReplayedRoutines, RefusalsLeaveTheirWords) {
  // Both PENTYP rows pass kind 3, so the first shows which word is left when value and kind are
  // both refused.
  const std::vector<Refusal> refusals{
      {"pattern 25", [] { PATERN(25, 0, 1); }, 28801},
      {"spacing 0", [] { PATERN(3, 45, 0); }, 28803},
      {"pen value 0.5", [] { text::PENTYP(3, 0.5F); }, 14702},
      {"pen kind 3", [] { text::PENTYP(3, 50); }, 14701},
      {"name of a digit first", [] { CHGFIL(-1, "1AB"); }, 28861},
      {"name with a hyphen", [] { CHGFIL(6, "AB-C"); }, 28861},
      {"font 41", [] { DEVFNT(41, 0); }, 3901},
      {"device font beyond the device's", [] { DEVFNT(3, 1000); }, 3902},
      {"rate below 0", [] { BAUDRT(-1); }, 15401},
      {"input setting below 0", [] { SETGIN(-1); }, 4801},
      {"aspect", [] { ASPECT(); }, 11321},
  };
  for (const Refusal& refusal : refusals) {
    // Reads off any earlier word first; two neighbouring rows expect 28861, where a stale one
    // would go unnoticed.
    static_cast<void>(IERRNM(1));
    refusal.call();
    EXPECT_EQ(IERRNM(1), refusal.word) << refusal.what;
  }
}

TEST_F(ReplayedRoutines, SettingsTakeEffect) {
  CHGFIL(-1, "ab1");
  EXPECT_THAT(device_file_name(), ::testing::ElementsAre('A', 'B', '1', ' ', ' ', ' '));
  // A refused name must leave the accepted one in place.
  CHGFIL(-1, "1AB");
  EXPECT_THAT(device_file_name(), ::testing::ElementsAre('A', 'B', '1', ' ', ' ', ' '));
  text::DEGREE();
  PATERN(3, 90, 2);
  const auto [angle, spacing] = kernel().hatch[3];
  EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-6);
  // Compared before GDUNIT below sets the factor to 1.
  EXPECT_NEAR(spacing, 2 * kernel().units_factor, 1e-4);
  BAUDRT(9600);
  EXPECT_EQ(kernel().baud_rate, 960);
  SETGIN(4);
  EXPECT_EQ(graphics_input_setting(), 4);
  DEVFNT(2, 0);
  EXPECT_EQ(device_font_of(2), 0);
  GDUNIT();
  EXPECT_EQ(kernel().units_factor, 1.0F);
  EXPECT_TRUE(kernel().stale);
}

TEST_F(ReplayedRoutines, EmbeddedPictureWithoutInclusionIsACrossedBox) {
  open_inches("eps.plt");
  LINCLR(HDWCLR(4));
  EPSSTR(1, 1, 1, {1, 1, 3, 2});
  const ColorRecord after = kernel().line_colour;
  end_plot();
  EXPECT_EQ(after, HDWCLR(4));
  std::vector<PlotRecordLine> points;
  for (const PlotRecordLine& p : drawn(read_plot("eps.plt"))) {
    if (p.code == 2) points.push_back(p);
  }
  // Four sides from (1, 1), a diagonal to (3, 2), the top edge drawn again to (1, 2) and the other
  // diagonal make seven.
  ASSERT_EQ(points.size(), 7U);
  const std::vector<std::array<double, 2>> corners{{1, 2}, {3, 2}, {3, 1}, {1, 1},
                                                   {3, 2}, {1, 2}, {3, 1}};
  const std::size_t first = points.size() - corners.size();
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(points[first + i].x, corners[i][0], 1e-5) << i;
    EXPECT_NEAR(points[first + i].y, corners[i][1], 1e-5) << i;
  }
}

}  // namespace
}  // namespace zor::drawing::test
