/*
 * Checks fonts and text drawing by comparing sets of pixels. For metrics and glyph shapes the
 * reference comes from a script that reads the same font file, so an error in the code under test
 * cannot hide in the expected values. The clipping and background tests need no such reference:
 * they compare a clipped drawing with the whole one, or count the pixels of a box as either text
 * or background. Each drawing goes to a fresh white surface, so the pixels found there are those
 * of the one context.
 */
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "pictures.h"
#include "platform/window_system/drawing/context.h"

namespace zor::window_system {
namespace {

using test::Place;
using test::places_of;
using test::red;
using test::within;

/// How the font file of a face writes a text, as FreeType and fontTools read it apart from this
/// code.
struct Written {
  // The ascent, descent and width are in pixels; ascent and descent together are the height of the
  // text's cell.
  int ascent = 0;
  int descent = 0;
  int width = 0;
  std::set<Place> pixels;  // the cell's corner at (0, 0)
};

// Asks fc-match for the path of the face's file and hands that path to the script with the em size
// and the text.
Written as_the_file_writes(const std::string& face, int em, const std::string& text) {
  const zor::test::Outcome found = zor::test::run_program({"fc-match", "-f", "%{file}", face});
  EXPECT_EQ(found.status, 0) << found;
  const zor::test::Outcome run = zor::test::run_program(
      {zor::test::source_path("tests/platform/window_system/drawing/glyphs.py").string(), found.out,
       std::to_string(em), text});
  EXPECT_EQ(run.status, 0) << run;
  Written written;
  std::istringstream lines(run.out);
  // The script's output is three numbers, then pairs of x and row until the stream ends. A text
  // without pixels leaves the set empty.
  lines >> written.ascent >> written.descent >> written.width;
  for (int x = 0, y = 0; lines >> x >> y;)
    written.pixels.insert({x, y});
  return written;
}

TEST(Text, FindsTheFacesThatStandInForTheNamesAsked) {
  struct Case {
    const char* asked;
    int weight;
    const char* found;
    bool variable_pitch;
    int weight_found;
  };
  // Names match whatever their case, and a weight of 0 comes back as normal_weight.
  for (const Case& one : {Case{"Courier", 0, "DejaVu Sans Mono", false, normal_weight},
                          Case{"COURIER NEW", bold_weight, "DejaVu Sans Mono", false, bold_weight},
                          Case{"MS Sans Serif", bold_weight, "DejaVu Sans", true, bold_weight},
                          Case{"", 400, "DejaVu Sans", true, normal_weight}}) {
    const auto font = Font::find({.face = one.asked, .height = -13, .weight = one.weight});
    ASSERT_TRUE(font) << one.asked;
    EXPECT_EQ(font->face_name(), one.found);
    EXPECT_EQ(font->metrics().variable_pitch, one.variable_pitch) << one.asked;
    EXPECT_EQ(font->metrics().weight, one.weight_found) << one.asked;
  }
  // Every character of a fixed face has the average width.
  const auto mono = Font::find({.face = "Courier New", .height = -13});
  EXPECT_EQ(mono->extent("iW").width, 2 * mono->metrics().average_width);
  // Both results fit four pixels to three points, rounded to the nearest: 13.33 gives 13 and 10.67
  // gives 11.
  EXPECT_EQ(points_to_pixels(10), 13);
  EXPECT_EQ(points_to_pixels(8), 11);
}

TEST(Text, HasTheMetricsAndPixelsOfItsFontFile) {
  struct Case {
    const char* face;
    int em;
    std::string text;
  };
  // The second text is split after \xFC because the c that follows is itself a hex digit and would
  // be read as part of the escape.
  for (const Case& one : {Case{"DejaVu Sans", 13, "X:4.00000 Y:5.00000"},
                          Case{"DejaVu Sans", 20,
                               "Zur\xFC"
                               "ch Ag"},
                          Case{"DejaVu Sans Mono", 13, "Dist 5.00000"},
                          // Glyphs wider than 32 pixels: runs that cross from one word of a
                          // row's bits to the next.
                          Case{"DejaVu Sans", 48, "W@M"}}) {
    const Written written = as_the_file_writes(one.face, one.em, one.text);
    const auto font = Font::find(
        {.face = one.face == std::string("DejaVu Sans Mono") ? "Courier" : "", .height = -one.em});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->metrics().ascent, written.ascent) << one.text;
    EXPECT_EQ(font->metrics().descent, written.descent);
    // The leading is what the cell has beyond the em: an ascent of 16 and a descent of 4 for an em
    // of 13 would give 7.
    EXPECT_EQ(font->metrics().internal_leading, written.ascent + written.descent - one.em);
    EXPECT_EQ(font->extent(one.text),
              (TextExtent{written.width, written.ascent + written.descent}));

    // The surface has to hold the longest text whole, since the expected pixels are not cut to its
    // bounds.
    Surface surface(400, 80, white);
    DrawingContext window(surface, {0, 0}, surface.bounds());
    window.select_font(font);
    window.set_text_colour(red);
    window.set_background_mode(BackgroundMode::transparent);
    window.text({7, 5}, one.text);
    std::set<Place> expected;
    // The script's pixels count from the cell's corner, so they move by the point the text is
    // drawn at.
    for (const auto& [x, y] : written.pixels)
      expected.insert({x + 7, y + 5});
    EXPECT_EQ(places_of(surface, red), expected) << one.text;
  }
}

TEST(Text, GlyphRunsJoinAcrossWordsAndStopAtTheWidth) {
  // Rows of 40 bits in 48: a run across the first word's end, a full row whose padding is set
  // too, and runs of one and two bits with the last bit of the row.
  const std::vector<std::uint8_t> rows{0x00, 0x00, 0x00, 0x03, 0xF0, 0x00,  //
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                       0xB0, 0x00, 0x00, 0x00, 0x01, 0x00};
  // In the first row 0x03 sets bits 30 and 31 and 0xF0 bits 32 to 35, which make the single run 30
  // to 36, its end exclusive. In the last, 0xB0 is 1011 0000: bit 0 alone, then bits 2 and 3.
  EXPECT_EQ(runs_of(MonoBitmap(40, 3, rows)),
            (std::vector<GlyphRun>{{0, 30, 36}, {1, 0, 40}, {2, 0, 1}, {2, 2, 4}, {2, 39, 40}}));
  EXPECT_TRUE(runs_of(MonoBitmap(40, 2)).empty());
}

TEST(Text, ClippedSetsWhatTheWholeTextSetsWithinTheClipAndMarksJustThat) {
  // Clips that cut through glyphs on every side, one two pixels wide, and one beyond the text.
  const std::string text = "Wide Mg|";
  Surface whole(200, 40, white);
  DrawingContext free(whole, {0, 0}, whole.bounds());
  free.set_text_colour(red);
  free.set_background_mode(BackgroundMode::transparent);
  free.text({5, 8}, text);
  const std::set<Place> all = places_of(whole, red);
  // Without this check a text that drew nothing would make the comparisons below pass on empty
  // sets.
  ASSERT_GT(all.size(), 40U);
  for (const PixelRect clip :
       {PixelRect{9, 11, 23, 17}, PixelRect{0, 0, 12, 40}, PixelRect{30, 0, 200, 14},
        PixelRect{0, 15, 200, 40}, PixelRect{21, 0, 23, 40}, PixelRect{150, 0, 200, 40}}) {
    // A new surface may already be marked as changed, so its mark is taken first and the later one
    // holds the text alone.
    Surface clipped(200, 40, white);
    (void)clipped.take_changed();
    DrawingContext context(clipped, {0, 0}, clipped.bounds());
    context.set_text_colour(red);
    context.set_background_mode(BackgroundMode::transparent);
    (void)context.set_clip(clip);
    context.text({5, 8}, text);
    const std::set<Place> expected = within(all, clip);
    EXPECT_EQ(places_of(clipped, red), expected) << clip.left << "," << clip.top;
    // The box grows by one pixel square at a time into the tightest one around the expected
    // pixels. For the clip beyond the text it stays empty, so nothing may be marked there.
    PixelRect bounds;
    for (const auto& [x, y] : expected)
      bounds = bounds.united({x, y, x + 1, y + 1});
    EXPECT_EQ(clipped.take_changed(), bounds) << clip.left << "," << clip.top;
  }
}

TEST(Text, AsksTheCellHeightWhenTheHeightIsPositive) {
  // A positive height counts the whole cell and a negative one the em; 15 and -13 must lead to the
  // same size of this face.
  const auto by_cell = Font::find({.face = "Arial", .height = 15});
  const auto by_em = Font::find({.face = "Arial", .height = -13});
  EXPECT_EQ(by_cell->metrics().height, by_em->metrics().height);
  EXPECT_EQ(by_cell->extent("Area"), by_em->extent("Area"));
}

TEST(Text, FillsItsCellsOrItsBoxWithTheBackground) {
  Surface surface(200, 40, white);
  DrawingContext window(surface, {0, 0}, surface.bounds());
  window.set_background_colour(test::blue);
  window.set_text_colour(red);
  const TextExtent extent = window.text_extent("Area 12");
  ASSERT_GT(extent.width, 0);
  window.text({10, 10}, "Area 12");
  // The red pixels are taken out of the cell box one by one, and erase returns 0 for one that lies
  // outside it. What is left must be exactly the blue pixels, so the box is filled without gaps or
  // spill.
  std::set<Place> cells = test::box_places(10, 10, 10 + extent.width, 10 + extent.height);
  for (const Place& place : places_of(surface, red))
    EXPECT_EQ(cells.erase(place), 1U);
  EXPECT_EQ(places_of(surface, test::blue), cells);

  Surface boxed(200, 40, white);
  DrawingContext status(boxed, {0, 0}, boxed.bounds());
  status.set_background_colour(test::blue);
  status.set_text_colour(red);
  // The text starts above the box and is wider than it, so it is cut at the top and the right
  // while the background still fills all 30 x 8 pixels.
  status.text_in_box({4, -6}, {0, 0, 30, 8}, "Area 12");
  std::set<Place> box = test::box_places(0, 0, 30, 8);
  const std::set<Place> written = places_of(boxed, red);
  ASSERT_FALSE(written.empty());
  for (const Place& place : written)
    EXPECT_EQ(box.erase(place), 1U) << place.first << "," << place.second;
  EXPECT_EQ(places_of(boxed, test::blue), box);

  Surface far(50, 20, white);
  DrawingContext edge(far, {0, 0}, far.bounds());
  // Adding the text's width to INT_MAX - 3 would overflow an int. Neither text reaches the
  // surface, so all 50 * 20 = 1000 pixels stay white.
  edge.text({INT_MAX - 3, INT_MIN + 2}, "Area 12");
  edge.text({INT_MIN, 4}, "Area 12");
  EXPECT_EQ(places_of(far, white).size(), 1000U);
}

}  // namespace
}  // namespace zor::window_system
