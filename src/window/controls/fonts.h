// The fonts of forms and their controls, and the units forms measure in: a horizontal unit is a
// quarter of the font's base width bx, a vertical one an eighth of its base height by.
//
//   const auto font = font_create_checked(form, "DejaVu Sans", 8);  // none for a face not here
//   const BaseUnits units = dialog_base_units(form, font ? &*font : nullptr);
//   const PixelRect pixels = units_to_pixels(rect, units);
#pragma once

#include <optional>
#include <string_view>

#include "platform/window_system/drawing/text/font.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

/// The bold face at `size` points on the window's screen, when the face found is the one asked
/// for; nothing otherwise.
[[nodiscard]] std::optional<window_system::Font> font_create_checked(Window window,
                                                                     std::string_view face,
                                                                     int size);
/// Gives the window the font without a repaint; 1.
Status16 set_window_font(Window window, const window_system::Font& font);
/// Gives the dialog's item the font with a repaint.
void set_item_font(Window dialog, const window_system::Font& font, int item_id);
/// A new font like the screen's fixed-pitch system font.
[[nodiscard]] std::optional<window_system::Font> fixed_system_font_copy();

struct BaseUnits {
  int bx = 0;  ///< pixels
  int by = 0;
  friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};
/// The base units of the font, or of the window's own font when none: for a face of variable
/// pitch half the average width of the letters a to z and A to Z, rounded up; else its average
/// width; its height.
[[nodiscard]] BaseUnits dialog_base_units(Window window, const window_system::Font* font);
[[nodiscard]] PixelRect units_to_pixels(const PixelRect& rect, const BaseUnits& units);
[[nodiscard]] PixelRect units_from_pixels(const PixelRect& rect, const BaseUnits& units);
/// A block of character cells (from column 1, row 1) in form units: cells bx wide and by high,
/// with a gap of trunc(0.63 by) above every row.
[[nodiscard]] PixelRect char_cell_rect(const BaseUnits& units, int column, int row, int columns,
                                       int rows);

}  // namespace zor::window
