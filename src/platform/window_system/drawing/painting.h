// The lowest step of drawing: runs of pixels on one row set with a colour or a pattern under a mix,
// on colour or one-bit pixels. Every figure comes down to spans and single pixels given here,
// already clipped; the writer marks what it changed when it goes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system/drawing/attributes.h"
#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "platform/window_system/surface/surface.h"

namespace zor::window_system {

/// The pixels a context draws into, in their own coordinates.
struct Target {
  Surface* colour = nullptr;   ///< either this
  MonoBitmap* mono = nullptr;  ///< or this
  PixelPoint origin;           ///< where the context's (0, 0) lies
  PixelRect limit;             ///< what may be drawn: bounds, visible area and clip together
};

/// What fills a span: one colour, or a pattern repeated from `anchor` whose clear bits take
/// `clear_colour` and whose set bits `set_colour`.
struct Paint {
  Pixel colour = 0;
  const MonoBitmap* pattern = nullptr;
  Pixel clear_colour = 0;
  Pixel set_colour = 0;
  PixelPoint anchor;
};

/// Sets bits `left` <= x < `right` of row `y` to `value`, a byte at a time where it can.
void fill_bits(MonoBitmap& bits, int y, int left, int right, bool value);

/// The colour a pixel value shows: its low 24 bits, so that a value marked as relative to a
/// palette shows its red, green and blue.
[[nodiscard]] constexpr Pixel shown(Pixel value) { return value & 0xFFFFFFU; }

/// The mix's result for pen or brush colour `p` over `d`, bit by bit, within 24 bits.
[[nodiscard]] constexpr Pixel mixed(Mix mix, Pixel p, Pixel d) {
  const unsigned table = static_cast<unsigned>(mix) - 1;
  Pixel result = 0;
  if ((table & 8U) != 0) result |= p & d;
  if ((table & 4U) != 0) result |= p & ~d;
  if ((table & 2U) != 0) result |= ~p & d;
  if ((table & 1U) != 0) result |= ~p & ~d;
  return result & 0xFFFFFFU;
}

class SpanWriter {
 public:
  SpanWriter(const Target& target, const Paint& paint, Mix mix);
  SpanWriter(const SpanWriter&) = delete;
  SpanWriter& operator=(const SpanWriter&) = delete;
  /// Marks the changed area of a colour target.
  ~SpanWriter();

  /// Pixels `left` <= x < `right` of row `y`, within the target's limit.
  void span(int y, int left, int right);
  /// One pixel within the limit, in the paint's colour.
  void pixel(int x, int y) { span(y, x, x + 1); }

  /// Where to write when a solid colour is copied onto colour pixels, so that a figure with many
  /// single pixels can set them itself and then `include` what it set; null otherwise.
  [[nodiscard]] Pixel* direct_pixels() const { return fast_pixels_; }
  [[nodiscard]] std::size_t direct_stride() const { return stride_; }
  [[nodiscard]] Pixel direct_value() const { return fast_value_; }
  /// Counts `area` as changed.
  void include(const PixelRect& area) {
    if (area.empty()) return;
    grow(area.left, area.top, area.right);
    grow(area.left, area.bottom - 1, area.right);
  }

 private:
  void grow(int left, int y, int right) {
    if (left < changed_.left) changed_.left = left;
    if (right > changed_.right) changed_.right = right;
    if (y < changed_.top) changed_.top = y;
    if (y >= changed_.bottom) changed_.bottom = y + 1;
  }
  void colour_span(int y, int left, int right);
  void mono_span(int y, int left, int right);
  /// The pattern's colours for row `y`, repeated to whole periods of at least a few hundred
  /// pixels; each row of the pattern is worked out once, and the last row asked for is kept.
  [[nodiscard]] const Pixel* pattern_row(int y) {
    if (pattern_colours_ == nullptr || y != pattern_y_) {
      pattern_colours_ = make_pattern_row(y);
      pattern_y_ = y;
    }
    return pattern_colours_;
  }
  [[nodiscard]] const Pixel* make_pattern_row(int y);
  [[nodiscard]] int pattern_phase(int x) const;

  const Target& target_;
  Paint paint_;
  Mix mix_;
  Pixel* fast_pixels_ = nullptr;
  std::size_t stride_ = 0;
  Pixel fast_value_ = 0;
  PixelRect changed_{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  std::vector<Pixel> pattern_rows_;
  std::vector<std::uint8_t> pattern_rows_made_;
  std::size_t pattern_row_length_ = 0;
  /// Whether the pattern's period divides eight pixels, decided once rather than for each span.
  bool repeats_in_eight_ = false;
  const Pixel* pattern_colours_ = nullptr;
  int pattern_y_ = 0;
};

}  // namespace zor::window_system
