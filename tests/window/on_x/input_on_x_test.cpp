// Picks and rubber bands as a person makes and sees them: a canvas on a private X server, the
// mouse and keys driven by xdotool, the screen judged by screenshots.
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "harness/x_server.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "settle.h"
#include "window/canvases/canvas_record.h"
#include "window/input/event_wait.h"
#include "window/input/pointer_input.h"
#include "window/primitives/interaction_state.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using testing::Rgb;
using testing::XServer;

constexpr KernelMatrix identity{1, 0, 0, 1, 0, 0};
/// Where the client area of the frame lies on the screen.
constexpr int client_left = 104, client_top = 72;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

// A Pixel keeps red in its lowest byte and blue in its third, so 0xFF0000 is blue and becomes {0,
// 0, 255}.
Rgb rgb_of(ws::Pixel pixel) {
  return {static_cast<std::uint8_t>(pixel & 0xFFU), static_cast<std::uint8_t>(pixel >> 8U & 0xFFU),
          static_cast<std::uint8_t>(pixel >> 16U & 0xFFU)};
}

/// Canvas 1: a 200 x 100 white drawing window filling the client area of a frame whose outer
/// rectangle starts at (100, 50), with a backing store.
class InputOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ws::install_display(ws::open_x_display(server_.name()));
    ASSERT_TRUE(ws::display().is_real());
    // Class registrations can outlast a single test, so they are made just once in a process.
    if (!ws::class_registered("PickFrame")) {
      ASSERT_TRUE(ws::register_class({.name = "PickFrame", .procedure = plain}));
      ASSERT_TRUE(ws::register_class({.name = "PickDrawing", .procedure = plain}));
    }
    // The settings and the interaction state are shared by the whole process, so each test starts
    // from known values. The white crosshair colour matters to the band's colours checked below,
    // since it is what the pixels are inverted with.
    display_settings() = {.crosshair_color = 0xFFFFFF, .backing_store = 1};
    interaction() = {};
    install_canvas_interaction();
    const PixelRect client{client_left, client_top, client_left + 200, client_top + 100};
    frame_ = xl_CreateWindow("PickFrame", "View 1", Style::overlapped_window | Style::visible,
                             ws::outer_area_of(client, Style::overlapped_window, 0), {});
    drawing_ = xl_CreateWindow("PickDrawing", "", Style::child | Style::visible, {0, 0, 200, 100},
                               frame_, {}, 1);
    // The canvas has to be attached to its window before it can be selected by number, given its
    // transforms and looked up.
    ASSERT_EQ(canvas_attach(drawing_, 1, canvas_plain, 0), 1);
    ASSERT_EQ(canvas_select(1), 1);
    ASSERT_EQ(canvas_set_transform(identity, identity), 1);
    ASSERT_EQ(canvas_find(1, canvas_), 1);
    // Key presses go to the window with the focus, and the digit key pick depends on that.
    window::set_focus(drawing_);
    settle();
  }
  void TearDown() override {
    // The band is taken off while its canvas is still attached; the windows follow, and the
    // display goes last.
    canvas_rubber_erase(rubber_all);
    (void)canvas_detach(drawing_);
    for (const Window window : ws::top_level_windows())
      (void)ws::destroy_window(window);
    ws::install_display(nullptr);
    display_settings() = {};
  }
  /// Takes in what the display sent and dispatches it as the canvas's waits do, the user's
  /// input held for the next wait.
  void settle() const {
    // The namespace has to be named here, because this member hides the free function. The step
    // looks for a waiting message without removing it, drains, and reports whether there was one,
    // so settling can go on until the queue is quiet.
    window::settle(server_, [] {
      const bool any = ws::peek_message(ws::Removal::keep, ws::UserInput::hold).has_value();
      event_drain();
      return any;
    });
  }
  void xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    // A failed ASSERT leaves this helper but not the test that called it. Nothing is settled here,
    // so the caller settles or waits for the event itself.
    ASSERT_EQ(server_.run(arguments), 0);
  }
  void mouse_to(int x, int y) const {
    xdotool({"mousemove", std::to_string(client_left + x), std::to_string(client_top + y)});
  }
  [[nodiscard]] ws::Pixel backing_at(int x, int y) const {
    return canvas_->backing->colour_pixels()->at(x, y);
  }
  // Writes the same colour to the window and to its backing store, so that on_screen_changed()
  // finds no difference until a band is drawn.
  void paint(const PixelRect& box, ws::Pixel colour) const {
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        ws::surface_of(drawing_)->set(x, y, colour);
        canvas_->backing->colour_pixels()->set(x, y, colour);
      }
    (void)ws::invalidate(drawing_);
  }
  /// The client pixels where the screen differs from the backing store.
  [[nodiscard]] std::set<std::pair<int, int>> on_screen_changed() const {
    const testing::Screenshot shot = server_.screenshot();
    std::set<std::pair<int, int>> differing;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (shot.at(client_left + x, client_top + y) != rgb_of(backing_at(x, y)))
          differing.emplace(x, y);
    return differing;
  }
  XServer server_;
  Window frame_, drawing_;
  CanvasRec* canvas_ = nullptr;
};

TEST_F(InputOnX, ClicksAndDigitKeysPickWithTheirCodes) {
  struct Pick {
    std::vector<std::string> keys_held;
    std::string button;
    int code;
  };
  // The codes fit the button number plus 3 with shift or plus 6 with ctrl: 3 + 3 = 6 and 3 + 6 =
  // 9. With both held ctrl decides, 1 + 6 = 7.
  const std::vector<Pick> picks{
      {{}, "1", 1},
      {{"shift"}, "3", 6},
      {{"ctrl", "shift"}, "1", 7},
      {{"ctrl"}, "3", 9},
  };
  mouse_to(30, 40);
  for (const Pick& pick : picks) {
    // Keys and click go into one xdotool run, so the modifiers are down at the click and up again
    // before the next pick.
    std::vector<std::string> command;
    for (const std::string& key : pick.keys_held)
      command.insert(command.end(), {"keydown", key});
    command.insert(command.end(), {"click", pick.button});
    for (const std::string& key : pick.keys_held)
      command.insert(command.end(), {"keyup", key});
    xdotool(command);
    // Canvas y counts up from the bottom of the 100 rows, so the mouse at row 40 is reported as
    // 100 - 40 = 60.
    EXPECT_EQ(event_wait(), (InputEvent{1, static_cast<std::int16_t>(pick.code), 30, 60}))
        << pick.code;
  }
  // The letter raises no pick, so the first event to arrive is already the digit's, at the unmoved
  // mouse position.
  xdotool({"key", "a", "key", "4"});
  EXPECT_EQ(event_wait(), (InputEvent{1, 4, 30, 60}));
}

TEST_F(InputOnX, ARubberBoxFollowsTheMouseOnTheScreenAndGoesWhole) {
  paint({40, 30, 80, 45}, 0xFF0000);
  settle();
  // Anything that differed already would be counted as part of the band later.
  ASSERT_TRUE(on_screen_changed().empty());
  canvas_rubber_mode(rubber_box, 0);
  // Anchors the box at canvas (20, 80), which is client row 100 - 80 = 20.
  ASSERT_EQ(canvas_rubber_move(1, 20, 80, 1), 1);
  mouse_to(60, 50);
  settle();
  std::set<std::pair<int, int>> box;
  for (int x = 20; x <= 60; ++x)
    box.emplace(x, 20), box.emplace(x, 50);
  for (int y = 20; y <= 50; ++y)
    box.emplace(20, y), box.emplace(60, y);
  // Two rows of 41 and two columns of 31 make 144 points; the four corners lie on both, and the
  // set keeps them once.
  ASSERT_EQ(box.size(), 140U);
  EXPECT_EQ(on_screen_changed(), box);
  const testing::Screenshot shot = server_.screenshot();
  // The band inverts what lies under it, so white turns black. A corner inverted twice, once for
  // each side, would be white again.
  EXPECT_EQ(shot.at(client_left + 20, client_top + 20), (Rgb{0, 0, 0}));
  // The right side crosses the blue patch here: 0xFF0000 xor 0xFFFFFF is 0x00FFFF, which is yellow
  // with red in the low byte.
  EXPECT_EQ(shot.at(client_left + 60, client_top + 35), (Rgb{255, 255, 0}));
  // Erasing has to bring back the patch as well as the white ground, hence the comparison of the
  // whole client area.
  canvas_rubber_erase(rubber_all);
  settle();
  EXPECT_TRUE(on_screen_changed().empty());
}

}  // namespace
}  // namespace zor::window
