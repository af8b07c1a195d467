// The plot-file writer and its device, judged by the plot file as an independent reader sees it.

#include <cmath>
#include <numbers>

#include <gmock/gmock.h>

#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::test {
namespace {

using Expected = std::vector<std::tuple<int, double, double>>;

// The size check guards the indexing below. A failed ASSERT leaves just this helper, so the
// calling test carries on with its own checks.
void expect_records(const PlotDump& dump, const Expected& expected) {
  ASSERT_EQ(dump.records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [code, x, y] = expected[i];
    EXPECT_EQ(dump.records[i].code, code) << "record " << i;
    EXPECT_NEAR(dump.records[i].x, x, 1e-5) << "record " << i;
    EXPECT_NEAR(dump.records[i].y, y, 1e-5) << "record " << i;
  }
}

// One move and four draws, ending where it began, in whatever units and transformation are
// current.
void draw_square(float low, float high) {
  MOVE(low, low);
  DRAW(high, low);
  DRAW(high, high);
  DRAW(low, high);
  DRAW(low, low);
}

class PlotFile : public KernelTest {};

TEST_F(PlotFile, SquareThroughViewportPivotAndScaleInInches) {
  open_plot("sq.plt");
  const KernelState& k = kernel();
  EXPECT_EQ(k.device, 102);
  EXPECT_FLOAT_EQ(k.surface[0], 310.3F);
  EXPECT_FLOAT_EQ(k.surface[1], 100);
  EXPECT_FLOAT_EQ(k.raster_resolution, 17400);
  // The shorter side is 34.8 inches, or 883.92 mm, shared among 100 device units: 8.8392 mm each,
  // held in tenths of a millimetre. The factor below is 100 / 34.8, and 17400 / 34.8 makes 500
  // raster steps to the inch.
  EXPECT_FLOAT_EQ(k.device_unit_size, 88.392F);
  EXPECT_NEAR(k.units_factor, 2.8735632, 1e-6);
  TRIDNT(1);
  // After TRIDNT the window is the surface in inches: 310.3 / 2.8735632 = 107.9844 across and 34.8
  // up.
  EXPECT_NEAR(k.window[1], 107.98440, 1e-4);
  EXPECT_NEAR(k.window[3], 34.8, 1e-5);

  WINDOW(0, 10, 0, 10);
  VWPORT(1, 3, 1, 3);
  EDGE(0, 10, 0, 10);
  // Scaling by a half about 5 takes 2 to 3.5 and 8 to 6.5. The window of 10 units fills 2 inches
  // from 1, so these land at 1 + 3.5 * 0.2 = 1.7 and 1 + 6.5 * 0.2 = 2.3.
  PIVOT(5, 5);
  SCALE(0.5F, 0.5F);
  MOVE(2, 2);
  DRAW(8, 2);
  DRAW(8, 8);
  DRAW(2, 8);
  DRAW(2, 2);
  end_plot();

  const PlotDump dump = read_plot("sq.plt");
  // Code 1 moves and code 2 draws, so the square is one move and four draws. The records around it
  // are there even when nothing is drawn, as the held plot below shows.
  expect_records(dump, {{6, 0, 0},
                        {7, 1, 1},
                        {1, 0, 0},
                        {1, 1.7, 1.7},
                        {2, 2.3, 1.7},
                        {2, 2.3, 2.3},
                        {2, 1.7, 2.3},
                        {2, 1.7, 1.7},
                        {1, 0, 0},
                        {5, 0, 0}});
  // The box starts at the origin rather than at the square's own corner of 1.7.
  EXPECT_NEAR(dump.box[0], 0, 1e-5);
  EXPECT_NEAR(dump.box[1], 0, 1e-5);
  EXPECT_NEAR(dump.box[2], 2.3, 1e-5);
  EXPECT_NEAR(dump.box[3], 2.3, 1e-5);
}

TEST_F(PlotFile, TheWidePlotterHasFiftyFourInchesAcross) {
  open_plot("wide.plt", 5);
  const KernelState& k = kernel();
  EXPECT_FLOAT_EQ(k.surface[0], 370.37F);
  // 27000 over 54 inches is again 500 steps to the inch.
  EXPECT_FLOAT_EQ(k.raster_resolution, 27000);
  // One device unit is 13.716 mm: 100 units on the shorter side of 54 inches.
  EXPECT_NEAR(k.device_unit_size / 10, 13.716, 1e-5);
}

TEST_F(PlotFile, HoldKeepsDrawingOutButTheEndStillClosesTheFile) {
  open_plot("held.plt");
  for (int i = 0; i < 3; ++i)
    PLTHLD(true);
  // Holds are counted: three less two leaves one, so the plot is still held when the square is
  // drawn.
  for (int i = 0; i < 2; ++i)
    PLTHLD(false);
  ASSERT_TRUE(PLTHLQ());
  EXPECT_TRUE(display().PLTHLQ());
  draw_square(1, 2);
  end_plot();
  const PlotDump dump = read_plot("held.plt");
  expect_records(dump, {{6, 0, 0}, {7, 1, 1}, {1, 0, 0}, {1, 0, 0}, {5, 0, 0}});
  // Held drawing does not enlarge the box either, though the square was asked for well away from
  // the origin.
  EXPECT_NEAR(dump.box[2], 0, 1e-5);
}

TEST_F(PlotFile, HoldLevelNeverFallsBelowZero) {
  // A release with nothing held must not count. If the level went to -1, the next hold would just
  // bring it back to 0 and the query would answer false.
  PLTHLD(false);
  PLTHLD(true);
  EXPECT_TRUE(PLTHLQ());
  PLTHLD(false);
  EXPECT_FALSE(PLTHLQ());
}

TEST_F(PlotFile, TextsComeInPiecesOfEightAndNearAnglesShareASizeRecord) {
  open_plot("text.plt");
  PLTTXT(1, 1, 0.2F, "ABCDEFGHIJKLMNOPQRST", 30.0F, 20);
  // The angle differs from the first text's by 0.0004 degrees, close enough to need no second code
  // 4 record.
  PLTTXT(2, 1, 0.2F, "X", 30.0004F, 1);
  end_plot();
  const PlotDump dump = read_plot("text.plt");
  std::vector<int> codes;
  std::vector<std::string> texts;
  for (const auto& record : dump.records) {
    codes.push_back(record.code);
    // A text record's code is minus its number of characters, so 20 characters give -8, -8 and -4.
    if (record.code < 0) texts.push_back(record.text);
  }
  EXPECT_THAT(codes, ::testing::ElementsAre(6, 7, 1, 4, 1, -8, -8, -4, 1, -1, 1, 5));
  EXPECT_THAT(texts, ::testing::ElementsAre("ABCDEFGH", "IJKLMNOP", "QRST", "X"));
}

TEST_F(PlotFile, TextAngleOfAQuarterTurnIsWrittenAsTheOldDegrees) {
  open_plot("angle.plt");
  // The angle goes in as radians and comes out as degrees.
  const std::array<DeviceReal, 1> angle{DeviceReal::of(std::numbers::pi_v<float> / 2)};
  DDOUT(text_op::angle, 1, {}, angle);
  const std::array<std::int32_t, 1> letter{'A'};
  DDOUT(text_op::string, 1, letter, {});
  end_plot();
  const PlotDump dump = read_plot("angle.plt");
  // Guards the index below: the angle record comes fourth, after the opening 6, 7 and 1.
  ASSERT_GE(dump.records.size(), 4U);
  EXPECT_EQ(dump.records[3].code, 4);
  // The factor in use is about 57.2975 degrees to the radian, slightly above 180 / pi. The
  // tolerance is tight enough that an exact 90 would fail, so a more accurate factor changes the
  // file and breaks this test.
  EXPECT_NEAR(dump.records[3].y, 90.0027, 1e-3);
}

TEST_F(PlotFile, AnUncreatableFileIsReportedAtTheEndOfThePlot) {
  // The failed open is not the end: the device is still selected and drawn on, and the file's name
  // has to be in the message list once the plot has ended.
  EXPECT_NE(PLTOPN("no such directory/x.plt"), PlotStatus::ok);
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  draw_square(1, 2);
  end_plot();
  EXPECT_THAT(MESLST(), ::testing::HasSubstr("x.plt"));
}

TEST_F(PlotFile, GraphicsFileWritesNothingWhileHeld) {
  ASSERT_EQ(create_graphics_file("held.gra"), Status::ok);
  PLTHLD(true);
  const std::array<GraphicsWord, 2> data{};
  // The write answers ok although it is dropped, so a caller cannot tell from the status that the
  // file is held.
  EXPECT_EQ(CPWRIT({2, 0, 2}, data, PageBox{0, 0, 10, 10}), Status::ok);
  // Released before the box is read, so an empty box means the write left no trace, not that the
  // query was held back.
  PLTHLD(false);
  EXPECT_EQ(CPBNDC(), PageBox{});
  static_cast<void>(CPCLOS());
}

TEST(PlotFileFull, ANearlyFullDiskGivesOneMessageNamingTheFile) {
  zor::test::TempWorkspace workspace;
  // The drawing runs in a separate program, so the limit of 20,000 bytes on file size does not
  // touch the test process.
  const auto run = zor::test::run_program({"kernel_driver", "lines", "full.plt", "3000", "7"},
                                          {.file_size_limit = 20'000});
  EXPECT_EQ(run.status, 0) << run;
  const auto lines = zor::test::lines_of(run.out + run.err);
  // Exactly one line: the failure must be told, but not again for every later write. Both output
  // streams are searched, so it does not matter which one carries it.
  EXPECT_EQ(std::count_if(
                lines.begin(), lines.end(),
                [](const std::string& line) { return line.find("full.plt") != std::string::npos; }),
            1)
      << run;
}

}  // namespace
}  // namespace zor::drawing::test
