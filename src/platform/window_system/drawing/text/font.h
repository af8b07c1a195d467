// The faces that windows write text in. A request names a face, a height and a weight; the face
// found stands in for it: DejaVu Sans Mono for "Courier" and "Courier New", DejaVu Sans for any
// other name, found through fontconfig, so that text looks alike with a display or without one.
// "Courier" comes in fixed sizes, none with a cell below 13 pixels.
// Glyphs are rasterised one bit a pixel, without anti-aliasing. The name read back is that of the
// face found, so a caller that asked for another learns that it was not there.
//
//   const auto font = Font::find({.face = "Courier New", .height = -points_to_pixels(10)});
//   font->face_name();                  // "DejaVu Sans Mono"
//   font->extent("X:4.00000").width;    // pixels
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/drawing/bitmaps/bitmap.h"

namespace zor::window_system {

/// The screen's resolution, across and down.
inline constexpr int screen_dots_per_inch = 96;

/// The pixel height of `points` on the screen, rounded to the nearest pixel.
[[nodiscard]] constexpr int points_to_pixels(int points) {
  const long long scaled = static_cast<long long>(points) * screen_dots_per_inch;
  return static_cast<int>((scaled >= 0 ? scaled + 36 : scaled - 36) / 72);
}

inline constexpr int normal_weight = 400;
inline constexpr int bold_weight = 700;

struct FontRequest {
  std::string face;
  /// Below 0: the height of the characters without their leading, in pixels; above 0: the height
  /// of the whole cell; 0: the default height.
  int height = 0;
  /// 1 to 1000; 600 and above finds the bold face, 0 the normal one.
  int weight = 0;
};

/// The measures of a font in pixels.
struct FontMetrics {
  int height = 0;  ///< ascent + descent: the cell's height
  int ascent = 0;  ///< from the top of the cell to the base line
  int descent = 0;
  int internal_leading = 0;  ///< height minus the em size
  int average_width = 0;     ///< the face's own average character width
  int maximum_width = 0;     ///< the widest advance of the face
  int weight = normal_weight;
  bool variable_pitch = true;  ///< false when every character has the same advance
};

/// The size of a text as it is written: the sum of the advances, and the cell's height.
struct TextExtent {
  int width = 0;
  int height = 0;
  friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

/// Columns `first` <= x < `end` of row `row` of a glyph's bits, all set.
struct GlyphRun {
  int row = 0;
  int first = 0;
  int end = 0;
  friend bool operator==(const GlyphRun&, const GlyphRun&) = default;
};

/// One character's picture: its bits, and where they lie from the pen position on the base line.
struct Glyph {
  MonoBitmap bits;
  /// The runs of set bits, row by row from the top and from the left within a row, none touching
  /// the next: what writing the glyph sets.
  std::vector<GlyphRun> runs;
  int left = 0;  ///< from the pen position to the first column
  int top = 0;   ///< from the base line up to the first row
  int advance = 0;
};

/// The runs of set bits of `bits`, in the order of `Glyph::runs`.
[[nodiscard]] std::vector<GlyphRun> runs_of(const MonoBitmap& bits);

/// A face at one size. Copies share the face; the text they measure is in Latin-1.
class Font {
 public:
  /// The face for `request`, or nothing when no face of the family stands in for it on this
  /// machine (the fonts are not installed).
  [[nodiscard]] static std::optional<Font> find(const FontRequest& request);
  /// The font of a context that has none of its own: the normal DejaVu Sans at 13 pixels.
  [[nodiscard]] static const std::optional<Font>& standard();

  /// The family of the face found, such as "DejaVu Sans".
  [[nodiscard]] const std::string& face_name() const;
  [[nodiscard]] const FontMetrics& metrics() const;
  [[nodiscard]] TextExtent extent(std::string_view text) const;
  /// The picture of one character; never null.
  [[nodiscard]] const Glyph& glyph(unsigned char character) const;

  struct Face;

 private:
  explicit Font(std::shared_ptr<const Face> face) : face_(std::move(face)) {}

  std::shared_ptr<const Face> face_;
};

}  // namespace zor::window_system
