// The keys a modeless dialog takes for its controls: Tab and Shift+Tab among the tab stops, the
// arrows within a group of buttons, Return to the default button.
#include <gtest/gtest.h>

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window_system {
namespace {

// The dialog's procedure knows nothing of dialog keys; the tests get them by passing each key to
// dialog_message.
std::int64_t plain(const Message& message) { return default_procedure(message); }

/// A label, radio buttons 1 to 3 (the group from the first) and a push button after them.
class DialogKeys : public ::testing::Test {
 protected:
  // Called first in each test rather than from SetUp, because the kind of the last button decides
  // where the arrows go.
  void make(ControlKind last) {
    if (!class_registered("KeysDialog")) {
      ASSERT_TRUE(register_class({.name = "KeysDialog", .procedure = plain}));
    }
    dialog_ = create_window({.class_name = "KeysDialog",
                             .title = "Keys",
                             .style = Style::overlapped_window | Style::visible,
                             .rect = {0, 0, 300, 200}});
    ASSERT_TRUE(dialog_);
    // Rows 20 apart and 16 high; creation order is the order in which the keys go through the
    // controls.
    const auto control = [this](ControlKind kind, int id, int top, Style style) {
      return create_control({.kind = kind,
                             .parent = dialog_,
                             .id = id,
                             .text = "x",
                             .rect = {10, top, 100, top + 16},
                             .style = style});
    };
    (void)control(ControlKind::static_text, 10, 0, Style::none);
    // Only the first radio button starts a group, and only it is a tab stop among the three.
    radio_[0] = control(ControlKind::radio_button, 1, 20, Style::group | Style::tab_stop);
    radio_[1] = control(ControlKind::radio_button, 2, 40, Style::none);
    radio_[2] = control(ControlKind::radio_button, 3, 60, Style::none);
    // It has no group style, so it still belongs to the radio buttons' group and the arrows can
    // reach it.
    button_ = control(last, 4, 80, Style::tab_stop);
  }
  void TearDown() override { (void)destroy_window(dialog_); }
  // The key is addressed to whatever has the focus, so a test sets the focus first. Returns
  // whether the dialog took the key, after running the messages that followed from it.
  bool key(Key which, KeyState held = KeyState::none) {
    const bool taken =
        dialog_message(dialog_, {focus(), MessageKind::key_down, static_cast<std::uint32_t>(which),
                                 static_cast<std::int64_t>(key_state(held))});
    while (const auto message = peek_message(Removal::remove))
      (void)dispatch_message(*message);
    return taken;
  }
  Window dialog_;
  Window radio_[3];
  Window button_;
};

TEST_F(DialogKeys, RightOnTheLastRadioPassesTheDefaultButtonToTheFirstAndChecksIt) {
  make(ControlKind::default_push_button);
  (void)set_focus(radio_[2]);
  // Checked beforehand so that the move to the first button has a check to clear.
  set_check(radio_[2], true);
  EXPECT_TRUE(key(Key::right));
  EXPECT_EQ(focus(), radio_[0]);
  EXPECT_TRUE(is_checked(radio_[0]));
  EXPECT_FALSE(is_checked(radio_[2]));
  // Up goes back round to the third.
  EXPECT_TRUE(key(Key::up));
  EXPECT_EQ(focus(), radio_[2]);
  EXPECT_TRUE(is_checked(radio_[2]));
}

TEST_F(DialogKeys, RightOnTheLastRadioReachesAPlainPushButton) {
  make(ControlKind::push_button);
  (void)set_focus(radio_[2]);
  EXPECT_TRUE(key(Key::right));
  // Unlike a default button, a plain one isn't passed over: it stands next in the group and takes
  // the focus.
  EXPECT_EQ(focus(), button_);
}

TEST_F(DialogKeys, TabGoesRoundTheTabStopsBothWays) {
  make(ControlKind::push_button);
  (void)set_focus(radio_[1]);
  EXPECT_TRUE(key(Key::tab));
  // The third radio button lies between but is no tab stop, so Tab goes past it.
  EXPECT_EQ(focus(), button_);
  EXPECT_TRUE(key(Key::tab));
  EXPECT_EQ(focus(), radio_[0]);
  EXPECT_TRUE(key(Key::tab, KeyState::shift));
  // Backwards from the first tab stop leads round to the last; the label before it is not a stop.
  EXPECT_EQ(focus(), button_);
  // Letters are the control's own.
  EXPECT_FALSE(key(letter_key('A')));
}

}  // namespace
}  // namespace zor::window_system
