// Form windows on the headless screen: records, units, commands, enabling with a menu bar, closing
// and the form loop.
#include "window/forms/forms.h"

#include <gtest/gtest.h>

#include "platform/window_system/windows/cursors.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "window/menu_builder/menu_builder.h"

namespace zor::window {
namespace {

namespace ws = window_system;

// The tests share the form numbers 1 to 3, so whatever a test leaves open is closed here before
// the next one starts.
class Forms : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int id : {1, 2, 3}) {
      if (formwin_find(id)) (void)formwin_close(id);
    }
  }
  // The rectangle is in form units, not pixels; the font given here decides how large a unit is.
  static Status16 make(int id, PixelRect rect = {10, 10, 200, 100}) {
    return formwin_create(id, "Form", "DejaVu Sans", 8, Style::visible, rect);
  }
  // Posts the message before the loop starts, so the loop finds it waiting and can end on it. A
  // loop with nothing queued would have no event to return.
  static FormEvent wait_after(Window window, ws::MessageKind kind, std::uint32_t word) {
    EXPECT_TRUE(ws::post_message(window, kind, word));
    return widget_event_wait();
  }
};

TEST_F(Forms, AnIdInUseMakesNothingAndAClosedOneServesAgain) {
  ASSERT_EQ(make(1), 1);
  const Window first = widget_window(1);
  // The refused call must leave the first form as it was: same window, still alive.
  EXPECT_EQ(make(1), 0);
  EXPECT_EQ(widget_window(1), first);
  EXPECT_TRUE(ws::is_window(first));
  EXPECT_EQ(formwin_close(1), 1);
  EXPECT_FALSE(ws::is_window(first));
  // Closing a form leaves an event with -99 for both field and event, which can be taken without
  // running a loop.
  EXPECT_EQ(widget_event_take(), (FormEvent{1, -99, -99}));
  EXPECT_EQ(make(1), 1);
}

TEST_F(Forms, TheRectangleIsKeptInFormUnitsOfTheBoldFont) {
  ASSERT_EQ(make(1, {8, 16, 208, 96}), 1);
  const FormRec& form = *formwin_find(1);
  ASSERT_TRUE(form.font);
  EXPECT_EQ(form.font->face_name(), "DejaVu Sans");
  // The bold face of the size asked for, the units measured from it.
  EXPECT_EQ(form.font->metrics().weight, ws::bold_weight);
  const BaseUnits u = form.options.units;
  ASSERT_GT(u.bx, 0);
  ASSERT_GT(u.by, 0);
  PixelRect pixels;
  ASSERT_EQ(xl_GetWindowRect(form.window, pixels), 1);
  // Horizontal units are quarters of bx and vertical ones eighths of by. The numbers divide evenly
  // (8 / 4 = 2, 208 / 4 = 52, 96 / 8 = 12), so no rounding is lost and the units read back below
  // match exactly.
  EXPECT_EQ(pixels, (PixelRect{8 * u.bx / 4, 16 * u.by / 8, 208 * u.bx / 4, 96 * u.by / 8}));
  EXPECT_EQ(formwin_get_rect(1), (PixelRect{8, 16, 208, 96}));
  EXPECT_EQ(formwin_get_rect(2), std::nullopt);
}

TEST_F(Forms, CommandsBecomeEvents) {
  ASSERT_EQ(make(1), 1);
  struct Case {
    int command;
    FormEvent event;
  };
  // Between 3000 and 25000, both ends excluded, 3000 is taken off and the event is 0: 3005 gives
  // 5, 24999 gives 21999. Outside that range the event is 1001, and a command above 25000 comes
  // negative: 25000 - 25003 = -3. The cases sit on both sides of each limit.
  const Case cases[] = {
      {3005, {1, 5, 0}},         {24999, {1, 21999, 0}}, {3000, {1, 3000, 1001}},
      {25000, {1, 25000, 1001}}, {25003, {1, -3, 1001}}, {12, {1, 12, 1001}},
  };
  for (const Case& c : cases) {
    // The command goes into the low 16 bits of the word and a 1 into the high 16.
    const auto word = static_cast<std::uint32_t>(c.command) | 1U << 16U;
    EXPECT_EQ(wait_after(widget_window(1), ws::MessageKind::command, word), c.event) << c.command;
  }
}

TEST_F(Forms, AClickOnAGeneratedControlIsItsField) {
  ASSERT_EQ(make(1), 1);
  // The id of the third control generated for field 4 of form 1. The event must name field 4, not
  // this id.
  const int third = subcontrol_id_new(1, 4, 3);
  const auto word = static_cast<std::uint32_t>(third) | 1U << 16U;
  EXPECT_EQ(wait_after(widget_window(1), ws::MessageKind::command, word), (FormEvent{1, 4, 1001}));
}

TEST_F(Forms, ClosingTheWindowEndsTheLoopAndFreesTheForm) {
  ASSERT_EQ(make(2), 1);
  // Fetched before the close, because the form's record is gone by the time the window is checked.
  const Window window = widget_window(2);
  EXPECT_EQ(wait_after(window, ws::MessageKind::close, 0), (FormEvent{2, -99, -99}));
  EXPECT_EQ(formwin_find(2), nullptr);
  EXPECT_FALSE(ws::is_window(window));
}

TEST_F(Forms, ADisabledFormShowsTheWaitCursorOverItsClientAreaAndMenuOnly) {
  ASSERT_EQ(make(1), 1);
  const Window window = widget_window(1);
  // The cursor is cleared first, so a wait cursor read back can only have been set by this message
  // and not by an earlier one.
  const auto cursor_over = [window](ws::HitArea area) {
    ws::set_cursor(CursorShape::none);
    (void)ws::send_message(window, ws::MessageKind::set_cursor, window.id,
                           static_cast<std::int64_t>(area));
    return ws::current_cursor();
  };
  ASSERT_EQ(formwin_enable_all(0), 1);
  EXPECT_EQ(cursor_over(ws::HitArea::client), CursorShape::wait);
  EXPECT_EQ(cursor_over(ws::HitArea::menu), CursorShape::wait);
  EXPECT_NE(cursor_over(ws::HitArea::caption), CursorShape::wait);
  ASSERT_EQ(formwin_enable_all(1), 1);
  EXPECT_NE(cursor_over(ws::HitArea::client), CursorShape::wait);
}

// Positions count from 0. An entry that does not exist reads as not greyed.
bool greyed(Menu bar, int position) {
  const auto item = ws::menu_item(bar, ws::ItemBy::position, position);
  return item && ws::has(item->flags, ws::MenuFlags::grayed);
}

TEST_F(Forms, DisablingTwiceStillGivesTheBarBack) {
  ASSERT_EQ(make(1), 1);
  ASSERT_EQ(make(2), 1);
  FormRec& form = *formwin_find(1);
  const Menu bar = ws::create_menu();
  for (const char* title : {"File", "Help", "Third"}) {
    ASSERT_TRUE(ws::append_menu(bar, ws::MenuItem::popup_of(ws::create_popup_menu(), title)));
  }
  ASSERT_EQ(xl_SetMenu(form.window, bar), 1);
  // The bar is set on the window and also noted in the form's record.
  form.options.menu_bar = bar;
  ASSERT_EQ(menu_enable_top(bar, 2, 0), 1);  // the host greys the third entry
  ASSERT_EQ(formwin_enable_all(0), 1);
  // The second disable must not store the state again. By now all three entries are grey, and
  // storing that would make the enable below bring the bar back fully greyed.
  ASSERT_EQ(formwin_enable_all(0), 1);
  EXPECT_TRUE(greyed(bar, 0) && greyed(bar, 1) && greyed(bar, 2));
  ASSERT_EQ(formwin_enable_all(1), 1);
  EXPECT_FALSE(greyed(bar, 0));
  EXPECT_FALSE(greyed(bar, 1));
  // The entry the host had greyed itself stays grey: enabling restores the earlier state and does
  // not simply switch everything on.
  EXPECT_TRUE(greyed(bar, 2));
  EXPECT_EQ(form.options.enabled, 1);
  EXPECT_EQ(formwin_find(2)->options.enabled, 1);
  // One form alone: a second disable is nothing, the enable restores the same.
  ASSERT_EQ(formwin_enable(1, 0), 1);
  ASSERT_EQ(formwin_enable(1, 0), 1);
  ASSERT_EQ(formwin_enable(1, 1), 1);
  EXPECT_FALSE(greyed(bar, 0));
  EXPECT_TRUE(greyed(bar, 2));
  EXPECT_EQ(formwin_enable(3, 0), 0);
}

TEST_F(Forms, TheSavedFocusNamesItsField) {
  ASSERT_EQ(make(1), 1);
  ControlList& controls = *formwin_controls(1);
  ASSERT_EQ(control_create(controls, FormControlKind::edit, 3, "", Style::none, {4, 4, 40, 16}), 1);
  ASSERT_EQ(control_create(controls, FormControlKind::edit, 4, "", Style::none, {4, 20, 40, 32}),
            1);
  EXPECT_EQ(formwin_set_focus_field(1, 4), 1);
  EXPECT_EQ(formwin_focus_field(1), 4);
  // There is no field 9, so the call fails and the saved field stays 4.
  EXPECT_EQ(formwin_set_focus_field(1, 9), 0);
  EXPECT_EQ(formwin_focus_field(1), 4);
  // Disabling stores the control that has the focus as the saved one.
  (void)control_focus(controls, 3);
  ASSERT_EQ(formwin_enable_all(0), 1);
  EXPECT_EQ(formwin_focus_field(1), 3);
  // A form that does not exist gives 0.
  EXPECT_EQ(formwin_focus_field(2), 0);
}

TEST_F(Forms, AlwaysOnTopFollowsTheDefaultAndTogglesBack) {
  set_form_topmost(1);
  ASSERT_EQ(make(1), 1);
  // The default is read when a form is made, so form 1 stays on top after this change. It also
  // leaves the default at 0 for the tests that follow.
  set_form_topmost(0);
  ASSERT_EQ(make(2), 1);
  EXPECT_TRUE(ws::is_topmost(widget_window(1)));
  EXPECT_FALSE(ws::is_topmost(widget_window(2)));
  // Form 2 starts below, so the first command puts it on top and the second takes it back.
  for (bool expected : {true, false}) {
    (void)ws::send_message(widget_window(2), ws::MessageKind::system_command,
                           always_on_top_command);
    EXPECT_EQ(ws::is_topmost(widget_window(2)), expected);
  }
}

}  // namespace
}  // namespace zor::window
