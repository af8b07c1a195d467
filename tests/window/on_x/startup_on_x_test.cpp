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
  // The display opens; the workstation canvas is not made here, which the start reports.
  const auto run = test::run_program({"canvas_driver"}, {.input = "VKWININIT 0\nVKWININIT 1\n"});
  if (old.empty())
    ::unsetenv("DISPLAY");
  else
    ::setenv("DISPLAY", old.c_str(), 1);
  EXPECT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out, "0\n-2\n");
}

}  // namespace
}  // namespace zor::window
