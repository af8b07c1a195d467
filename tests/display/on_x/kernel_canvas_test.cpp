// The kernel drawing on a canvas of a private X server, through the display start-up as a program
// has it: a red line and a blue square where the page-to-pixel transformation puts them, on the
// screen as in the backing store, and at the same page coordinates in a plot file.
//
// The pixels, worked out by hand. A drawing window of 480 x 240 pixels: the shorter side m = 240
// is 100 device units, so the surface is 200 x 100 units, a device unit is m / 32 = 7.5 / 2.54 of
// an inch's hundredth, and an inch is f = 100 / (7.5 / 2.54) = 33.8667 units. A unit is m / 100 =
// 2.4 pixels, truncated, and rows count down from the top: pixel x = trunc(2.4 f x), row =
// 240 - trunc(2.4 f y).
//   x = 1 in: 81.28 -> 81      x = 2 in: 162.56 -> 162    x = 4 in: 325.12 -> 325
//   x = 5 in: 406.4 -> 406     y = 1 in: row 240 - 81 = 159
//   y = 1.5 in: 121.92 -> 121, row 119                     y = 2.5 in: 203.2 -> 203, row 37
// A line covers its first pixel and stops before its last; a fill covers its left and top edges
// and stops before its right and bottom ones.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "canvas_release.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "harness/x_server.h"

namespace zor::drawing {
namespace {

using testing::Rgb;
using testing::Screenshot;
using testing::XServer;

constexpr Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};

/// Runs the driver with DISPLAY naming the server and a white canvas; `meddle` as it runs.
test::Outcome run_on(const XServer& server, const std::vector<std::string>& command,
                     std::function<bool(int)> meddle) {
  const std::string old = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::setenv("DISPLAY", server.name().c_str(), 1);
  ::setenv("CANVASCOLOR", "white", 1);
  ::setenv("ZORWINDOWSTATS", "off", 1);
  ::setenv("MAP_DRIVER_HOLD", "1500", 1);
  hold_until_released();
  auto run = test::run_program(command, {.meddle = std::move(meddle)});
  hold_for_the_hold();
  if (old.empty())
    ::unsetenv("DISPLAY");
  else
    ::setenv("DISPLAY", old.c_str(), 1);
  return run;
}

/// The client area at (left, top) of the screen, as large as `like`.
Screenshot cut(const Screenshot& screen, int left, int top, const Screenshot& like) {
  Screenshot part{like.width, like.height, {}};
  for (int y = 0; y < like.height; ++y)
    for (int x = 0; x < like.width; ++x)
      part.pixels.push_back(screen.at(left + x, top + y));
  return part;
}

/// Pixel column or row of a page coordinate in inches, as the header works it out.
int pixel_of(double inches) {
  const double f = 100 / (7.5 / 2.54);
  return static_cast<int>(static_cast<float>(inches * f) * 2.4F);
}

void expect_figure(const Screenshot& p, std::string_view what) {
  ASSERT_EQ(p.width, 480) << what;
  ASSERT_EQ(p.height, 240) << what;
  // The line on row 159, columns 81 to 405.
  for (int x = 81; x <= 405; ++x)
    EXPECT_EQ(p.at(x, 159), red) << what << " line at " << x;
  EXPECT_EQ(p.at(80, 159), white) << what;
  EXPECT_EQ(p.at(406, 159), white) << what;
  EXPECT_EQ(p.at(200, 158), white) << what;
  EXPECT_EQ(p.at(200, 160), white) << what;
  // The square over columns 162 to 324 and rows 37 to 118.
  int inside = 0;
  for (int y = 37; y <= 118; ++y)
    for (int x = 162; x <= 324; ++x)
      inside += p.at(x, y) == blue ? 1 : 0;
  EXPECT_EQ(inside, 163 * 82) << what;
  for (int y = 37; y <= 118; y += 9) {
    EXPECT_EQ(p.at(161, y), white) << what << " left of row " << y;
    EXPECT_EQ(p.at(325, y), white) << what << " right of row " << y;
  }
  for (int x = 162; x <= 324; x += 18) {
    EXPECT_EQ(p.at(x, 36), white) << what << " above column " << x;
    EXPECT_EQ(p.at(x, 119), white) << what << " below column " << x;
  }
}

TEST(KernelCanvas, TheFigureLiesWhereThePageToPixelTransformationPutsIt) {
  ASSERT_EQ(pixel_of(1), 81);
  ASSERT_EQ(pixel_of(5), 406);
  ASSERT_EQ(240 - pixel_of(1.5), 119);
  const XServer server;
  ASSERT_TRUE(server.running());
  const auto stored =
      std::filesystem::temp_directory_path() / fmt::format("kernel_canvas_{}.ppm", ::getpid());
  std::optional<Screenshot> screen;
  const auto run = run_on(server, {"map_driver", "figure", "canvas", stored.string()}, [&](int) {
    if (screen || !std::filesystem::exists(stored)) return false;
    screen = server.screenshot();
    std::ofstream{release_file()};
    return true;
  });
  ASSERT_EQ(run.status, 0) << run;
  ASSERT_TRUE(screen);
  const Screenshot backing = testing::read_picture(stored.string());
  std::filesystem::remove(stored);
  expect_figure(backing, "backing store");

  std::istringstream said(run.out);
  std::string word;
  int left = -1, top = -1;
  said >> word >> left >> top;
  ASSERT_EQ(word, "client") << run;
  const Screenshot window = cut(*screen, left, top, backing);
  expect_figure(window, "window");
  EXPECT_EQ(window.pixels, backing.pixels);
}

TEST(KernelCanvas, ThePlotFileHasTheFigureAtTheSamePageCoordinates) {
  const auto plot =
      std::filesystem::temp_directory_path() / fmt::format("kernel_canvas_{}.plt", ::getpid());
  const auto run = test::run_program({"map_driver", "figure", "plot", plot.string()});
  ASSERT_EQ(run.status, 0) << run;
  const auto dump = test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/plot_file.py").string(), "dump",
       plot.string()});
  std::filesystem::remove(plot);
  ASSERT_EQ(dump.status, 0) << dump;
  // Moves 1 and draws 2 in inches, from and back to the origin; a polygon's vertices are 11 and its
  // closing vertex 12 (its opening record 10 holds its pens).
  std::vector<std::array<double, 3>> records;
  std::istringstream lines(dump.out);
  std::string line;
  std::getline(lines, line);  // the box
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::array<double, 3> r{};
    fields >> r[0] >> r[1] >> r[2];
    if (r[0] == 1 || r[0] == 2 || r[0] == 11 || r[0] == 12) records.push_back(r);
  }
  const std::vector<std::array<double, 3>> expected{{1, 0, 0},    {1, 1, 1},    {2, 5, 1},
                                                    {11, 2, 1.5}, {11, 4, 1.5}, {11, 4, 2.5},
                                                    {11, 2, 2.5}, {12, 2, 1.5}, {1, 0, 0}};
  ASSERT_EQ(records.size(), expected.size()) << dump.out;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[i][0], expected[i][0]) << i;
    EXPECT_NEAR(records[i][1], expected[i][1], 1e-4) << i;
    EXPECT_NEAR(records[i][2], expected[i][2], 1e-4) << i;
  }
  // The same coordinates give the pixels of the canvas.
  EXPECT_EQ(pixel_of(records[1][1]), 81);
  EXPECT_EQ(pixel_of(records[2][1]), 406);
  EXPECT_EQ(240 - pixel_of(records[1][2]), 159);
  EXPECT_EQ(pixel_of(records[3][1]), 162);
  EXPECT_EQ(pixel_of(records[4][1]), 325);
  EXPECT_EQ(240 - pixel_of(records[4][2]), 119);
  EXPECT_EQ(240 - pixel_of(records[5][2]), 37);
}

TEST(KernelCanvas, APictureOrPlotThatCannotBeWrittenIsNamedWithTheSystemsReason) {
  const XServer server;
  ASSERT_TRUE(server.running());
  const auto nowhere = std::filesystem::temp_directory_path() /
                       fmt::format("kernel_canvas_{}_gone", ::getpid()) / "figure";
  for (const char* kind : {"canvas", "plot"}) {
    const auto run =
        run_on(server, {"map_driver", "figure", kind, nowhere.string()}, [](int) { return true; });
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_NE(run.err.find("map_driver: " + nowhere.string() + ": the "), std::string::npos) << run;
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run;
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
  }
  // A plot cut short by a full disk is a failure, and leaves nothing.
  const auto plot =
      std::filesystem::temp_directory_path() / fmt::format("kernel_canvas_{}_full.plt", ::getpid());
  const auto full =
      test::run_program({"map_driver", "figure", "plot", plot.string()}, {.file_size_limit = 100});
  EXPECT_EQ(full.status, 1) << full;
  EXPECT_NE(full.err.find(plot.string()), std::string::npos) << full;
  EXPECT_FALSE(std::filesystem::exists(plot));
  const auto help = test::run_program({"map_driver", "--help"});
  EXPECT_EQ(help.status, 0) << help;
  EXPECT_EQ(help.out.rfind("Usage: map_driver figure canvas PICTURE", 0), 0U) << help;
  const auto wrong = test::run_program({"map_driver", "figure"});
  EXPECT_EQ(wrong.status, 2) << wrong;
  EXPECT_NE(wrong.err.find("Usage: map_driver"), std::string::npos) << wrong;
}

}  // namespace
}  // namespace zor::drawing
