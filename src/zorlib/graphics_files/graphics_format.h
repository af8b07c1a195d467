// The graphics file (".GRA"): a captured drawing, one record for each call of the graphics kernel.
//
// Everything is big-endian, and positions count 16-bit units from 1. The header starts with "CAPT"
// and a version, "01" to "05", which decides where its fields lie (`HeaderLayout`). A record is
//   in version 1:  its length in units, kind, integer count, real count, and the data;
//   later:         kind, integer count, real count and the data, or the negated kind alone.
// Four zeros end the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zor {

/// The data of a record are opaque: its integers, then the bits of its reals.
using GraphicsWord = std::uint32_t;

struct GraphicsRecord {
  std::int32_t kind = 0;
  std::int32_t integers = 0;
  std::int32_t reals = 0;

  friend bool operator==(const GraphicsRecord&, const GraphicsRecord&) = default;
};

struct PagePoint {
  float x;
  float y;
};

/// It starts empty.
struct PageBox {
  float xmin = 9.99e9F;
  float ymin = 9.99e9F;
  float xmax = -9.99e9F;
  float ymax = -9.99e9F;

  friend bool operator==(const PageBox&, const PageBox&) = default;
};

/// What the header holds of the state in which the drawing began.
struct DrawingState {
  static constexpr std::size_t least_block = 2;
  static constexpr std::size_t greatest_block = 222;

  std::array<float, 8> values{};
  std::vector<float> block{0, least_block};  ///< Its second element is its size.
};

namespace graphics_format {

inline constexpr std::string_view tag = "CAPT";
inline constexpr std::size_t signature_size = 6;  ///< The tag and the version.
inline constexpr std::int64_t box_position = 44;
inline constexpr std::size_t end_marker_units = 4;

struct HeaderLayout {
  std::int64_t page_pair;  ///< 0 where there is none.
  std::int64_t state;
  std::int64_t block;
};

/// By version, from 1.
inline constexpr std::array<HeaderLayout, 5> layouts{
    {{0, 52, 92}, {0, 52, 92}, {52, 56, 96}, {60, 64, 104}, {60, 64, 104}}};

}  // namespace graphics_format
}  // namespace zor
