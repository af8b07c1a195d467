// PostScript output: a million segments and ten thousand filled 20-point polygons through the
// graphics kernel's device 107 into a PostScript document, against a bare loop formatting and
// writing the same operator lines.

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "harness.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

constexpr int segments = 1'000'000;
constexpr int polygons = 10'000;

std::string script(int segment_count, int polygon_count) {
  return fmt::format(
      "clock 0\nopen 2 bench.ps\nnewdev 1041 1\ninches\ntridnt 1\nkernelsegments {}\n"
      "kernelpolygons {}\nnewdev 0 1\n",
      segment_count, polygon_count);
}

/// The same lines written by a plain formatting loop: three for each segment, twenty-one for
/// each polygon.
Cost bare_writing(int segment_count, int polygon_count) {
  return measure_here([&] {
    std::FILE* file = std::fopen("bare.ps", "wb");
    fmt::memory_buffer line;
    for (int i = 0; i < segment_count; ++i) {
      const double x = (i % 1000) * 0.576;
      const double y = ((i / 1000) % 1000) * 0.576;
      line.clear();
      fmt::format_to(std::back_inserter(line), "{:.2f} {:.2f} m\n{:.2f} {:.2f} l\nS\n", x, y,
                     x + 0.288, y);
      std::fwrite(line.data(), 1, line.size(), file);
    }
    for (int i = 0; i < polygon_count; ++i) {
      line.clear();
      for (int k = 0; k < 20; ++k)
        fmt::format_to(std::back_inserter(line), "{:.2f} {:.2f} {}\n", 36.0 + k, 36.0 + i % 100,
                       k == 0 ? "m" : "l");
      fmt::format_to(std::back_inserter(line), "F\n");
      std::fwrite(line.data(), 1, line.size(), file);
    }
    std::fclose(file);
  });
}

const Benchmark postscript_output("postscript", [](Report& report) {
  const auto write = [](int segment_count, int polygon_count) {
    zor::test::write_file("bench.txt", script(segment_count, polygon_count));
    return measure({"plotout", "-", "bench.txt"});
  };
  report.add({.job = "1 million segments and 10,000 polygons to PostScript (test driver)",
              .cost = write(segments, polygons),
              .yardstick = "formatting and writing the same lines",
              .yardstick_cost = bare_writing(segments, polygons),
              .most_ratio = 2,
              .most_megabytes = 64,
              .quarter_cost = write(segments / 4, polygons / 4)});
});

}  // namespace
}  // namespace zor::bench
