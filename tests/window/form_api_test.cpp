// The form entries on the headless screen: where forms are placed, what they report of their
// rectangle, enabling by list and the menu entries of a form's bar.
#include "window/form_api/form_api.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "platform/window_system/windows/menus.h"
#include "window/forms/forms.h"
#include "window/menu_builder/menu_builder.h"

namespace zor::window {
namespace {

namespace ws = window_system;

class FormApi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(formwin_create(1, "Form", "DejaVu Sans", 8, Style::none, {0, 0, 100, 60}), 1);
    units_ = formwin_find(1)->options.units;
    int width = 0;
    int height = 0;
    ASSERT_EQ(screen_size(width, height), 1);
    // Whole pixels of the screen in form units, rounded as the units are.
    screen_ = units_from_pixels({0, 0, width, height}, units_);
  }
  void TearDown() override {
    for (int id : {1, 2, 3}) {
      if (formwin_find(id)) (void)formwin_close(id);
    }
  }
  PixelRect placed(FormPlacement placement) {
    FormSize size;
    return place_form(1, placement, size);
  }
  BaseUnits units_;
  PixelRect screen_;
};

TEST_F(FormApi, PlacementsByTheirCodes) {
  const int sw = screen_.right;
  const int sh = screen_.bottom;
  EXPECT_EQ(placed({.code = -99999}), (PixelRect{0, 0, 100, 60}));
  // A point in pixels: 10 base widths are 40 units, 10 base heights 80.
  EXPECT_EQ(placed({.code = 0, .x = 10 * units_.bx, .y = 10 * units_.by}),
            (PixelRect{40, 80, 140, 140}));
  // Centred on the screen: the screen's centre less half the form.
  EXPECT_EQ(placed({.code = 15, .anchor = -1, .anchor_point = 15}),
            (PixelRect{sw / 2 - 50, sh / 2 - 30, sw / 2 + 50, sh / 2 + 30}));
  EXPECT_EQ(placed({.code = 15, .anchor = -99, .anchor_point = 15}),
            (PixelRect{sw / 2 - 50, sh / 2 - 30, sw / 2 + 50, sh / 2 + 30}));
  // The lower-left corner at the screen's top left: y would be -60 and becomes 0.
  EXPECT_EQ(placed({.code = 1, .anchor = -1, .anchor_point = 11}), (PixelRect{0, 0, 100, 60}));
  ASSERT_EQ(formwin_create(2, "Anchor", "DejaVu Sans", 8, Style::none, {200, 100, 300, 200}), 1);
  EXPECT_EQ(placed({.code = 2, .anchor = 2, .anchor_point = 11}),
            (PixelRect{200, 200, 300, 260}));  // below the anchor
  EXPECT_EQ(placed({.code = 4, .anchor = 2, .anchor_point = 11}),
            (PixelRect{300, 100, 400, 160}));  // right of it
  EXPECT_EQ(placed({.code = 6,
                    .x = 5,
                    .y = 7,
                    .anchor = 2,
                    .anchor_point = 0,
                    .offset_x = 10,
                    .offset_y = 20}),
            (PixelRect{215, 127, 315, 187}));
  EXPECT_EQ(placed({.code = 8, .anchor = 2, .anchor_point = 11}), (PixelRect{0, 0, 100, 60}));
  // An anchor point of no known code puts the form at (0, 0), whatever its offsets.
  for (const int point : {8, 20, -1}) {
    EXPECT_EQ(placed({.code = 6, .x = 5, .y = 7, .anchor = 2, .anchor_point = point}),
              (PixelRect{0, 0, 100, 60}))
        << point;
  }
}

TEST_F(FormApi, TheSizeIsTheFormsOwnWhenNotGivenAndTheScreenHoldsIt) {
  FormSize size;
  (void)place_form(1, {.code = -99999}, size);
  EXPECT_EQ(size.width, 100);
  EXPECT_EQ(size.height, 60);
  const int sw = screen_.right;
  const int sh = screen_.bottom;
  // Wider than the screen: it ends at left 0, the right clamp first.
  ASSERT_EQ(formwin_set_rect(1, {0, 0, sw + 50, 60}), 1);
  EXPECT_EQ(placed({.code = -99999}), (PixelRect{0, 0, sw + 50, 60}));
  // Taller: the bottom on the screen's edge and the top above it, the bottom clamp last.
  ASSERT_EQ(formwin_set_rect(1, {0, 0, 100, sh + 40}), 1);
  EXPECT_EQ(placed({.code = -99999}), (PixelRect{0, -40, 100, sh}));
}

TEST_F(FormApi, CascadesRestartAfterFiveHundred) {
  // Narrow enough to stay clear of the screen's right edge; the bottom edge may move it up.
  ASSERT_GE(screen_.right, 510);
  ASSERT_EQ(formwin_set_rect(1, {0, 0, 10, 10}), 1);
  int x = placed({.code = -1}).left;
  for (int turn = 0; turn < 19 && x != 50; ++turn)
    x = placed({.code = -1}).left;
  ASSERT_EQ(x, 50);
  for (int expected = 75; expected <= 500; expected += 25) {
    const PixelRect rect = placed({.code = -1});
    EXPECT_EQ(rect.left, expected);
    EXPECT_EQ(rect.top, std::min(expected, screen_.bottom - 10));
  }
  EXPECT_EQ(placed({.code = -1}).left, 50);
}

TEST_F(FormApi, TheRectangleGivesHeightBeforeWidth) {
  PixelRect pixels;
  ASSERT_EQ(xl_GetWindowRect(widget_window(1), pixels), 1);
  const auto rect = GETFORMRECT(1);
  ASSERT_TRUE(rect);
  EXPECT_EQ(*rect, (FormScreenRect{pixels.left, pixels.top, pixels.bottom - pixels.top,
                                   pixels.right - pixels.left}));
  EXPECT_EQ(rect->width, 100 * units_.bx / 4);
  EXPECT_EQ(GETFORMEXTENT(-1)->right, units_to_pixels(screen_, units_).right);
  EXPECT_EQ(GETFORMEXTENT(1), (PixelRect{pixels.left, pixels.top, rect->width, rect->height}));
}

TEST_F(FormApi, EnablingByListAndCounting) {
  DISABLEFORMS();
  EXPECT_EQ(formwin_find(1)->options.enabled, 0);
  EXPECT_EQ(ENABLEFORMS({}), 0);
  EXPECT_EQ(formwin_find(1)->options.enabled, 0);
  EXPECT_EQ(ENABLEFORMS(std::array{1, 9}), 2);
  EXPECT_EQ(formwin_find(1)->options.enabled, 1);
  EXPECT_EQ(SETFIELDITEM(5), 4);
}

TEST_F(FormApi, DeclaredMenusBecomeTheBarAndItsEntriesGrey) {
  ADDMENU("File", 2, 1);  // items 0 and 1
  ADDMENUITEM("Open", 0);
  ADDMENUITEM("Quit", 1);
  ADDMENU("Edit", 3, 3);  // items 2 to 4
  ADDMENUITEM("Cut", 2);
  ASSERT_EQ(formwin_attach_menu(1, 0), 1);
  const Menu bar = formwin_find(1)->options.menu_bar;
  ASSERT_EQ(ws::menu_item_count(bar), 2);
  ENABLEMENUITEM(1, 1, 0);
  const auto edit = ws::menu_item(bar, ws::ItemBy::position, 1);
  ASSERT_TRUE(edit);
  EXPECT_TRUE(ws::has(edit->flags, ws::MenuFlags::grayed));
  EXPECT_FALSE(ws::has(ws::menu_item(bar, ws::ItemBy::position, 0)->flags, ws::MenuFlags::grayed));
  // Items send their number + 1.
  const auto open = ws::menu_item(ws::sub_menu(bar, 0), ws::ItemBy::position, 0);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->command_id, 1U);
  const auto cut = ws::menu_item(ws::sub_menu(bar, 1), ws::ItemBy::position, 0);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->command_id, 3U);
}

TEST_F(FormApi, CloseFormSendsCloseAndShowFormTakesThePendingShow) {
  ASSERT_EQ(formwin_close(1), 1);
  FormSize size;
  ASSERT_EQ(CREATEFORM(1, "Shown", {.code = -99999}, size, 0), form_ok);
  EXPECT_EQ(CREATEFORM(1, "Again", {.code = -99999}, size, 0), form_failed);
  SHOWFORM();
  EXPECT_TRUE(ws::is_visible(widget_window(1)));
  CLOSEFORM(1);
  EXPECT_EQ(formwin_find(1), nullptr);
  EXPECT_EQ(widget_event_take(), (FormEvent{1, -99, -99}));
}

TEST_F(FormApi, AMenuFormIsItsBarOnOneLineAndNothingBelow) {
  ADDMENU("File", 2, 1);
  ADDMENUITEM("Open", 0);
  ADDMENUITEM("Quit", 1);
  ADDMENU("Edit", 3, 3);
  ADDMENUITEM("Cut", 2);
  ADDMENU("Window", 0, 0);
  FormSize size;
  ASSERT_EQ(CREATEMENUFORM(1, 2, "Menu", {.code = -99999}, size), form_ok);
  const Window window = widget_window(2);
  EXPECT_EQ(ws::menu_bar_lines(window), 1);
  PixelRect client;
  ASSERT_EQ(xl_GetClientRect(window, client), 1);
  EXPECT_EQ(client.bottom - client.top, 0);
  EXPECT_TRUE(ws::is_visible(window));
  // The last item ends 20 pixels and the frame short of the window's right edge.
  const Menu bar = formwin_find(2)->options.menu_bar;
  ASSERT_EQ(ws::menu_item_count(bar), 3);
  const PixelRect last = ws::menu_bar_item_rect(window, 2);
  EXPECT_EQ(ws::menu_bar_item_rect(window, 3), PixelRect{});
  PixelRect outer;
  ASSERT_EQ(xl_GetWindowRect(window, outer), 1);
  int frame_x = 0;
  int frame_y = 0;
  ASSERT_EQ(frame_border_size(frame_x, frame_y), 1);
  EXPECT_EQ(outer.right, last.right + frame_x + 20);
  EXPECT_EQ(outer.bottom, last.bottom + frame_y);
  EXPECT_EQ(last.top, ws::menu_bar_item_rect(window, 0).top);
}

}  // namespace
}  // namespace zor::window
