// The overflow listing of feature texts: where texts that do not fit at their features are listed
// on the page, by number, and how far the listing has come. The annotation drawing advances it;
// the canvas loop asks its mode, since a listing is drawn once, on the current canvas.
//
//   if (VALOVF(7) == 0) ...   // listing on
#pragma once

#include <cstdint>

#include "platform/vkbase/bitmaps.h"

namespace zor::drawing::maps {

struct OverflowText {
  float column_width = 0;
  float area_height = 0;
  float left = 0;
  float top = 0;
  float number_gap = 0;  ///< Between a feature's number and its text.
  float line_spacing = 0;
  std::int32_t mode = 0;  ///< 1 listing off, 0 on.
  float x = 0;            ///< Where the next entry goes.
  float y = 0;
  Bitmap listed{};  ///< The numbers listed so far; none: every number is listed again.
};

/// The one listing state, zero at start.
[[nodiscard]] OverflowText& ovfcmn();

/// Item 1 column width, 2 area height, 3 left, 4 top, 5 number gap, 6 line spacing, 7 mode; any
/// other item ends the program.
[[nodiscard]] float VALOVF(int item);

}  // namespace zor::drawing::maps
