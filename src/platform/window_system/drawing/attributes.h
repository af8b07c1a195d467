// What a drawing context draws with: pens for lines and outlines, brushes for areas, the mix that
// combines a pen or brush with the pixels already there, and the operations of block transfers.
// Pens and brushes are small values; a pattern brush shares its bitmap.
//
//   const Pen pen = Pen::solid(colour_of(255, 0, 0), 3, LineCap::flat, LineJoin::mitre);
//   const Brush tiles = Brush::pattern(MonoBitmap(8, 8, rows));
//   context.select_pen(pen);
#pragma once

#include <cstdint>
#include <memory>

#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "platform/window_system/surface/surface.h"

namespace zor::window_system {

/// A pixel position; y grows downwards. Wide so that no coordinate is cut before it is clipped.
struct PixelPoint {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

/// How a pen or brush colour P combines with the pixel D under it, bit by bit. The numbers are a
/// truth table: bit 3 for (P, D) = (1, 1), bit 2 for (1, 0), bit 1 for (0, 1), bit 0 for (0, 0),
/// plus 1; callers that keep a mix as a number use these.
enum class Mix : std::uint8_t {
  invert = 6,        ///< not D
  xor_pen = 7,       ///< P xor D
  not_xor_pen = 10,  ///< not (P xor D)
  copy_pen = 13,     ///< P
};

/// A block transfer's result from the brush P, the source S and the destination D, bit by bit.
/// Bits 16 to 23 of the number are the truth table, bit k giving the result for P = bit 2 of k,
/// S = bit 1 and D = bit 0; callers that keep an operation as a number use these.
enum class BlockOperation : std::uint32_t {
  black = 0x000042,                     ///< 0
  source_and = 0x8800C6,                ///< S and D
  brush_where_source_clear = 0xB8074A,  ///< P where S is 0, D where S is 1
  source_copy = 0xCC0020,               ///< S
  source_or = 0xEE0086,                 ///< S or D
  brush_copy = 0xF00021,                ///< P
  white = 0xFF0062,                     ///< 1
};

/// The truth table of an operation.
[[nodiscard]] constexpr std::uint8_t truth_table(BlockOperation operation) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(operation) >> 16U);
}

/// Whether an operation reads a source at all.
[[nodiscard]] constexpr bool uses_source(BlockOperation operation) {
  const std::uint8_t table = truth_table(operation);
  return (table >> 2U & 0x33U) != (table & 0x33U);
}

/// The end of a wide line. The numbers are the style bits that pens are described with.
enum class LineCap : std::uint16_t { round = 0, square = 0x100, flat = 0x200 };
/// The corner between two segments of a wide line, numbered as the caps.
enum class LineJoin : std::uint16_t { round = 0, bevel = 0x1000, mitre = 0x2000 };

/// A pen: nothing, or a solid line `width` pixels wide (1 when below 1). A 1-pixel line sets the
/// pixels of its path; a wider one covers the pixels whose centres lie within width / 2 of the path
/// through the pixel centres, ended by its caps and turned by its joins.
struct Pen {
  bool visible = true;
  Pixel colour = 0;
  int width = 1;
  LineCap cap = LineCap::round;
  LineJoin join = LineJoin::round;

  [[nodiscard]] static Pen none() { return {.visible = false}; }
  [[nodiscard]] static Pen solid(Pixel colour, int width = 1, LineCap cap = LineCap::round,
                                 LineJoin join = LineJoin::round) {
    return {.visible = true, .colour = colour, .width = width, .cap = cap, .join = join};
  }
  friend bool operator==(const Pen&, const Pen&) = default;
};

/// A brush: nothing, one colour, or a one-bit pattern repeated from the context's origin, whose
/// clear bits take the context's text colour and whose set bits its background colour.
class Brush {
 public:
  enum class Kind : std::uint8_t { none, solid, pattern };

  /// No brush: areas are left as they are.
  Brush() = default;
  [[nodiscard]] static Brush solid(Pixel colour);
  /// A pattern of the bitmap's size; an empty bitmap makes no brush.
  [[nodiscard]] static Brush pattern(MonoBitmap bits);

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] Pixel colour() const { return colour_; }
  /// The pattern of a pattern brush; null otherwise.
  [[nodiscard]] const MonoBitmap* bits() const { return bits_.get(); }

 private:
  Kind kind_ = Kind::none;
  Pixel colour_ = 0;
  std::shared_ptr<const MonoBitmap> bits_;
};

/// Whether text first fills its cells with the background colour.
enum class BackgroundMode : std::uint8_t { transparent = 1, opaque = 2 };

/// What a shrinking stretch does with the rows and columns it leaves out: ands or ors them into
/// those it keeps, or drops them (colour on colour). This system's stretches drop them in every
/// mode; the mode is kept for the callers that set and ask it.
enum class StretchMode : std::uint8_t {
  black_on_white = 1,
  white_on_black = 2,
  colour_on_colour = 3
};

}  // namespace zor::window_system
