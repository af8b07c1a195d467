// Drawing into a 1024 x 768 window: filled and tiled polygons of 5010 points against memset of the
// same pixels; bundles of short polylines against a bare Bresenham loop drawing the same segments
// into the same buffer, and apart the copy of what they changed against memcpy of its rows;
// bitmap copies and one-bit masks against memcpy of the same pixels.

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "bare_lines.h"
#include "harness.h"
#include "platform/window_system/drawing/context.h"

namespace zor::bench {
namespace {

using namespace window_system;

constexpr int width = 1024;
constexpr int height = 768;
constexpr int polygon_points = 5010;

/// A ring of 5010 points about the window's centre, its radius rippling a little, so that each
/// row crosses a few edges as a map polygon's would.
std::vector<PixelPoint> ring(double radius) {
  std::vector<PixelPoint> points;
  for (int i = 0; i < polygon_points; ++i) {
    const double angle = 2 * std::numbers::pi * i / polygon_points;
    const double reach = radius * (1 + 0.02 * std::sin(40 * angle));
    points.push_back({static_cast<int>(width / 2 + reach * std::cos(angle)),
                      static_cast<int>(height / 2 + reach * std::sin(angle))});
  }
  return points;
}

struct Window {
  Surface surface{width, height, white};
  DrawingContext context{surface, {0, 0}, surface.bounds()};
};

/// The pixels a fill of `points` sets, counted on a window of its own.
std::size_t area_of(const std::vector<PixelPoint>& points) {
  Window window;
  window.context.select_pen(Pen::none());
  window.context.select_brush(Brush::solid(black));
  window.context.polygon(points);
  std::size_t count = 0;
  for (int y = 0; y < height; ++y)
    count += static_cast<std::size_t>(
        std::count(window.surface.row(y), window.surface.row(y) + width, black));
  return count;
}

/// The time memset takes for `pixels` pixels of a window, a window at a time.
Cost memset_cost(std::size_t pixels) {
  Window window;
  return measure_here([&] {
    for (std::size_t done = 0; done < pixels;) {
      const std::size_t now = std::min<std::size_t>(pixels - done, std::size_t{width} * height);
      std::memset(window.surface.row(0), 0x5A, now * sizeof(Pixel));
      done += now;
    }
  });
}

void fills(Report& report) {
  constexpr int repeats = 300;
  const std::uint8_t rows[] = {0xAA, 0, 0x55, 0, 0xCC, 0, 0x33, 0, 0xF0, 0, 0x0F, 0, 0xFF, 0, 0, 0};
  const std::vector<PixelPoint> full = ring(370);
  const std::vector<PixelPoint> quarter = ring(185);
  const Cost yardstick = memset_cost(area_of(full) * repeats);
  for (const bool tiled : {false, true}) {
    const auto cost_of = [&](const std::vector<PixelPoint>& points) {
      Window window;
      window.context.select_pen(Pen::none());
      window.context.select_brush(tiled ? Brush::pattern(MonoBitmap(8, 8, rows))
                                        : Brush::solid(colour_of(0, 0, 255)));
      window.context.set_text_colour(colour_of(255, 0, 0));
      return measure_here([&] {
        for (int i = 0; i < repeats; ++i)
          window.context.polygon(points);
      });
    };
    report.add({.job = tiled ? "tiled 5010-point polygons" : "filled 5010-point polygons",
                .cost = cost_of(full),
                .yardstick = "memset of the pixels",
                .yardstick_cost = yardstick,
                .most_ratio = 3,
                .quarter_cost = cost_of(quarter)});
  }
}

/// Bundles of polylines of 8 points, each a short walk, as a map's lines come.
std::vector<std::array<PixelPoint, 8>> walks(int count) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> start_x(0, width - 1);
  std::uniform_int_distribution<int> start_y(0, height - 1);
  std::uniform_int_distribution<int> step(-30, 30);
  std::vector<std::array<PixelPoint, 8>> lines(static_cast<std::size_t>(count));
  for (auto& line : lines) {
    line[0] = {start_x(random), start_y(random)};
    for (std::size_t i = 1; i < line.size(); ++i)
      line[i] = {line[i - 1].x + step(random), line[i - 1].y + step(random)};
  }
  return lines;
}

void polylines(Report& report) {
  constexpr int repeats = 100;
  constexpr int bundle = 1499;
  const auto full = walks(bundle);
  const auto quarter = walks(bundle / 4);
  // Drawn into the backing store, then what changed copied to the window, once a bundle; the two
  // steps are timed apart.
  const auto cost_of = [&](const std::vector<std::array<PixelPoint, 8>>& lines) {
    DrawingContext backing(Bitmap::colour(width, height, white));
    backing.select_pen(Pen::solid(colour_of(255, 0, 0)));
    return measure_here([&] {
      for (int i = 0; i < repeats; ++i)
        for (const auto& line : lines)
          backing.polyline(line);
    });
  };
  const auto bare_cost = [&](const std::vector<std::array<PixelPoint, 8>>& lines) {
    DrawingContext backing(Bitmap::colour(width, height, white));
    const BarePixels into{backing.bitmap()->colour_pixels()->row(0), width, height};
    std::size_t set = 0;
    const Cost cost = measure_here([&] {
      for (int i = 0; i < repeats; ++i)
        for (const auto& line : lines)
          for (std::size_t k = 1; k < line.size(); ++k)
            set += bare_line(into, line[k - 1].x, line[k - 1].y, line[k].x, line[k].y, 0xFF0000);
    });
    if (set == 0) std::puts("");
    return cost;
  };
  report.add({.job = "1499 polylines of 8 points",
              .cost = cost_of(full),
              .yardstick = "bare Bresenham, same buffer",
              .yardstick_cost = bare_cost(full),
              .most_ratio = 2,
              .quarter_cost = cost_of(quarter)});

  // The copy of what one bundle changed, as often as the bundle is drawn.
  Window window;
  DrawingContext backing(Bitmap::colour(width, height, white));
  backing.select_pen(Pen::solid(colour_of(255, 0, 0)));
  for (const auto& line : full)
    backing.polyline(line);
  const PixelRect changed = backing.bitmap()->colour_pixels()->take_changed();
  const Cost copy = measure_here([&] {
    for (int i = 0; i < repeats; ++i)
      window.context.copy_block(changed, backing, {changed.left, changed.top},
                                BlockOperation::source_copy);
  });
  const Surface from(width, height, white);
  Surface to(width, height, white);
  const Cost rows = measure_here([&] {
    for (int i = 0; i < repeats; ++i)
      for (int y = changed.top; y < changed.bottom; ++y)
        std::memcpy(to.row(y) + changed.left, from.row(y) + changed.left,
                    static_cast<std::size_t>(changed.right - changed.left) * sizeof(Pixel));
  });
  report.add({.job = "window copy of what the polylines changed",
              .cost = copy,
              .yardstick = "memcpy of the rows",
              .yardstick_cost = rows,
              .most_ratio = 2});
}

/// The time memcpy takes to copy `from` into `to` row by row, as often as the job does.
Cost memcpy_cost(const Surface& from, Surface& to, int repeats) {
  return measure_here([&] {
    for (int i = 0; i < repeats; ++i)
      for (int y = 0; y < height; ++y)
        std::memcpy(to.row(y), from.row(y), std::size_t{width} * sizeof(Pixel));
  });
}

void blocks(Report& report) {
  constexpr int repeats = 200;
  // The jobs and their yardsticks copy between the same pixels, so that where the buffers lie
  // in memory favours neither.
  const DrawingContext picture(Bitmap::colour(width, height, 0x123456));
  const Surface& pixels = *picture.bitmap()->colour_pixels();
  std::vector<std::uint8_t> pattern(MonoBitmap::row_bytes_for(width) * height);
  for (std::size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<std::uint8_t>(i * 37);
  const DrawingContext mask(Bitmap::mono(width, height, pattern));
  Window window;

  const auto copy_cost = [&](int side_x, int side_y) {
    return measure_here([&] {
      for (int i = 0; i < repeats; ++i)
        window.context.copy_block({0, 0, side_x, side_y}, picture, {0, 0},
                                  BlockOperation::source_copy);
    });
  };
  report.add({.job = "copy of a bitmap",
              .cost = copy_cost(width, height),
              .yardstick = "memcpy of the bytes",
              .yardstick_cost = memcpy_cost(pixels, window.surface, repeats),
              .most_ratio = 2,
              .quarter_cost = copy_cost(width / 2, height / 2)});

  // Black under the set bits, then the colour there: the two passes of a mask in a colour.
  const auto mask_cost = [&](int side_x, int side_y) {
    return measure_here([&] {
      for (int i = 0; i < repeats; ++i) {
        window.context.set_background_colour(black);
        window.context.set_text_colour(white);
        window.context.copy_block({0, 0, side_x, side_y}, mask, {0, 0}, BlockOperation::source_and);
        window.context.set_background_colour(colour_of(0, 0, 255));
        window.context.set_text_colour(black);
        window.context.copy_block({0, 0, side_x, side_y}, mask, {0, 0}, BlockOperation::source_or);
      }
    });
  };
  report.add({.job = "one-bit mask in a colour",
              .cost = mask_cost(width, height),
              .yardstick = "memcpy of the bytes",
              .yardstick_cost = memcpy_cost(pixels, window.surface, repeats),
              .most_ratio = 5,
              .quarter_cost = mask_cost(width / 2, height / 2)});
}

const Benchmark registered("drawing", [](Report& report) {
  fills(report);
  polylines(report);
  blocks(report);
});

}  // namespace
}  // namespace zor::bench
