/*
 * Sends mouse, key and character messages to controls and checks their state, their text, the
 * pixels of their surfaces and what they report to their parent. The parent's procedure appends
 * each report to a list shared by the whole file; heard() runs the queue dry, returns the list as
 * short pairs and empties it, so each call covers only what came since the last clearing. Input is
 * sent straight to the control, and the queue is then pumped for whatever was posted meanwhile. No
 * display is installed here, so pixels are read from the controls' own surfaces.
 */
#include "platform/window_system/controls/controls.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window_system {
namespace {

using ::testing::ElementsAre;

// File-wide because a window procedure is a plain function and can't reach the fixture. It
// outlives each test, so SetUp has to clear it.
std::vector<Message> told;

// Records the reports and answers 0 without acting on them: nothing is drawn for draw_item, and no
// scroll position is set in reply to a scroll message. All other kinds take the default path.
std::int64_t parent_procedure(const Message& message) {
  switch (message.kind) {
    case MessageKind::command:
    case MessageKind::context_menu:
    case MessageKind::draw_item:
    case MessageKind::vertical_scroll:
    case MessageKind::horizontal_scroll: told.push_back(message); return 0;
    default: return default_procedure(message);
  }
}

/// What the parent heard, as (kind, word) pairs without the data.
struct Heard {
  MessageKind kind;
  // Two halves of 16 bits: for a command the control's id is low and the notification high; for a
  // scroll message the code is low and the position high.
  std::uint32_t word;
  friend bool operator==(const Heard&, const Heard&) = default;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class stays registered after a test, so only the first one in a process registers it.
    if (!class_registered("ControlParent")) {
      ASSERT_TRUE(register_class({.name = "ControlParent", .procedure = parent_procedure}));
    }
    parent_ = create_window({.class_name = "ControlParent",
                             .title = "Form",
                             .style = Style::overlapped_window | Style::visible,
                             .rect = {0, 0, 408, 322}});
    ASSERT_TRUE(parent_);
    // Creating and showing the parent leaves messages of its own; they are run and forgotten
    // before the test begins.
    pump();
    told.clear();
  }
  void TearDown() override {
    for (const Window window : top_level_windows())
      (void)destroy_window(window);
    // Runs what the destruction left in the queue, so that it doesn't reach the next test.
    pump();
  }
  static void pump() {
    while (const auto message = peek_message(Removal::remove))
      dispatch_message(*message);
  }
  // The id given here is the one that comes back in the word of the control's commands.
  Window make(ControlKind kind, int id, PixelRect rect, std::string_view text = "",
              Style style = Style::none) {
    return create_control(
        {.kind = kind, .parent = parent_, .id = id, .text = text, .rect = rect, .style = style});
  }
  // The point counts from the control's own corner. With twice set, a single double-click message
  // stands in for the press; no plain click goes before it.
  static void click(Window control, int x, int y, bool twice = false) {
    (void)send_message(control,
                       twice ? MessageKind::left_button_double : MessageKind::left_button_down, 0,
                       pack_point(x, y));
    (void)send_message(control, MessageKind::left_button_up, 0, pack_point(x, y));
    pump();
  }
  // Goes to the given control whether or not it has the focus, and sends no key-up.
  static void key(Window control, Key key) {
    (void)send_message(control, MessageKind::key_down, static_cast<std::uint32_t>(key));
    pump();
  }
  // Pumps first, since a report may still be queued, and drops the data; tests that need the data
  // read the list directly.
  static std::vector<Heard> heard() {
    pump();
    std::vector<Heard> result;
    for (const Message& message : told)
      result.push_back({message.kind, message.word});
    told.clear();
    return result;
  }
  // Builds the word a control sends: id 12 gives 12 in the low half and the notification in the
  // high half. The id must fit in 16 bits, or it would run into the notification.
  static std::uint32_t command(int id, Notification notification) {
    return static_cast<std::uint32_t>(id) | static_cast<std::uint32_t>(notification) << 16U;
  }
  Window parent_;
};

TEST_F(ControlsTest, ButtonsNotifyAndKeepTheirChecks) {
  const Window push = make(ControlKind::push_button, 1, {10, 10, 80, 33}, "OK");
  const Window check = make(ControlKind::check_box, 2, {10, 40, 120, 60}, "Check");
  click(push, 5, 5);
  click(check, 5, 5);
  EXPECT_TRUE(is_checked(check));
  click(check, 5, 5);
  EXPECT_FALSE(is_checked(check));
  // One command for the push button and one for each click on the check box, whether the click
  // sets the check or clears it.
  EXPECT_EQ(heard(),
            (std::vector<Heard>{{MessageKind::command, command(1, Notification::clicked)},
                                {MessageKind::command, command(2, Notification::clicked)},
                                {MessageKind::command, command(2, Notification::clicked)}}));
  // Let go outside: no command, no change.
  (void)send_message(check, MessageKind::left_button_down, 0, pack_point(5, 5));
  (void)send_message(check, MessageKind::left_button_up, 0, pack_point(500, 5));
  // The list was emptied just above, so this covers only the press at (5, 5) and the release at x
  // = 500, far outside the box.
  EXPECT_TRUE(heard().empty());
  EXPECT_FALSE(is_checked(check));
}

TEST_F(ControlsTest, ARadioClickClearsOnlyItsGroup) {
  std::vector<Window> radios;
  for (int i = 0; i < 5; ++i) {
    // Buttons 1 to 4 form one group, 5 starts the next.
    const Style style = (i == 0 || i == 4) ? Style::group : Style::none;
    radios.push_back(
        make(ControlKind::radio_button, 10 + i, {10, 10 + 20 * i, 100, 28 + 20 * i}, "R", style));
  }
  // One check inside the clicked button's group and one outside it, so the click has something to
  // clear and something to leave alone.
  set_check(radios[0], true);
  set_check(radios[4], true);
  click(radios[2], 3, 3);
  std::vector<bool> checks;
  for (const Window radio : radios)
    checks.push_back(is_checked(radio));
  EXPECT_THAT(checks, ElementsAre(false, false, true, false, true));
  // Only the click on id 12 is reported. The list was not emptied after the two set_check calls,
  // so this also shows that a check set by the program is not reported.
  EXPECT_THAT(heard(),
              ElementsAre(Heard{MessageKind::command, command(12, Notification::clicked)}));
}

TEST_F(ControlsTest, AnOwnerDrawnButtonAsksItsParentToDraw) {
  const Window button = make(ControlKind::owner_drawn_button, 7, {10, 10, 48, 36});
  pump();
  // Drops the draw request of the first paint, which would otherwise head the list below.
  told.clear();
  click(button, 4, 4);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> draws;  // (action, state)
  for (const Message& message : told) {
    // The low 8 bits of the data hold the action and the bits above them the state, so 0x1102
    // reads as action 2, state 0x11.
    if (message.kind == MessageKind::draw_item)
      draws.emplace_back(message.data & 0xFF, static_cast<std::uint32_t>(message.data >> 8));
  }
  // Focus gained first (it comes with the press), then selected on press, cleared on release.
  EXPECT_THAT(draws, ElementsAre(std::pair{4U, 0x10U}, std::pair{2U, 0x11U}, std::pair{2U, 0x10U}));
}

TEST_F(ControlsTest, AnEditTypesAtItsCaret) {
  const Window edit = make(ControlKind::edit, 3, {10, 10, 60, 30}, "", Style::border);
  // Goes through unsigned char because plain char may be signed, and a negative one would widen
  // into a huge word.
  for (const char c : std::string("abcd"))
    (void)send_message(edit, MessageKind::character, static_cast<unsigned char>(c));
  // The caret stands at 4 after "abcd"; two steps left put it at 2, between b and c.
  key(edit, Key::left);
  key(edit, Key::left);
  key(edit, Key::backspace);  // "acd", caret 1
  key(edit, Key::del);        // "ad"
  EXPECT_EQ(window_text(edit), "ad");
  EXPECT_EQ(edit_caret(edit), 1);
  key(edit, Key::end);
  EXPECT_EQ(edit_caret(edit), 2);
  key(edit, Key::home);
  (void)send_message(edit, MessageKind::character, 'x');
  EXPECT_EQ(window_text(edit), "xad");
  set_text_limit(edit, 4);
  // "xad" has room for one more character under the limit of 4: y goes in at caret 1 and z is
  // dropped.
  for (const char c : std::string("yz"))
    (void)send_message(edit, MessageKind::character, static_cast<unsigned char>(c));
  EXPECT_EQ(window_text(edit), "xyad");
  // The limit governs what is typed, not what the program sets.
  EXPECT_TRUE(set_control_text(edit, "abcdefgh"));
  EXPECT_EQ(window_text(edit), "abcdefgh");
  (void)send_message(edit, MessageKind::character, 'i');
  // The text is already over the limit; typing adds nothing, but what is there isn't cut back to 4
  // either.
  EXPECT_EQ(window_text(edit), "abcdefgh");
  EXPECT_TRUE(set_control_text(edit, "xyad"));
  // Tab and Return are left to the procedure's caller.
  key(edit, Key::tab);
  key(edit, Key::enter);
  EXPECT_EQ(window_text(edit), "xyad");
}

TEST_F(ControlsTest, APasswordEditShowsStarsAndScrollsToTheCaret) {
  const auto& font = Font::standard();
  // The expected caret place is computed from the width of a star, so without a font there is
  // nothing to compare.
  if (!font) GTEST_SKIP() << "no fonts";
  const Window edit = create_control({.kind = ControlKind::edit,
                                      .parent = parent_,
                                      .id = 4,
                                      .rect = {10, 10, 50, 30},
                                      .password = true});
  (void)set_focus(edit);
  // Far more than fits in 40 pixels, which forces the edit to scroll to keep its caret in view.
  for (int i = 0; i < 30; ++i)
    (void)send_message(edit, MessageKind::character, 'W');
  pump();
  const Surface& surface = *surface_of(edit);
  // Every dark pixel between the margins belongs to a star or the caret: a star's cell is the
  // width of "*", the caret stands at the right end, after the last whole star that fits.
  const int star = font->extent("*").width;
  // The edit is 40 wide with a margin of 2 on each side. With a star 5 wide, for example, 36 / 5
  // gives 7 whole stars and the caret stands at 2 + 35 = 37.
  const int caret_x = 2 + ((40 - 4) / star) * star;
  int dark_columns = 0;
  bool caret_seen = false;
  for (int x = 0; x < surface.width(); ++x) {
    bool dark = false;
    // Leaves out the top and bottom rows, where a line along the edge would make every column
    // count as dark.
    for (int y = 1; y < surface.height() - 1; ++y)
      dark = dark || surface.row(y)[x] == frame_colour;
    dark_columns += dark ? 1 : 0;
    caret_seen = caret_seen || (dark && x == caret_x);
  }
  EXPECT_TRUE(caret_seen);
  EXPECT_GT(dark_columns, 3);
  // Stars are only what is shown; the text itself keeps the letters typed.
  EXPECT_EQ(window_text(edit), std::string(30, 'W'));
}

TEST_F(ControlsTest, AListSelectsFindsAndTellsItsParent) {
  const Window list = make(ControlKind::list_box, 5, {10, 10, 150, 80});
  EXPECT_EQ(list_selection(list), -1);
  for (const char* entry : {"one", "ABC", "abc", "two"})
    (void)list_add(list, entry);
  EXPECT_EQ(list_find_exact(list, "abc"), 1);  // the first, case ignored
  EXPECT_EQ(list_find_exact(list, "ab"), -1);
  // There are four entries, so 9 is out of range: the call returns -1 and selects nothing.
  EXPECT_EQ(list_select(list, 9), -1);
  EXPECT_EQ(list_selection(list), -1);
  key(list, Key::down);  // nothing selected: the first
  key(list, Key::down);
  key(list, Key::end);
  EXPECT_EQ(list_selection(list), 3);
  EXPECT_EQ(list_text(list, 3), "two");
  EXPECT_FALSE(list_text(list, 4));
  // Without a font a row is taken as 13 high; the click then lands at y = 1 + 26 + 2 = 29, two
  // pixels into the third row.
  const int row = Font::standard() ? Font::standard()->metrics().height : 13;
  click(list, 10, 1 + row * 2 + 2, true);  // the third row, twice
  EXPECT_EQ(list_selection(list), 2);
  const auto changed = command(5, Notification::selection_changed);
  // Three changes from the keys (to 0, 1 and 3) and a fourth from the double click, which moves
  // the selection to 2 before it is reported itself. The refused list_select(9) reports nothing.
  EXPECT_EQ(heard(),
            (std::vector<Heard>{{MessageKind::command, changed},
                                {MessageKind::command, changed},
                                {MessageKind::command, changed},
                                {MessageKind::command, changed},
                                {MessageKind::command, command(5, Notification::double_clicked)}}));
  list_reset(list);
  EXPECT_EQ(list_count(list), 0);
  EXPECT_EQ(list_selection(list), -1);
}

// The two lists have equal sizes and entries and differ only in whether the selection comes before
// or after the first paint, so their surfaces must match pixel for pixel.
TEST_F(ControlsTest, AListSelectedBeforeItsFirstPaintShowsWhatOneSelectedAfterItShows) {
  const std::vector<std::string> entries{"North", "East", "South", "West", "Centre"};
  const Window early = make(ControlKind::list_box, 7, {10, 10, 150, 60});
  const Window late = make(ControlKind::list_box, 8, {200, 10, 340, 60});
  for (const Window list : {early, late})
    for (const std::string& entry : entries)
      (void)list_add(list, entry);
  EXPECT_EQ(list_select(early, 4), 4);  // scrolled, before any paint
  pump();
  // The queue isn't pumped after this, so the surface read below holds what list_select drew by
  // itself.
  EXPECT_EQ(list_select(late, 4), 4);  // shown at once, without a paint
  const Surface& before = *surface_of(early);
  const Surface& after = *surface_of(late);
  // Stops here if the sizes differ, since the loops take their limits from one surface and read
  // both.
  ASSERT_EQ(before.bounds(), after.bounds());
  int selected = 0;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      ASSERT_EQ(before.at(x, y), after.at(x, y)) << x << "," << y;
      selected += before.at(x, y) == caption_colour ? 1 : 0;
    }
  }
  // Guards against a hollow match: two lists that both failed to draw the selected row would be
  // equal as well.
  EXPECT_GT(selected, 100);
  EXPECT_EQ(list_view(early).top, list_view(late).top);
  EXPECT_GT(list_view(late).top, 0);
}

TEST_F(ControlsTest, ALongListKeepsTheSelectionInSight) {
  const Window list = make(ControlKind::list_box, 6, {10, 10, 150, 82});
  for (int i = 0; i < 100000; ++i)
    (void)list_add(list, std::to_string(i));
  const ListView view = list_view(list);
  // With a single row in view, page up would move by 0 and the check below would prove nothing.
  ASSERT_GT(view.rows, 1);
  key(list, Key::end);
  EXPECT_EQ(list_selection(list), 99999);
  // The last entry stands in the bottom row: with 5 rows in view, the top one is 99995.
  EXPECT_EQ(list_view(list).top, 100000 - view.rows);
  key(list, Key::page_up);
  // A page is one row less than the view, so with 5 rows the selection goes from 99999 to 99995.
  EXPECT_EQ(list_selection(list), 99999 - (view.rows - 1));
  key(list, Key::home);
  EXPECT_EQ(list_view(list).top, 0);
}

TEST_F(ControlsTest, AScrollBarReportsArrowsTroughAndThumb) {
  // 132 high: arrows of 16, a trough of 100 with a thumb of 16, so position p puts the thumb at
  // 16 + p over the range 0 to 84.
  const Window bar = make(ControlKind::vertical_scroll_bar, 8, {300, 10, 316, 142});
  EXPECT_TRUE(set_scroll_range(bar, ScrollBar::control, 0, 84));
  // Beyond the range, so the position is held at its upper end, 84.
  set_scroll_position(bar, ScrollBar::control, 200);
  EXPECT_EQ(scroll_state(bar, ScrollBar::control).position, 84);
  // Puts the thumb on rows 16 to 31. It stays there through the clicks below, since the parent
  // sets no position in reply, and so the press at y = 24 finds it.
  set_scroll_position(bar, ScrollBar::control, 0);
  click(bar, 8, 4);    // the upper arrow
  click(bar, 8, 128);  // the lower arrow
  click(bar, 8, 100);  // the trough below the thumb
  (void)send_message(bar, MessageKind::left_button_down, 0, pack_point(8, 24));  // the thumb
  (void)send_message(bar, MessageKind::mouse_move, 0, pack_point(8, 66));
  (void)send_message(bar, MessageKind::left_button_up, 0, pack_point(8, 66));
  (void)set_focus(bar);
  key(bar, Key::home);
  key(bar, Key::end);
  const auto code = [](ScrollCode code, int position) {
    return Heard{MessageKind::vertical_scroll,
                 static_cast<std::uint32_t>(code) | static_cast<std::uint32_t>(position) << 16U};
  };
  // Each action closes with end_scroll. The thumb is dragged from 24 to 66, which at one pixel per
  // position gives 42, tracked on the move and reported again on release.
  EXPECT_EQ(heard(), (std::vector<Heard>{
                         code(ScrollCode::line_up, 0), code(ScrollCode::end_scroll, 0),
                         code(ScrollCode::line_down, 0), code(ScrollCode::end_scroll, 0),
                         code(ScrollCode::page_down, 0), code(ScrollCode::end_scroll, 0),
                         code(ScrollCode::thumb_track, 42), code(ScrollCode::thumb_position, 42),
                         code(ScrollCode::end_scroll, 0), code(ScrollCode::top, 0),
                         code(ScrollCode::end_scroll, 0), code(ScrollCode::bottom, 0),
                         code(ScrollCode::end_scroll, 0)}));
}

TEST_F(ControlsTest, WindowBarsHoldTheirPositionInTheRange) {
  EXPECT_TRUE(set_scroll_range(parent_, ScrollBar::vertical, 0, 50));
  set_scroll_position(parent_, ScrollBar::vertical, 70);
  // No range was set for the horizontal bar; a negative position is held at 0 all the same.
  set_scroll_position(parent_, ScrollBar::horizontal, -3);
  EXPECT_EQ(scroll_state(parent_, ScrollBar::vertical).position, 50);
  EXPECT_EQ(scroll_state(parent_, ScrollBar::horizontal).position, 0);
  EXPECT_TRUE(set_scroll_range(parent_, ScrollBar::vertical, 0, 20));
  // Narrowing the range to 20 pulls the position of 50 down with it, without a call to set it.
  EXPECT_EQ(scroll_state(parent_, ScrollBar::vertical).position, 20);
  // The bar stands along the right edge of the 400 x 296 client area (408 x 322 less a frame of 4
  // and a caption of 18) and reports to the window.
  const Window bar = child_with_id(parent_, 32767);
  ASSERT_TRUE(bar);
  EXPECT_EQ(window_rect(bar)->width(), 16);
  EXPECT_EQ(window_rect(bar)->height(), 296);
  told.clear();
  // The last of its 296 rows, within the lower arrow.
  click(bar, 8, 295);
  // The low halves hold 1 for the arrow and 8 for the release; the high halves carry the bar's
  // position, 20.
  EXPECT_EQ(heard(), (std::vector<Heard>{{MessageKind::vertical_scroll, 1U | 20U << 16U},
                                         {MessageKind::vertical_scroll, 8U | 20U << 16U}}));
}

// Kept outside the fixture for the same reason as the list of messages: the procedure below has no
// other way to reach it.
Procedure text_former = nullptr;

// Answers the erase itself and hands everything else on, so text_former has to be set before
// another message arrives.
std::int64_t keeping_background(const Message& message) {
  if (message.kind == MessageKind::erase_background) return 0;
  return text_former(message);
}

TEST_F(ControlsTest, ATextWhoseEraseIsSwallowedKeepsWhatLiesUnderIt) {
  const Window text = make(ControlKind::static_text, 11, {10, 10, 60, 30}, "");
  pump();
  // Drawn after the first paint, so that the red is what lies there when the next paint begins.
  // The text is empty, so no letter can cover (5, 5).
  surface_of(text)->fill({0, 0, 50, 20}, colour_of(255, 0, 0));
  text_former = set_procedure(text, keeping_background);
  (void)invalidate(text, std::nullopt, false);
  (void)update_window(text);
  EXPECT_EQ(surface_of(text)->at(5, 5), colour_of(255, 0, 0));
  (void)set_procedure(text, text_former);
  (void)invalidate(text, std::nullopt, false);
  (void)update_window(text);
  // With its former procedure back the erase goes through, and the same repaint now covers the
  // red.
  EXPECT_EQ(surface_of(text)->at(5, 5), button_face);
}

TEST_F(ControlsTest, FontsAndTheRightButtonReachEveryControl) {
  const Window text = make(ControlKind::static_text, 9, {10, 10, 100, 30}, "Label");
  const auto bold = Font::find({.face = "MS Sans Serif", .height = -11, .weight = 700});
  // The font may not be installed; the right button is checked either way.
  if (bold) {
    const std::uint32_t handle = font_handle(*bold);
    // Asking again for the same font gives the same handle, not a new one.
    EXPECT_EQ(font_handle(*bold), handle);
    set_control_font(text, handle);
    EXPECT_EQ(send_message(text, MessageKind::get_font), handle);
    EXPECT_EQ(control_font(text)->metrics().weight, 700);
  }
  (void)send_message(text, MessageKind::right_button_up, 0, pack_point(3, 4));
  pump();
  // Exactly one message since SetUp, so setting the font told the parent nothing.
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(told[0].kind, MessageKind::context_menu);
  EXPECT_EQ(told[0].word, 9U);
  const auto origin = client_origin(parent_);
  // The point is given on the screen: the client origin, plus 10 for the label's left edge, plus 3
  // within the label.
  EXPECT_EQ(unpack_point(told[0].data).x, origin->x + 10 + 3);
}

}  // namespace
}  // namespace zor::window_system
