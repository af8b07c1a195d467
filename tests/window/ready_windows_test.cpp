// The prompt, popup, choice and message windows on the headless screen, driven by scripted input
// as a user would give it: keys to the focused control, clicks at the middle of a button.
#include "window/form_api/ready_windows.h"

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "window/forms/forms.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::Key;
using ws::input::Button;

constexpr int continue_id = 1003, pause_id = 1002, quit_id = 1004;
constexpr int ok_id = 1102, cancel_id = 1103, popup_list_id = 1101;

void script(std::function<void()> input) { ws::headless_screen()->script(std::move(input)); }

/// A point of `control` in its top-level window's picture, `dy` pixels down from its top (the
/// middle when negative).
ws::PackedPoint picture_point(Window control, int dy = -1) {
  const PixelRect at = *ws::window_rect(control);
  const PixelRect picture = *ws::picture_on_screen(ws::top_level_of(control));
  return {at.left - picture.left + at.width() / 2,
          at.top - picture.top + (dy < 0 ? at.height() / 2 : dy)};
}

void click(Window control, int dy = -1) {
  const auto [x, y] = picture_point(control, dy);
  const Window top = ws::top_level_of(control);
  ws::input::button(top, Button::left, true, x, y, ws::KeyState::none);
  ws::input::button(top, Button::left, false, x, y, ws::KeyState::none);
}

void press(Key key, ws::KeyState held = ws::KeyState::none) {
  const Window top = ws::top_level_of(ws::focus());
  ws::input::key(top, key, true, held);
  ws::input::key(top, key, false, held);
}

Window item(Window dialog, int id) { return ws::child_with_id(dialog, id); }

class ReadyWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    POPUPCLOSE();
    if (modeless_dialog()) {
      script([] { click(item(modeless_dialog(), quit_id)); });
      (void)PROMPTWAIT();
    }
    ASSERT_FALSE(modeless_dialog());
  }
};

TEST_F(ReadyWindows, PopupOfSevenHundredIsCentredAndGivesEntriesAboveSixHundred) {
  for (int k = 1; k <= 700; ++k)
    (void)POPUPADD("entry " + std::to_string(k), 0);
  ASSERT_EQ(POPUPOPEN(0, 0, 1), 0);
  const Window dialog = modeless_dialog();
  ASSERT_TRUE(dialog);
  const PixelRect at = *ws::window_rect(dialog);
  EXPECT_EQ(at.left, (1024 - at.width()) / 2);
  EXPECT_EQ(at.top, (768 - at.height()) / 2);
  // No heading was given: an empty caption.
  EXPECT_EQ(ws::window_text(dialog), "");
  EXPECT_EQ(ws::list_count(item(dialog, popup_list_id)), 700);
  EXPECT_EQ(ws::list_selection(item(dialog, popup_list_id)), -1);
  script([] {
    press(Key::end);
    for (int k = 0; k < 50; ++k)
      press(Key::up);
    press(Key::enter);
  });
  // Entry 650 passes the form loop unchanged.
  EXPECT_EQ(WAITFORM(), (FormEvent{1, 650, 0}));
  EXPECT_FALSE(modeless_dialog());
  EXPECT_FALSE(ws::is_window(dialog));
}

TEST_F(ReadyWindows, PopupAnswersOkWithoutChoiceDoubleClickAndCancel) {
  (void)POPUPADD("Layers", -1);
  for (const char* entry : {"one", "two", "three", "four", "five"})
    (void)POPUPADD(entry, 0);
  ASSERT_EQ(POPUPOPEN(0, 5, 7), 0);
  Window dialog = modeless_dialog();
  EXPECT_EQ(ws::window_text(dialog), "Layers");
  EXPECT_EQ(ws::window_rect(dialog)->left, 0);
  EXPECT_EQ(ws::window_rect(dialog)->top, 5);
  script([dialog] { click(item(dialog, ok_id)); });
  EXPECT_EQ(WAITFORM(), (FormEvent{7, popup_nothing, 0}));

  for (const char* entry : {"one", "two", "three", "four", "five"})
    (void)POPUPADD(entry, 0);
  ASSERT_EQ(POPUPOPEN(0, 0, 8), 0);
  dialog = modeless_dialog();
  // The heading went with the last popup.
  EXPECT_EQ(ws::window_text(dialog), "");
  const Window list = item(dialog, popup_list_id);
  const int row = ws::control_font(list)->metrics().height;
  // Rows start one pixel inside the list's border: the fourth holds 1 + 3 row heights.
  script([list, row] {
    click(list, 1 + 3 * row + row / 2);
    click(list, 1 + 3 * row + row / 2);
  });
  EXPECT_EQ(WAITFORM(), (FormEvent{8, 4, 0}));

  (void)POPUPADD("one", 0);
  ASSERT_EQ(POPUPOPEN(0, 0, 9), 0);
  dialog = modeless_dialog();
  script([dialog] { ws::input::close_requested(dialog); });
  EXPECT_EQ(WAITFORM(), (FormEvent{9, popup_nothing, 0}));
  EXPECT_FALSE(modeless_dialog());
}

TEST_F(ReadyWindows, TabAndArrowsMoveAmongTheDialogsControls) {
  (void)POPUPADD("one", 0);
  ASSERT_EQ(POPUPOPEN(0, 0, 3), 0);
  const Window dialog = modeless_dialog();
  ASSERT_EQ(ws::focus(), item(dialog, popup_list_id));
  script([] { press(Key::tab); });
  script([] { press(Key::tab); });
  script([] { press(Key::tab, ws::KeyState::shift); });
  // OK is the default button, so the arrows pass it: Cancel has nowhere to go.
  script([] { press(Key::left); });
  script([] { widget_event_post(99, 0, 0); });
  EXPECT_EQ(WAITFORM(), (FormEvent{99, 0, 0}));
  EXPECT_EQ(ws::focus(), item(dialog, cancel_id));
  script([] { press(Key::tab); });
  script([] { press(Key::enter); });
  // Return presses the default button whichever control has the focus.
  EXPECT_EQ(WAITFORM(), (FormEvent{3, popup_nothing, 0}));
}

TEST_F(ReadyWindows, PopupRefusedWhilePromptIsOpenLeavesNothingBehind) {
  PROMPTOPEN();
  const Window prompt = modeless_dialog();
  ASSERT_TRUE(prompt);
  (void)POPUPADD("Refused", -1);
  (void)POPUPADD("stale", 0);
  const std::size_t windows = ws::top_level_windows().size();
  EXPECT_EQ(POPUPOPEN(0, 0, 4), -1);
  EXPECT_EQ(ws::top_level_windows().size(), windows);
  EXPECT_EQ(modeless_dialog(), prompt);
  // A second prompt is refused the same way and leaves the first one as it was.
  PROMPTOPEN();
  EXPECT_EQ(ws::top_level_windows().size(), windows);
  script([prompt] { click(item(prompt, quit_id)); });
  EXPECT_EQ(PROMPTWAIT(), prompt_quit);

  (void)POPUPADD("fresh", 0);
  ASSERT_EQ(POPUPOPEN(0, 0, 4), 0);
  const Window list = item(modeless_dialog(), popup_list_id);
  EXPECT_EQ(ws::list_count(list), 1);
  EXPECT_EQ(ws::list_text(list, 0), "fresh");
  EXPECT_EQ(ws::window_text(modeless_dialog()), "");
}

TEST_F(ReadyWindows, PromptPausesOnceAtItsThirtySixthLine) {
  PROMPTOPEN();
  const Window prompt = modeless_dialog();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(ws::window_text(prompt), "ZOR");
  for (int k = 1; k <= 35; ++k)
    ASSERT_EQ(PROMPTADD("line " + std::to_string(k)), 0);
  EXPECT_FALSE(ws::is_enabled(item(prompt, continue_id)));
  bool paused = false;
  script([&paused, prompt] {
    paused = ws::is_enabled(item(prompt, continue_id)) && !ws::is_enabled(item(prompt, pause_id));
    click(item(prompt, continue_id));
  });
  EXPECT_EQ(PROMPTADD("line 36"), 0);
  EXPECT_TRUE(paused);
  // Continue greys itself and offers Pause; the 37th line goes by without a pause.
  EXPECT_FALSE(ws::is_enabled(item(prompt, continue_id)));
  EXPECT_TRUE(ws::is_enabled(item(prompt, pause_id)));
  EXPECT_EQ(PROMPTADD("line 37"), 0);
  EXPECT_FALSE(ws::is_enabled(item(prompt, continue_id)));
  EXPECT_EQ(ws::list_count(item(prompt, 1001)), 37);
  // An event of another form ends the wait with 1; Quit with -2.
  script([] { widget_event_post(5, 1, 1001); });
  EXPECT_EQ(PROMPTWAIT(), 1);
  script([prompt] { click(item(prompt, quit_id)); });
  EXPECT_EQ(PROMPTWAIT(), prompt_quit);
  EXPECT_FALSE(modeless_dialog());
  EXPECT_EQ(PROMPTADD("late"), prompt_quit);
  EXPECT_EQ(PROMPTWAIT(), 0);
}

TEST_F(ReadyWindows, QuitDuringThePauseClosesThePrompt) {
  PROMPTOPEN();
  const Window prompt = modeless_dialog();
  for (int k = 1; k <= 35; ++k)
    ASSERT_EQ(PROMPTADD("line"), 0);
  script([prompt] { ws::input::close_requested(prompt); });
  EXPECT_EQ(PROMPTADD("line 36"), prompt_quit);
  EXPECT_FALSE(ws::is_window(prompt));
  EXPECT_EQ(PROMPTADD("line 37"), prompt_quit);
}

class ChoiceWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const int id : {21, 22})
      CLOSEFORM(id);
  }
  /// The pixel rectangle of control `id` of the form, in its client area.
  PixelRect pixels_of(int form, int id) {
    ControlList& controls = *formwin_controls(form);
    return units_to_pixels(controls.find(id)->geometry.rect, controls.units());
  }
};

TEST_F(ChoiceWindows, ARowOfButtonsAsWideAsTheLongestChoice) {
  CHOICEADD("abc", 0);
  CHOICEADD("defghij", 0);
  ASSERT_EQ(CHOICEOPEN(0, 21, "Pick", 2, {.code = -99999}, {}), form_ok);
  const BaseUnits units = formwin_controls(21)->units();
  const PixelRect first = pixels_of(21, 1);
  const PixelRect second = pixels_of(21, 2);
  // Seven columns of bx each, the second from column 8.
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.width(), 7 * units.bx);
  EXPECT_EQ(second.left, 7 * units.bx);
  EXPECT_EQ(second.width(), 7 * units.bx);
  EXPECT_EQ(first.top, second.top);
  script([] { click(control_window(*formwin_controls(21), 2)); });
  EXPECT_EQ(WAITFORM(), (FormEvent{21, 2, 1001}));
}

TEST_F(ChoiceWindows, AColumnStartsOneRowDown) {
  CHOICEADD("one", 0);
  CHOICEADD("two", 0);
  ASSERT_EQ(CHOICEOPEN(1, 22, "Pick", 0, {}, {}), form_ok);
  // One above the other at the left edge.
  const PixelRect first = pixels_of(22, 1);
  const PixelRect second = pixels_of(22, 2);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(second.left, 0);
  EXPECT_GE(second.top, first.bottom);
  EXPECT_FALSE(formwin_controls(22)->find(1000));
  // Anchor mode 0: the top centre of the screen.
  const PixelRect at = *ws::window_rect(widget_window(22));
  EXPECT_EQ(at.top, 0);
  EXPECT_NEAR(at.left + at.width() / 2, 512, 2);
}

TEST(MessageWindow, ShowsCentredForItsSecondsAndGoes) {
  bool shown = false;
  PixelRect at;
  PixelRect text;
  std::string caption;
  script([&] {
    const Window form = widget_window(message_form_id);
    shown = static_cast<bool>(form);
    if (!shown) return;
    at = *ws::window_rect(form);
    text = *ws::window_rect(control_window(*formwin_controls(message_form_id), message_text_id));
    caption = ws::window_text(form);
  });
  const auto start = std::chrono::steady_clock::now();
  SHOWMESSAGE("Saved", 1, 1);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(shown);
  EXPECT_EQ(caption, "Message");
  // Moved from the origin by the text's own measures: its rectangle (L, T, R, B) at the origin
  // is the one seen now less the move.
  EXPECT_EQ(at.left, (1024 + text.left - text.right) / 2 - 2);
  EXPECT_EQ(at.top, (768 + text.top - text.bottom) / 2 - 2);
  EXPECT_EQ(at.width(), text.right - at.left + 5);
  EXPECT_EQ(at.height(), text.bottom - at.top + 5);
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_FALSE(formwin_find(message_form_id));

  // A form 2500 of the caller's takes the message and goes with it.
  ASSERT_EQ(formwin_create(message_form_id, "Mine", "", -1, Style::none, {0, 0, 40, 40}), 1);
  SHOWMESSAGE("Again", 0, 1);
  EXPECT_FALSE(formwin_find(message_form_id));

  const std::size_t windows = ws::top_level_windows().size();
  SHOWMESSAGE("Quiet", 0, 0);
  EXPECT_EQ(ws::top_level_windows().size(), windows);
}

}  // namespace
}  // namespace zor::window
