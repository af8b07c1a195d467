// The display driver's entries through the canvas driver on the headless 1024 x 768 screen.

#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"

namespace zor::window {
namespace {

using ::testing::HasSubstr;

// Feeds short command scripts to a driver program and compares its output, error output and exit
// status with expected text. The commands run in order, so each expected string reads as the
// answers of its script from top to bottom. Each script gets its own run of the program, so it has
// to start the window system itself before it can make or query canvases.
const std::string start = "SETENV ZORWINDOWSTATS off\nVKWININIT 1\n";

test::Outcome drive(const std::string& script) {
  return test::run_program({"canvas_driver", "--headless"}, {.input = script});
}

TEST(DriverEntries, TheWorkstationCanvasIsSizedByItsTypeAndTitledByTheProgram) {
  const auto run = drive(start +
                         "GETWINSIZE 9999\nGETWINPOS 9999\nGETWINLABEL 9999 80\n"
                         "GETFRAME4LABEL CANVAS_DRIVER\nVKWININIT 1\nGEVTHN\n");
  // The 632 x 454 in the resize line is the inside of the 640 x 498 window: 640 less two frames of
  // 4, and 498 less those frames and 18 each for caption and menu bar.
  EXPECT_EQ(run.status, 0) << run;
  // 640 x 480 and the menu bar; a second start makes nothing; the current canvas is number 0.
  EXPECT_EQ(run.out, "VGKRESIZE 632 454 9999\nCMAP\n0\n640 498\n0 0\nCANVAS_DRIVER\n9999\n0\n0\n");
  const auto wide = drive("SETENV ZORWINDOWSTATS off\nVKWININIT 3\nGETWINSIZE 9999\n");
  EXPECT_THAT(wide.out, HasSubstr("\n1024 666\n"));
}

TEST(DriverEntries, CascadedCanvasesStepDownTheScreenAndStartAgain) {
  std::string script = start;
  for (int i = 0; i < 20; ++i)
    script += fmt::format("CREATECANVAS \"\" -1 0 0 1 208 144 1 1\nGETWINPOS {}\n", i + 1);
  const auto run = drive(script);
  EXPECT_EQ(run.status, 0) << run;
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    // Steps of 25 lead from 50 to 500 at i = 18; the twentieth canvas, i = 19, is back at 50.
    const int at = i < 19 ? 50 + 25 * i : 50;
    expected += fmt::format("{} 0\n{} {}\n", i + 1, at, at);
  }
  // Matched as one block, so a missing or extra line between the twenty answers fails too.
  EXPECT_THAT(run.out, HasSubstr(expected));
}

TEST(DriverEntries, AFailedWindowIsReportedAndGoingOnMakesNoCanvas) {
  // The injected failure is used up by the first CREATECANVAS; the second one, with the same
  // arguments, succeeds.
  const std::string failing = start +
                              "FAILCALL CreateWindow 5\nCREATECANVAS \"\" 0 100 50 1 208 144 1 1\n"
                              "DESTROYCANVAS 1\nCREATECANVAS \"\" 0 100 50 1 208 144 1 1\n";
  const auto yes = drive("ANSWER yes\n" + failing);
  EXPECT_EQ(yes.status, 0) << yes;
  EXPECT_THAT(yes.err, HasSubstr(": Error 5 from CreateWindow on line "));
  EXPECT_THAT(yes.err, HasSubstr("Continue execution?"));
  // The failed one leaves no canvas 1 behind; the next one gets number 2.
  EXPECT_THAT(yes.out, HasSubstr("\n-1 -1\n-2\n2 0\n"));
  const auto no = drive("ANSWER no\n" + failing);
  EXPECT_EQ(no.status, 1) << no;
  EXPECT_THAT(no.out, ::testing::Not(HasSubstr("-1 -1")));
  const auto unknown = drive("ANSWER yes\n" + start +
                             "FAILCALL CreateWindow 4711\n"
                             "CREATECANVAS \"\" 0 100 50 1 208 144 1 1\n");
  EXPECT_THAT(unknown.err, HasSubstr("Unable to obtain error message text! "));
  EXPECT_THAT(unknown.err, HasSubstr("FormatMessage"));
}

TEST(DriverEntries, APixmapIsAHiddenCanvasWithItsZoomItemsGreyed) {
  // The title passed is not kept: GETWINLABEL answers View 1.
  const auto run = drive(start +
                         "ZOOMWORD 1\nCREATECANVAS \"Ignored\" 0 0 0 1 100 100 9 1\n"
                         "GETWINLABEL 1 80\nGETZRAST 1\nDESTROYCANVAS 1\n");
  EXPECT_EQ(run.status, 0) << run;
  // An outer 100 x 100 holds a 92 x 56 client area: frames of 4, caption and bar of 18.
  EXPECT_THAT(run.out, HasSubstr("\n1 0\nView 1\n56\nCANCLR 1\nCANCLR 1\n0\n"));
}

}  // namespace
}  // namespace zor::window
