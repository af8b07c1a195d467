// Coverage drawing: the arcs of a coverage of 100,000 arcs of 10 vertices, and of 400,000,
// drawn in arc order with a plain line symbol into a plot file, against a bare buffered loop that
// writes the same number of 24-byte records.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "display/features/coverage_drawing.h"
#include "display/kernel/device_table.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/maps/canvases.h"
#include "display/maps/maps.h"
#include "display/maps/services.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace drawing;
using namespace drawing::maps;

constexpr int full_size = 400'000;
constexpr int vertices = 10;

/// `count` arcs of 10 points on a grid of 1000 columns, 10 units apart, each a short zigzag.
void write_coverage(const std::string& cover, int count) {
  {
    std::ofstream moss(cover + ".moss");
    for (int number = 1; number <= count; ++number) {
      const double x = number % 1000 * 10.0;
      const double y = number / 1000 * 10.0;
      moss << fmt::format("{:5}{:10}{:30}{:10}\n", number % 100000, "", "", vertices);
      for (int i = 0; i < vertices; ++i)
        moss << fmt::format("{:11.2f}{:11.2f}\n", x + i * 0.8, y + (i % 2) * 0.5);
    }
  }
  must_run({"zorexec", "moss", "import", cover + ".moss", cover, "--class", "line"});
}

/// The plot-file writer with a map of the whole grid and line symbol 1000 one plain layer.
void start_plot() {
  reset_kernel();
  reset_tables();
  reset_symbol_tables();
  window_calls() = {};
  start_kernel();
  start_maps();
  (void)PLTOPN("bench_features.plt");
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  MAPLMT(0, 0, 30, 30);
  MAPEXT(0, 0, 10000, 10000);
  (void)CUNITS(2);
  LineTable& t = clncmn();
  t.rows[1] = {.width = 0.01F, .type = 8, .owner = features::drawing_symbol};
  t.count = 1;
  t.first_row[features::drawing_symbol] = 1;
  CLNSYM(features::drawing_symbol);
}

void end_plot() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  PLTCLS();
}

Cost draw_arcs(const std::string& cover) {
  return measure_here(
      [&] {
        if (features::FDWARC(cover, features::FeatureMode::symbols) != features::DrawingStatus::ok)
          throw std::runtime_error("the arcs were not drawn");
        end_plot();
      },
      start_plot);
}

/// A move and nine draws an arc, each a 24-byte record of code, x, y, value and text, written
/// through a buffered stream.
Cost bare_records(int arcs) {
  return measure_here([arcs] {
    std::FILE* file = std::fopen("bench_bare.plt", "wb");
    if (file == nullptr) throw std::runtime_error("no bare plot file");
    std::array<char, 24> record{};
    for (int arc = 0; arc < arcs; ++arc) {
      for (std::int32_t i = 0; i < vertices; ++i) {
        const std::int32_t code = i == 0 ? 1 : 2;
        const float x = static_cast<float>(arc % 1000) * 0.03F + static_cast<float>(i) * 0.0024F;
        const float y = static_cast<float>(arc / 1000) * 0.03F;
        std::memcpy(record.data(), &code, 4);
        std::memcpy(record.data() + 4, &x, 4);
        std::memcpy(record.data() + 8, &y, 4);
        std::fwrite(record.data(), 1, record.size(), file);
      }
    }
    if (std::fclose(file) != 0) throw std::runtime_error("bare plot file not written");
  });
}

const Benchmark feature_drawing("features", [](Report& report) {
  write_coverage("quarter", full_size / 4);
  write_coverage("full", full_size);
  const Cost quarter = draw_arcs("quarter");
  report.add({.job = "100,000 arcs drawn into a plot file",
              .cost = quarter,
              .yardstick = "bare buffered records",
              .yardstick_cost = bare_records(full_size / 4),
              .most_ratio = 3});
  report.add({.job = "400,000 arcs drawn into a plot file",
              .cost = draw_arcs("full"),
              .yardstick = "bare buffered records",
              .yardstick_cost = bare_records(full_size),
              .most_ratio = 3,
              .quarter_cost = quarter});
});

}  // namespace
}  // namespace zor::bench
