// The two records a character is made into, as the character cache holds them: a one-bit bitmap
// and an outline of typed segments. Each carries the charge it holds against the cache's pool,
// counted as the record's stated size (a 48-byte head and its data).
#pragma once

#include <cstdint>
#include <vector>

#include "fonts/raster/character.h"

namespace zor::fonts {

inline constexpr std::size_t glyph_head_bytes = 48;

/// The bitmap fields of a character's head. Origins are in sixteenths of a pixel.
struct GlyphMetrics {
  std::int32_t row_bytes = 0;
  std::int32_t rows = 0;
  std::int32_t left_indent = 0;
  std::int32_t top_indent = 0;
  std::int32_t black_width = 0;
  std::int32_t black_depth = 0;
  std::int32_t x_origin = 0;
  std::int32_t y_origin = 0;
  std::int32_t escapement = 0;
  std::int16_t x_escapement_unit = 0;
  std::int16_t y_escapement_unit = 0;
};

/// Rows top row first, `row_bytes` each; the most significant bit of a byte is the leftmost pixel
/// and 1 is black. One column right of the black area always exists.
struct BitmapRecord {
  GlyphMetrics metrics;
  std::vector<std::uint8_t> rows;
  PoolCharge charge;

  [[nodiscard]] bool black(std::int32_t column, std::int32_t row) const {
    const std::int32_t at = row * metrics.row_bytes + column / 8;
    return (rows[static_cast<std::size_t>(at)] >> (7 - column % 8)) & 1;
  }
};

enum class Segment : std::uint8_t { move = 0, line = 1, quad = 2, cubic = 3 };

struct OutlineContour {
  std::int32_t segment_count = 0;
  std::int32_t point_count = 0;
  std::int16_t orientation = 0;  // as given to begin_contour; 1 after output form 3 is finished
  std::int32_t first_segment = 0;
  std::int32_t first_point = 0;
};

struct OutlinePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
};

/// Contours over one point array, sub-pixels. Each contour starts with a move and is closed from
/// its last point back to the move's point without a segment for it.
struct OutlineRecord {
  std::int32_t outline_size = 0;  // bytes of outline data the record is charged for
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int16_t x_unit = 0, y_unit = 0;
  std::int32_t escapement = 0;
  std::int16_t x_escapement_unit = 0, y_escapement_unit = 0;
  std::vector<OutlineContour> contours;
  std::vector<OutlinePoint> points;
  std::vector<Segment> segments;
  PoolCharge charge;
};

}  // namespace zor::fonts
