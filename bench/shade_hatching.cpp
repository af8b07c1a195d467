// Shade symbols: 10,000 polygons of 20 vertices hatched with horizontal lines 1 mm apart (type 2)
// through the shade drawing into a plot file, against a bare loop that cuts the same lines through
// the same polygons and writes the plot file's move and draw records with plain buffered writes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/device_table.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/viewing.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/installation.h"
#include "display/symbols/shade_drawing.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace drawing;

constexpr std::size_t polygon_count = 10'000;
constexpr std::size_t corners = 20;
constexpr float millimetre = 0.03937F;

struct Shape {
  std::array<float, corners + 1> x{};
  std::array<float, corners + 1> y{};
};

/// Closed 20-gons about 0.4 inch across on a grid, their radii varied.
std::vector<Shape> shapes(std::size_t count) {
  std::vector<Shape> all(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double cx = 1 + 0.5 * static_cast<double>(k % 100);
    const double cy = 1 + 0.5 * static_cast<double>(k / 100);
    for (std::size_t i = 0; i <= corners; ++i) {
      const double t = -2 * std::numbers::pi * static_cast<double>(i % corners) / corners;
      const double r = 0.15 + 0.05 * static_cast<double>((i * 7 + k) % 3);
      all[k].x[i] = static_cast<float>(cx + r * std::cos(t));
      all[k].y[i] = static_cast<float>(cy + r * std::sin(t));
    }
  }
  return all;
}

maps::ShadeLayer hatch() {
  maps::ShadeLayer layer;
  layer.type = 2;
  layer.colour = HDWCLR(1);
  layer.size = {0, 0.01F};
  layer.separation = {0, millimetre - 0.01F};
  layer.pen_width = 0.01F;
  return layer;
}

Cost through_shading(const std::vector<Shape>& all) {
  const maps::ShadeLayer layer = hatch();
  const auto prepare = [] {
    reset_kernel();
    start_kernel();
    symbols::install_symbol_hooks();
    (void)PLTOPN("bench_hatch.plt");
    std::int32_t model = 1039;
    std::int32_t variant = 1;
    NEWDEV(model, variant);
    INCHES();
    TRIDNT(1);
  };
  return measure_here(
      [&] {
        for (const Shape& s : all)
          (void)symbols::CSHDRW(s.x, s.y, layer);
        std::int32_t model = 0;
        std::int32_t variant = 1;
        NEWDEV(model, variant);
        PLTCLS();
      },
      prepare);
}

void write_record(std::FILE* file, std::int32_t code, float x, float y) {
  std::array<char, 24> record{};
  std::memcpy(record.data(), &code, 4);
  std::memcpy(record.data() + 4, &x, 4);
  std::memcpy(record.data() + 8, &y, 4);
  std::fwrite(record.data(), record.size(), 1, file);
}

/// Cuts each line y = k mm through every edge, sorts the cuts and writes a move and a draw a span.
Cost bare_loop(const std::vector<Shape>& all) {
  return measure_here([&] {
    std::FILE* file = std::fopen("bench_bare_hatch.plt", "wb");
    std::vector<char> buffer(1 << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    std::vector<float> cuts;
    for (const Shape& s : all) {
      const auto [low, high] = std::minmax_element(s.y.begin(), s.y.end());
      for (float y = std::ceil(*low / millimetre) * millimetre; y <= *high; y += millimetre) {
        cuts.clear();
        for (std::size_t i = 0; i < corners; ++i) {
          const float y1 = s.y[i];
          const float y2 = s.y[i + 1];
          if ((y1 <= y && y < y2) || (y2 <= y && y < y1))
            cuts.push_back(s.x[i] + (y - y1) * (s.x[i + 1] - s.x[i]) / (y2 - y1));
        }
        std::ranges::sort(cuts);
        for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
          write_record(file, 1, cuts[i], y);
          write_record(file, 2, cuts[i + 1], y);
        }
      }
    }
    std::fclose(file);
  });
}

const Benchmark shade_hatching("shades", [](Report& report) {
  const auto all = shapes(polygon_count);
  const auto quarter = shapes(polygon_count / 4);
  report.add({.job = "10,000 polygons hatched 1 mm apart",
              .cost = through_shading(all),
              .yardstick = "bare cuts, buffered writes",
              .yardstick_cost = bare_loop(all),
              .most_ratio = 3,
              .quarter_cost = through_shading(quarter)});
});

}  // namespace
}  // namespace zor::bench
