// A form as a person uses it: a form window on a private X server with a push button, a check box
// and an edit field, clicked and typed into by xdotool, its events read by the form loop.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/x_server.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "settle.h"
#include "window/forms/forms.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using testing::Rgb;
using testing::XServer;

constexpr int form_id = 5;
constexpr int push = 1, check = 2, edit = 3;
/// A wait that sees nothing gives up after this: the form's message timer posts (0, 0, 0).
constexpr int give_up_ms = 3000;

class FormsOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ws::install_display(ws::open_x_display(server_.name()));
    ASSERT_TRUE(ws::display().is_real());
    ASSERT_EQ(formwin_create(form_id, "Form", "DejaVu Sans", 8, Style::visible, {40, 40, 300, 200}),
              1);
    controls_ = formwin_controls(form_id);
    units_ = controls_->units();
    ASSERT_EQ(make(FormControlKind::push_button, push, "OK", {10, 10, 60, 24}), 1);
    ASSERT_EQ(make(FormControlKind::check_box, check, "Check", {10, 32, 90, 44}), 1);
    ASSERT_EQ(make(FormControlKind::edit, edit, "", {10, 52, 120, 66}), 1);
    show_window(widget_window(form_id), 1);
    settle(server_);
    origin_ = *ws::client_origin(widget_window(form_id));
  }
  void TearDown() override {
    if (formwin_find(form_id)) (void)formwin_close(form_id);
    ws::install_display(nullptr);
  }
  Status16 make(FormControlKind kind, int id, std::string_view text, PixelRect rect) {
    return control_create(*controls_, kind, id, text, Style::none, rect);
  }
  /// The control's centre on the screen, from its rectangle in form units.
  [[nodiscard]] std::pair<int, int> centre(int id) const {
    const PixelRect p = units_to_pixels(controls_->find(id)->geometry.rect, units_);
    return {origin_.x + (p.left + p.right) / 2, origin_.y + (p.top + p.bottom) / 2};
  }
  /// Does what xdotool is told, then reads the next event of the form loop.
  FormEvent act(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    EXPECT_EQ(server_.run(arguments), 0);
    EXPECT_TRUE(ws::set_timer(widget_window(form_id), 1, give_up_ms));
    const FormEvent event = widget_event_wait();
    (void)ws::kill_timer(widget_window(form_id), 1);
    return event;
  }
  FormEvent click(int id, const char* button = "1") {
    const auto [x, y] = centre(id);
    return act({"mousemove", std::to_string(x), std::to_string(y), "click", button});
  }
  XServer server_;
  ControlList* controls_ = nullptr;
  BaseUnits units_;
  ws::PackedPoint origin_;
};

TEST_F(FormsOnX, ClicksKeysAndTheRightButtonReachTheFormLoop) {
  EXPECT_EQ(click(push), (FormEvent{form_id, push, 1001}));
  EXPECT_EQ(click(check), (FormEvent{form_id, check, 1001}));
  EXPECT_EQ(formwin_button_checked(*controls_, check), 1);
  EXPECT_EQ(click(edit), (FormEvent{form_id, edit, 1001}));
  EXPECT_EQ(act({"type", "ab"}), FormEvent{}) << "typing raises nothing";
  EXPECT_EQ(act({"key", "Return"}), (FormEvent{form_id, edit, 1000}));
  EXPECT_EQ(click(push, "3"), (FormEvent{form_id, push, 1002}));
  EXPECT_EQ(control_get_text(*controls_, edit, 10), "ab");
}

TEST_F(FormsOnX, TheButtonsTextLiesInsideItsRectangle) {
  const testing::Screenshot shot = server_.screenshot();
  const PixelRect p = units_to_pixels(controls_->find(push)->geometry.rect, units_);
  // Dark text pixels of "OK": none outside the button's edge, some inside it.
  int inside = 0;
  for (int y = origin_.y + p.top - 4; y < origin_.y + p.bottom + 4; ++y) {
    for (int x = origin_.x + p.left - 4; x < origin_.x + p.right + 4; ++x) {
      const Rgb pixel = shot.at(x, y);
      const bool dark = pixel.red < 64 && pixel.green < 64 && pixel.blue < 64;
      const bool in = x > origin_.x + p.left + 1 && x < origin_.x + p.right - 2 &&
                      y > origin_.y + p.top + 1 && y < origin_.y + p.bottom - 2;
      if (dark && in) ++inside;
      if (dark && !in) {
        // The black outer edge of the button is its own line, on the rectangle's last pixels.
        EXPECT_TRUE(x >= origin_.x + p.left && x < origin_.x + p.right && y >= origin_.y + p.top &&
                    y < origin_.y + p.bottom)
            << x << "," << y;
      }
    }
  }
  EXPECT_GT(inside, 10);
  if (const char* keep = std::getenv("ZOR_KEEP_SCREENSHOT"))
    (void)server_.run({"sh", "-c", std::string("xwd -root | xwdtopnm > ") + keep});
}

}  // namespace
}  // namespace zor::window
