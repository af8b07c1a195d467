// The arcs of a coverage drawn by the coverage drawing on a canvas of a private X server, read
// back from the screen by xwd. The map's extent -2..22 by -1..11 fills the whole page, which is the
// canvas of 480 x 240 pixels: 20 pixels a map unit, so map (x, y) is column 20 (x + 2) and row
// 239 - 20 (y + 1), within a pixel. "lots" is the lines A (10,0) (0,0) (0,10) (10,10), B (10,10)
// (20,10) (20,0) (10,0) and C (10,0) (10,10) made into two squares.
#include <unistd.h>

#include <chrono>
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

constexpr Rgb red{255, 0, 0};

std::string moss_line(int id, const std::vector<std::pair<double, double>>& points) {
  auto text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& [x, y] : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", x, y);
  return text;
}

/// Whether a pixel within one of (x, y) is red.
bool red_near(const Screenshot& s, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (s.at(x + dx, y + dy) == red) return true;
  return false;
}

class FeatureCanvas : public ::testing::Test {
 protected:
  FeatureCanvas() {
    test::write_file("lots.moss", moss_line(1, {{10, 0}, {0, 0}, {0, 10}, {10, 10}}) +
                                      moss_line(2, {{10, 10}, {20, 10}, {20, 0}, {10, 0}}) +
                                      moss_line(3, {{10, 0}, {10, 10}}));
    EXPECT_EQ(test::zorexec({"moss", "import", "lots.moss", "lots", "--class", "line"}).status, 0);
    EXPECT_EQ(test::zorexec({"topology", "lots", "--class", "poly"}).status, 0);
  }

  /// The canvas's client area on the screen as the driver drew `arc` (0 for every arc).
  Screenshot drawn(const XServer& server, int arc) {
    const auto stored = std::filesystem::current_path() / "canvas.ppm";
    std::optional<Screenshot> screen;
    ::setenv("DISPLAY", server.name().c_str(), 1);
    ::setenv("CANVASCOLOR", "white", 1);
    ::setenv("ZORWINDOWSTATS", "off", 1);
    ::setenv("MAP_DRIVER_HOLD", "1500", 1);
    hold_until_released();
    const auto run = test::run_program(
        {"map_driver", "arcs", "lots", std::to_string(arc), "canvas", stored.string()},
        {.meddle = [&](int) {
          if (screen || !std::filesystem::exists(stored)) return false;
          screen = server.screenshot();
          std::ofstream{release_file()};
          return true;
        }});
    ::unsetenv("DISPLAY");
    hold_for_the_hold();
    EXPECT_EQ(run.status, 0) << run;
    std::filesystem::remove(stored);
    if (!screen) return {};
    std::istringstream said(run.out);
    std::string word;
    int left = -1, top = -1;
    said >> word >> left >> top;
    Screenshot part{480, 240, {}};
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 480; ++x)
        part.pixels.push_back(screen->at(left + x, top + y));
    return part;
  }

  test::TempWorkspace workspace;
};

TEST_F(FeatureCanvas, TheArcsLieWhereTheMapPutsThem) {
  const XServer server;
  ASSERT_TRUE(server.running());
  const Screenshot all = drawn(server, 0);
  ASSERT_EQ(all.pixels.size(), 480U * 240U);
  // On A, on the west and east sides, on C, on B's top.
  for (const auto& [x, y] : {std::pair{140, 219}, {40, 119}, {440, 119}, {240, 119}, {340, 19}})
    EXPECT_TRUE(red_near(all, x, y)) << x << " " << y;
  for (const auto& [x, y] : {std::pair{140, 119}, {340, 119}, {20, 230}})
    EXPECT_NE(all.at(x, y), red) << x << " " << y;

  // Arc 3 alone selected: only C.
  const Screenshot one = drawn(server, 3);
  ASSERT_EQ(one.pixels.size(), 480U * 240U);
  EXPECT_TRUE(red_near(one, 240, 119));
  int elsewhere = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 480; ++x)
      elsewhere += one.at(x, y) == red && std::abs(x - 240) > 1 ? 1 : 0;
  EXPECT_EQ(elsewhere, 0);
}

// A feature file that is there and cannot be read whole stops the map before anything is drawn: no
// plot without the polygons, labels or arcs that the coverage has.
TEST(MapOfACoverage, ADamagedFeatureFileIsNamedAndLeavesNoPlot) {
  const test::TempWorkspace workspace;
  ASSERT_EQ(
      test::zorexec({"moss", "import", test::source_path("examples/moss/stands.moss").string(),
                     "stands", "--class", "poly"})
          .status,
      0);
  ASSERT_EQ(test::zorexec({"topology", "stands", "--class", "poly"}).status, 0);
  const struct {
    const char* file;
    std::size_t keep;  ///< Bytes kept; the whole file when it is beyond the end.
    int changed_at;    ///< A byte turned over there, or -1.
  } cases[] = {
      {"pal.adf", 0, -1},     {"pal.adf", 150, -1},   {"lab.adf", 0, -1},   {"lab.adf", 60, -1},
      {"arc.adf", 99999, 40}, {"arc.adf", 99999, 30}, {"arc.adf", 400, -1},
  };
  for (const auto& [file, keep, changed_at] : cases) {
    SCOPED_TRACE(fmt::format("{} cut to {} changed at {}", file, keep, changed_at));
    const std::filesystem::path damaged = std::filesystem::path("stands") / file;
    const std::string sound = test::read_file(damaged);
    std::string bytes = sound.substr(0, keep);
    if (changed_at >= 0) bytes.at(changed_at) = static_cast<char>(~bytes.at(changed_at));
    test::write_file(damaged, bytes);
    const auto run = test::run_program({"map_driver", "map", "stands", "plot", "x.plt"});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_NE(run.err.find(fmt::format("{} of coverage stands cannot be read.", file)),
              std::string::npos)
        << run;
    EXPECT_FALSE(std::filesystem::remove("x.plt"));
    test::write_file(damaged, sound);
  }
  const auto sound = test::run_program({"map_driver", "map", "stands", "plot", "x.plt"});
  EXPECT_EQ(sound.status, 0) << sound;
  EXPECT_TRUE(std::filesystem::exists("x.plt"));
}

}  // namespace
}  // namespace zor::drawing
