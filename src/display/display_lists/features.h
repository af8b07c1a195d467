// The captured feature: what display acceleration keeps of one feature drawn on the workstation,
// its record number, its box in the capture grid and its drawing as a block of integer commands.
// Rectangles of the capture grid are inclusive and name y before x, in every family of the display
// lists and in the graphic image file.
//
//   FeatureNode node{.record = 5, .box = {0, 0, 10, 10}};
//   if (meets(node.box, window)) ...
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zor::drawing::display_lists {

/// A rectangle of the capture grid: y min, x min, y max, x max, inclusive.
struct GridRect {
  std::int32_t y_min = 0;
  std::int32_t x_min = 0;
  std::int32_t y_max = 0;
  std::int32_t x_max = 0;
  friend bool operator==(const GridRect&, const GridRect&) = default;
};

/// Whether the rectangles meet; touching edges meet.
[[nodiscard]] constexpr bool meets(const GridRect& a, const GridRect& b) {
  return a.y_max >= b.y_min && b.y_max >= a.y_min && a.x_max >= b.x_min && b.x_max >= a.x_min;
}

/// Whether `inner` lies wholly inside `outer`.
[[nodiscard]] constexpr bool lies_inside(const GridRect& inner, const GridRect& outer) {
  return inner.y_min >= outer.y_min && inner.x_min >= outer.x_min && inner.y_max <= outer.y_max &&
         inner.x_max <= outer.x_max;
}

/// How a feature is placed when it is drawn again at another view.
enum class Anchor : std::int32_t {
  scaled = 0,      ///< drawn scaled with the view
  low_corner = 1,  ///< fixed size, its box's low corner at its scaled place
  centre = 2,      ///< fixed size, its box's centre at its scaled place
};

/// Codes of the commands of a command block, with the data words each is followed by.
enum class Command : std::int32_t {
  end = 0,
  line_color = 1,    ///< pixel value
  fill_color = 2,    ///< pixel value
  fill_pattern = 3,  ///< pixel value
  line_width = 4,
  nothing = 5,    ///< no data
  segment = 6,    ///< x1, y1, x2, y2
  polyline = 7,   ///< n, then n pairs x, y
  line_cap = 8,   ///< pen end style: 0 round, 256 square, 512 flat
  line_join = 9,  ///< pen join style: 0 round, 4096 bevel, 8192 mitre
  polygon = 10,   ///< n, then n pairs x, y
};

/// Whether a code is followed by one data word.
[[nodiscard]] constexpr bool has_one_value(std::int32_t code) {
  return (code >= 1 && code <= 4) || code == 8 || code == 9;
}

/// One captured feature.
struct FeatureNode {
  std::int32_t record = 0;  ///< never 0, which ends a feature sequence in a file
  std::int32_t size = 0;    ///< the longest segment, grid units (times the factor when anchored)
  std::int32_t drawn = 1;   ///< 0: the redraw skips it
  Anchor anchor = Anchor::scaled;
  GridRect box{};
  /// Word 0 the byte count n = 4 x (words - 1) of what follows, then the commands, a 0 code word
  /// and filler up to n bytes.
  std::vector<std::int32_t> block;
};

/// Reports a failure of the display lists as a non-fatal message, the text as it stands.
void ErrorMessage(std::string_view text);

}  // namespace zor::drawing::display_lists
