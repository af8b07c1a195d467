/*
 * Prepares the display for a test and turns what the test drew back into values it can check. The
 * constructor resets the kernel and symbol tables, starts the display and opens notes.plt. Tests
 * then draw, records() ends that plot and parses its dump from a Python reader, and texts()
 * rebuilds the strings from those records. A test that draws again after records() must call
 * fresh_plot() first.
 */
#include "display/annotation/annotation_fixture.h"

#include <sstream>

#include "display/kernel/device_table.h"
#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "display/startup.h"
#include "harness/program.h"
#include "zorlib/display/display_services.h"

namespace zor::drawing::annotation::test {

AnnotationTest::AnnotationTest() {
  reset_kernel();
  maps::reset_tables();
  maps::reset_symbol_tables();
  start_display();
  fresh_plot();
  maps::TextTable& t = maps::ctxcmn();
  t.slot_map[1] = 1;
  t.slot_count = 1;
  t.scale = 1;
  t.slots[1].size = {0.5F, 0.5F};
  t.slots[1].colour = {1, 0, 0};
  t.slots[1].owner = 1;
  t.current = 1;
  maps::CTXPOS(1);
  static_cast<void>(IERRNM(1));
}

void AnnotationTest::fresh_plot() {
  EXPECT_EQ(PLTOPN("notes.plt"), PlotStatus::ok);
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  maps::MAPEXT(-2, -1, 22, 11);
  maps::MAPLMT(0, 0, 12, 6);
  EXPECT_EQ(maps::CUNITS(2), maps::Status::ok);
}

AnnotationTest::~AnnotationTest() {
  PLTCLS();
  install_display(nullptr);
}

std::vector<PlotRecord> AnnotationTest::records() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  PLTCLS();
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/plot_file.py").string(), "dump",
       "notes.plt"});
  EXPECT_EQ(run.status, 0) << run;
  std::istringstream lines(run.out);
  std::string line;
  // The first line of the dump is no record and is dropped.
  std::getline(lines, line);
  std::vector<PlotRecord> found;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    PlotRecord r;
    fields >> r.code >> r.x >> r.y >> r.value;
    std::getline(fields, r.text);
    // The numeric reads stop before the separator. Just one blank is removed, so blanks that
    // belong to the text itself survive.
    if (!r.text.empty() && r.text.front() == ' ') r.text.erase(0, 1);
    found.push_back(r);
  }
  return found;
}

std::vector<PlottedText> AnnotationTest::texts(const std::vector<PlotRecord>& records) {
  std::vector<PlottedText> found;
  double size = 0;
  double angle = 0;
  double x = 0;
  double y = 0;
  bool joined = false;
  for (const PlotRecord& r : records) {
    if (r.code == 4) {
      size = r.x;
      angle = r.y;
    } else if (r.code == 1) {
      x = r.x;
      y = r.y;
      joined = false;
    } else if (r.code < 0) {
      const std::string piece = r.text.substr(0, static_cast<std::size_t>(-r.code));
      if (joined) {
        found.back().text += piece;
      } else {
        found.push_back({piece, x, y, size, angle});
      }
      // A full piece of 8 characters may go on in the next record: a text of 11 comes as codes -8
      // and -3 and is joined, while a shorter piece ends its text.
      joined = -r.code == 8;
    } else {
      joined = false;
    }
  }
  return found;
}

}  // namespace zor::drawing::annotation::test
