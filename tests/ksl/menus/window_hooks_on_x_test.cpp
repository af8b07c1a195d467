// What a program that shows menus and forms installs in its main, seen on a private X server.

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "harness/waiting.h"
#include "harness/x_server.h"
#include "ksl/host/window_hooks.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "window/controls/widget_error.h"
#include "window/map_layer/map_layer.h"

namespace zor::test {
namespace {

namespace ws = window_system;
using testing::Rgb;
using testing::XServer;

TEST(WindowHooksOnX, TheErrorBoxOfAProgramShowsItsIcon) {
  XServer server;
  ASSERT_TRUE(server.running());
  // The map layer is shared by the whole process, so it is kept here and put back at the end for
  // later tests.
  const window::MapLayer kept = window::map_layer();
  ksl::install_window_hooks();
  ws::install_display(ws::open_x_display(server.name()));

  std::atomic<bool> answered = false;
  int red = 0;
  // widget_error returns only once the box is answered, so a second thread has to look at the
  // screen and press the key.
  std::thread user([&] {
    (void)testing::eventually(
        [&] {
          red = server.screenshot().count(Rgb{192, 0, 0}, 250, 250, 774, 518);
          return red >= 100;
        },
        std::chrono::milliseconds(250));
    (void)testing::eventually(
        [&] {
          // The comma yields false after each key press, so Return is sent again until the box has
          // closed.
          return answered || (server.run({"xdotool", "key", "Return"}), false);
        },
        std::chrono::milliseconds(250));
  });
  EXPECT_EQ(window::widget_error("The form has no fields", "forms", 12), 0);
  answered = true;
  user.join();
  // red is a plain int written by the other thread, so it may be read only after the join.
  EXPECT_GE(red, 100) << "the stop icon's red disc";

  for (const ws::Window window : ws::top_level_windows())
    (void)ws::destroy_window(window);
  ws::install_display(nullptr);
  window::map_layer() = kept;
}

}  // namespace
}  // namespace zor::test
