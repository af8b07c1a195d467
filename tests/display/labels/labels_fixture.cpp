/*
 * LabelsTest builds the drawing state from the bottom up: tables reset, display started, plot file
 * opened, device made current, then the map and text symbol 1. A test draws with that state and
 * calls runs(), which ends the plot, closes the file and turns the script's dump into pen-down
 * runs. Drawing meant for the result therefore has to come before runs().
 */
#include "display/labels/labels_fixture.h"

#include <sstream>
#include <string>

#include "display/kernel/device_table.h"
#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "display/startup.h"
#include "display/text/primitives.h"
#include "display/text/settings.h"
#include "harness/program.h"
#include "zorlib/display/display_services.h"

namespace zor::drawing::labels::test {

LabelsTest::LabelsTest() {
  reset_kernel();
  maps::reset_tables();
  maps::reset_symbol_tables();
  start_display();
  // Fatal assertions can't be used in a constructor, so set-up failures are reported and the
  // construction goes on.
  EXPECT_EQ(PLTOPN("labels.plt"), PlotStatus::ok);
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  text::TXQUAL(4);
  text::TXCONS();
  text::TXGAP(1, 1);
  TXICUR(1);
  text::TXSIZE(0, 0.6F, 1.1F);
  maps::MAPLMT(0, 0, 10, 10);
  maps::MAPEXT(0, 0, 10, 10);
  EXPECT_EQ(maps::CUNITS(2), maps::Status::ok);
  maps::TextTable& t = maps::ctxcmn();
  // Symbol number 1 maps to slot 1, whose size repeats the one given to TXSIZE.
  t.slot_map[1] = 1;
  t.slot_count = 1;
  t.scale = 1;
  t.slots[1].size = {0.6F, 1.1F};
  t.slots[1].colour = {1, 0, 0};
  t.current = 1;
  static_cast<void>(IERRNM(1));
}

LabelsTest::~LabelsTest() {
  PLTCLS();
  install_display(nullptr);
}

// Code 1 starts a run at its point, code 2 extends the open run, and other codes are skipped. A
// move to (0, 5), a draw to (10, 5) and a move to (3, 3) give one run, since a run of a single
// point is dropped.
std::vector<PenRun> LabelsTest::runs() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  PLTCLS();
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/plot_file.py").string(), "dump",
       "labels.plt"});
  EXPECT_EQ(run.status, 0) << run;
  std::istringstream lines(run.out);
  std::string word;
  double ignored = 0;
  lines >> word >> ignored >> ignored >> ignored >> ignored;
  std::vector<PenRun> found;
  PenRun current;
  const auto finish = [&] {
    if (current.size() > 1) found.push_back(current);
    current.clear();
  };
  int code = 0;
  double x = 0, y = 0;
  int value = 0;
  std::string text;
  while (lines >> code >> x >> y >> value >> text) {
    if (code == 1) {
      finish();
      current.push_back({x, y});
    } else if (code == 2 && !current.empty()) {
      current.push_back({x, y});
    }
  }
  // No move follows the last run, so it is stored here.
  finish();
  return found;
}

}  // namespace zor::drawing::labels::test
