// Line symbols: a double line of 1,000,000 vertices (kind 1, an inner width above the width, so
// two sides and nothing between) through the kernel's layer drawer into a plot file, against a
// bare loop that offsets the same line to both sides and writes the plot file's move and draw
// records with plain buffered writes.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/viewing.h"
#include "display/symbols/installation.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace drawing;

constexpr std::size_t vertices = 1'000'000;

/// A spiral inside the page, x, y pairs in inches.
std::vector<double> spiral(std::size_t count) {
  std::vector<double> xy;
  xy.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = 40 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
    const double r = 1 + 3 * static_cast<double>(i) / static_cast<double>(count);
    xy.push_back(5 + r * std::cos(t));
    xy.push_back(5 + r * std::sin(t));
  }
  return xy;
}

LineLayer double_line() {
  LineLayer layer{};
  layer[0] = DeviceReal::word(1);
  layer[5] = DeviceReal::of(0.05F);
  layer[6] = DeviceReal::of(0.05F);
  layer[15] = DeviceReal::of(0.005F);
  for (std::size_t word = 8; word < 12; ++word)
    layer[word] = DeviceReal::word(0x20202020);
  return layer;
}

Cost through_kernel(const std::vector<double>& xy) {
  const LineLayer layer = double_line();
  const auto prepare = [] {
    reset_kernel();
    start_kernel();
    symbols::install_symbol_hooks();
    (void)PLTOPN("bench_double.plt");
    std::int32_t model = 1039;
    std::int32_t variant = 1;
    NEWDEV(model, variant);
    INCHES();
    TRIDNT(1);
  };
  return measure_here(
      [&] {
        CLNDRW(xy, layer);
        std::int32_t model = 0;
        std::int32_t variant = 1;
        NEWDEV(model, variant);
        PLTCLS();
      },
      prepare);
}

/// Offsets by the meeting points of the sides' segments and writes 24-byte records.
Cost bare_loop(const std::vector<double>& xy) {
  return measure_here([&] {
    std::FILE* file = std::fopen("bench_bare.plt", "wb");
    std::vector<char> buffer(1 << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    const std::size_t n = xy.size() / 2;
    for (const double side : {0.02125, -0.02125}) {
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = i == 0 ? 0 : i - 1;
        const std::size_t b = i + 1 == n ? i : i + 1;
        const double dx = xy[2 * b] - xy[2 * a];
        const double dy = xy[2 * b + 1] - xy[2 * a + 1];
        const double length = std::hypot(dx, dy);
        const auto x = static_cast<float>(xy[2 * i] - side * dy / length);
        const auto y = static_cast<float>(xy[2 * i + 1] + side * dx / length);
        std::array<char, 24> record{};
        const std::int32_t code = i == 0 ? 1 : 2;
        std::memcpy(record.data(), &code, 4);
        std::memcpy(record.data() + 4, &x, 4);
        std::memcpy(record.data() + 8, &y, 4);
        std::fwrite(record.data(), record.size(), 1, file);
      }
    }
    std::fclose(file);
  });
}

const Benchmark line_symbols("lines", [](Report& report) {
  const auto all = spiral(vertices);
  const auto quarter = spiral(vertices / 4);
  report.add({.job = "a double line of 1,000,000 vertices",
              .cost = through_kernel(all),
              .yardstick = "bare offsets, buffered writes",
              .yardstick_cost = bare_loop(all),
              .most_ratio = 4,
              .quarter_cost = through_kernel(quarter)});
});

}  // namespace
}  // namespace zor::bench
