// A graphics file recorded while the figures were drawn on a canvas of a private X server,
// replayed onto the cleared canvas: the replayed picture is the direct drawing, pixel for pixel.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/x_server.h"

namespace zor::drawing {
namespace {

using testing::Rgb;
using testing::XServer;

TEST(ReplayCanvas, AReplayedFileIsTheDirectDrawing) {
  const XServer server(XServer::Manager::none);
  ASSERT_TRUE(server.running());
  const std::string base =
      (std::filesystem::temp_directory_path() / fmt::format("replay_{}", ::getpid())).string();
  ::setenv("DISPLAY", server.name().c_str(), 1);
  ::setenv("CANVASCOLOR", "white", 1);
  ::setenv("ZORWINDOWSTATS", "off", 1);
  const auto run = test::run_program({"map_driver", "replay", "canvas", base});
  ::unsetenv("DISPLAY");
  std::filesystem::remove(base + ".gra");
  ASSERT_EQ(run.status, 0) << run;
  const auto direct = testing::read_picture(base + ".1.ppm");
  const auto replayed = testing::read_picture(base + ".2.ppm");
  std::filesystem::remove(base + ".1.ppm");
  std::filesystem::remove(base + ".2.ppm");
  ASSERT_EQ(direct.width, 400);
  EXPECT_GT(std::ranges::count(direct.pixels, Rgb{255, 0, 0}), 100);
  EXPECT_GT(std::ranges::count(direct.pixels, Rgb{0, 0, 255}), 1000);
  EXPECT_EQ(direct.pixels, replayed.pixels);
}

}  // namespace
}  // namespace zor::drawing
