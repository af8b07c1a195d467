// The popup list and the prompt as a person sees and uses them on a private X server: where the
// dialog and its list lie in dialog units of their font, the entries drawn, a pick by xdotool,
// Continue and Quit of the prompt.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/waiting.h"
#include "harness/x_server.h"
#include "platform/window_system/drawing/context.h"
#include "platform/window_system/drawing/text/font.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "settle.h"
#include "window/form_api/ready_windows.h"
#include "window/forms/forms.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using testing::Rgb;
using testing::XServer;

/// A hidden form whose message timer ends a wait that sees nothing.
constexpr int watchdog_form = 77;
constexpr int give_up_ms = static_cast<int>(std::chrono::milliseconds(testing::patience).count());

bool dark(Rgb pixel) { return pixel.red < 96 && pixel.green < 96 && pixel.blue < 96; }

class ReadyWindowsOnX : public ::testing::Test {
 protected:
  explicit ReadyWindowsOnX(XServer::Manager manager = XServer::Manager::openbox)
      : server_(manager) {}
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ws::install_display(ws::open_x_display(server_.name()));
    ASSERT_TRUE(ws::display().is_real());
    ASSERT_EQ(formwin_create(watchdog_form, "Watch", "", -1, Style::none, {0, 0, 8, 8}), 1);
    // The templates' font: "MS Sans Serif" 8 points stands for DejaVu Sans at 11 pixels. Its
    // base width is half the mean advance of a to z and A to Z, rounded up.
    const auto font = ws::Font::find({.face = "MS Sans Serif", .height = -11});
    ASSERT_TRUE(font);
    bx_ = (font->extent("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").width / 26 + 1) / 2;
    by_ = font->metrics().height;
  }
  void TearDown() override {
    POPUPCLOSE();
    (void)formwin_close(watchdog_form);
    ws::install_display(nullptr);
  }
  void settle() const { window::settle(server_); }
  /// Dialog units to pixels: a quarter and an eighth of the base units, rounded to the nearest.
  [[nodiscard]] int x_units(int units) const { return (units * bx_ + 2) / 4; }
  [[nodiscard]] int y_units(int units) const { return (units * by_ + 4) / 8; }
  void xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    EXPECT_EQ(server_.run(arguments), 0);
  }
  /// The form loop's next event, or (0, 0, 0) from the watchdog when none comes.
  FormEvent next_event() {
    EXPECT_TRUE(ws::set_timer(widget_window(watchdog_form), 1, give_up_ms));
    const FormEvent event = widget_event_wait();
    (void)ws::kill_timer(widget_window(watchdog_form), 1);
    return event;
  }
  XServer server_;
  int bx_ = 0;
  int by_ = 0;
};

TEST_F(ReadyWindowsOnX, ThePopupShowsItsEntriesWhereItsTemplateSaysAndTakesAPick) {
  for (const char* entry : {"Roads", "Rivers", "Towns"})
    (void)POPUPADD(entry, 0);
  ASSERT_EQ(POPUPOPEN(100, 80, 12), 0);
  const Window dialog = modeless_dialog();
  settle();
  const ws::PackedPoint client = *ws::client_origin(dialog);
  const testing::Screenshot shot = server_.screenshot();
  if (const char* keep = std::getenv("ZOR_KEEP_SCREENSHOT"))
    (void)server_.run({"sh", "-c", std::string("xwd -root | xwdtopnm > ") + keep});
  // The list: (5, 10) to (177, 90) in dialog units; a grey top border, white inside.
  const int left = client.x + x_units(5), top = client.y + y_units(10);
  const int right = client.x + x_units(177), bottom = client.y + y_units(90);
  EXPECT_EQ(shot.at(left + 5, top), (Rgb{128, 128, 128}));
  EXPECT_EQ(shot.at(left - 1, top + 5), (Rgb{192, 192, 192}));  // the dialog's face
  EXPECT_EQ(shot.at(right - 4, bottom - 4), (Rgb{255, 255, 255}));
  // Three rows of text from one pixel inside, each a line of the list's 8-pixel font, and
  // nothing drawn below them.
  const int row = ws::control_font(ws::child_with_id(dialog, 1101))->metrics().height;
  const auto inked = [&](int first, int last) {
    int count = 0;
    for (int y = first; y < last; ++y)
      for (int x = left + 2; x < right - 2; ++x)
        count += dark(shot.at(x, y)) ? 1 : 0;
    return count;
  };
  for (int k = 0; k < 3; ++k)
    EXPECT_GT(inked(top + 1 + k * row, top + 1 + (k + 1) * row), 5) << "row " << k;
  EXPECT_EQ(inked(top + 1 + 3 * row, bottom - 2), 0);
  // Push buttons 50 x 14 units: OK from (11, 97), its face grey in the middle of its left part.
  EXPECT_EQ(shot.at(client.x + x_units(11) + 3, client.y + y_units(104)), (Rgb{192, 192, 192}));

  // A click on the second row selects it (drawn in the caption colour); OK picks it.
  const int second = top + 1 + row + row / 2;
  xdotool({"mousemove", std::to_string(left + 20), std::to_string(second), "click", "1"});
  settle();
  EXPECT_EQ(server_.screenshot().at(right - 6, second), (Rgb{0, 0, 128}));
  xdotool({"mousemove", std::to_string(client.x + x_units(36)),
           std::to_string(client.y + y_units(104)), "click", "1"});
  EXPECT_EQ(next_event(), (FormEvent{12, 2, 0}));
  EXPECT_FALSE(modeless_dialog());
}

TEST_F(ReadyWindowsOnX, APromptPausesForContinueAndClosesOnQuit) {
  PROMPTOPEN();
  const Window prompt = modeless_dialog();
  ASSERT_TRUE(prompt);
  for (int k = 1; k <= 35; ++k)
    ASSERT_EQ(PROMPTADD("line " + std::to_string(k)), 0);
  settle();
  const ws::PackedPoint client = *ws::client_origin(prompt);
  // Continue (5, 305) and Quit (157, 305), 50 x 14 units.
  const std::string y = std::to_string(client.y + y_units(312));
  const std::string continue_x = std::to_string(client.x + x_units(30));
  const std::string quit_x = std::to_string(client.x + x_units(182));
  // The click comes while the 36th line waits; until then Continue is grey.
  const Window continue_button = ws::child_with_id(prompt, 1003);
  ASSERT_FALSE(ws::is_enabled(continue_button));
  const WhileWaiting clicker([&] {
    if (!ws::is_enabled(continue_button)) return false;
    xdotool({"mousemove", continue_x, y, "click", "1"});
    return true;
  });
  EXPECT_TRUE(ws::set_timer(widget_window(watchdog_form), 1, give_up_ms));
  EXPECT_EQ(PROMPTADD("line 36"), 0);
  (void)ws::kill_timer(widget_window(watchdog_form), 1);
  EXPECT_TRUE(clicker.done());
  // Continue was pressed, not the watchdog: it greyed itself and offered Pause.
  EXPECT_TRUE(ws::is_enabled(ws::child_with_id(prompt, 1002)));
  EXPECT_FALSE(ws::is_enabled(ws::child_with_id(prompt, 1003)));
  xdotool({"mousemove", quit_x, y, "click", "1"});
  EXPECT_TRUE(ws::set_timer(widget_window(watchdog_form), 1, give_up_ms));
  EXPECT_EQ(PROMPTWAIT(), prompt_quit);
  (void)ws::kill_timer(widget_window(watchdog_form), 1);
  EXPECT_FALSE(ws::is_window(prompt));
  EXPECT_EQ(PROMPTADD("after"), prompt_quit);
}

/// The box around the pixels of `shot` within `area` that `wanted` takes; empty when none.
template <class Wanted>
PixelRect box_of(const testing::Screenshot& shot, const PixelRect& area, Wanted wanted) {
  PixelRect box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (wanted(shot.at(x, y))) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
  return box;
}

/// Without a window manager, so that windows stand exactly where they are put.
class MessageOnX : public ReadyWindowsOnX {
 protected:
  MessageOnX() : ReadyWindowsOnX(XServer::Manager::none) {}
};

TEST_F(MessageOnX, TheMessageShowsItsTextMidScreenForItsSeconds) {
  // The screen is shot while the message waits out its seconds, once it has drawn itself; the
  // message stays until the shot is taken.
  testing::Screenshot shot;
  const WhileWaiting shooter([&] {
    const FormRec* form = formwin_find(message_form_id);
    if (!form || !ws::is_visible(form->window) || !drawn(form->window)) return false;
    ws::flush_display();
    shot = server_.screenshot();
    return true;
  });
  const auto start = std::chrono::steady_clock::now();
  SHOWMESSAGE("Saved", 2, 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  EXPECT_FALSE(formwin_find(message_form_id));
  ASSERT_TRUE(shooter.done());
  ASSERT_EQ(shot.width, 1024);
  // "Saved" in the standard face, black on white, as the form's text writes it.
  const auto& font = ws::Font::standard();
  ASSERT_TRUE(font);
  const auto extent = font->extent("Saved");
  ws::Surface rendering(extent.width, extent.height, ws::white);
  ws::DrawingContext context(rendering, {0, 0}, rendering.bounds());
  context.text({0, 0}, "Saved");
  testing::Screenshot expected{rendering.width(), rendering.height(), {}};
  for (int y = 0; y < rendering.height(); ++y)
    for (int x = 0; x < rendering.width(); ++x)
      expected.pixels.push_back(rendering.at(x, y) == ws::white ? Rgb{255, 255, 255} : Rgb{});
  const PixelRect want = box_of(expected, {0, 0, expected.width, expected.height}, dark);
  // The form's client area is the button face amid the black root; the text's ink lies in it.
  const PixelRect face = box_of(shot, {312, 284, 712, 484}, [](Rgb pixel) {
    return pixel == Rgb{192, 192, 192};
  });
  ASSERT_GT(face.width(), want.width());
  const PixelRect seen = box_of(shot, face, dark);
  ASSERT_EQ(seen.width(), want.width());
  ASSERT_EQ(seen.height(), want.height());
  int differ = 0;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      differ += dark(shot.at(seen.left + x, seen.top + y)) ==
                        dark(expected.at(want.left + x, want.top + y))
                    ? 0
                    : 1;
  EXPECT_EQ(differ, 0);
  // The window goes to ((1024 + L - R) / 2 - 2, (768 + T - B) / 2 - 2) with (L, T, R, B) the
  // text's screen rectangle while the window stood at the origin: the text's middle then lies
  // at (512 + L - 2, 384 + T - 2). L is the sizing frame, 4; T the frame and caption, 22, and
  // the gap of the first row, trunc(0.63 by) with by the height of the form's standard face.
  const int gap = static_cast<int>(0.63 * font->metrics().height);
  EXPECT_NEAR((seen.left + seen.right) / 2, 512 + 4 - 2, 4);
  EXPECT_NEAR((seen.top + seen.bottom) / 2, 384 + 22 + gap - 2, 5);
}

}  // namespace
}  // namespace zor::window
