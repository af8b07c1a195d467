// The line engine: 20,000 lines of 100 points in map units through the current line symbol (one
// plain layer) into a plot file, on one map canvas and on two, against a bare Bresenham loop
// drawing the same lines into a raster of the map.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "bare_lines.h"
#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/maps/canvases.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/services.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace drawing;
using namespace drawing::maps;

constexpr int lines = 20'000;
constexpr int points = 100;

/// Random walks inside the extent 0..100 by 0..50, map units.
std::vector<std::vector<double>> map_lines(int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> step(-0.5, 0.5);
  std::vector<std::vector<double>> all(static_cast<std::size_t>(count));
  for (auto& line : all) {
    double x = 50;
    double y = 25;
    for (int i = 0; i < points; ++i) {
      x = std::clamp(x + step(random), 0.0, 100.0);
      y = std::clamp(y + step(random), 0.0, 50.0);
      line.push_back(x);
      line.push_back(y);
    }
  }
  return all;
}

/// A kernel and map display on the plot file, limits 0..10 by 0..10 showing 0..100 by 0..50.
void start_plot(bool two_canvases) {
  reset_kernel();
  reset_tables();
  reset_symbol_tables();
  window_calls() = {};
  start_kernel();
  start_maps();
  (void)PLTOPN("bench_lines.plt");
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  MAPEXT(0, 0, 100, 50);
  MAPLMT(0, 0, 10, 10);
  (void)CUNITS(3);
  if (two_canvases) {
    window_calls().select_canvas = [](std::int32_t window) {
      (void)CANCUR(window);
      return 0;
    };
    (void)CANCIN(2, 1, nullptr);
    MAPEXT(0, 0, 200, 100);
    MAPLMT(0, 0, 10, 10);
    (void)CUNITS(3);
    (void)CANKUR(1);
  }
  LineTable& t = clncmn();
  t.rows[1] = {.width = 0.01F, .type = 8, .owner = 1};
  t.count = 1;
  t.first_row[1] = 1;
  CLNSYM(1);
}

void end_plot() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  PLTCLS();
}

Cost through_engine(const std::vector<std::vector<double>>& all, int count, bool two_canvases) {
  start_plot(two_canvases);
  const Cost cost = measure_here([&] {
    for (int i = 0; i < count; ++i)
      (void)CLINE(all[static_cast<std::size_t>(i)]);
  });
  end_plot();
  return cost;
}

/// The same lines drawn by a bare Bresenham loop into a raster of the map at 100 pixels an inch,
/// the map being 10 inches across.
Cost bare_lines(const std::vector<std::vector<double>>& all) {
  constexpr int across = 1000, down = 500;
  std::vector<std::uint32_t> raster(std::size_t{across} * down);
  std::vector<std::vector<int>> pixels;
  for (const auto& line : all) {
    std::vector<int> xy(line.size());
    for (std::size_t j = 0; j < line.size(); ++j)
      xy[j] = static_cast<int>(std::lround(line[j] * 10));
    pixels.push_back(std::move(xy));
  }
  std::size_t set = 0;
  const Cost cost = measure_here([&] {
    for (const auto& xy : pixels)
      for (std::size_t j = 2; j < xy.size(); j += 2)
        set += bare_line({raster.data(), across, down}, xy[j - 2], xy[j - 1], xy[j], xy[j + 1],
                         0xFF0000);
  });
  if (set == 0) std::puts("");
  return cost;
}

const Benchmark map_line_drawing("maps", [](Report& report) {
  const auto all = map_lines(lines);
  const Cost yardstick = bare_lines(all);
  report.add({.job = "20,000 map lines through the line symbol",
              .cost = through_engine(all, lines, false),
              .yardstick = "bare Bresenham, 100 dpi",
              .yardstick_cost = yardstick,
              .quarter_cost = through_engine(all, lines / 4, false)});
  report.add({.job = "20,000 map lines on two map canvases",
              .cost = through_engine(all, lines, true),
              .yardstick = "bare Bresenham, 100 dpi",
              .yardstick_cost = yardstick,
              .quarter_cost = through_engine(all, lines / 4, true)});
});

}  // namespace
}  // namespace zor::bench
