// Clipping judged against GEOS: the pieces of each polyline that the plot file holds are those of
// the polyline's intersection with the clip box.

#include <fstream>
#include <random>
#include <sstream>

#include <gmock/gmock.h>

#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"

namespace zor::drawing::test {
namespace {

// Draws polylines against a clip box from (1, 1) to (3, 3) and checks the pieces that come out, in
// the plot file and in the calls an output driver receives. One fixed polyline that leaves the box
// and returns is compared with values worked out by hand. Random polylines go to a text file as
// they are drawn, and a script compares the plot file with that text. A plot has to be ended
// before it is read back.
constexpr std::array<float, 12> leaving_and_returning{0.5F, 2, 2,    2,    2, 4,
                                                      2.5F, 4, 2.5F, 2.5F, 4, 2.5F};

/// Random polylines of 2 to 12 points in (0, 0)-(4, 4), written for the judge as it draws them.
void draw_random(int count, unsigned seed, const std::string& lines_file) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> coordinate(0, 4);
  std::uniform_int_distribution<int> points(2, 12);
  std::ofstream lines(lines_file);
  // Nine significant digits bring a float back unchanged from text, so the judge clips the very
  // coordinates that LINE2 gets.
  lines.precision(9);
  std::vector<float> xy;
  for (int i = 1; i <= count; ++i) {
    xy.resize(2 * static_cast<std::size_t>(points(random)));
    for (float& value : xy)
      value = coordinate(random);
    for (const float value : xy)
      lines << value << ' ';
    lines << '\n';
    // The pen number equals the polyline's line number in the text file, both counted from 1.
    PLTPEN(i);
    auto n = static_cast<std::int32_t>(xy.size() / 2);
    LINE2(n, xy);
  }
}

class Clipping : public KernelTest {
 protected:
  void SetUp() override {
    open_plot("clip.plt");
    TRIDNT(1);
    EDGE(1, 3, 1, 3);
  }
};

TEST_F(Clipping, APolylineThatLeavesAndComesBack) {
  auto n = static_cast<std::int32_t>(leaving_and_returning.size() / 2);
  LINE2(n, leaving_and_returning);
  end_plot();
  const PlotDump dump = read_plot("clip.plt");
  const std::vector<std::tuple<int, double, double>> expected{
      {1, 1, 2}, {2, 2, 2}, {2, 2, 3}, {1, 2.5, 3}, {2, 2.5, 2.5}, {2, 3, 2.5}};
  // Three records precede the pieces and two follow, hence the 5 here and the offset of 3 below.
  // The segment (0.5, 2)-(2, 2) enters at (1, 2), (2, 2)-(2, 4) leaves at (2, 3), and a move, code
  // 1, starts the second piece at (2.5, 3).
  ASSERT_EQ(dump.records.size(), expected.size() + 5);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [code, x, y] = expected[i];
    EXPECT_EQ(dump.records[i + 3].code, code) << i;
    EXPECT_NEAR(dump.records[i + 3].x, x, 1e-5) << i;
    EXPECT_NEAR(dump.records[i + 3].y, y, 1e-5) << i;
  }
}

TEST_F(Clipping, ThousandRandomPolylinesGiveTheSamePiecesAsGeos) {
  draw_random(1000, 11, "lines.txt");
  end_plot();
  EXPECT_EQ(run_plot_script({"clip", "clip.plt", "lines.txt", "1,1,3,3"}), "same 1000\n");
}

TEST_F(Clipping, EveryVisibleSegmentIsDrawn) {
  draw_random(100'000, 5, "lines.txt");
  end_plot();
  std::istringstream counts(run_plot_script({"count", "clip.plt", "lines.txt", "1,1,3,3"}));
  int drawn = 0;
  int visible = 0;
  counts >> drawn >> visible;
  // Without this bound, a script that printed nothing would leave both counts at 0 and pass the
  // equality below.
  EXPECT_GT(visible, 100'000);
  EXPECT_EQ(drawn, visible);
}

TEST_F(KernelTest, OutputDriversReceiveTheClippedPolylineInTwoPieces) {
  Recorder recorder;
  // A letter page at 300 per inch: 2550 by 3300 raster units.
  recorder.answers["UPDBEG"] = {2550, 3300, 300, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5000, 0};
  std::int32_t model = 1041;
  std::int32_t variant = 2;
  NEWDEV(model, variant);
  const KernelState& k = kernel();
  EXPECT_FLOAT_EQ(k.raster_resolution, 2550);
  EXPECT_FLOAT_EQ(k.surface[0], 100);
  EXPECT_NEAR(k.surface[1], 129.41, 0.005);
  EXPECT_NEAR(k.device_unit_size, 21.59, 1e-4);
  EXPECT_NEAR(k.character_cell[1], 0.8235, 1e-4);
  INCHES();
  TRIDNT(1);
  EDGE(1, 3, 1, 3);
  // Forgets the calls made while the device was set up, so the two lines counted below come from
  // LINE2.
  recorder.calls.clear();
  auto n = static_cast<std::int32_t>(leaving_and_returning.size() / 2);
  LINE2(n, leaving_and_returning);
  const auto lines = recorder.of("UPDLIN");
  ASSERT_EQ(lines.size(), 2U);
  // 300 raster units an inch.
  EXPECT_THAT(lines[0].arguments, ::testing::ElementsAre(3, 300, 600, 600, 600, 600, 900));
  EXPECT_THAT(lines[1].arguments, ::testing::ElementsAre(3, 750, 900, 750, 750, 900, 750));
}

}  // namespace
}  // namespace zor::drawing::test
