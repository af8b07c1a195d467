// A drawing redrawn from its display list on a canvas of a private X server: at the view it was
// captured in, the redrawn picture is the direct drawing's, pixel for pixel.

#include <unistd.h>

#include <algorithm>
#include <array>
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

int count(const testing::Screenshot& p, Rgb colour) {
  return static_cast<int>(std::ranges::count(p.pixels, colour));
}

/// The box of the pixels of a colour: left, top, right, bottom.
std::array<int, 4> box_of(const testing::Screenshot& p, Rgb colour) {
  std::array<int, 4> box{p.width, p.height, -1, -1};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == colour)
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  return box;
}

void expect_redrawn_alike(XServer::Manager manager) {
  const XServer server(manager);
  ASSERT_TRUE(server.running());
  const std::string base =
      (std::filesystem::temp_directory_path() / fmt::format("redraw_{}", ::getpid())).string();
  ::setenv("DISPLAY", server.name().c_str(), 1);
  ::setenv("CANVASCOLOR", "white", 1);
  ::setenv("ZORWINDOWSTATS", "off", 1);
  const auto run = test::run_program({"map_driver", "redraw", "canvas", base});
  ::unsetenv("DISPLAY");
  ASSERT_EQ(run.status, 0) << run;
  std::array<testing::Screenshot, 4> pictures;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::string name = fmt::format("{}.{}.ppm", base, i + 1);
    pictures[i] = testing::read_picture(name);
    std::filesystem::remove(name);
  }
  ASSERT_EQ(pictures[0].width, 400);
  ASSERT_EQ(pictures[0].height, 300);
  EXPECT_GT(count(pictures[0], {255, 0, 0}), 100);
  EXPECT_GT(count(pictures[0], {0, 0, 255}), 1000);
  EXPECT_EQ(pictures[0].pixels, pictures[1].pixels);
  // The map fills the canvas grown to twice its size: two pixels a grid unit (Q = 2). The page
  // drawing keeps its size, so the redraw is judged against the small drawing doubled: its
  // pixel column x covers 2x and 2x + 1, its row y (from the top of 300) rows 2y and 2y + 1 of 600.
  ASSERT_EQ(pictures[3].width, 800);
  ASSERT_EQ(pictures[3].height, 600);
  for (const Rgb colour : {Rgb{255, 0, 0}, Rgb{0, 0, 255}}) {
    const auto small = box_of(pictures[0], colour), large = box_of(pictures[3], colour);
    const std::array<int, 4> doubled{2 * small[0], 2 * small[1], 2 * small[2] + 1,
                                     2 * small[3] + 1};
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(large[i], doubled[i], 1) << i;
  }
  const int blue = count(pictures[0], {0, 0, 255});
  EXPECT_NEAR(count(pictures[3], {0, 0, 255}), 4 * blue, blue / 10);
}

TEST(DisplayListRedraw, ARedrawAtTheCapturesViewIsTheDirectDrawing) {
  expect_redrawn_alike(XServer::Manager::none);
}

TEST(DisplayListRedraw, ItIsSoUnderAWindowManagerToo) {
  expect_redrawn_alike(XServer::Manager::openbox);
}

}  // namespace
}  // namespace zor::drawing
