/*
 * Builds small window trees and checks, pixel by pixel, the picture that the window system
 * composes of them. A display installed by the fixture keeps the last picture, its changed
 * rectangle and a count of presents for each window id, in a map that belongs to the fixture.
 * Tests change windows or their surfaces, run the queue dry so that waiting paints happen, flush,
 * and then read the map. Coordinates in a picture count from its own top left corner, inside the
 * frame and caption, not from the screen.
 */
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"

namespace zor::window_system {
namespace {

// A display that keeps what is presented to it.
class CapturingDisplay final : public Display {
 public:
  // What one window last had presented; the count tells a repeated present from none at all, which
  // the picture alone can't show.
  struct Shown {
    Surface picture;
    PixelRect last_change;
    int presents = 0;
  };
  // Points into the fixture, so the tests can still read what was kept after the display itself
  // has been moved into install_display.
  std::map<std::uint32_t, Shown>* shown = nullptr;

  [[nodiscard]] int width() const override { return 1024; }
  [[nodiscard]] int height() const override { return 768; }
  void window_changed(Window) override {}
  void window_destroyed(Window) override {}
  void present(Window window, const Surface& picture, const PixelRect& changed) override {
    // The entry is made on the first present, so an id missing from the map means that the window
    // has not been presented. Map entries stay in place, so a reference to one sees later presents
    // too.
    auto& kept = (*shown)[window.id];
    kept.picture = picture;
    kept.last_change = changed;
    ++kept.presents;
  }
  void show_cursor(Window, CursorShape) override {}
  void move_pointer(int, int) override {}
  void activate(Window) override {}
  void beep() override {}
  bool take_input(int) override { return false; }
  void flush() override {}
};

// Leaves everything to the default procedure, so the pixels come from the class background and the
// window system's own drawing, unless a test draws on a surface.
std::int64_t plain(const Message& message) { return default_procedure(message); }

class Composing : public ::testing::Test {
 protected:
  void SetUp() override {
    auto capturing = std::make_unique<CapturingDisplay>();
    // This must come before the move below, which leaves the local pointer empty.
    capturing->shown = &shown_;
    install_display(std::move(capturing));
    // TearDown unregisters nothing, so when several tests run in one process the class is already
    // there from the second on.
    if (!class_registered("PlainWhite")) {
      ASSERT_TRUE(register_class({.name = "PlainWhite", .procedure = plain}));
    }
  }
  void TearDown() override {
    // The windows go first, while the display that was told of them is still installed.
    for (const Window window : top_level_windows())
      (void)destroy_window(window);
    install_display(nullptr);
  }
  // Paints wait in the queue and composing happens at the flush, so the queue is emptied first. A
  // flush alone shows nothing of a window whose first paint is still waiting.
  static void paint_all() {
    while (const auto message = peek_message(Removal::remove))
      dispatch_message(*message);
    flush_display();
  }
  std::map<std::uint32_t, CapturingDisplay::Shown> shown_;
};

TEST_F(Composing, PictureHoldsMenuBarClientAndVisibleChildren) {
  // 208 x 144 outside; less a frame of 4 on each side and a caption of 18 that leaves a picture of
  // 200 x 118. The menu bar takes its top 18 rows, and the client area the 100 below.
  const Window frame = create_window({.class_name = "PlainWhite",
                                      .style = Style::overlapped_window | Style::visible,
                                      .rect = {100, 50, 308, 194},
                                      .menu = resources::load_menu(102)});
  const Window child = create_window({.class_name = "PlainWhite",
                                      .style = Style::child | Style::visible,
                                      .rect = {10, 10, 50, 30},
                                      .parent = frame});
  const Window hidden = create_window({.class_name = "PlainWhite",
                                       .style = Style::child,
                                       .rect = {100, 10, 150, 30},
                                       .parent = frame});
  // The backgrounds have to be painted before the surfaces are drawn on, or the waiting paints
  // would cover the colours set below.
  paint_all();
  surface_of(child)->fill(surface_of(child)->bounds(), colour_of(255, 0, 0));
  surface_of(hidden)->fill(surface_of(hidden)->bounds(), colour_of(0, 255, 0));
  // The last pixel of the 200 x 100 client area; under the menu bar it lands at (199, 99 + 18) =
  // (199, 117) in the picture.
  surface_of(frame)->set(199, 99, colour_of(0, 0, 255));
  flush_display();
  const Surface& picture = shown_.at(frame.id).picture;
  ASSERT_EQ(picture.width(), 200);
  ASSERT_EQ(picture.height(), 118);
  EXPECT_EQ(picture.at(190, 9), button_face);                // the menu bar, right of its item
  EXPECT_EQ(picture.at(10, 18 + 10), colour_of(255, 0, 0));  // the child at (10, 10)
  // The child's right and bottom edges are exclusive: it covers columns 10 to 49 and rows 10 to
  // 29, so column 50 is the frame's again.
  EXPECT_EQ(picture.at(49, 18 + 29), colour_of(255, 0, 0));
  EXPECT_EQ(picture.at(50, 18 + 29), colour_of(255, 255, 255));
  EXPECT_EQ(picture.at(100, 18 + 10), colour_of(255, 255, 255));  // the hidden child is not
  EXPECT_EQ(picture.at(199, 117), colour_of(0, 0, 255));
  // Only what changed is pushed: after one pixel, that pixel.
  const int presents = shown_.at(frame.id).presents;
  surface_of(frame)->set(5, 5, colour_of(0, 0, 0));
  flush_display();
  EXPECT_EQ(shown_.at(frame.id).presents, presents + 1);
  // Client row 5 is picture row 5 + 18 = 23, and a rectangle of one pixel ends one past it on both
  // axes.
  EXPECT_EQ(shown_.at(frame.id).last_change, (PixelRect{5, 23, 6, 24}));
  flush_display();
  EXPECT_EQ(shown_.at(frame.id).presents, presents + 1);  // nothing changed, nothing pushed
}

// A child with a caption has its frame drawn into the parent's picture, whereas the top-level
// window's own frame and caption are not part of it.
TEST_F(Composing, ChildFramesShowTheirCaptionAndFrame) {
  const Window frame = create_window({.class_name = "PlainWhite",
                                      .style = Style::overlapped_window | Style::visible,
                                      .rect = {0, 0, 408, 326}});
  const Window inner =
      create_window({.class_name = "PlainWhite",
                     .style = Style::child | Style::visible | Style::caption | Style::sizing_frame,
                     .rect = {20, 20, 228, 146},
                     .parent = frame});
  paint_all();
  const Surface& picture = shown_.at(frame.id).picture;
  EXPECT_EQ(picture.at(20, 20), frame_colour);              // its outline
  EXPECT_EQ(picture.at(22, 22), button_face);               // its sizing frame
  // Ten rows below the child's top, within the caption's rows 4 to 21.
  EXPECT_EQ(picture.at(200, 30), caption_colour);           // its caption, right of the text
  EXPECT_EQ(picture.at(24, 42), colour_of(255, 255, 255));  // its client at (left + 4, top + 22)
  // On the screen: 4 for the outer frame, which stands at 0, 20 for the child's place in the
  // client area and 4 for its own frame, 28 in all.
  EXPECT_EQ(client_origin(inner)->x, 4 + 20 + 4);
}

// A frame of 208 x 144 without a menu: its picture, the client area, is 200 x 118 at (104, 72) on
// the screen. A red child of 40 x 20 stands at (10, 10) in it.
class ComposingChildren : public Composing {
 protected:
  // The base comes first, since it installs the display and registers the class of the frame.
  void SetUp() override {
    Composing::SetUp();
    if (!class_registered("PlainRed")) {
      ASSERT_TRUE(register_class(
          {.name = "PlainRed", .procedure = plain, .background = colour_of(255, 0, 0)}));
    }
    frame_ = create_window({.class_name = "PlainWhite",
                            .style = Style::overlapped_window | Style::visible,
                            .rect = {100, 50, 308, 194}});
    child_ = create_window({.class_name = "PlainRed",
                            .style = Style::child | Style::visible,
                            .rect = {10, 10, 50, 30},
                            .parent = frame_});
    // Settles the first paints, so that each test starts from a complete picture and counts only
    // the presents it causes itself.
    paint_all();
  }
  // Looks the entry up anew on each call; at() throws if the frame has not been presented.
  const CapturingDisplay::Shown& shown() const { return shown_.at(frame_.id); }
  Window frame_, child_;
};

TEST_F(ComposingChildren, AWindowWaitingForItsPaintIsShownOncePainted) {
  const Window later = create_window({.class_name = "PlainWhite",
                                      .style = Style::overlapped_window | Style::visible,
                                      .rect = {400, 50, 608, 194}});
  (void)create_window({.class_name = "PlainRed",
                       .style = Style::child | Style::visible,
                       .rect = {10, 10, 50, 30},
                       .parent = later});
  // Flushed without running the queue, so both new windows still wait for their paint.
  flush_display();
  EXPECT_FALSE(shown_.contains(later.id));
  paint_all();
  ASSERT_TRUE(shown_.contains(later.id));
  // Frame and child arrive together in one present that covers the whole picture; no half-painted
  // state is shown before it.
  EXPECT_EQ(shown_.at(later.id).presents, 1);
  EXPECT_EQ(shown_.at(later.id).last_change, (PixelRect{0, 0, 200, 118}));
  EXPECT_EQ(shown_.at(later.id).picture.at(10, 10), colour_of(255, 0, 0));
  EXPECT_EQ(shown_.at(later.id).picture.at(50, 10), colour_of(255, 255, 255));
}

// Only what the child covered and covers is composed again, and where it stood the frame shows.
TEST_F(ComposingChildren, AChildThatMovesHidesOrGoesIsComposedWhereItWasAndIs) {
  ASSERT_EQ(shown().picture.at(10, 10), colour_of(255, 0, 0));
  // Taken as a number, because shown() refers to the live entry, whose count goes on rising.
  const int presents = shown().presents;
  ASSERT_TRUE(move_window(child_, {60, 40, 100, 60}, false));
  paint_all();
  EXPECT_EQ(shown().presents, presents + 1);
  // The smallest rectangle around the old place {10, 10, 50, 30} and the new one {60, 40, 100,
  // 60}, pushed in a single present.
  EXPECT_EQ(shown().last_change, (PixelRect{10, 10, 100, 60}));
  EXPECT_EQ(shown().picture.at(10, 10), colour_of(255, 255, 255));
  EXPECT_EQ(shown().picture.at(49, 29), colour_of(255, 255, 255));
  EXPECT_EQ(shown().picture.at(60, 40), colour_of(255, 0, 0));
  EXPECT_EQ(shown().picture.at(99, 59), colour_of(255, 0, 0));

  (void)show_window(child_, Show::hide);
  paint_all();
  // Hiding changes only the place where the child stood, which now shows the frame's white.
  EXPECT_EQ(shown().last_change, (PixelRect{60, 40, 100, 60}));
  EXPECT_EQ(shown().picture.at(60, 40), colour_of(255, 255, 255));

  (void)show_window(child_, Show::show);
  paint_all();
  EXPECT_EQ(shown().picture.at(60, 40), colour_of(255, 0, 0));
  ASSERT_TRUE(destroy_window(child_));
  paint_all();
  EXPECT_EQ(shown().last_change, (PixelRect{60, 40, 100, 60}));
  EXPECT_EQ(shown().picture.at(60, 40), colour_of(255, 255, 255));
  EXPECT_EQ(shown().picture.at(99, 59), colour_of(255, 255, 255));
}

// The frame's own pixels are composed only where no child covers them; each pixel of the picture
// is that of the topmost window there, at the edges of overlapping children as well.
TEST_F(ComposingChildren, OverlappingChildrenShowTheTopmostAndTheFrameAroundThem) {
  if (!class_registered("PlainGreen")) {
    ASSERT_TRUE(register_class(
        {.name = "PlainGreen", .procedure = plain, .background = colour_of(0, 255, 0)}));
  }
  // Created after the red child, it lies above it. They overlap in columns 40 to 49 and rows 20 to
  // 29, where green must show.
  const Window over = create_window({.class_name = "PlainGreen",
                                     .style = Style::child | Style::visible,
                                     .rect = {40, 20, 90, 40},
                                     .parent = frame_});
  (void)create_window({.class_name = "PlainGreen",
                       .style = Style::child | Style::visible | Style::sizing_frame,
                       .rect = {95, 5, 130, 50},
                       .parent = frame_});
  (void)create_window({.class_name = "PlainRed",
                       .style = Style::child | Style::visible,
                       .rect = {180, 100, 240, 140},
                       .parent = frame_});
  paint_all();
  constexpr Pixel white = colour_of(255, 255, 255), red = colour_of(255, 0, 0),
                  green = colour_of(0, 255, 0);
  struct Case {
    int x, y;
    Pixel colour;
  };
  // Most points come in pairs on either side of an edge: 39 is red and 40 green where the overlap
  // begins, 89 green and 90 white where it ends. Column 95 is the framed child's outline, and 99
  // its client area, 4 further in. The last child reaches past the picture and is cut off at (199,
  // 117).
  for (const Case& one :
       {Case{9, 15, white}, Case{10, 15, red}, Case{49, 15, red}, Case{50, 15, white},
        Case{39, 25, red}, Case{40, 25, green}, Case{89, 39, green}, Case{90, 25, white},
        Case{45, 40, white}, Case{94, 25, white}, Case{95, 25, frame_colour}, Case{99, 25, green},
        Case{130, 25, white}, Case{179, 110, white}, Case{199, 117, red}})
    EXPECT_EQ(shown().picture.at(one.x, one.y), one.colour) << one.x << ", " << one.y;

  // Uncovers the overlap: (45, 25) must turn red again and (50, 25), which only the green child
  // covered, white.
  ASSERT_TRUE(move_window(over, {140, 60, 150, 70}, false));
  paint_all();
  for (const Case& one : {Case{45, 25, red}, Case{50, 25, white}, Case{89, 39, white},
                          Case{140, 60, green}, Case{150, 60, white}})
    EXPECT_EQ(shown().picture.at(one.x, one.y), one.colour) << one.x << ", " << one.y;
}

TEST_F(ComposingChildren, AWindowTheDisplayMovesIsNotComposedAgainButOneItResizesIs) {
  const int presents = shown().presents;
  // Reports the place and size of the client area, not of the window. The window's rectangle
  // follows from it: 134 - 4 = 130 and 92 - 22 = 70, with the outer size still 208 x 144.
  input::configured(frame_, 104 + 30, 72 + 20, 200, 118);
  paint_all();
  EXPECT_EQ(window_rect(frame_), (PixelRect{130, 70, 338, 214}));
  EXPECT_EQ(shown().presents, presents);
  // Ten columns wider at the same place: the old picture no longer fits, so one more present is
  // due, with the child still in it.
  input::configured(frame_, 104 + 30, 72 + 20, 210, 118);
  paint_all();
  EXPECT_EQ(shown().presents, presents + 1);
  EXPECT_EQ(shown().picture.width(), 210);
  EXPECT_EQ(shown().picture.at(10, 10), colour_of(255, 0, 0));
}

}  // namespace
}  // namespace zor::window_system
