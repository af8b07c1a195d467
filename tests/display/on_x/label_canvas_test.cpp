// A letter drawn through a text symbol on a canvas of a private X server, as a person sees it.
// The canvas of 480 x 240 pixels shows the 12 by 6 inch page, 40 pixels an inch, rows counting
// down from the top. The reference stroke font's "A" of 0.6 by 1.1 inches at (1, 1) has its legs
// from (1, 1) and (1.6, 1) to its apex (1.3, 1.9) and its bar at y = 1.3: pixels (40, 199),
// (64, 199), (52, 163) and (52, 187); between the legs above the bar, at (52, 175), the canvas
// shows through.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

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

constexpr Rgb red{255, 0, 0}, white{255, 255, 255};

/// The reference font as fnt005, with `patches` ([[word, value], ...]) over its file words.
void write_reference_font(std::string_view patches = "[]") {
  zor::test::write_file("font.json", fmt::format(R"({{"directory": 0, "fonts": [{{"number": 0,
      "cell": [0, 6, 0, 11], "first": 65, "last": 66, "characters": {{
      "65": [-301, 10000, 10000, 10003, 10009, 10006, 10000, -301, 10001, 10003, 10005, 10003],
      "66": [10000, -301, 10000, 10000, 10006, 10011]}}}}], "patches": {}}})",
                                                 patches));
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/text/stroke_font.py").string(),
       "font", "fnt005", "font.json"});
  ASSERT_EQ(run.status, 0) << run;
}

/// Whether a red pixel lies within two pixels of (x, y): the kernel places points on whole device
/// units, 2.4 pixels each here, so a point may land up to one unit from its exact pixel.
bool red_near(const Screenshot& p, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (p.at(x + dx, y + dy) == red) return true;
  return false;
}

/// For its lifetime, the programs run draw on `server` on a white canvas and keep their window
/// `hold` milliseconds.
class DrawingOn {
 public:
  DrawingOn(const XServer& server, const char* hold)
      : old_(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") {
    ::setenv("DISPLAY", server.name().c_str(), 1);
    ::setenv("CANVASCOLOR", "white", 1);
    ::setenv("ZORWINDOWSTATS", "off", 1);
    ::setenv("MAP_DRIVER_HOLD", hold, 1);
    // A canvas that is looked at stays until the test has looked.
    if (std::string_view(hold) != "0") hold_until_released();
  }
  ~DrawingOn() {
    hold_for_the_hold();
    if (old_.empty())
      ::unsetenv("DISPLAY");
    else
      ::setenv("DISPLAY", old_.c_str(), 1);
  }
  DrawingOn(const DrawingOn&) = delete;
  DrawingOn& operator=(const DrawingOn&) = delete;

 private:
  std::string old_;
};

TEST(LabelCanvas, TheLetterStandsWhereItsStrokesPutIt) {
  const zor::test::TempWorkspace workspace;
  write_reference_font();
  const XServer server;
  ASSERT_TRUE(server.running());
  const auto stored =
      std::filesystem::temp_directory_path() / fmt::format("label_canvas_{}.ppm", ::getpid());
  std::optional<Screenshot> screen;
  const auto run = [&] {
    const DrawingOn drawing(server, "1500");
    return zor::test::run_program({"map_driver", "label", "canvas", stored.string()},
                                  {.meddle = [&](int) {
                                    if (screen || !std::filesystem::exists(stored)) return false;
                                    screen = server.screenshot();
                                    std::ofstream{release_file()};
                                    return true;
                                  }});
  }();
  ASSERT_EQ(run.status, 0) << run;
  ASSERT_TRUE(screen);
  const Screenshot backing = testing::read_picture(stored.string());
  std::filesystem::remove(stored);
  ASSERT_EQ(backing.width, 480);
  ASSERT_EQ(backing.height, 240);
  for (const auto& [x, y] : {std::pair{40, 199}, {52, 163}, {64, 199}, {52, 187}})
    EXPECT_TRUE(red_near(backing, x, y)) << x << ", " << y;
  EXPECT_EQ(backing.at(52, 175), white);
  // On the screen as in the backing store.
  std::istringstream said(run.out);
  std::string word;
  int left = -1, top = -1;
  said >> word >> left >> top;
  ASSERT_EQ(word, "client") << run;
  for (const auto& [x, y] : {std::pair{40, 199}, {52, 163}, {64, 199}, {52, 187}})
    EXPECT_TRUE(red_near(*screen, left + x, top + y)) << x << ", " << y;
  EXPECT_EQ(screen->at(left + 52, top + 175), white);
}

/// The label of a font whose "A" (its block words 17 to 30, 17 giving the end marker's place) is
/// damaged is drawn as the box of a character that cannot be read, and the user is told which
/// font file is damaged, once.
TEST(LabelCanvas, ADamagedCharacterIsABoxAndNamesTheFontFile) {
  const struct {
    const char* what;
    const char* patches;
  } cases[] = {
      {"end marker placed before its block", "[[17, 0]]"},
      {"end marker placed inside the next block", "[[17, 35]]"},
      {"end marker placed past the file", "[[17, 45]]"},
      {"end marker overwritten", "[[30, 0]]"},
      {"a point where a command belongs", "[[18, 10000]]"},
  };
  const XServer server;
  ASSERT_TRUE(server.running());
  const DrawingOn drawing(server, "0");
  for (const auto& c : cases) {
    const zor::test::TempWorkspace workspace;
    write_reference_font(c.patches);
    const auto run = zor::test::run_program({"map_driver", "label", "canvas", "a.ppm"});
    ASSERT_EQ(run.status, 0) << c.what << run;
    const std::string said =
        "Cannot read character 65 of font 5 from FNT005.  Drawing a box instead.";
    const auto at = run.err.find(said);
    EXPECT_NE(at, std::string::npos) << c.what << run;
    EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << c.what << run;
    const Screenshot picture = testing::read_picture("a.ppm");
    // The box's sides at y = 1.5 inches, where the letter's legs stand further in.
    EXPECT_TRUE(red_near(picture, 40, 180)) << c.what;
    EXPECT_TRUE(red_near(picture, 64, 180)) << c.what;
  }
}

}  // namespace
}  // namespace zor::drawing
