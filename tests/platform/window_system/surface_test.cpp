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

}  // namespace
}  // namespace zor::window_system
