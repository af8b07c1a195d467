// The user's input between two form loops, on the headless screen: a click that comes while the
// program works (its form disabled, or enabled but not yet waited on) and is read by whatever
// dispatches the waiting messages meanwhile still ends the next loop, as the form looks then.
#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "window/form_api/fields.h"
#include "window/form_api/form_api.h"
#include "window/form_controls/form_controls.h"
#include "window/form_events/form_events.h"
#include "window/forms/forms.h"
#include "window/input/event_wait.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr int form = 41, button = 11, edit = 12;
constexpr FormEvent clicked{form, button, event_clicked};
constexpr std::array forms{form};

void script(std::function<void()> input) { ws::headless_screen()->script(std::move(input)); }

/// A press and a release at the middle of the button.
void click() {
  const Window control = control_window(form, button);
  const PixelRect at = *ws::window_rect(control);
  const Window top = ws::top_level_of(control);
  const PixelRect picture = *ws::picture_on_screen(top);
  const int x = (at.left + at.right) / 2 - picture.left;
  const int y = (at.top + at.bottom) / 2 - picture.top;
  ws::input::button(top, ws::input::Button::left, true, x, y, ws::KeyState::none);
  ws::input::button(top, ws::input::Button::left, false, x, y, ws::KeyState::none);
}

/// What dispatches the waiting messages while the program works between two waits.
struct Dispatcher {
  std::string_view name;
  void (*dispatch)();
};
constexpr std::array dispatchers{
    Dispatcher{"a field's value set", [] { (void)SETFIELDVALUE(form, edit, "x", 1); }},
    Dispatcher{"the messages drained", [] { event_drain(); }},
};

class FormLoopInput : public ::testing::Test {
 protected:
  void SetUp() override {
    FormSize size;
    ASSERT_EQ(CREATEFORM(form, "Loop", {.code = -99999}, size, 0), form_ok);
    ASSERT_EQ(CREATEFIELD(form, {.text = "Go",
                                 .width = 6,
                                 .column = 1,
                                 .row = 1,
                                 .type = field_push_button,
                                 .field_id = button}),
              form_ok);
    ASSERT_EQ(CREATEFIELD(
                  form, {.width = 10, .column = 1, .row = 3, .type = field_edit, .field_id = edit}),
              form_ok);
    SHOWFORM();
    DISABLEFORMS();
  }
  void TearDown() override {
    if (formwin_find(form)) (void)formwin_close(form);
    // Whatever is left, input too, so that nothing reaches the next test.
    while (const auto message = ws::peek_message(ws::Removal::remove))
      (void)ws::dispatch_message(*message);
  }
  /// The event that the form's next loop ends on: (0, 0, 0) when nothing can come.
  static FormEvent next_event() {
    (void)ENABLEFORMS(forms);
    const FormEvent event = WAITFORM();
    DISABLEFORMS();
    return event;
  }
};

TEST_F(FormLoopInput, AClickReadBetweenTwoLoopsEndsTheNext) {
  for (const Dispatcher& dispatcher : dispatchers) {
    for (const bool enabled : {false, true}) {
      SCOPED_TRACE(testing::Message() << dispatcher.name << (enabled ? ", enabled" : ", disabled"));
      if (enabled) (void)ENABLEFORMS(forms);
      script(click);
      dispatcher.dispatch();
      EXPECT_EQ(next_event(), clicked);
    }
  }
}

TEST_F(FormLoopInput, AClickQueuedBehindTheOneThatEndedALoopEndsTheNext) {
  for (const Dispatcher& dispatcher : dispatchers) {
    SCOPED_TRACE(dispatcher.name);
    script([] {
      click();
      click();
    });
    EXPECT_EQ(next_event(), clicked);
    dispatcher.dispatch();
    EXPECT_EQ(next_event(), clicked);
  }
}

TEST_F(FormLoopInput, ACloseAskedForBetweenTwoLoopsEndsTheNext) {
  script([] { ws::input::close_requested(widget_window(form)); });
  (void)SETFIELDVALUE(form, edit, "x", 1);
  EXPECT_TRUE(formwin_find(form));
  EXPECT_EQ(next_event(), (FormEvent{form, -99, -99}));
  EXPECT_FALSE(formwin_find(form));
}

TEST_F(FormLoopInput, ButtonsFlushedBetweenTwoLoopsStayUnseen) {
  script(click);
  (void)SETFIELDVALUE(form, edit, "x", 1);
  event_discard_buttons();
  EXPECT_EQ(next_event(), FormEvent{});
}

}  // namespace
}  // namespace zor::window
