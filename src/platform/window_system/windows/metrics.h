// The fixed measures of window frames, the same under any window manager, and how a window's
// outer rectangle divides into frame, caption, menu bar and client area.
//
//   const PixelRect client = client_area_of({0, 0, 208, 144}, Style::overlapped_window, 1);
//   // (4, 40, 204, 140): a 200 x 100 client under a one-line menu bar
#pragma once

#include "platform/window_system/surface/surface.h"
#include "platform/window_system/windows/styles.h"

namespace zor::window_system {

inline constexpr int caption_height = 18;
inline constexpr int menu_bar_line_height = 18;
inline constexpr int sizing_frame_width = 4;
inline constexpr int dialog_frame_width = 3;

inline constexpr Pixel button_face = colour_of(192, 192, 192);
inline constexpr Pixel button_shadow = colour_of(128, 128, 128);
inline constexpr Pixel button_highlight = colour_of(255, 255, 255);
inline constexpr Pixel frame_colour = colour_of(0, 0, 0);
inline constexpr Pixel caption_colour = colour_of(0, 0, 128);
inline constexpr Pixel caption_text_colour = colour_of(255, 255, 255);

/// a · b / c over 64 bits, rounded half away from zero; -1 when c is 0 or the result leaves 32 bits.
[[nodiscard]] constexpr int mul_div(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long magnitude_c = c < 0 ? -static_cast<long long>(c) : c;
  const long long magnitude = (product < 0 ? -product : product) + magnitude_c / 2;
  long long quotient = magnitude / magnitude_c;
  if ((product < 0) != (c < 0)) quotient = -quotient;
  if (quotient > 0x7FFFFFFFLL || quotient < -0x80000000LL) return -1;
  return static_cast<int>(quotient);
}
static_assert(mul_div(7, 4, 2) == 14 && mul_div(-5, 1, 2) == -3 && mul_div(5, 1, 2) == 3 &&
              mul_div(3, 1, 0) == -1);

/// The width of the frame that a window of this style draws around itself.
[[nodiscard]] constexpr int frame_width_of(Style style) {
  if (has(style, Style::sizing_frame)) return sizing_frame_width;
  if (has(style, Style::dialog_frame) || has(style, Style::border)) return dialog_frame_width;
  return 0;
}

/// The client area inside an outer rectangle, given the style and the menu bar's lines.
[[nodiscard]] constexpr PixelRect client_area_of(const PixelRect& outer, Style style,
                                                 int menu_lines) {
  const int frame = frame_width_of(style);
  const int top =
      frame + (has(style, Style::caption) ? caption_height : 0) + menu_lines * menu_bar_line_height;
  PixelRect client{outer.left + frame, outer.top + top, outer.right - frame, outer.bottom - frame};
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

/// The outer rectangle around a client area: what `client_area_of` undoes.
[[nodiscard]] constexpr PixelRect outer_area_of(const PixelRect& client, Style style,
                                                int menu_lines) {
  const int frame = frame_width_of(style);
  const int top =
      frame + (has(style, Style::caption) ? caption_height : 0) + menu_lines * menu_bar_line_height;
  return {client.left - frame, client.top - top, client.right + frame, client.bottom + frame};
}

}  // namespace zor::window_system
