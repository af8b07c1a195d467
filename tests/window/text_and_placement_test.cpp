/*
 * Checks the text helpers, which copy, pad, trim and justify blank-padded fields, and the
 * placement helpers, which turn size and position records into pixel sizes and corners on a 1024
 * by 768 screen. Most cases are table rows run through one loop. The cascade position and the
 * reference window lookups are kept between calls, so the placement fixture resets them around its
 * tests.
 */
#include <array>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/window_system/windows/windows.h"
#include "window/geometry/placement.h"
#include "window/text_buffers/text_buffers.h"

namespace zor::window {
namespace {

namespace ws = window_system;

TEST(TextBuffers, BlocksGoOnlyIntoEmptyPointers) {
  TextBlock text;
  EXPECT_EQ(text_free(text), 0);
  ASSERT_EQ(text_alloc(text, 3), 1);
  // Room for the 3 characters and one byte more; a block made from a padded field of 4 has two
  // bytes more, 6 in all.
  EXPECT_EQ(text.bytes().size(), 4U);
  EXPECT_EQ(text_alloc(text, 3), 0);
  EXPECT_EQ(text_from_padded("AB  ", text, 4), 0);  // the pointer is taken
  EXPECT_EQ(text_free(text), 1);
  EXPECT_TRUE(text.empty());

  ASSERT_EQ(text_from_padded("AB  ", text, 4), 1);
  EXPECT_EQ(text.view(), "AB");
  EXPECT_EQ(text.bytes().size(), 6U);
  // A length of 0 answers 0 like the refusal above, but it also empties a pointer that was taken,
  // so the next call finds room.
  EXPECT_EQ(text_from_padded("AB", text, 0), 0);
  EXPECT_TRUE(text.empty());
  // A field shorter than the length asked for is taken as far as it goes.
  ASSERT_EQ(text_from_padded("A B", text, 10), 1);
  EXPECT_EQ(text.view(), "A B");
}

TEST(TextBuffers, PaddingFillsTheFieldAndNeverPassesTheBuffer) {
  std::array<char, 8> buffer{};
  // The filler shows how far a call wrote: with a width of 5 the sixth character must still be x.
  buffer.fill('x');
  ASSERT_EQ(text_to_padded("AB", buffer, 5), 1);
  EXPECT_EQ(std::string_view(buffer.data(), 6), "AB   x");  // no terminator
  buffer.fill('x');
  // A width of 20 is cut to the buffer of 8: seven characters and a terminator.
  ASSERT_EQ(text_to_padded("ABCDEFGHIJKL", buffer, 20), 1);
  EXPECT_EQ(std::string_view(buffer.data()), "ABCDEFG");
  std::array<char, 4> small{};
  xl_strcpy(small, "ABCDEF");
  EXPECT_EQ(std::string_view(small.data()), "ABC");

  ::testing::internal::CaptureStderr();
  small.fill('x');
  xl_strcpy(small, nullptr);
  // The expected text holds the place of the assertion in its source, so moving that assertion
  // changes this string as well. The buffer is left as it was when the source is null.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\nAssertion failed:  src/window/text_buffers/text_buffers.cpp, line 101\n");
  EXPECT_EQ(small[0], 'x');
}

TEST(TextBuffers, TrimmingCutsOnlyTrailingBlanks) {
  EXPECT_EQ(text_trimlen("   "), 0U);
  // A tab is not a blank here, so "A" and the tab are kept and only the space is cut.
  EXPECT_EQ(text_trimlen("A\t "), 2U);
  std::string text = "A B  ";
  EXPECT_EQ(text_trim(text), 3U);
  EXPECT_EQ(text, "A B");
  std::string copy;
  text_copy_trim(" X  ", copy);
  EXPECT_EQ(copy, " X");
  EXPECT_EQ(text_blanks(3), "   ");
}

TEST(TextBuffers, Justification) {
  struct Case {
    std::string_view text;
    int mode, width;
    std::string_view expected;
  };
  // Mode 1 sets text to the right, 0 to the middle and -1 to the left. Centring pads in front
  // only: "AB" in 6 has 4 spare, so 2 blanks come first and the result is 4 long. Trailing blanks
  // are dropped before the text is placed, text too long is cut, and an unknown mode adds no
  // padding.
  constexpr std::array cases{
      Case{"AB", 1, 5, "   AB"},    Case{"AB", 0, 6, "  AB"},   Case{"AB", -1, 4, "AB  "},
      Case{"ABCDEF", -1, 3, "ABC"}, Case{"AB  ", 1, 4, "  AB"}, Case{"AB", 7, 4, "AB"},
  };
  for (const Case& c : cases) {
    std::string text(c.text);
    EXPECT_EQ(text_justify(text, c.mode, c.width), c.expected.size()) << c.text << c.mode;
    EXPECT_EQ(text, c.expected) << c.text << " " << c.mode;
  }
  std::string wide = "AB";
  EXPECT_EQ(text_justify(wide, 1, 1000), static_cast<std::size_t>(justify_capacity));
  // The width of 1000 is cut to the capacity: 253 blanks and then the two letters, 255 in all.
  EXPECT_EQ(wide.substr(253), "AB");
}

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cascade goes on from its last position, so without this the first window might not be at
    // 50.
    reset_cascade();
    reference_windows() = {};
  }
  void TearDown() override { reference_windows() = {}; }
};

TEST_F(Placement, SizesFromRecordsAndTypes) {
  struct Case {
    SizeRecord record;
    int width, height;
    SizeRecord rewritten;
  };
  // A record of zeros becomes 300 by 300 and is itself rewritten. Kind 2 adds 18 to the height,
  // 300 giving 318, and sizes are held to 1024 by 768 without a change to the record.
  const std::array cases{
      Case{{0, 0, 0}, 300, 300, {0, 300, 300}},
      Case{{2, 400, 300}, 400, 318, {2, 400, 300}},
      Case{{1, 5000, 5000}, 1024, 768, {1, 5000, 5000}},
      Case{{1, 208, 144}, 208, 144, {1, 208, 144}},
  };
  // Taken by value, because the call may rewrite the record and the table is const.
  for (Case c : cases) {
    int width = 0, height = 0;
    win_clamp_size(c.record, width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(c.record.width, c.rewritten.width);
    EXPECT_EQ(c.record.kind, c.rewritten.kind);
  }
  struct Type {
    int type, width, height;
  };
  for (const Type t : {Type{1, 640, 498}, Type{2, 682, 768}, Type{3, 1024, 666}, Type{4, 1024, 768},
                       Type{5, 64, 82}}) {
    SizeRecord size;
    ASSERT_EQ(win_type_size(t.type, size), 1);
    EXPECT_EQ(size.kind, 2);
    int width = 0, height = 0;
    win_clamp_size(size, width, height);
    EXPECT_EQ(width, t.width) << t.type;
    EXPECT_EQ(height, t.height) << t.type;
  }
  SizeRecord kept{1, 7, 8};
  EXPECT_EQ(win_type_size(6, kept), 0);
  EXPECT_EQ(kept.width, 7);
}

// Each step adds 25: index 3 is 50 + 75 = 125, index 18 is 50 + 450 = 500, and the next one starts
// again at 50.
TEST_F(Placement, CascadesRunFromFiftyToFiveHundredAndBack) {
  SizeRecord size{1, 208, 144};
  std::array<int, 20> lefts{};
  for (int& left : lefts) {
    ws::PixelRect rect;
    win_default_rect({place_cascaded}, size, rect);
    EXPECT_EQ(rect.top, rect.left);
    left = rect.left;
  }
  EXPECT_EQ(lefts[0], 50);
  EXPECT_EQ(lefts[3], 125);
  EXPECT_EQ(lefts[18], 500);
  EXPECT_EQ(lefts[19], 50);
}

TEST_F(Placement, RelativeToTheScreen) {
  struct Case {
    PositionRecord position;
    int width, height;
    int x, y, status;
  };
  // Centring 200 by 100 gives (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334. Placement 6 adds
  // its offsets to the point, 10 + 7 = 17 and 20 + 9 = 29. Placement 19 puts the lower right
  // corner at the centre: 512 - 200 = 312 and 384 - 100 = 284. The rows with status 0 still set
  // both coordinates to 0.
  const std::array cases{
      Case{{15, 0, 0, -1, 15, 0, 0}, 200, 100, 412, 334, 1},
      Case{{0, 100, 50}, 208, 144, 100, 50, 1},
      Case{{0, -5, 50}, 208, 144, 0, 50, 1},
      Case{{8, 0, 0, -1, 15, 0, 0}, 200, 100, 0, 0, 0},
      Case{{place_screen_corner, 9, 9}, 200, 100, 0, 0, 0},
      Case{{6, 7, 9, -1, 0, 10, 20}, 200, 100, 17, 29, 1},
      Case{{19, 0, 0, -5, 15, 0, 0}, 200, 100, 312, 284, 1},
      Case{{5, 0, 0, -1, 11, 0, 0}, 200, 100, 412, 334, 1},
      Case{{2, 0, 0, -1, 11, 0, 0}, 200, 100, 0, 668, 1},  // pushed back onto the screen
      Case{{11, 0, 0, -1, 99, 0, 0}, 200, 100, 0, 0, 1},
      Case{{16, 0, 0, -1, 13, 0, 0}, 200, 100, 824, 0, 1},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    EXPECT_EQ(win_position(c.position, c.width, c.height, x, y), c.status) << c.position.placement;
    EXPECT_EQ(x, c.x) << c.position.placement;
    EXPECT_EQ(y, c.y) << c.position.placement;
  }
}

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

TEST_F(Placement, RelativeToACanvasFrameOrAMissingWindow) {
  if (!ws::class_registered("PlacedFrame")) {
    ASSERT_TRUE(ws::register_class({.name = "PlacedFrame", .procedure = plain}));
  }
  const Window frame =
      xl_CreateWindow("PlacedFrame", "View 3", Style::overlapped_window, {600, 100, 800, 300}, {});
  ASSERT_TRUE(frame);
  reference_windows().canvas_frame = [frame](int number, Window& found) -> Status16 {
    if (number != 3) return 0;
    found = frame;
    return 1;
  };
  // Reference -13 reaches the lookup above as number 3. The frame's right edge is 800, where the
  // new window starts; one 300 wide would pass 1024, so it moves to 1024 - 300 = 724.
  const PositionRecord right_of_three{4, 0, 0, -13, 11, 0, 0};
  int x = -1, y = -1;
  ASSERT_EQ(win_position(right_of_three, 100, 50, x, y), 1);
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 100);
  ASSERT_EQ(win_position(right_of_three, 300, 50, x, y), 1);
  EXPECT_EQ(x, 724);  // pushed back left onto the screen
  EXPECT_EQ(win_position({4, 0, 0, -14, 11, 0, 0}, 100, 50, x, y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // No workstation frame and no form window: the screen is the reference, without a report.
  for (const int reference : {reference_workstation, 7}) {
    ASSERT_EQ(win_position({15, 0, 0, reference, 15, 0, 0}, 200, 100, x, y), 1);
    EXPECT_EQ(x, 412);
    EXPECT_EQ(y, 334);
  }
  (void)ws::destroy_window(frame);
}

}  // namespace
}  // namespace zor::window
