#include <signal.h>

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/x_server.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/x11/x_display.h"
#include "window/checked_calls/api_error.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ::testing::HasSubstr;
using testing::Rgb;
using testing::XServer;

// Answers the box that is about to show with a key, from beside the waiting program.
std::thread answer_later(const XServer& server, std::string key) {
  return std::thread([&server, key] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    server.run({"xdotool", "key", key});
  });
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

TEST_F(ErrorBox, ShowsTheBoxAndYesGoesOnWithTheFailedCall) {
  ws::fail_call("CreateWindow", ws::ErrorCode::refused);
  std::thread answer = answer_later(server_, "Return");
  std::thread look([this, &answer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The box: button faces in the middle of the screen, its Yes button framed as the default.
    const auto shot = server_.screenshot();
    ASSERT_EQ(shot.width, 1024);
    int face = 0;
    for (int y = 300; y < 468; ++y) {
      for (int x = 300; x < 724; ++x)
        face += shot.at(x, y) == Rgb{192, 192, 192} ? 1 : 0;
    }
    EXPECT_GT(face, 10000);
  });
  EXPECT_FALSE(xl_CreateWindow("Nothing", "", Style::overlapped_window, {0, 0, 10, 10}, {}));
  look.join();
  answer.join();
  EXPECT_TRUE(ws::top_level_windows().empty());  // the box is gone
}

// The connection is made in the child alone: a parent's connection must not be shared.
TEST(ErrorBoxAnswer, EscapeAnswersNoAndEndsTheProcessWithStatusOne) {
  XServer server;
  ASSERT_TRUE(server.running());
  EXPECT_EXIT(
      {
        ws::install_display(ws::open_x_display(server.name()));
        std::thread answer = answer_later(server, "Escape");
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
        ws::install_display(ws::open_x_display(server.name()));
        ws::set_lost_display_handler(report_lost_display);
        kill(server.pid(), SIGTERM);  // the server goes away under the program
        for (;;)
          ws::sleep_milliseconds(100);
      },
      ::testing::ExitedWithCode(1), HasSubstr("from XIOError on line"));
}

}  // namespace
}  // namespace zor::window
