#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/x_server.h"

namespace zor::window {
namespace {

TEST(StartupOnX, TheDisplayNamedByDisplayOpens) {
  const testing::XServer server;
  ASSERT_TRUE(server.running());
  const std::string old = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::setenv("DISPLAY", server.name().c_str(), 1);
  // The display opens and the workstation canvas's 632 x 454 client area is made current.
  const auto run = test::run_program(
      {"canvas_driver"}, {.input = "SETENV ZORWINDOWSTATS off\nVKWININIT 0\nVKWININIT 1\n"});
  if (old.empty())
    ::unsetenv("DISPLAY");
  else
    ::setenv("DISPLAY", old.c_str(), 1);
  EXPECT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out, "0\nVGKRESIZE 632 454 9999\nCMAP\n0\n");
}

}  // namespace
}  // namespace zor::window
