/*
 * Checks one-bit and colour bitmaps and the block operations that copy, combine, stretch and fill
 * them between contexts. A one-bit source gets its colours from the destination context: set bits
 * take the background colour and clear bits the text colour, so tests set both before a copy.
 * Painting a mask in a colour takes two transfers in a fixed order: an and that blackens the
 * pixels under set bits, then an or that puts the colour there. Results are read back as sets of
 * places or as single pixels and bits.
 */
#include <array>
#include <climits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pictures.h"
#include "platform/window_system/drawing/context.h"

namespace zor::window_system {
namespace {

using test::blue;
using test::box_places;
using test::green;
using test::Place;
using test::places_of;
using test::red;

constexpr Pixel grey = colour_of(192, 192, 192);

using test::Window;

TEST(Bitmaps, PadRowsTo16BitsWithTheFirstPixelHighest) {
  // Rows of 17 bits take three bytes, padded to four, so two rows need eight bytes and seven are
  // given. The fifth byte, 0x01, would set (7, 1), but an incomplete row is left out as a whole.
  const std::uint8_t rows[] = {0x80, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x80};
  const MonoBitmap bits(17, 2, rows);
  EXPECT_EQ(bits.row_bytes(), 4U);
  EXPECT_TRUE(bits.at(0, 0) && bits.at(16, 0));
  EXPECT_FALSE(bits.at(1, 0));
  EXPECT_EQ(bits.row(0)[2], 0x80);  // the bits past the width are cleared
  EXPECT_EQ(bits.row(0)[3], 0x00);
  EXPECT_FALSE(bits.at(7, 1));  // the second row is not whole in the bytes given
  EXPECT_EQ(MonoBitmap(16, 1).row_bytes(), 2U);
  EXPECT_EQ(MonoBitmap(-3, 4).bytes().size(), 0U);
}

TEST(Blocks, DrawOneBitMasksInAColour) {
  // Words 0x8001 and 0xFFFF, one word wide, through black-white and then colour-black, the first
  // two given as relative to a palette.
  const std::uint8_t words[] = {0x80, 0x01, 0xFF, 0xFF};
  const DrawingContext mask(Bitmap::mono(16, 2, words));
  Window window;
  window.surface.fill({0, 0, 200, 100}, green);
  window.surface.fill({0, 0, 200, 21}, white);
  // For the and, set bits must act as black and clear bits as white, whatever the top byte of
  // these values holds. Set pixels then turn black and the others keep their colour. The or that
  // follows adds blue to the black pixels and black, which changes nothing, to the rest.
  window.context.set_background_colour(0x2000000);
  window.context.set_text_colour(0x2FFFFFF);
  window.context.copy_block({10, 20, 26, 22}, mask, {0, 0}, BlockOperation::source_and);
  window.context.set_background_colour(blue);
  window.context.set_text_colour(black);
  window.context.copy_block({10, 20, 26, 22}, mask, {0, 0}, BlockOperation::source_or);
  // Row 1 of the mask is wholly set and lands on row 21. Row 0 has its first and last bits set,
  // which land on columns 10 and 25 of row 20.
  std::set<Place> expected = box_places(10, 21, 26, 22);
  expected.insert({{10, 20}, {25, 20}});
  EXPECT_EQ(places_of(window.surface, blue), expected);
  EXPECT_EQ(places_of(window.surface, white).size(), 200U * 21 - 2);
}

TEST(Blocks, PaintAMaskInOnePassAsItsTwoTransfersDo) {
  // Random bits over random pixels, at boxes and source columns off the byte grid and past the
  // window's edge: the one pass leaves every pixel as the and and then the or do.
  std::vector<std::uint8_t> bits(8 * 40);
  std::uint32_t state = 12345;
  // The unsigned product wraps at 32 bits by definition, so the sequence is the same on each run.
  const auto next = [&state] { return state = state * 1664525U + 1013904223U; };
  for (std::uint8_t& byte : bits)
    byte = static_cast<std::uint8_t>(next() >> 24);
  const DrawingContext mask(Bitmap::mono(64, 40, bits));
  // Index 0 is the colour for clear bits and index 1 the one for set bits, matching the text and
  // background colours set for the two transfers below.
  const std::array first{Pixel{0x2FFFFFF}, Pixel{0x2000000}};
  const std::array second{Pixel{0x2000000}, colour_of(10, 200, 30)};
  // Cutting a box at the window's edge must move the source start along with it: in the last case
  // window pixel (0, 0) reads mask column 13 + 9 = 22 and row 5 + 4 = 9.
  for (const auto& [box, from] :
       std::array<std::pair<PixelRect, PixelPoint>, 4>{{{{0, 0, 64, 40}, {0, 0}},
                                                        {{5, 3, 58, 29}, {3, 1}},
                                                        {{190, 90, 250, 130}, {7, 0}},
                                                        {{-9, -4, 20, 9}, {13, 5}}}}) {
    Window one, two;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        one.surface.set(x, y, next() & 0xFFFFFFU), two.surface.set(x, y, one.surface.at(x, y));
    ASSERT_TRUE(one.context.mask_block(box, mask, from, first, second));
    two.context.set_text_colour(first[0]);
    two.context.set_background_colour(first[1]);
    two.context.copy_block(box, mask, from, BlockOperation::source_and);
    two.context.set_text_colour(second[0]);
    two.context.set_background_colour(second[1]);
    two.context.copy_block(box, mask, from, BlockOperation::source_or);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        ASSERT_EQ(one.surface.at(x, y), two.surface.at(x, y)) << x << ", " << y;
  }
  // Only a one-bit mask onto colour pixels is taken.
  Window window;
  const DrawingContext colour(Bitmap::colour(8, 8, red));
  EXPECT_FALSE(window.context.mask_block({0, 0, 8, 8}, colour, {0, 0}, first, second));
  EXPECT_EQ(places_of(window.surface, white).size(), 200U * 100);
}

TEST(Blocks, ReadOneBitSourcesFromAnyColumn) {
  // Bits 4 to 11 set, read from bit 3 on across a byte boundary: pixels 1 to 8 set.
  const std::uint8_t rows[] = {0x0F, 0xF0};
  const DrawingContext mask(Bitmap::mono(16, 1, rows));
  for (const int count : {12, 9}) {
    Window window;
    window.context.set_text_colour(red);
    window.context.set_background_colour(blue);
    window.context.copy_block({0, 0, count, 1}, mask, {3, 0}, BlockOperation::source_copy);
    EXPECT_EQ(places_of(window.surface, blue), box_places(1, 0, 9, 1)) << count;
    std::set<Place> clear = box_places(0, 0, count, 1);
    for (const Place& place : box_places(1, 0, 9, 1))
      clear.erase(place);
    EXPECT_EQ(places_of(window.surface, red), clear) << count;
  }
}

TEST(Blocks, TurnColourIntoOneBitByTheSourcesBackground) {
  const BitmapHandle picture = Bitmap::colour(4, 1, grey);
  // Pixels equal to the source's background colour become set bits and other colours clear ones.
  // White at pixel 3 therefore clears just as red does: the match with grey decides, not
  // brightness.
  picture->colour_pixels()->set(1, 0, red);
  picture->colour_pixels()->set(3, 0, white);
  DrawingContext source(picture);
  source.set_background_colour(grey);
  DrawingContext mask(Bitmap::mono(4, 1));
  mask.copy_block({0, 0, 4, 1}, source, {0, 0}, BlockOperation::source_copy);
  const MonoBitmap& bits = *mask.bitmap()->mono_bits();
  EXPECT_EQ((std::array{bits.at(0, 0), bits.at(1, 0), bits.at(2, 0), bits.at(3, 0)}),
            (std::array{true, false, true, false}));
}

TEST(Blocks, PaintTheBrushWhereTheSourceIsClear) {
  const std::uint8_t rows[] = {0xF0, 0x00};
  const DrawingContext mask(Bitmap::mono(8, 1, rows));
  Window window;
  window.surface.fill({0, 0, 8, 1}, green);
  // This operation works on the source's colours, so clear bits must arrive as black and set bits
  // as white. Pixels under white keep their green, and those under black take the red brush.
  window.context.set_text_colour(black);
  window.context.set_background_colour(white);
  window.context.select_brush(Brush::solid(red));
  window.context.copy_block({0, 0, 8, 1}, mask, {0, 0}, BlockOperation::brush_where_source_clear);
  EXPECT_EQ(places_of(window.surface, green), box_places(0, 0, 4, 1));
  EXPECT_EQ(places_of(window.surface, red), box_places(4, 0, 8, 1));
}

TEST(Blocks, FillTransparentPatternsThroughAMask) {
  // The mask of a polygon's inside holding the pattern's bits, then cleared to black under the
  // set bits and painted in the background colour there: red where x + row is even, the rest as
  // it was.
  const std::uint8_t rows[] = {0xAA, 0, 0x55, 0};
  Window window;
  window.surface.fill({150, 40, 155, 80}, green);
  DrawingContext mask(Bitmap::mono(190, 80));
  mask.select_pen(Pen::none());
  mask.brush_block({0, 0, 190, 80}, BlockOperation::black);
  const std::array box{PixelPoint{150, 40}, PixelPoint{190, 40}, PixelPoint{190, 80},
                       PixelPoint{150, 80}};
  mask.select_brush(Brush::solid(white));
  mask.polygon(box);
  // The pattern overwrites the solid white inside rather than adding to it, so its clear bits
  // clear the mask again and half of the box is left set.
  mask.select_brush(Brush::pattern(MonoBitmap(8, 2, rows)));
  mask.polygon(box);
  window.context.set_background_colour(black);
  window.context.set_text_colour(white);
  window.context.copy_block({0, 0, 190, 80}, mask, {0, 0}, BlockOperation::source_and);
  window.context.set_background_colour(red);
  window.context.set_text_colour(black);
  window.context.copy_block({0, 0, 190, 80}, mask, {0, 0}, BlockOperation::source_or);
  std::set<Place> even;
  std::set<Place> odd_green;
  for (const auto& [x, y] : box_places(150, 40, 190, 80)) {
    if ((x + y) % 2 == 0)
      even.insert({x, y});
    else if (x < 155)
      odd_green.insert({x, y});
  }
  EXPECT_EQ(places_of(window.surface, red), even);
  EXPECT_EQ(places_of(window.surface, green), odd_green);
  // Of the 1600 pixels in the box, 800 turn red. The other 800 keep what they had, and of those
  // the 100 in the green strip are not white.
  EXPECT_EQ(places_of(window.surface, white).size(), 200U * 100 - 1600 + 800 - odd_green.size());
}

TEST(Blocks, ReadOverlappingAreasBeforeWritingThem) {
  // Both directions are needed. With shift 1, row y takes row y - 1, and copying downwards in
  // place would smear row 9 over the area. With shift -1, copying upwards would do the same with
  // row 90.
  for (const int shift : {1, -1}) {
    Window window;
    for (int y = 0; y < 100; ++y)
      window.surface.fill({0, y, 200, y + 1}, colour_of(static_cast<std::uint8_t>(y), 0, 0));
    window.context.copy_block({0, 10, 200, 90}, window.context, {0, 10 - shift},
                              BlockOperation::source_copy);
    for (int y = 10; y < 90; ++y)
      ASSERT_EQ(window.surface.at(7, y), colour_of(static_cast<std::uint8_t>(y - shift), 0, 0))
          << y;
  }
}

TEST(Blocks, CopyOnlyWhatTheSourceHolds) {
  DrawingContext source(Bitmap::colour(10, 10, red));
  Window window;
  window.context.copy_block({0, 0, 20, 20}, source, {5, 5}, BlockOperation::source_copy);
  EXPECT_EQ(places_of(window.surface, red), box_places(0, 0, 5, 5));
  // A negative source start leaves a gap before the first source pixel: (0, 0) lands on (105, 53),
  // and the 10 by 10 source ends well inside the box, which adds 100 pixels.
  window.context.copy_block({100, 50, 120, 70}, source, {-5, -3}, BlockOperation::source_copy);
  EXPECT_EQ(places_of(window.surface, red).size(), 25U + 100);
  // The source column starts at INT_MAX and grows from there, past what an int holds. If it
  // wrapped round, it could come back to columns the source has and paint red.
  window.context.copy_block({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, source, {INT_MAX, INT_MIN},
                            BlockOperation::source_copy);
  EXPECT_EQ(places_of(window.surface, red).size(), 125U);
}

TEST(Blocks, SetBlackAndWhiteOnBothKinds) {
  Window window;
  (void)window.surface.take_changed();
  window.context.brush_block({10, 10, 20, 15}, BlockOperation::black);
  EXPECT_EQ(places_of(window.surface, black), box_places(10, 10, 20, 15));
  // Rows across the whole width and past both edges, then white within a clip across them.
  window.context.brush_block({-5, 40, 300, 43}, BlockOperation::black);
  (void)window.context.set_clip(PixelRect{50, 0, 60, 100});
  window.context.brush_block({0, 41, 200, 50}, BlockOperation::white);
  std::set<Place> expected = box_places(10, 10, 20, 15);
  for (const Place& place : box_places(0, 40, 200, 43))
    if (place.second == 40 || place.first < 50 || place.first >= 60) expected.insert(place);
  EXPECT_EQ(places_of(window.surface, black), expected);
  // The changed area is one box round the three fills. Its bottom is 50 because the white fill
  // counts down to its last row, even where it painted white over white.
  EXPECT_EQ(window.surface.take_changed(), (PixelRect{0, 10, 200, 50}));
  DrawingContext mask(Bitmap::mono(16, 2));
  mask.brush_block({2, 1, 5, 2}, BlockOperation::white);
  // Columns 2 to 4 are set, counted from the highest bit: 0011 1000 is 0x38.
  EXPECT_EQ(mask.bitmap()->mono_bits()->row(1)[0], 0x38);
  mask.brush_block({0, 0, 16, 2}, BlockOperation::black);
  EXPECT_EQ(mask.bitmap()->mono_bits()->row(1)[0], 0x00);
}

TEST(Blocks, StretchByTheSourcePixelUnderEachCentre) {
  const BitmapHandle small = Bitmap::colour(2, 2);
  small->colour_pixels()->set(0, 0, red);
  small->colour_pixels()->set(1, 0, green);
  small->colour_pixels()->set(0, 1, blue);
  small->colour_pixels()->set(1, 1, white);
  Window window;
  window.surface.fill(window.surface.bounds(), black);
  window.context.stretch_block({10, 10, 14, 14}, DrawingContext(small), {0, 0, 2, 2},
                               BlockOperation::source_copy);
  EXPECT_EQ(places_of(window.surface, red), box_places(10, 10, 12, 12));
  EXPECT_EQ(places_of(window.surface, white), box_places(12, 12, 14, 14));

  const BitmapHandle large = Bitmap::colour(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      large->colour_pixels()->set(
          x, y, colour_of(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9));
  DrawingContext shrunk(Bitmap::colour(2, 2));
  // Halving puts the centre of result pixel 0 at 0.5 * 2 = 1 and that of pixel 1 at 1.5 * 2 = 3,
  // so source pixels 1 and 3 are taken. Nothing is averaged, and the source colours hold their own
  // coordinates to show which was picked.
  shrunk.stretch_block({0, 0, 2, 2}, DrawingContext(large), {0, 0, 4, 4},
                       BlockOperation::source_copy);
  const Surface& result = *shrunk.bitmap()->colour_pixels();
  EXPECT_EQ(result.at(0, 0), colour_of(1, 1, 9));
  EXPECT_EQ(result.at(1, 1), colour_of(3, 3, 9));

  // A box as wide as coordinates go: the window lies just right of its middle, in the second
  // column of the source.
  Window wide;
  // The box is 2^32 - 1 wide with its middle at -0.5, and window column 0 has its centre at 0.5,
  // one pixel to the right. A width or product kept in 32 bits would pick the wrong source column.
  wide.context.stretch_block({INT_MIN, 0, INT_MAX, 100}, DrawingContext(small), {0, 0, 2, 1},
                             BlockOperation::source_copy);
  EXPECT_EQ(places_of(wide.surface, green), box_places(0, 0, 200, 100));
}

TEST(Blocks, SelectBitmapsOnlyIntoBitmapContexts) {
  const BitmapHandle first = Bitmap::colour(3, 3);
  // A new memory context already holds a one-bit bitmap one pixel wide. Selecting another returns
  // the one held before, so a caller can put it back, and the context's kind follows the bitmap. A
  // window's context holds no bitmap and answers null.
  DrawingContext memory;
  EXPECT_TRUE(memory.is_mono());
  EXPECT_EQ(memory.select_bitmap(first)->width(), 1);
  EXPECT_FALSE(memory.is_mono());
  EXPECT_EQ(memory.select_bitmap(Bitmap::mono(2, 2)), first);
  EXPECT_EQ(memory.select_bitmap(nullptr), nullptr);
  Window window;
  EXPECT_EQ(window.context.select_bitmap(first), nullptr);
  EXPECT_FALSE(window.context.on_bitmap());
}

}  // namespace
}  // namespace zor::window_system
