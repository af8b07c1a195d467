/*
 * Recorder and WindowRecorder fill the process-wide hook tables with callbacks that capture the
 * object itself, so a recorder has to live as long as the drawing it watches, and its destructor
 * empties the tables again. KernelTest resets the kernel, installs its services and starts it, and
 * takes the services away at the end. Between those, a test calls open_plot, draws and calls
 * end_plot. read_plot then runs the Python script on the file and parses the printed text into a
 * box and records.
 */
#include "display/kernel_fixture.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "display/kernel/device_table.h"
#include "display/kernel/output_calls.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/viewing.h"
#include "display/output_names.h"
#include "harness/program.h"
#include "window/startup/startup.h"

namespace zor::drawing::test {

Recorder::Recorder() {
  watch_output_by_name([this](std::string_view routine, std::span<const double> arguments) {
    return record(routine, arguments);
  });
}

// The call is stored before an answer is looked up, so answered calls are recorded too. The
// arguments are copied because the span does not own them. With no entry in `answers` the result
// is nullopt, which differs from an entry holding an empty vector.
std::optional<std::vector<double>> Recorder::record(std::string_view routine,
                                                    std::span<const double> arguments) {
  calls.push_back({std::string(routine), {arguments.begin(), arguments.end()}});
  const auto answer = answers.find(std::string(routine));
  if (answer == answers.end()) return std::nullopt;
  return answer->second;
}

Recorder::~Recorder() {
  output_calls() = {};
  glyph_calls() = {};
}

WindowRecorder::WindowRecorder() {
  window::MapLayer& hooks = window::map_layer();
  hooks.capture_active = [] { return true; };
  hooks.capture_simple_command = [this](window::CaptureCommand command, std::int64_t value) {
    attributes.emplace_back(command, value);
    return true;
  };
  hooks.draw_captured_line = [this](double x1, double y1, double x2, double y2) {
    lines.push_back({x1, y1, x2, y2});
  };
  hooks.draw_captured_polyline = [this](std::span<const float> points) {
    polylines.emplace_back(points.begin(), points.end());
  };
  hooks.draw_captured_polygon = [this](std::span<const float> points) {
    polygons.emplace_back(points.begin(), points.end());
  };
  PatternTable& patterns = symbol_calls().patterns;
  patterns.allocate = [this](int count) { pattern_tables.push_back(count); };
  patterns.define = [this](int n, int width, int height, std::span<const std::uint8_t> bits) {
    tiles.push_back({n, width, height, {bits.begin(), bits.end()}});
    return 0;
  };
  window::allow_headless_start(true);
}

// The window is closed while the hooks and the headless permission still stand, so whatever
// closing sends to a hook meets live members.
WindowRecorder::~WindowRecorder() {
  window::VKWINCLOSE(1);
  window::allow_headless_start(false);
  window::map_layer() = {};
  symbol_calls().patterns = {};
}

// Gives copies, so the result stays valid while `calls` keeps growing.
std::vector<RecordedCall> Recorder::of(std::string_view routine) const {
  std::vector<RecordedCall> found;
  for (const RecordedCall& call : calls) {
    if (call.routine == routine) found.push_back(call);
  }
  return found;
}

std::string run_plot_script(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"/usr/bin/python3",
                                   zor::test::source_path("tests/display/plot_file.py").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const auto run = zor::test::run_program(command);
  // A fatal assertion needs a function returning void, so a failed script marks the test failed
  // and its output is still returned.
  EXPECT_EQ(run.status, 0) << run;
  return run.out;
}

PlotDump read_plot(const std::string& name) {
  PlotDump dump;
  std::istringstream lines(run_plot_script({"dump", name}));
  std::string word;
  lines >> word >> dump.box[0] >> dump.box[1] >> dump.box[2] >> dump.box[3];
  PlotRecordLine record;
  // Extraction stops at blanks, so a record needs five non-blank fields; the loop ends at the
  // first incomplete one.
  while (lines >> record.code >> record.x >> record.y >> record.value >> record.text) {
    dump.records.push_back(record);
  }
  return dump;
}

KernelTest::KernelTest() {
  reset_kernel();
  pencmn() = {};
  install_display(&kernel_services());
  start_kernel();
}

// `workspace` is a member, destroyed after this body, so the plot file is closed while its
// directory still exists.
KernelTest::~KernelTest() {
  PLTCLS();
  install_display(nullptr);
  pencmn() = {};
}

void open_plot(const std::string& name, std::int32_t variant) {
  // A fatal failure leaves only this helper; the calling test runs on.
  ASSERT_EQ(PLTOPN(name), PlotStatus::ok);
  std::int32_t model = 1039;
  NEWDEV(model, variant);
  INCHES();
}

void end_plot() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
}

}  // namespace zor::drawing::test
