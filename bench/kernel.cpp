// The graphics kernel: two million vectors through the polyline primitive, clipped, into a plot
// file, against writing the same plot-file bytes with a plain buffered loop; and the segment
// clipper on ten million random segments, against a bare Liang-Barsky loop clipping the same
// copies of them.

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bare_lines.h"
#include "display/kernel/lines.h"
#include "display/kernel/startup.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "harness.h"

namespace zor::bench {
namespace {

constexpr int vectors = 2'000'000;
constexpr int segments = 10'000'000;
constexpr std::size_t record_bytes = 24;

/// A plain buffered loop writing `records` plot records of 24 bytes.
Cost plain_plot_writing(int records) {
  return measure_here([&] {
    std::FILE* file = std::fopen("plain.plt", "wb");
    std::array<char, record_bytes> record{};
    for (int i = 0; i < records; ++i) {
      record[0] = static_cast<char>(i);
      std::fwrite(record.data(), 1, record.size(), file);
    }
    std::fclose(file);
  });
}

const Benchmark plot_lines("kernel", [](Report& report) {
  const auto draw = [](int count) {
    return measure({"kernel_driver", "vectors", "bench.plt", std::to_string(count)});
  };
  report.add({.job = "2 million clipped vectors into a plot file (test driver)",
              .cost = draw(vectors),
              .yardstick = "buffered writing of the records",
              .yardstick_cost = plain_plot_writing(vectors),
              .most_ratio = 4,
              .most_megabytes = 64,
              .quarter_cost = draw(vectors / 4)});

  using namespace drawing;
  start_kernel();
  kernel().clip = {10, 90, 10, 90};
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(0, 100);
  std::vector<DevicePoint> ends(2 * static_cast<std::size_t>(segments));
  for (DevicePoint& end : ends)
    end = {coordinate(random), coordinate(random)};
  std::vector<DevicePoint> out(ends.size());
  const auto clip = [&](std::size_t count) {
    return measure_here([&] {
      std::size_t visible = 0;
      for (std::size_t i = 0; i < 2 * count; i += 2) {
        out[i] = ends[i];
        out[i + 1] = ends[i + 1];
        visible += CLIP2(out[i], out[i + 1]).rejected ? 0 : 1;
      }
      if (visible == 0) std::puts("");
    });
  };
  const Cost bare = measure_here([&] {
    std::size_t visible = 0;
    for (std::size_t i = 0; i < ends.size(); i += 2) {
      out[i] = ends[i];
      out[i + 1] = ends[i + 1];
      visible += bare_clip(out[i].x, out[i].y, out[i + 1].x, out[i + 1].y, 10, 90, 10, 90) ? 1 : 0;
    }
    if (visible == 0) std::puts("");
  });
  report.add({.job = "clipping 10 million segments",
              .cost = clip(segments),
              .yardstick = "bare Liang-Barsky loop",
              .yardstick_cost = bare,
              .most_ratio = 1.5,
              .quarter_cost = clip(segments / 4)});
});

}  // namespace
}  // namespace zor::bench
