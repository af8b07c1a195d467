/*
 * Checks how the window layer reads its settings from environment variables, how it starts and
 * closes with and without a display, and how the example drivers end when no display can be had.
 * The settings, the map layer's hooks, the headless switch and the error answer are shared by the
 * whole process, so the tests set what they need before they act. Environment changes go through a
 * guard object whose destructor restores the old value. The last test runs the drivers as separate
 * programs and compares their exit status and messages.
 */
#include "window/startup/startup.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/windows.h"
#include "window/checked_calls/api_error.h"
#include "window/checked_calls/trace.h"
#include "window/colours/colours.h"
#include "window/map_layer/map_layer.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

/// Sets or unsets one variable for the length of a test.
class Variable {
 public:
  // The old value is copied before the change, because setting the variable may overwrite the
  // storage that getenv points into. The name is kept as a bare pointer, so it must outlive the
  // object, as the string literals used here do.
  Variable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A copy would restore the variable a second time, perhaps over a newer value.
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;
  ~Variable() {
    // An empty old_ means the variable did not exist before, so it is removed again rather than
    // set to an empty string.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DisplaySettings, ValuesCountByTheirFirstLettersInAnyCase) {
  struct Case {
    const char* name;
    std::optional<std::string> value;
    // A pointer to member lets one loop check a different setting in each row.
    std::int32_t DisplaySettings::*field;
    std::int32_t expected;
  };
  // A word counts once its first letters match in full: "whit" leaves the background at 1 while
  // "WHITEness" gives 0, and "of" leaves the draw buffer at 1 while "OFFLINE" gives 0. Numbers
  // skip leading blanks and stop at the first character that does not fit, so "  500abc" is 500
  // and "abc" is 0; one too large for 32 bits becomes 2147483647.
  const Case cases[] = {
      {"CANVASCOLOR", std::nullopt, &DisplaySettings::black_background, 1},
      {"CANVASCOLOR", "red", &DisplaySettings::black_background, 1},
      {"CANVASCOLOR", "whit", &DisplaySettings::black_background, 1},
      {"CANVASCOLOR", "WHITEness", &DisplaySettings::black_background, 0},
      {"USEBACKINGSTORE", std::nullopt, &DisplaySettings::backing_store, 1},
      {"USEBACKINGSTORE", "Off", &DisplaySettings::backing_store, 0},
      {"ZORUSEDRAWBUFFER", "of", &DisplaySettings::draw_buffer, 1},
      {"ZORUSEDRAWBUFFER", "OFFLINE", &DisplaySettings::draw_buffer, 0},
      {"ZORMDIAPP", std::nullopt, &DisplaySettings::mdi_application, 0},
      {"ZORMDIAPP", "oNce", &DisplaySettings::mdi_application, 1},
      {"ZORMDIAPP", "yes", &DisplaySettings::mdi_application, 0},
      {"VKPEN", "off", &DisplaySettings::extended_pens, 0},
      {"VKPEN", "x", &DisplaySettings::extended_pens, 1},
      {"ZORDYNAMICPAN", "on", &DisplaySettings::dynamic_pan, 0},
      {"ZORMAXBUFPOINTS", std::nullopt, &DisplaySettings::max_buffer_points, 12000},
      {"ZORMAXBUFPOINTS", "abc", &DisplaySettings::max_buffer_points, 0},
      {"ZORMAXBUFPOINTS", "  500abc", &DisplaySettings::max_buffer_points, 500},
      {"ZORMAXBUFPOINTS", " -7", &DisplaySettings::max_buffer_points, -7},
      {"ZORMAXBUFPOINTS", "99999999999", &DisplaySettings::max_buffer_points, 2147483647},
      {"ZORMAXBUFARCS", std::nullopt, &DisplaySettings::max_buffer_arcs, 1500},
  };
  for (const Case& c : cases) {
    // Lives for one round of the loop, so the variable has its old value back before the next row
    // is tried.
    const Variable variable(c.name, c.value);
    read_display_settings();
    EXPECT_EQ(display_settings().*c.field, c.expected) << c.name << "=" << c.value.value_or("");
  }
}

TEST(DisplaySettings, CrosshairColourComesFromTheColourFileOrIsWhite) {
  const Variable variable("CROSSHAIRCOLOR", "red");
  read_display_settings(colorrec_to_pixel);
  EXPECT_EQ(display_settings().crosshair_color, 0xFFFFFF);  // no colour file

  // The two hooks work as a chain: the lookup turns "red" into a record starting with -1, and the
  // second hook gives 0x0000FF only for such a record. That pixel in the settings shows that both
  // were used.
  map_layer().colorfile_lookup = [](std::string_view name, double, ColorRecord& record) {
    if (name != "red") return ColorFileStatus::no_such_name;
    record = {-1, 32000, 32000};
    return ColorFileStatus::found;
  };
  map_layer().color_record_to_pixel = [](const ColorRecord& record) {
    return record[0] == -1 ? 0x0000FFU : 0U;
  };
  read_display_settings(colorrec_to_pixel);
  EXPECT_EQ(display_settings().crosshair_color, 0x0000FF);
  {
    const Variable unknown("CROSSHAIRCOLOR", "mauve");
    read_display_settings(colorrec_to_pixel);
    EXPECT_EQ(display_settings().crosshair_color, 0xFFFFFF);
  }
  // The hooks outlive this test unless they are cleared, and a later test would then find a colour
  // file.
  map_layer() = {};
}

TEST(Startup, WithoutADisplayNothingStarts) {
  const Variable display("DISPLAY", std::nullopt);
  // Zeroed first, so that the 0 expected below shows that the settings were not read; a start
  // leaves the default of 1500 there.
  display_settings() = {};
  allow_headless_start(false);
  EXPECT_EQ(VKWININIT(1), -2);
  EXPECT_EQ(VKWININIT(0), -2);
  EXPECT_EQ(display_settings().max_buffer_arcs, 0);  // not started: the settings stay 0
  EXPECT_EQ(workstation_canvas(), -1);
}

TEST(Startup, OnTheHeadlessScreenTheWorkstationCanvasIsMadeOnceAndAFailedOneFailsTheStart) {
  const Variable display("DISPLAY", std::nullopt);
  allow_headless_start(true);
  display_settings() = {};
  // Later counts are taken relative to this one, since earlier tests in the process may have left
  // windows open.
  const auto windows_before = window_system::top_level_windows().size();
  EXPECT_EQ(VKWININIT(0), 0);
  EXPECT_EQ(display_settings().max_buffer_arcs, 1500);
  // The frame cannot be made: the user goes on, the start fails and nothing is left.
  set_error_answer(true);
  // Fails one CreateWindow call; the start after this one succeeds again. The answer of true must
  // be set before it, because a failed call with no answer and no display ends the process with
  // status 1.
  window_system::fail_call("CreateWindow", window_system::ErrorCode{5});
  EXPECT_EQ(VKWININIT(1), -2);
  EXPECT_EQ(workstation_canvas(), -1);
  EXPECT_EQ(window_system::top_level_windows().size(), windows_before);
  EXPECT_EQ(VKWININIT(1), 0);
  EXPECT_EQ(workstation_canvas(), 0);
  EXPECT_EQ(VKWININIT(1), 0);  // one exists already: nothing more is made
  EXPECT_EQ(window_system::top_level_windows().size(), windows_before + 1);
  EXPECT_EQ(map_layer_number(0), workstation_alias);
  EXPECT_EQ(map_layer_number(3), 3);
  // Closing with 0 leaves the workstation canvas in place; closing with 1 destroys it and its
  // window.
  VKWINCLOSE(0);
  EXPECT_EQ(workstation_canvas(), 0);
  VKWINCLOSE(1);
  EXPECT_EQ(workstation_canvas(), -1);
  EXPECT_EQ(window_system::top_level_windows().size(), windows_before);
  set_error_answer(std::nullopt);
  allow_headless_start(false);
}

// At namespace scope so that the trace routine, a lambda without captures, can reach it.
std::vector<std::string> traced;

TEST(Startup, StartingAndClosingNameThemselvesToTheTraceRoutine) {
  const Variable display("DISPLAY", std::nullopt);
  traced.clear();
  const TraceRoutine before =
      set_trace_routine([](std::string_view routine, std::string_view file, int) {
        traced.push_back(fmt::format("{} {}", routine, file));
      });
  allow_headless_start(false);
  EXPECT_EQ(VKWININIT(0), -2);
  allow_headless_start(true);
  EXPECT_EQ(VKWININIT(0), 0);
  VKWINCLOSE(0);
  VKWINCLOSE(1);
  allow_headless_start(false);
  (void)set_trace_routine(before);
  const std::string start = "VKWININIT src/window/startup/startup.cpp";
  const std::string close = "VKWINCLOSE src/window/startup/startup.cpp";
  // Two starts are expected although the first answered -2: the routine is named even when the
  // start fails.
  EXPECT_EQ(traced, (std::vector{start, start, close, close}));
}

/// Runs a driver on a script of examples/window as the docs tell users to; a driver still at
/// work after twenty seconds is taken to wait for ever, and stopped.
test::Outcome run_example(const char* driver, std::vector<std::string> before_script,
                          const char* script) {
  std::vector<std::string> command{driver};
  command.insert(command.end(), before_script.begin(), before_script.end());
  command.push_back(test::source_path(std::string("examples/window/") + script).string());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The callback answers false until the deadline has passed. Then it kills the whole process
  // group, hence the minus sign, so that children of the driver go too, and answers true.
  return test::run_program(command, {.meddle = [until](int group) {
                             if (std::chrono::steady_clock::now() < until) return false;
                             ::kill(-group, SIGKILL);
                             return true;
                           }});
}

TEST(Startup, TheDriversEndWithoutADisplayRatherThanWaitForOne) {
  // A null out means that standard output is not compared, while an empty string means that
  // nothing may be printed there.
  const struct {
    std::optional<std::string> display;
    const char* driver;
    std::vector<std::string> options;
    const char* script;
    const char* out;
    const char* err;
  } cases[] = {
      {std::nullopt,
       "canvas_driver",
       {},
       "canvas.txt",
       "-2\n",
       "canvas_driver: VKWININIT answered -2: the window layer did not start, as no display could "
       "be opened (DISPLAY is \"\")\n"},
      {":4793",
       "canvas_driver",
       {},
       "canvas.txt",
       "-2\n",
       "canvas_driver: VKWININIT answered -2: the window layer did not start, as no display could "
       "be opened (DISPLAY is \":4793\")\n"},
      {std::nullopt,
       "canvas_driver",
       {},
       "map.txt",
       "no map\n",
       "canvas_driver: MAPOPEN: the workstation canvas did not open, so no map can be shown "
       "(DISPLAY is \"\")\n"},
      {std::nullopt,
       "canvas_driver",
       {"--headless"},
       "canvas.txt",
       nullptr,
       "canvas_driver: PICKS: no pick can come, as there is no display\n"},
      {std::nullopt,
       "form_driver",
       {},
       "form.txt",
       nullptr,
       "form_driver: watch: no event can come, as there is no display\n"},
      {":4793",
       "form_driver",
       {},
       "form.txt",
       "",
       "form_driver: the display \":4793\" cannot be opened\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(
        fmt::format("{} {} with DISPLAY {}", c.driver, c.script, c.display.value_or("unset")));
    // Set before the driver is run, so that the driver finds this value in its environment.
    const Variable display("DISPLAY", c.display);
    const test::Outcome run = run_example(c.driver, c.options, c.script);
    EXPECT_EQ(run.status, 1) << run;
    if (c.out) {
      EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(run.err, c.err);
  }
  // An unknown entry ends the driver with status 2, which keeps a bad script apart from the status
  // 1 of a missing display.
  const Variable display("DISPLAY", std::nullopt);
  const auto unknown = test::run_program({"canvas_driver"}, {.input = "NOSUCHENTRY 1\n"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "Unknown entry call: NOSUCHENTRY 1\n");
}

}  // namespace
}  // namespace zor::window
