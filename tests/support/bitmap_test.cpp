// One-bit bitmaps: row padding, margins, widening and emboldening, worked by hand.
#include "support/bitmap/bitmap.h"

#include <array>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zor {
namespace {

using ::testing::ElementsAre;

TEST(Bitmap, RowsArePaddedToTheAlignment) {
  BitmapRecord image;
  ASSERT_EQ(bitmap_init(image, 33, 2, 4), 0);
  EXPECT_EQ(image.row_bytes, 8);
  EXPECT_TRUE(image.owns());
  EXPECT_EQ(image.pixels.size(), 16u);
  EXPECT_EQ(bitmap_init(image, 33, 2, 3), 2);
  EXPECT_EQ(bitmap_init(image, 0, 2, 1), 1);
  std::array<std::uint8_t, 2> lent = {0x81, 0x00};
  ASSERT_EQ(bitmap_init(image, 8, 2, 1, lent), 0);
  EXPECT_FALSE(image.owns());
  EXPECT_EQ(image.pixels.data(), lent.data());
  EXPECT_EQ(bitmap_free(image), 0);
  EXPECT_EQ(bitmap_free(image), 1);
}

TEST(Bitmap, MarginsWideningAndGrowth) {
  // One ink pixel at column 3 of row 1 in a 16 x 3 bitmap.
  std::array<std::uint8_t, 6> rows = {0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
  BitmapRecord image;
  ASSERT_EQ(bitmap_init(image, 16, 3, 2, rows), 0);
  const auto found = bitmap_margins(image, Ink::set_bits);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, (Margins{3, 12, 1, 1}));
  Margins enough = *found;
  EXPECT_EQ(bitmap_pad(image, Ink::set_bits, 1, enough), -1);
  // Five blank pixels a side: two more on the left, a whole byte raised to the 2-byte alignment;
  // none on the right, which has twelve; four rows at the top and at the bottom.
  Margins margins = *found;
  ASSERT_EQ(bitmap_pad(image, Ink::set_bits, 5, margins), 0);
  EXPECT_EQ(margins, (Margins{16, 0, 4, 4}));
  EXPECT_EQ(image.row_bytes, 4);
  EXPECT_EQ(image.rows, 11);
  ASSERT_EQ(bitmap_bold(image, Ink::set_bits, 1), 0);
  // The pixel, now at column 19 of row 5, grows into columns 18..20 of rows 4..6.
  for (int row = 0; row < 11; ++row) {
    for (int byte = 0; byte < 4; ++byte) {
      const bool grown = byte == 2 && row >= 4 && row <= 6;
      EXPECT_EQ(image.pixels[static_cast<std::size_t>(row * 4 + byte)], grown ? 0x38 : 0)
          << row << " " << byte;
    }
  }
  EXPECT_EQ(bitmap_bold(image, Ink::set_bits, 0), 2);
  // With clear ink the same growth thins what is set.
  BitmapRecord clear;
  std::array<std::uint8_t, 3> full = {0xff, 0xef, 0xff};
  ASSERT_EQ(bitmap_init(clear, 8, 3, 1, full), 0);
  ASSERT_EQ(bitmap_bold(clear, Ink::clear_bits, 1), 0);
  EXPECT_THAT(clear.pixels, ElementsAre(0xc7, 0xc7, 0xc7));
}

}  // namespace
}  // namespace zor
