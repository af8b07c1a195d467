// The controls as a person sees and uses them: a form on a private X server with a push button, a
// check box, an edit and a list, clicked and typed into by xdotool, judged by screenshots against
// the pixels their drawing rules give.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/x_server.h"
#include "platform/window_system/controls/controls.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/x11/x_display.h"
#include "settle.h"

namespace zor::window_system {
namespace {

using testing::Rgb;
using testing::XServer;

/// Where the form's client area lies on the screen: its outer rectangle starts at (100, 50).
constexpr int client_left = 104, client_top = 72;

std::vector<std::uint32_t> commands;

std::int64_t form_procedure(const Message& message) {
  if (message.kind == MessageKind::command) commands.push_back(message.word);
  return default_procedure(message);
}

constexpr Rgb face{192, 192, 192}, white{255, 255, 255}, shadow{128, 128, 128}, black{0, 0, 0},
    caption{0, 0, 128};

class ControlsOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    install_display(open_x_display(server_.name()));
    ASSERT_TRUE(display().is_real());
    if (!class_registered("XForm")) {
      ASSERT_TRUE(register_class(
          {.name = "XForm", .procedure = form_procedure, .background = button_face}));
    }
    const PixelRect client{client_left, client_top, client_left + 300, client_top + 200};
    form_ = create_window({.class_name = "XForm",
                           .title = "Controls",
                           .style = Style::overlapped_window | Style::visible,
                           .rect = outer_area_of(client, Style::overlapped_window, 0)});
    ASSERT_TRUE(form_);
    push_ = make(ControlKind::push_button, 1, {10, 10, 90, 33}, "OK");
    check_ = make(ControlKind::check_box, 2, {10, 50, 120, 70}, "Check");
    edit_ = make(ControlKind::edit, 3, {10, 80, 150, 102}, "", Style::border);
    list_ = make(ControlKind::list_box, 4, {160, 10, 290, 110}, "");
    for (const char* entry : {"alpha", "beta", "gamma"})
      (void)list_add(list_, entry);
    commands.clear();
    settle();
  }
  void TearDown() override {
    for (const Window window : top_level_windows())
      (void)destroy_window(window);
    install_display(nullptr);
  }
  Window make(ControlKind kind, int id, PixelRect rect, std::string_view text,
              Style style = Style::none) {
    return create_control(
        {.kind = kind, .parent = form_, .id = id, .text = text, .rect = rect, .style = style});
  }
  void settle() const { window::settle(server_); }
  void xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    ASSERT_EQ(server_.run(arguments), 0);
    settle();
  }
  void click(int x, int y) const {
    xdotool({"mousemove", std::to_string(client_left + x), std::to_string(client_top + y), "click",
             "1"});
  }
  [[nodiscard]] Rgb at(const testing::Screenshot& shot, int x, int y) const {
    return shot.at(client_left + x, client_top + y);
  }
  XServer server_;
  Window form_, push_, check_, edit_, list_;
};

TEST_F(ControlsOnX, ControlsShowTheirEdgesAndAnswerClicksAndKeys) {
  const testing::Screenshot before = server_.screenshot();
  // The push button: a raised edge, white above and left, shadow below and right, face inside.
  EXPECT_EQ(at(before, 10, 10), white);
  EXPECT_EQ(at(before, 89, 32), shadow);
  EXPECT_EQ(at(before, 12, 12), face);
  // The check box's square, 13 x 13 centred in its 20 rows from y 53: shadow edge, white inside.
  EXPECT_EQ(at(before, 10, 53), shadow);
  EXPECT_EQ(at(before, 16, 59), white);
  // The edit: the frame of a bordered window, 3 pixels of frame colour, then its own sunken edge
  // around white from (13, 83) to (147, 99).
  EXPECT_EQ(at(before, 10, 80), black);
  EXPECT_EQ(at(before, 13, 83), shadow);
  EXPECT_EQ(at(before, 146, 98), white);
  EXPECT_EQ(at(before, 140, 90), white);
  // The list's rows on white.
  EXPECT_EQ(at(before, 287, 105), white);

  click(50, 20);
  click(60, 60);
  EXPECT_TRUE(is_checked(check_));
  click(20, 90);
  xdotool({"type", "ab"});
  EXPECT_EQ(window_text(edit_), "ab");
  const auto& font = Font::standard();
  ASSERT_TRUE(font);
  const int row = font->metrics().height;
  click(200, 10 + 1 + row + row / 2);  // the second row of the list
  EXPECT_EQ(list_selection(list_), 1);
  const auto notified = [](int id, Notification notification) {
    return static_cast<std::uint32_t>(id) | static_cast<std::uint32_t>(notification) << 16U;
  };
  EXPECT_EQ(commands, (std::vector<std::uint32_t>{notified(1, Notification::clicked),
                                                  notified(2, Notification::clicked),
                                                  notified(4, Notification::selection_changed)}));

  const testing::Screenshot after = server_.screenshot();
  // The check mark: the square inside the box from 3 to 10, black.
  EXPECT_EQ(at(after, 16, 59), black);
  // The selected row on caption colour, from the list's left edge past its border.
  EXPECT_EQ(at(after, 162, 10 + 1 + row + 1), caption);
  EXPECT_EQ(at(after, 162, 10 + 1 + 1), white);
  // Typed text: dark pixels within the edit's first characters.
  int dark = 0;
  for (int y = 82; y < 100; ++y)
    for (int x = 12; x < 30; ++x)
      dark += at(after, x, y) == black ? 1 : 0;
  EXPECT_GT(dark, 10);
  if (const char* keep = std::getenv("ZOR_KEEP_SCREENSHOT"))
    (void)server_.run({"sh", "-c", std::string("xwd -root | xwdtopnm > ") + keep});
}

}  // namespace
}  // namespace zor::window_system
