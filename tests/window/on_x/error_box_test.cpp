#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/waiting.h"
#include "harness/x_server.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/x11/x_display.h"
#include "window/checked_calls/api_error.h"
#include "window/controls/widget_error.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ::testing::HasSubstr;
using testing::Rgb;
using testing::XServer;

// Answers the box that is about to show with a key, from beside the waiting program, again and
// again until it is answered: the box may take a while to show and take the focus.
std::thread answer_later(const XServer& server, const std::string& key,
                         const std::atomic<bool>& answered) {
  return std::thread([&server, key, &answered] {
    (void)testing::eventually(
        [&] {
          return answered || (server.run({"xdotool", "key", key}), false);
        },
        std::chrono::milliseconds(500));
  });
}

/// Presses Return again and again until the box is answered.
void press_until(const XServer& server, const std::atomic<bool>& answered) {
  (void)testing::eventually(
      [&] {
        return answered || (server.run({"xdotool", "key", "Return"}), false);
      },
      std::chrono::milliseconds(250));
}

class ErrorBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ws::install_display(ws::open_x_display(server_.name()));
    ASSERT_TRUE(ws::display().is_real());
  }
  void TearDown() override {
    for (const Window window : ws::top_level_windows())
      (void)ws::destroy_window(window);
    ws::install_display(nullptr);
  }
  XServer server_;
};

// Button faces in the middle of the screen, where the box shows.
int face_pixels(const testing::Screenshot& shot) {
  int face = 0;
  for (int y = 300; y < 468 && shot.width == 1024; ++y) {
    for (int x = 300; x < 724; ++x)
      face += shot.at(x, y) == Rgb{192, 192, 192} ? 1 : 0;
  }
  return face;
}

TEST_F(ErrorBox, ShowsTheBoxAndYesGoesOnWithTheFailedCall) {
  ws::fail_call("CreateWindow", ws::ErrorCode::refused);
  std::atomic<bool> answered = false;
  int face = 0;
  std::thread user([&] {
    (void)testing::eventually([&] { return (face = face_pixels(server_.screenshot())) >= 10000; },
                              std::chrono::milliseconds(250));
    press_until(server_, answered);
  });
  EXPECT_FALSE(xl_CreateWindow("Nothing", "", Style::overlapped_window, {0, 0, 10, 10}, {}));
  answered = true;
  user.join();
  EXPECT_GT(face, 10000);
  EXPECT_TRUE(ws::top_level_windows().empty());  // the box is gone
}

// The connection is made in the child alone: a parent's connection must not be shared.
TEST(ErrorBoxAnswer, EscapeAnswersNoAndEndsTheProcessWithStatusOne) {
  XServer server;
  ASSERT_TRUE(server.running());
  EXPECT_EXIT(
      {
        ws::install_display(ws::open_x_display(server.name()));
        static std::atomic<bool> never = false;
        std::thread answer = answer_later(server, "Escape", never);
        answer.detach();
        ws::fail_call("CreateWindow", ws::ErrorCode::refused);
        (void)xl_CreateWindow("Nothing", "", Style::overlapped_window, {0, 0, 10, 10}, {});
      },
      ::testing::ExitedWithCode(1), "");
}

TEST(LostDisplay, ReportsXIOErrorAndEndsWithStatusOne) {
  EXPECT_EXIT(
      {
        XServer server;
        if (!server.running()) _exit(2);  // no server to lose: never a signal to pid 0
        ws::install_display(ws::open_x_display(server.name()));
        ws::set_lost_display_handler(report_lost_display);
        kill(server.pid(), SIGTERM);  // the server goes away under the program
        // The program's waits read the display, which finds it gone; past the tests' patience it
        // never did.
        (void)testing::eventually([] {
          ws::sleep_milliseconds(100);
          return false;
        });
        std::fputs("the lost display was never noticed\n", stderr);
        _exit(3);
      },
      ::testing::ExitedWithCode(1), HasSubstr("from XIOError on line"));
}

TEST_F(ErrorBox, TheWidgetErrorShowsSystemErrorWithTheStopIconAndOk) {
  ws::resources::VK_DLL_LINK();  // as a program's start gives dialogs the icons
  std::atomic<bool> answered = false;
  int red = 0;
  int titled = 1;
  std::thread user([&] {
    (void)testing::eventually(
        [&] {
          red = server_.screenshot().count(Rgb{192, 0, 0}, 250, 250, 774, 518);
          return red >= 100;
        },
        std::chrono::milliseconds(250));
    titled = server_.run({"xdotool", "search", "--name", "System Error"});
    press_until(server_, answered);
  });
  EXPECT_EQ(widget_error("_sClose_Dialog", "formwin", 412), 0);
  answered = true;
  user.join();
  EXPECT_GT(red, 100);  // the stop icon's red disc
  EXPECT_EQ(titled, 0);
}

}  // namespace
}  // namespace zor::window
