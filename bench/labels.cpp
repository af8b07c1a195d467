// Text placement: strings drawn with a stroke-font text symbol into a plot file, against a bare
// buffered loop writing the same number of move and draw records; and label boxes tested and
// marked in an overposting template, against a bare check and mark of the same cells in a grid
// of bytes.

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "display/kernel/device_table.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/labels/startup.h"
#include "display/labels/templates.h"
#include "display/maps/canvases.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/services.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "display/maps/text_engine.h"
#include "display/text/fonts/font_zero.h"
#include "display/text/settings.h"
#include "display/text/startup.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace drawing;

constexpr int strings = 100'000;
constexpr int boxes = 100'000;

// The fixed seed repeats the same strings on every run with the same standard library, and a
// smaller job uses the first of them.
std::vector<std::string> texts(int count) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::vector<std::string> all(static_cast<std::size_t>(count), std::string(10, ' '));
  for (auto& text : all)
    for (char& c : text)
      c = static_cast<char>(letter(random));
  return all;
}

/// A kernel, map display and text on the plot file, the map of page units, text symbol 1 of the
/// built-in stroke font current.
void start_plot() {
  // The state of the kernel and maps is global to the process and this runs once for each job
  // size, so whatever the previous plot left is reset before anything is started again.
  reset_kernel();
  maps::reset_tables();
  maps::reset_symbol_tables();
  maps::window_calls() = {};
  start_kernel();
  maps::start_maps();
  text::start_text();
  labels::start_labels();
  (void)PLTOPN("bench_text.plt");
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  text::TXQUAL(4);
  maps::MAPEXT(0, 0, 10, 10);
  maps::MAPLMT(0, 0, 10, 10);
  (void)maps::CUNITS(2);
  // Fills the text symbol table directly instead of loading a symbol file: symbol 1 maps to slot
  // 1, which gets its size here and is then made current.
  maps::TextTable& t = maps::ctxcmn();
  t.slot_map[1] = 1;
  t.slot_count = 1;
  t.scale = 1;
  t.slots[1].size = {0.1F, 0.15F};
  t.current = 1;
}

// Must follow each start_plot, since the next one opens a plot file of the same name.
void end_plot() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  PLTCLS();
}

// Opening and closing the plot stay outside the timing. All the timed runs draw into the one open
// plot, so the file collects the strings of every run. `count` must not exceed the number of
// strings.
Cost through_symbols(const std::vector<std::string>& all, int count) {
  start_plot();
  const Cost cost = measure_here([&] {
    for (int i = 0; i < count; ++i) {
      // Start points cycle through 7 columns and 50 rows, x from 1 to 7 and y from 1 to 8.84,
      // inside the 10 x 10 map. String 57 starts at x = 2, y = 2.12.
      maps::CMOVE(1 + (i % 7), 1 + (i % 50) * 0.16);
      maps::CTEXT(all[static_cast<std::size_t>(i)]);
    }
  });
  end_plot();
  return cost;
}

/// A record of each stroke word of the strings' characters, written through a buffer.
Cost bare_records(const std::vector<std::string>& all) {
  return measure_here([&] {
    std::FILE* out = std::fopen("bench_bare.plt", "wb");
    if (out == nullptr) return;
    std::array<float, 3> record{};
    for (const std::string& text : all) {
      for (const char c : text) {
        for (const std::int32_t word : text::font_zero_strokes(c)) {
          // The two coordinates are packed in one number: 1234 gives 34 and 12. The third value is
          // the same for every record, as only the volume written matters here.
          record = {static_cast<float>(word % 100), static_cast<float>(word / 100), 2};
          std::fwrite(record.data(), sizeof record, 1, out);
        }
      }
    }
    // Inside the timed work, so that flushing the buffer counts.
    std::fclose(out);
    std::remove("bench_bare.plt");
  });
}

// The corners of a box as a closed ring, counter-clockwise from the lower left, with the first
// repeated as the fifth.
struct Label {
  std::array<float, 5> x;
  std::array<float, 5> y;
};

std::vector<Label> label_boxes(int count) {
  std::mt19937 random(5);
  // A box is 1.5 wide and 0.5 high, so starting at 98 or less keeps it within the 100 x 100
  // template.
  std::uniform_real_distribution<float> place(0, 98);
  std::vector<Label> all(static_cast<std::size_t>(count));
  for (Label& l : all) {
    const float x = place(random);
    const float y = place(random);
    l = {{x, x + 1.5F, x + 1.5F, x, x}, {y, y, y + 0.5F, y + 0.5F, y}};
  }
  return all;
}

Cost through_templates(const std::vector<Label>& all, int count) {
  return measure_here(
      [&] {
        for (int i = 0; i < count; ++i) {
          const Label& l = all[static_cast<std::size_t>(i)];
          // Marks a box only when the test answers 0. Later boxes meet ever more marked ones, so
          // the share of tests that lead to a mark falls as the run goes on.
          if (labels::OVPPTR("BENCH", l.x, l.y, 0, 0) == 0) (void)labels::OVPPUT("BENCH", l.x, l.y);
        }
      },
      [] {
        // Before each run, untimed: boxes marked by the run before would otherwise turn away the
        // same boxes in this one.
        labels::OVPINT();
        (void)labels::OVPDEF("BENCH", 0, 0, 100, 100, 0.1F);
      });
}

/// The same boxes checked and marked cell by cell in a grid of bytes, 0.1 a cell.
Cost bare_grid(const std::vector<Label>& all) {
  // 100 units at 0.1 a cell, the same extent and cell size as the template in through_templates;
  // change them together.
  constexpr int side = 1000;
  std::vector<std::uint8_t> grid;
  std::size_t placed = 0;
  const Cost cost = measure_here(
      [&] {
        for (const Label& l : all) {
          // A box at x = 12.34 covers columns 123 to 138, and at y = 5.02 rows 50 to 55, both ends
          // included. The upper clamps keep indexes inside the grid, though boxes from label_boxes
          // reach no further than cell 995.
          const int c0 = static_cast<int>(l.x[0] * 10);
          const int c1 = std::min(side - 1, static_cast<int>(l.x[1] * 10));
          const int r0 = static_cast<int>(l.y[0] * 10);
          const int r1 = std::min(side - 1, static_cast<int>(l.y[2] * 10));
          bool free = true;
          // Both loops also test `free`, so the check ends at the first marked cell.
          for (int r = r0; r <= r1 && free; ++r)
            for (int c = c0; c <= c1 && free; ++c)
              free = grid[static_cast<std::size_t>(r * side + c)] == 0;
          // All the cells are checked before any is marked, so a rejected box leaves no trace.
          if (!free) continue;
          ++placed;
          for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
              grid[static_cast<std::size_t>(r * side + c)] = 1;
        }
      },
      [&] { grid.assign(std::size_t{side} * side, 0); });
  // Uses the count, so that the compiler cannot drop the measured loop as having no effect.
  if (placed == 0) std::puts("");
  return cost;
}

// Each job and its yardstick get the same strings or boxes, and the quarter job takes the first
// 25,000 of them. The initializers of a row are evaluated in the order written, so the full job,
// the yardstick and the quarter never overlap.
const Benchmark label_placement("labels", [](Report& report) {
  const auto all = texts(strings);
  report.add({.job = "100,000 strings of 10 characters through a stroke-font text symbol",
              .cost = through_symbols(all, strings),
              .yardstick = "a buffered loop writing their stroke records",
              .yardstick_cost = bare_records(all),
              .most_ratio = 3,
              .quarter_cost = through_symbols(all, strings / 4)});
  const auto labelled = label_boxes(boxes);
  report.add({.job = "100,000 label boxes tested and marked in a template",
              .cost = through_templates(labelled, boxes),
              .yardstick = "a bare check and mark of their cells in a byte grid",
              .yardstick_cost = bare_grid(labelled),
              .most_ratio = 3,
              .quarter_cost = through_templates(labelled, boxes / 4)});
});

}  // namespace
}  // namespace zor::bench
