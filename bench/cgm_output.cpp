// CGM output: a million segments and ten thousand filled polygons of 20 points drawn through the
// kernel onto device 107 as a binary metafile, against a loop packing the same elements' bytes
// and writing them.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/kernel/device_table.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/viewing.h"
#include "display/plot/dispatch/dispatch.h"
#include "display/startup.h"
#include "harness.h"

namespace zor::bench {
namespace {

constexpr int segments = 1'000'000;
/// A polygon for every 100 segments: 10,000 of them.
constexpr int segments_a_polygon = 100;
constexpr int polygon_points = 20;

// Start points run from 0.5 to 7.49 across and 0.5 to 9.49 up, so they stay within a small page
// however large i is. Segment 950 goes from (3, 1) to (3.25, 1.125). Both the kernel run and the
// bare loop call this, which keeps their geometry the same.
std::array<float, 4> segment(int i) {
  const float x = static_cast<float>(i % 700) / 100.0F + 0.5F;
  const float y = static_cast<float>(i % 900) / 100.0F + 0.5F;
  return {x, y, x + 0.25F, y + 0.125F};
}

// One whole metafile per call: the output is opened before the device is chosen, and choosing
// model 0 at the end closes the plot, so the timing includes finishing the file.
void draw(int count) {
  using namespace drawing;
  if (plot::UPDOPN(6, "bench.cgm") != 0) throw std::runtime_error("cgm output: open");
  std::int32_t model = 1041;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  for (int i = 0; i < count; ++i) {
    const auto s = segment(i);
    std::int32_t n = 2;
    LINE2(n, s);
  }
  std::vector<float> x(polygon_points);
  std::vector<float> y(polygon_points);
  // The polygons scale with the segments: the quarter run of 250,000 draws 2,500.
  for (int p = 0; p < count / segments_a_polygon; ++p) {
    const auto s = segment(p);
    for (int k = 0; k < polygon_points; ++k) {
      // Points stand 18 degrees apart on a circle of radius 0.2; the last, k = 19, stops short of
      // the first.
      const double a = 2 * 3.14159265358979 * k / polygon_points;
      x[static_cast<std::size_t>(k)] = s[0] + static_cast<float>(0.2 * std::cos(a));
      y[static_cast<std::size_t>(k)] = s[1] + static_cast<float>(0.2 * std::sin(a));
    }
    PANEL(x, y);
  }
  model = 0;
  NEWDEV(model, variant);
}

// High byte first, whatever the byte order of the machine.
void put_word(std::string& out, unsigned word) {
  out.push_back(static_cast<char>(word >> 8U));
  out.push_back(static_cast<char>(word & 0xFFU));
}

// Goes through unsigned, so that the shift also splits a negative value into its two plain halves,
// high word first.
void put_integer(std::string& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  put_word(out, v >> 16U);
  put_word(out, v & 0xFFFFU);
}

/// The same elements packed by a bare loop: a POLYLINE of two points per segment, a POLYGON of
/// 20 points in the long form per polygon.
void pack(int count) {
  std::FILE* file = std::fopen("bare.cgm", "wb");
  std::string out;
  for (int i = 0; i < count; ++i) {
    const auto s = segment(i);
    // The low five bits hold the length in bytes: four integers of 4 bytes make 16.
    put_word(out, 0x4020U | 16U);
    // Scaled to 400 units and cut to a whole number: 0.5 becomes 200.
    for (const float v : s)
      put_integer(out, static_cast<std::int32_t>(v * 400));
    // Keeps the buffer near 64 KiB during the segments. An element takes 18 bytes, so a write
    // happens at 65538.
    if (out.size() > 65536) {
      std::fwrite(out.data(), 1, out.size(), file);
      out.clear();
    }
  }
  for (int p = 0; p < count / segments_a_polygon; ++p) {
    const auto s = segment(p);
    // A length of 31 marks the long form, with the real count in the next word: 20 points of 8
    // bytes, 160.
    put_word(out, 0x40E0U | 31U);
    put_word(out, polygon_points * 8);
    for (int k = 0; k < polygon_points; ++k) {
      const double a = 2 * 3.14159265358979 * k / polygon_points;
      put_integer(out, static_cast<std::int32_t>((s[0] + 0.2 * std::cos(a)) * 400));
      put_integer(out, static_cast<std::int32_t>((s[1] + 0.2 * std::sin(a)) * 400));
    }
  }
  // Writes what is left of the segments together with all the polygons, 164 bytes each.
  std::fwrite(out.data(), 1, out.size(), file);
  std::fclose(file);
}

const Benchmark cgm_output("cgm output", [](Report& report) {
  // Started once, outside the timed runs.
  drawing::start_display();
  const auto through_kernel = [](int count) { return measure_here([count] { draw(count); }); };
  report.add({.job = "1 million segments, 10,000 polygons to binary CGM",
              .cost = through_kernel(segments),
              .yardstick = "packing the same elements",
              .yardstick_cost = measure_here([] { pack(segments); }),
              .most_ratio = 2,
              .most_megabytes = 64,
              .quarter_cost = through_kernel(segments / 4)});
});

}  // namespace
}  // namespace zor::bench
