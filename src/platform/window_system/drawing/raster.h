// Turning figures into pixels: areas into spans by their edges, row by row, and 1-pixel segments
// into the pixels of their path. Both take coordinates of any size and clip exactly, so a clipped
// figure sets the same pixels as the whole one would within the limit. The cost of an area is its
// edges times log of the crossings on a row, plus its spans; of a segment, its pixels within the
// limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/window_system/drawing/attributes.h"
#include "platform/window_system/drawing/painting.h"

namespace zor::window_system {

/// A point in the target's pixels, wide enough for any context point moved by any origin.
struct LongPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend constexpr bool operator==(const LongPoint&, const LongPoint&) = default;
};

/// Sub-pixel points are in 1 / `subpixel` of a pixel; pixel (x, y) covers [x, x + 1) there.
inline constexpr std::int64_t subpixel = 256;

enum class FillRule : std::uint8_t { even_odd, non_zero };

/// The edges of one or more closed rings, which are filled together.
class Edges {
 public:
  Edges();
  Edges(const Edges&) = delete;
  Edges& operator=(const Edges&) = delete;
  ~Edges();

  /// A ring of sub-pixel points; the last joins the first.
  void add_ring(std::span<const LongPoint> ring);
  /// A ring of pixel-corner points, moved by `offset`.
  void add_ring(std::span<const PixelPoint> ring, PixelPoint offset);
  /// The box of pixels from `top_left` up to but not including `bottom_right`.
  void add_box(LongPoint top_left, LongPoint bottom_right);

  /// Writes every run of pixels whose centres lie inside, within `limit`.
  void fill(const PixelRect& limit, FillRule rule, SpanWriter& out) const;

 private:
  struct Line {
    LongPoint from;  // the upper end
    LongPoint to;
    int winding = 1;
  };
  /// An edge that crosses the centre line of one row only, known when it is added: the first
  /// pixel of that row whose centre lies at or right of the crossing.
  struct RowCrossing {
    std::int64_t column = 0;
    std::int64_t row = 0;
    std::int64_t winding = 1;
  };
  void add_line(LongPoint from, LongPoint to);

  /// Both taken from, and given back to, a few kept for the thread, so that a large polygon
  /// does not map fresh pages each time. `crossings_` holds `crossing_count_`, and beyond them
  /// room kept from earlier polygons.
  std::vector<Line> lines_;
  std::vector<RowCrossing> crossings_;
  std::size_t crossing_count_ = 0;
};

/// Writes the pixels `left` <= x < `right` of row `y` that lie in `limit`.
void write_span(std::int64_t y, std::int64_t left, std::int64_t right, const PixelRect& limit,
                SpanWriter& out);

/// Sets the pixels of the path from `from` up to but not including `to` that lie in `limit`.
void draw_segment(LongPoint from, LongPoint to, const PixelRect& limit, SpanWriter& out);

}  // namespace zor::window_system
