// The outline-text engine over real TrueType fonts: advances worked from the fonts' own advance
// widths by hand, outlines, bitmaps and background polygons.
#include "fonts/text_engine/engine.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fonts/index/code_set.h"
#include "fonts/text_engine/glyph_geometry.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "test_font.h"

namespace zor::fonts {
namespace {

using testing::font;

// Makes one code of each char, so the text must be ASCII: where char is signed, a byte above 0x7F
// would turn into a huge code.
std::vector<std::uint32_t> codes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The engine's state is global, so each test opens it afresh and closes it again. Tests start from
// the font SANS at height and width 100, spacing 1 and 300 dots per inch.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run side by side out of each other's files.
    directory_ = ::testing::TempDir() + "engine" + std::to_string(getpid());
    std::filesystem::create_directories(directory_);
    index_ = directory_ + "/fontindex";
    // The stream closes at the end of this statement, so the index is complete before gtx_open
    // reads it. LONG names a 63-character file that the size and name test expects to be refused,
    // and BOTH is a set of two fonts listed before it.
    std::ofstream(index_) << "TRUETYPE SANS " << font("LS") << "\nTRUETYPE SERIF " << font("LR")
                          << "\nTRUETYPE DSERIF " << font("DS") << "\nTRUETYPE LONG "
                          << std::string(63, 'x') << "\nFONTSET BOTH SANS SERIF\n";
    setenv("VKFONTINDEX", index_.c_str(), 1);
    setenv("VKCODESET", test::source_path("share/fonts/codeset").c_str(), 1);
    ASSERT_EQ(gtx_open(10), 0);
    gtx_set_resolution(300, 300);
    TextState state;
    state.height = state.width = 100;
    state.spacing = 1;
    gtx_set_state(state);
    ASSERT_EQ(gtx_font_by_name("SANS"), 0);
  }
  void TearDown() override {
    EXPECT_EQ(gtx_close(), 0);
    // Left set, these would lead the tests of the installed files to a directory that is gone.
    unsetenv("VKFONTINDEX");
    unsetenv("VKCODESET");
    std::filesystem::remove_all(directory_);
  }
  // Changes some fields and leaves the others as they were, since gtx_set_state takes the whole
  // state.
  static void set(auto change) {
    TextState state = gtx_get_state();
    change(state);
    gtx_set_state(state);
  }
  std::string directory_, index_;
};

TEST(EngineOpening, NamesTheFileItCannotRead) {
  gtx_close();
  setenv("VKCODESET", "/nonexistent/codeset", 1);
  {
    // Each block has its own capture, so a message from one open cannot satisfy the check on the
    // other.
    const MessageCapture capture;
    EXPECT_EQ(gtx_open(10), 1);
    EXPECT_THAT(capture.texts(),
                ::testing::Contains("Cannot open VKCODESET file /nonexistent/codeset"));
  }
  // The code set has to be readable now, or the open would stop at it with 1 and not reach the
  // font index.
  setenv("VKCODESET", test::source_path("share/fonts/codeset").c_str(), 1);
  setenv("VKFONTINDEX", "/nonexistent/fontindex", 1);
  {
    const MessageCapture capture;
    EXPECT_EQ(gtx_open(10), 2);
    EXPECT_THAT(capture.texts(),
                ::testing::Contains("Cannot open VKFONTINDEX file /nonexistent/fontindex"));
  }
  unsetenv("VKFONTINDEX");
  unsetenv("VKCODESET");
}

TEST(EngineOpening, FindsTheInstalledCodeSetAndFontIndex) {
  // With neither variable set the code set beside the installation's fonts is read, and the
  // font index beside it; no library font is needed.
  EXPECT_EQ(gtx_open(10), 0);
  EXPECT_EQ(gtx_font_known("SERIFMONO"), 0);
  EXPECT_EQ(gtx_close(), 0);
}

TEST(EngineOpening, ACodeSetOfItsOwnKeepsTheInstalledFontIndex) {
  // The font index beside the installation's code set serves a code set named alone, which
  // need have no font index beside it.
  const std::string directory = ::testing::TempDir() + "own_codeset" + std::to_string(getpid());
  std::filesystem::create_directories(directory);
  // Only the code set is copied, so the index that knows SERIFMONO must come from the
  // installation.
  std::filesystem::copy_file(test::source_path("share/fonts/codeset"), directory + "/codeset",
                             std::filesystem::copy_options::overwrite_existing);
  setenv("VKCODESET", (directory + "/codeset").c_str(), 1);
  EXPECT_EQ(gtx_open(10), 0);
  EXPECT_EQ(gtx_font_known("SERIFMONO"), 0);
  EXPECT_EQ(gtx_close(), 0);
  unsetenv("VKCODESET");
  std::filesystem::remove_all(directory);
}

TEST_F(Engine, AdvancesFollowTheFontsWidths) {
  // hmtx of "Hello": 1479, 1139, 455, 455, 1139 of 2048. The escapement of H is
  // (1479 x 8782 + 1024) / 2048 = 6342, then (6342 x 12500 + 6223) / 12447 = 6369, and its
  // advance 100 x 6369 / 8782 = 72.523.
  const Layout laid = gtx_char_widths(codes_of("Hello"));
  ASSERT_EQ(laid.status, 0);
  // Positions are running sums, one more than the codes, the last being the end of the string. For
  // e, (1139 x 8782 + 1024) / 2048 = 4884, then (4884 x 12500 + 6223) / 12447 = 4905, an advance
  // of 55.853, which puts the first l at 128.376.
  const double expected[] = {0, 72.523, 128.376, 150.683, 172.990, 228.843};
  ASSERT_EQ(laid.positions.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(laid.positions[i], expected[i], 0.001) << i;

  EXPECT_NEAR(gtx_char_width(' ').advance, 50.0, 1e-4);  // the half-em blank
  set([](TextState& s) { s.mapping = 0; });
  EXPECT_NEAR(gtx_char_width(' ').advance, 27.898, 0.001);  // the font's own space, 569
  set([](TextState& s) { s.mapping = 1; });

  // The fit length is twice the natural 228.843, so each start is doubled. The result has no entry
  // for the end of the string.
  const Advances fitted = gtx_text_advances(codes_of("Hello"), 457.686, 0, 0);
  ASSERT_EQ(fitted.status, 0);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(fitted.x[i], 2 * expected[i], 0.002) << i;

  set([](TextState& s) { s.spacing = 0; });
  // With spacing 0 each character moves on by the full width of 100, but the string ends at the
  // last one's own advance: 400 + 55.853.
  const Layout constant = gtx_char_widths(codes_of("Hello"));
  EXPECT_THAT(constant.positions,
              ::testing::Pointwise(::testing::DoubleNear(0.001),
                                   std::vector<double>{0, 100, 200, 300, 400, 455.853}));
}

TEST_F(Engine, LaysOutEveryCodeAndLeavesAnEmptyStringUnfitted) {
  const std::vector<std::uint32_t> many(1500, 'l');
  const Layout laid = gtx_char_widths(many);
  ASSERT_EQ(laid.positions.size(), 1501u);
  EXPECT_NEAR(laid.positions[1500], 1500 * laid.positions[1], 1e-6);
  // A string that ends at 0 has no factor that could stretch it to 10, so the scale is 0 and the
  // positions stay as they are.
  std::vector<double> zero{0, 0};
  EXPECT_EQ(gtx_fit_scale(10, zero), 0);
  EXPECT_THAT(zero, ::testing::ElementsAre(0, 0));
}

TEST_F(Engine, TurnedBoxesAndRightToLeftText) {
  set([](TextState& s) { s.angle = static_cast<float>(std::numbers::pi / 2); });
  // A quarter turn takes (x, y) to (-y, x): the height of 100 reaches to the left of the origin
  // and the string's length runs up.
  const Box box = gtx_text_boxes(codes_of("Hello"), 0, true);
  EXPECT_NEAR(box.x_min, -100, 1e-3);
  EXPECT_NEAR(box.x_max, 0, 1e-3);
  EXPECT_NEAR(box.y_min, 0, 1e-3);
  EXPECT_NEAR(box.y_max, 228.843, 1e-3);
  set([](TextState& s) { s.angle = 0, s.direction = 1; });
  // Right to left, a character's origin lies at minus the end of its advance, so that it finishes
  // where the one before it starts.
  const Advances back = gtx_text_advances(codes_of("He"), 0, 0, 0);
  EXPECT_NEAR(back.x[0], -72.523, 1e-3);  // H stands at P[1]
  EXPECT_NEAR(back.x[1], -128.376, 1e-3);
}

TEST_F(Engine, VerticalTextCentresEachCharacterInItsColumn) {
  set([](TextState& s) { s.spacing = 0, s.direction = 2; });
  const Advances down = gtx_text_advances(codes_of("Hl"), 0, 1, 2);
  // Character i stands at P[i + 1] = -100 (i + 1), centred by (C - W[i]) / 2.
  EXPECT_NEAR(down.y[0], 2 - 100, 1e-3);
  EXPECT_NEAR(down.y[1], 2 - 200, 1e-3);
  EXPECT_NEAR(down.x[0], 1 + (100 - 72.523) / 2, 1e-3);
  EXPECT_NEAR(down.x[1], 1 + (100 - 22.307) / 2, 1e-3);  // l: 455 of 2048
  set([](TextState& s) { s.direction = 3; });
  // Upwards, character i stands at 100 i, not one step further on as it does downwards.
  const Advances up = gtx_text_advances(codes_of("Hl"), 0, 0, 0);
  EXPECT_NEAR(up.y[0], 0, 1e-3);
  EXPECT_NEAR(up.y[1], 100, 1e-3);
  // 0 means that the character exists and 1 that it does not.
  EXPECT_EQ(gtx_char_exists('A'), 0);
  EXPECT_EQ(gtx_char_exists(' '), 0);
  set([](TextState& s) { s.mapping = 0; });
  EXPECT_EQ(gtx_char_exists(0xE000), 1);
}

TEST_F(Engine, SizesBeyondSixteenBitsAndLongNamesAreRefused) {
  set([](TextState& s) { s.height = 1e6f; });
  EXPECT_EQ(gtx_select_font(1, false), 2);
  set([](TextState& s) { s.height = 100; });
  // Choosing the name succeeds; the file name is refused only when the font is selected.
  ASSERT_EQ(gtx_font_by_name("LONG"), 0);
  EXPECT_EQ(gtx_select_font(1, false), 2);
  ASSERT_EQ(gtx_font_by_name("SANS"), 0);
  // Values that fit no field are saturated or refused, never undefined: each gives a status.
  set([](TextState& s) { s.slant = std::numeric_limits<float>::quiet_NaN(); });
  // Selecting succeeds with the bad slant, and the failure appears only when an outline is asked
  // for. The resolution below behaves the same way.
  EXPECT_EQ(gtx_select_font(1, false), 0);
  EXPECT_EQ(gtx_char_outline(0, 'A', 0, 0).status, 2);  // no shear can be made of it
  set([](TextState& s) { s.slant = 0; });
  gtx_set_resolution(std::numeric_limits<std::int32_t>::max(), 300);
  EXPECT_EQ(gtx_select_font(1, false), 0);
  EXPECT_EQ(gtx_char_outline(0, 'A', 0, 0).status, 2);
  gtx_set_resolution(300, 300);
  EXPECT_EQ(gtx_font_known("STROKE"), 1);
  // The name of a font set counts as known, just like that of a font.
  EXPECT_EQ(gtx_font_known("BOTH"), 0);
}

/// The number of move segments of a loop: its start and the starts of the holes it holds.
int moves(const Loop& loop) {
  return static_cast<int>(std::count(loop.segments.begin(), loop.segments.end(), 0));
}

TEST_F(Engine, OutlinesJoinHolesToTheirOuterLoop) {
  // With 0 as the first argument the hole is joined into its outer loop; the 10 below keeps the
  // two as separate loops.
  const CharOutline o = gtx_char_outline(0, 'O', 10, 20);
  ASSERT_EQ(o.status, 0);
  ASSERT_EQ(o.loops.size(), 1u);
  EXPECT_EQ(moves(o.loops[0]), 3);  // outer, hole, back to the outer's first point
  EXPECT_EQ(o.loops[0].points.back().x, o.loops[0].points.front().x);
  EXPECT_EQ(o.loops[0].points.back().y, o.loops[0].points.front().y);
  const CharOutline apart = gtx_char_outline(10, 'O', 10, 20);
  ASSERT_EQ(apart.loops.size(), 2u);
  EXPECT_EQ(moves(apart.loops[0]) + moves(apart.loops[1]), 2);
  const CharOutline b = gtx_char_outline(0, 'B', 0, 0);
  ASSERT_EQ(b.loops.size(), 1u);
  // A joined loop has one move for its start and two for each hole, one into it and one back: 1 +
  // 2 x 2 = 5 for the two holes of B.
  EXPECT_EQ(moves(b.loops[0]), 5);
  // An unknown first argument gives 1, while a character without an outline gives 2.
  EXPECT_EQ(gtx_char_outline(3, 'O', 0, 0).status, 1);
  EXPECT_EQ(gtx_char_outline(0, ' ', 0, 0).status, 2);

  // The outer loop of O runs one way and its hole the other.
  const auto signed_area = [](const std::vector<LoopPoint>& p, std::size_t from, std::size_t to) {
    // Sums twice the area under each edge, which is positive for a clockwise ring with y up. The
    // unit square (0,0), (0,1), (1,1), (1,0), (0,0) gives 2. No edge is added from the last point
    // to the first, so the ring must already be closed.
    double s = 0;
    for (std::size_t u = from; u + 1 < to; ++u)
      s += (double{p[u + 1].x} - p[u].x) * (double{p[u + 1].y} + p[u].y);
    return s;
  };
  const auto& points = apart.loops[0].points;
  EXPECT_GT(signed_area(points, 0, points.size()), 0);
  const auto& hole = apart.loops[1].points;
  EXPECT_LT(signed_area(hole, 0, hole.size()), 0);
}

TEST_F(Engine, AOnePointContourMakesNoLoop) {
  ASSERT_EQ(gtx_font_by_name("DSERIF"), 0);
  set([](TextState& s) { s.mapping = 0; });
  const CharOutline sampi = gtx_char_outline(0, 0x03E1, 0, 0);
  ASSERT_EQ(sampi.status, 0);
  // The contour of one point has to vanish altogether: code that reads the first point of a loop
  // relies on no loop being empty.
  EXPECT_EQ(sampi.loops.size(), 1u);
  for (const Loop& loop : sampi.loops)
    EXPECT_FALSE(loop.points.empty());
}

TEST_F(Engine, BoldBitmapsAreTheBitmapDilatedByOnePixel) {
  const CharMetrics plain = gtx_char_metrics('A', 5, 7, 0);
  ASSERT_EQ(plain.status, 0);
  // Copied before the bold call, so the comparison does not depend on the plain bitmap's storage
  // outlasting it.
  const std::vector<std::uint8_t> rows(plain.bitmap.pixels.begin(), plain.bitmap.pixels.end());
  const int row_bytes = plain.bitmap.row_bytes, height = plain.bitmap.rows;
  const CharMetrics bold = gtx_char_metrics('A', 5, 7, 1);
  ASSERT_EQ(bold.status, 0);
  // Dilation needs one free column on the left and one free row on top. Where the plain bitmap has
  // none, the bold one grows by 16 columns or one row, and its origin moves by as much to keep the
  // ink in place.
  const int added_left = plain.left >= 1 ? 0 : 16, added_top = plain.top >= 1 ? 0 : 1;
  EXPECT_FLOAT_EQ(bold.x, plain.x - static_cast<float>(added_left));
  EXPECT_FLOAT_EQ(bold.y, plain.y + static_cast<float>(added_top));
  EXPECT_EQ(bold.left, plain.left + added_left);
  EXPECT_EQ(bold.top, plain.top + added_top);
  // Pixels outside the plain bitmap count as white, so the neighbours of an edge pixel need no
  // check. The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1.
  const auto ink = [&](int column, int row) {
    if (column < 0 || row < 0 || row >= height || column >= row_bytes * 8) return false;
    return ((rows[static_cast<std::size_t>(row * row_bytes + column / 8)] >> (7 - column % 8)) &
            1) != 0;
  };
  const auto pixels = bold.bitmap.pixels;
  for (int row = 0; row < bold.bitmap.rows; ++row) {
    for (int column = 0; column < bold.bitmap.row_bytes * 8; ++column) {
      // Goes back from a bold pixel to its plain one. The result is negative in the added margin,
      // which ink accepts.
      const int c = column - added_left, r = row - added_top;
      bool expected = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          expected |= ink(c + dc, r + dr);
      const bool got =
          (pixels[static_cast<std::size_t>(row * bold.bitmap.row_bytes + column / 8)] >>
           (7 - column % 8)) &
          1;
      ASSERT_EQ(got, expected) << column << "," << row;
    }
  }
  EXPECT_EQ(gtx_char_metrics(' ', 0, 0, 0).status, -1);
}

TEST_F(Engine, BackgroundPolygons) {
  // One character gives a plain rectangle of five points, from the lower left up and round, with
  // the first repeated at the end.
  const Polygon one = gtx_text_polygons(codes_of("l"), 0, 0, 0, true, 2);
  ASSERT_EQ(one.status, 0);
  const CharBox box = gtx_char_box('l', 0, 0);
  EXPECT_THAT(one.x,
              ::testing::Pointwise(::testing::DoubleEq(),
                                   std::vector<double>{box.x_min - 2, box.x_min - 2, box.x_max + 2,
                                                       box.x_max + 2, box.x_min - 2}));
  EXPECT_THAT(one.y,
              ::testing::Pointwise(::testing::DoubleEq(),
                                   std::vector<double>{box.y_min - 2, box.y_max + 2, box.y_max + 2,
                                                       box.y_min - 2, box.y_min - 2}));
  // Blanks have no box, so a string of nothing else has no background.
  EXPECT_EQ(gtx_text_polygons(codes_of("   "), 0, 0, 0, true, 2).status, -1);
  // A fit length far below the string's makes every box overlap its neighbours; the outline
  // keeps its first point and closes.
  const Polygon squeezed = gtx_text_polygons(codes_of("lMlMl"), 1, 0, 0, true, 30);
  ASSERT_EQ(squeezed.status, 0);
  EXPECT_EQ(squeezed.x.front(), squeezed.x.back());
  EXPECT_EQ(squeezed.y.front(), squeezed.y.back());
  // With the flag false both characters share a single rectangle instead of a stepped outline.
  const Polygon flat = gtx_text_polygons(codes_of("lo"), 0, 0, 0, false, 0);
  ASSERT_EQ(flat.x.size(), 5u);
  EXPECT_DOUBLE_EQ(flat.x[0], gtx_char_box('l', 0, 0).x_min);
}

/// Whether (x, y) lies inside the closed ring, by the crossings of a ray to the right.
bool inside_ring(const Polygon& ring, double x, double y) {
  bool odd = false;
  // l trails k by one point and starts at the last, so each edge is visited once. In a closed ring
  // the first pair is the same point twice and crosses nothing.
  for (std::size_t k = 0, l = ring.x.size() - 1; k < ring.x.size(); l = k++) {
    const double xk = ring.x[k], yk = ring.y[k], xl = ring.x[l], yl = ring.y[l];
    // A horizontal edge fails the first test, which also keeps yl - yk from being 0 in the
    // division. Testing y on one side only counts a corner shared by two edges once.
    if ((yk > y) != (yl > y) && (xl - xk) * (y - yk) / (yl - yk) + xk > x) odd = !odd;
  }
  return odd;
}

/// The boxes of `codes` laid out at the origin, each widened by `margin`.
std::vector<CharBox> widened_boxes(const std::vector<std::uint32_t>& codes, double margin) {
  const Advances at = gtx_text_advances(codes, 0, 0, 0);
  std::vector<CharBox> boxes;
  // A failed layout gives no boxes, which callers notice by the size.
  for (std::size_t i = 0; at.status == 0 && i < codes.size(); ++i) {
    CharBox box = gtx_char_box(codes[i], at.x[i], at.y[i]);
    box.x_min -= margin, box.y_min -= margin, box.x_max += margin, box.y_max += margin;
    boxes.push_back(box);
  }
  return boxes;
}

/// The points of a fine grid around `boxes` where `ring` and the union of the boxes disagree.
int points_off_the_union(const Polygon& ring, const std::vector<CharBox>& boxes) {
  const auto in_boxes = [&](double x, double y) {
    return std::ranges::any_of(boxes, [&](const CharBox& b) {
      return b.x_min < x && x < b.x_max && b.y_min < y && y < b.y_max;
    });
  };
  // Without boxes these limits stay crossed, the grid is empty and the answer is 0, so the caller
  // must first make sure that there are boxes.
  double left = 1e9, right = -1e9, low = 1e9, high = -1e9;
  for (const CharBox& b : boxes) {
    left = std::min(left, b.x_min), right = std::max(right, b.x_max);
    low = std::min(low, b.y_min), high = std::max(high, b.y_max);
  }
  int wrong = 0;
  // The grid reaches about 5 beyond the boxes, so a ring that spills over them is caught too. The
  // uneven offsets and steps make it unlikely that a point falls exactly on an edge, where the two
  // tests may differ.
  for (double x = left - 5.03; x < right + 5; x += 0.37) {
    for (double y = low - 4.99; y < high + 5; y += 0.41)
      wrong += inside_ring(ring, x, y) != in_boxes(x, y) ? 1 : 0;
  }
  return wrong;
}

TEST_F(Engine, ASteppedBackgroundCoversExactlyTheWidenedBoxesThatMeet) {
  // Two characters whose widened boxes overlap: the stepped outline is the outline of their
  // union, stepping at the taller, deeper or wider one's side, whichever comes first.
  const auto check = [&](std::string_view text, double margin) {
    const auto codes = codes_of(text);
    const std::vector<CharBox> boxes = widened_boxes(codes, margin);
    ASSERT_EQ(boxes.size(), 2U) << text;
    ASSERT_EQ(boxes[0].status + boxes[1].status, 0) << text;
    const Polygon ring = gtx_text_polygons(codes, 0, 0, 0, true, margin);
    ASSERT_EQ(ring.status, 0) << text;
    EXPECT_EQ(points_off_the_union(ring, boxes), 0) << text;
  };
  for (const std::string_view text : {"lx", "xl", "lp", "pl"}) {
    const auto boxes = widened_boxes(codes_of(text), 8);
    // Without an overlap and a clear difference in height there would be no step to check, so both
    // are confirmed first.
    ASSERT_LT(boxes[1].x_min, boxes[0].x_max) << text;
    ASSERT_GT(std::abs(boxes[1].y_max - boxes[0].y_max), 4) << text;
    check(text, 8);
  }
  for (const std::int32_t direction : {2, 3}) {
    set([&](TextState& s) { s.direction = direction; });
    for (const std::string_view text : {"lm", "ml"}) {
      const auto boxes = widened_boxes(codes_of(text), 16);
      // Compares the ranges without regard to order, since the second character lies below the
      // first in direction 2 and above it in direction 3.
      ASSERT_LT(std::max(boxes[0].y_min, boxes[1].y_min), std::min(boxes[0].y_max, boxes[1].y_max))
          << text << direction;
      check(text, 16);
    }
  }
}

/// The rows and place of a character's bitmap.
std::vector<std::uint8_t> drawn(std::uint32_t code) {
  const CharMetrics m = gtx_char_metrics(code, 0, 0, 0);
  const auto pixels = m.bitmap.pixels;
  std::vector<std::uint8_t> out(pixels.begin(), pixels.end());
  // Appends the place in sixteenths of a pixel, of which the low 8 bits are kept, and then the
  // status, so one comparison covers pixels, place and outcome.
  for (const float v : {m.x, m.y})
    out.push_back(static_cast<std::uint8_t>(std::lround(v * 16)));
  out.push_back(static_cast<std::uint8_t>(m.status));
  return out;
}

TEST_F(Engine, AFontSetDrawsEachCharacterAsItsFontAlone) {
  // 200 pixels an em at 72 dots per inch: pool 0 evicts within the first pass.
  gtx_set_resolution(72, 72);
  set([](TextState& s) {
    // 200 x 72 x 0.01383 is 199.152. The tiny factor lifts it just enough that rounding to float
    // cannot leave the size under 200 pixels.
    s.height = s.width = static_cast<float>(200 * 72 * 0.01383 * (1 + 1e-6));
  });
  // Capitals and small letters alternate, so the set changes fonts at every character: capitals
  // come from SANS and small letters from SERIF.
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c)
    letters += {c, static_cast<char>(c - 'A' + 'a')};
  ASSERT_EQ(gtx_font_by_name("BOTH"), 0);
  std::vector<std::vector<std::uint8_t>> passes[3];
  for (auto& pass : passes)
    for (const char c : letters)
      pass.push_back(drawn(static_cast<unsigned char>(c)));
  // Later passes must redraw the same pixels even though characters were evicted in between.
  EXPECT_EQ(passes[1], passes[0]);
  EXPECT_EQ(passes[2], passes[0]);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const bool capital = letters[i] >= 'A' && letters[i] <= 'Z';
    ASSERT_EQ(gtx_font_by_name(capital ? "SANS" : "SERIF"), 0);
    EXPECT_EQ(drawn(static_cast<unsigned char>(letters[i])), passes[0][i]) << letters[i];
    // Keeps the comparison from passing on two equally empty bitmaps.
    EXPECT_GT(passes[0][i].size(), 100u);
  }
}

TEST(Replace, ChangesOnlyTheFirstOccurrence) {
  // The directory and the file share the name, so a replacement that went on, or began at the end,
  // would show in the result.
  std::string path = "/a/codeset/codeset";
  gtx_replace(path, "codeset", "fontindex");
  EXPECT_EQ(path, "/a/fontindex/codeset");
}

}  // namespace
}  // namespace zor::fonts
