// The drawing entries as the map layer calls them, through the canvas driver on the headless
// screen: canvas 1 with a white 200 x 100 client area and the identity transformation, its
// pixels read back from the picture files the driver writes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/x_server.h"

namespace zor::window {
namespace {

/// The pixel at (x, y) as red << 16 | green << 8 | blue.
std::uint32_t at(const testing::Screenshot& picture, int x, int y) {
  const testing::Rgb pixel = picture.at(x, y);
  return static_cast<std::uint32_t>(pixel.red) << 16U |
         static_cast<std::uint32_t>(pixel.green) << 8U | pixel.blue;
}

constexpr std::uint32_t white = 0xFFFFFF, red = 0xFF0000;

const std::string start =
    "SETENV ZORWINDOWSTATS off\nSETENV CANVASCOLOR white\nVKWININIT 1\n"
    "CREATECANVAS \"\" 0 100 50 1 208 144 1 1\nSELECTCANVAS 1\n"
    "VGKTRANS 1 0 0 1 0 0 1 0 0 1 0 0\nSETLINECOLOR -1 0 32000 32000 0\n";

/// Runs the script after the start with the backing store on or off; the picture of the backing
/// store when it is on, else of the window, and what the driver wrote to its error stream.
struct Drawn {
  testing::Screenshot picture;
  std::string err;
};

Drawn draw(const std::string& script, bool backing, const std::string& extra = "") {
  const auto file = std::filesystem::temp_directory_path() /
                    fmt::format("drawing_entries_{}_{}.ppm", ::getpid(), backing);
  const std::string setting = fmt::format("SETENV USEBACKINGSTORE {}\n", backing ? "on" : "off");
  const auto run =
      test::run_program({"canvas_driver", "--headless"},
                        {.input = setting + extra + start + script +
                                  fmt::format("MAKECURRENT\nSAVE {} 1 {}\n",
                                              backing ? "backing" : "window", file.string())});
  EXPECT_EQ(run.status, 0) << run;
  Drawn drawn{testing::read_picture(file.string()), run.err};
  std::filesystem::remove(file);
  return drawn;
}

class DrawingEntries : public ::testing::TestWithParam<bool> {};

TEST_P(DrawingEntries, ALineSetsItsPathUpToItsEnd) {
  const testing::Screenshot p = draw("DRAWLINE 10 90 50 90\n", GetParam()).picture;
  ASSERT_EQ(p.width, 200);
  ASSERT_EQ(p.height, 100);
  // y 90 from the bottom of 100 rows is row 10.
  for (int x = 10; x < 50; ++x)
    EXPECT_EQ(at(p, x, 10), red) << x;
  EXPECT_EQ(at(p, 50, 10), white);
  EXPECT_EQ(at(p, 9, 10), white);
  EXPECT_EQ(at(p, 30, 9), white);
}

TEST_P(DrawingEntries, AFarPointIsNotFoldedOntoTheWindow) {
  // Kernel y 65586 lies 65486 rows above the top: the line runs from row 50 off the top.
  const testing::Screenshot p = draw("DRAWLINES 2 10 50 10 65586\n", GetParam()).picture;
  for (int row = 0; row <= 50; ++row)
    EXPECT_EQ(at(p, 10, row), red) << row;
  EXPECT_EQ(at(p, 10, 51), white);
}

TEST_P(DrawingEntries, ALongPolylineIsReportedAndDrawnWhole) {
  // 600 points along row 40 (y 60), x from 0 to 199 and back: every pixel of the row.
  std::string points = "DRAWLINES 600";
  for (int i = 0; i < 600; ++i)
    points += fmt::format(" {} 60", i % 400 < 200 ? i % 200 : 199 - i % 200);
  const Drawn drawn = draw(points + "\n", GetParam());
  EXPECT_NE(drawn.err.find("Assertion failed:"), std::string::npos) << drawn.err;
  for (int x = 0; x < 200; ++x)
    EXPECT_EQ(at(drawn.picture, x, 40), red) << x;
}

TEST_P(DrawingEntries, NoRoomInThePointBufferDrawsDirectly) {
  for (const char* points : {"0", "-5", "2"}) {
    const testing::Screenshot p = draw("DRAWLINE 10 90 50 90\n", GetParam(),
                                       fmt::format("SETENV ZORMAXBUFPOINTS {}\n", points))
                                      .picture;
    EXPECT_EQ(at(p, 10, 10), red) << points;
    EXPECT_EQ(at(p, 49, 10), red) << points;
    EXPECT_EQ(at(p, 50, 10), white) << points;
  }
}

TEST_P(DrawingEntries, LinesBufferedInABatchAreDrawnWhenItCloses) {
  const testing::Screenshot p =
      draw("DRAWBATCHING 1\nDRAWLINE 10 90 50 90\nDRAWBATCHING 0\n", GetParam()).picture;
  EXPECT_EQ(at(p, 10, 10), red);
  EXPECT_EQ(at(p, 49, 10), red);
  EXPECT_EQ(at(p, 50, 10), white);
}

TEST_P(DrawingEntries, AMaskSetsOnlyItsSetBits) {
  // Two rows one word wide: 0x8001 and 0xFFFF, blue, at (10, 20) from the top left.
  const testing::Screenshot p =
      draw("rasdsp 1 2 -1 32000 32000 0 0 10 20 8001 FFFF\n", GetParam()).picture;
  constexpr std::uint32_t blue = 0x0000FF;
  EXPECT_EQ(at(p, 10, 20), blue);
  EXPECT_EQ(at(p, 25, 20), blue);
  for (int x = 11; x < 25; ++x)
    EXPECT_EQ(at(p, x, 20), white) << x;
  for (int x = 10; x < 26; ++x)
    EXPECT_EQ(at(p, x, 21), blue) << x;
  EXPECT_EQ(at(p, 26, 21), white);
  EXPECT_EQ(at(p, 10, 22), white);
}

INSTANTIATE_TEST_SUITE_P(BackingStore, DrawingEntries, ::testing::Values(true, false));

TEST(DrawingEntriesCount, ACountBeyondThePointsGivenDrawsWhatIsThere) {
  const auto run = test::run_program(
      {"canvas_driver", "--headless"},
      {.input = start + "DRAWLINES -5 1 2 3 4\nDRAWLINES 1000000 1 2 3 4\nMAKECURRENT\n"});
  EXPECT_EQ(run.status, 0) << run;
}

}  // namespace
}  // namespace zor::window
