// The shapes every raster query answers in: an image's size, its world transformation, its box on
// the map and its cell size, and the result of a query that, like the formats it reads, tells
// success by a number of its own.
//
//   const ImageAnswer<ImageSize> size = imgReadSize(ImageType::tiff, "pic.tif");
//   if (size.ok() && size.value) rows = size.value->rows;
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zor::raster {

/// Six coefficients in world-file order: A, D, B, E, C, F. A pixel at column c and row r (from 0
/// at the upper left, at the pixel centre) lies at x = A c + B r + C, y = D c + E r + F.
using World = std::array<double, 6>;
/// Whether `world` can place an image: every coefficient finite, and a cell of some area, so that
/// the image neither lies nowhere nor collapses onto a line.
[[nodiscard]] inline bool places_image(const World& world) {
  const auto finite = [](double value) { return std::isfinite(value); };
  const double area = world[0] * world[3] - world[2] * world[1];
  return std::ranges::all_of(world, finite) && std::isfinite(area) && area != 0;
}

/// xmin, ymin, xmax, ymax.
using Box = std::array<double, 4>;

struct CellSize {
  double width = 0;
  double height = 0;
};

/// Rows first, then columns.
struct ImageSize {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
};

/// A query's result as its format gives it: negative for failure, 0 or 1 for success (callers test
/// the sign only), and the value when the reader set one. A reader may succeed without a value.
template <class Value>
struct ImageAnswer {
  int result = -1;
  std::optional<Value> value;

  [[nodiscard]] bool ok() const { return result >= 0; }
  [[nodiscard]] static ImageAnswer failed() { return {}; }
  [[nodiscard]] static ImageAnswer of(int result, Value value) { return {result, value}; }
  /// Success with nothing set: the empty entry points.
  [[nodiscard]] static ImageAnswer empty() { return {0, std::nullopt}; }
  /// The value with `result` when there is one, else failure.
  [[nodiscard]] static ImageAnswer from(const std::optional<Value>& value, int result) {
    return value ? ImageAnswer{result, value} : ImageAnswer{};
  }
};

}  // namespace zor::raster
