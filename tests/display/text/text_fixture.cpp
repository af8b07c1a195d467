/*
 * Starts the kernel and its text on a fresh plot for each test, and turns what was drawn back into
 * points that can be compared. Python scripts do the file work at both ends, packing JSON into
 * stroke-font files and dumping the plot as text. Reading back ends the plot, so a test draws
 * first and asks for its runs afterwards.
 */
#include "display/text/text_fixture.h"

#include <cmath>
#include <sstream>

#include "display/kernel/device_table.h"
#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/text/primitives.h"
#include "display/text/settings.h"
#include "display/text/startup.h"
#include "harness/program.h"
#include "zorlib/display/display_services.h"

namespace zor::drawing::text::test {
namespace {

std::string run_script(const std::string& script, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"/usr/bin/python3", zor::test::source_path(script).string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const auto run = zor::test::run_program(command);
  // A failed script marks the test as failed but does not stop it; the caller still gets whatever
  // was printed.
  EXPECT_EQ(run.status, 0) << run;
  return run.out;
}

}  // namespace

std::string run_font_script(const std::vector<std::string>& arguments) {
  return run_script("tests/display/text/stroke_font.py", arguments);
}

void write_stroke_font(const std::string& name, const std::string& spec) {
  zor::test::write_file("font.json", spec);
  static_cast<void>(run_font_script({"font", name, "font.json"}));
}

// The cell is 6 by 11 units and the fixture's characters are 0.6 by 1.1, so a unit is 0.1 inch:
// the pair 10003, 10009 of "A" lands 0.3 right of and 0.9 above the pen.
std::string reference_font(const std::string& patches) {
  return R"({"directory": 0, "fonts": [{"number": 0, "cell": [0, 6, 0, 11], "first": 65,
             "last": 66, "characters": {
               "65": [-301, 10000, 10000, 10003, 10009, 10006, 10000, -301, 10001, 10003,
                      10005, 10003],
               "66": [10000, -301, 10000, 10000, 10006, 10011]}}],
             "patches": )" +
         patches + "}";
}

TextTest::TextTest() {
  reset_kernel();
  install_display(&kernel_services());
  start_kernel();
  start_text();
  EXPECT_EQ(PLTOPN("text.plt"), PlotStatus::ok);
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  TXQUAL(4);
  TXCONS();
  TXGAP(1, 1);
  TXICUR(1);
  TXSIZE(0, 0.6F, 1.1F);
  // Opening the plot leaves a refusal of the device's own; the tests start without one.
  static_cast<void>(IERRNM(1));
}

TextTest::~TextTest() {
  PLTCLS();
  install_display(nullptr);
}

std::vector<TextTest::PlotRecord> TextTest::records() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  PLTCLS();
  std::istringstream lines(run_script("tests/display/plot_file.py", {"dump", "text.plt"}));
  std::string word;
  double ignored = 0;
  // Skips the heading, one word and four numbers, so that the loop starts on a record.
  lines >> word >> ignored >> ignored >> ignored >> ignored;
  std::vector<PlotRecord> found;
  PlotRecord r;
  int value = 0;
  while (lines >> r.code >> r.x >> r.y >> value >> r.text)
    found.push_back(r);
  return found;
}

std::vector<PenRun> TextTest::runs() {
  std::vector<PenRun> found;
  PenRun run;
  const auto finish = [&] {
    // A move with no draw after it leaves a single point and is dropped: codes 1, 1, 2, 2 give one
    // run of three points.
    if (run.size() > 1) found.push_back(run);
    run.clear();
  };
  for (const PlotRecord& r : records()) {
    if (r.code == 1) {
      finish();
      run.push_back({r.x, r.y});
    } else if (r.code == 2 && !run.empty()) {
      run.push_back({r.x, r.y});
    }
  }
  // No move follows the last run, so it is stored here.
  finish();
  return found;
}

bool same_run(const PenRun& got, const PenRun& expected, double tolerance) {
  if (got.size() != expected.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (std::fabs(got[i].first - expected[i].first) > tolerance ||
        std::fabs(got[i].second - expected[i].second) > tolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace zor::drawing::text::test
