#include "platform/window_system/surface/surface.h"

#include <utility>

#include <gtest/gtest.h>

namespace zor::window_system {
namespace {

// Large surfaces take the pixels of those let go before them: whatever those held, a new surface
// is its own size and filled throughout, and so is one resized or assigned over another.
TEST(Surface, ANewSurfaceIsFilledWhateverItsPixelsHeldBefore) {
  constexpr Pixel red = colour_of(255, 0, 0), blue = colour_of(0, 0, 255);
  { const Surface before(500, 400, red); }
  const Surface smaller(300, 300, blue);
  ASSERT_EQ(smaller.width(), 300);
  ASSERT_EQ(smaller.height(), 300);
  EXPECT_EQ(smaller.at(0, 0), blue);
  EXPECT_EQ(smaller.at(299, 299), blue);

  Surface grown(300, 300, red);
  grown.resize(600, 400, blue);
  EXPECT_EQ(grown.at(299, 299), red);
  EXPECT_EQ(grown.at(300, 0), blue);
  EXPECT_EQ(grown.at(599, 399), blue);

  Surface assigned(400, 400, red);
  assigned = Surface(350, 350, blue);
  EXPECT_EQ(assigned.width(), 350);
  EXPECT_EQ(assigned.at(349, 349), blue);
  Surface moved = std::move(assigned);
  EXPECT_EQ(moved.at(0, 0), blue);
}

// A fill sets exactly the pixels of its rectangle within the bounds, whether it spans whole rows
// or part of them, and marks what it set.
TEST(Surface, AFillSetsItsRectangleWithinTheBoundsAndNothingElse) {
  constexpr Pixel white = colour_of(255, 255, 255), green = colour_of(0, 255, 0);
  for (const PixelRect area : {PixelRect{-5, 2, 40, 4}, PixelRect{3, -1, 7, 3},
                               PixelRect{30, 8, 45, 12}, PixelRect{0, 0, 32, 10}}) {
    Surface surface(32, 10, white);
    (void)surface.take_changed();
    surface.fill(area, green);
    const PixelRect inside = area.intersected(surface.bounds());
    EXPECT_EQ(surface.take_changed(), inside);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool in =
            x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
        EXPECT_EQ(surface.at(x, y), in ? green : white) << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace zor::window_system
