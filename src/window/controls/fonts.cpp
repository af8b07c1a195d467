#include "window/controls/fonts.h"

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window {

namespace ws = window_system;

namespace {

/// The most characters of a face's name that reading it back gives.
constexpr std::size_t face_name_capacity = 31;

}  // namespace

std::optional<ws::Font> font_create_checked(Window, std::string_view face, int size) {
  const int height = -ws::mul_div(size, ws::screen_dots_per_inch, 72);
  auto font =
      ws::Font::find({.face = std::string(face), .height = height, .weight = ws::bold_weight});
  if (!font ||
      font->face_name().substr(0, face_name_capacity) != face.substr(0, face_name_capacity))
    return std::nullopt;
  return font;
}

Status16 set_window_font(Window window, const ws::Font& font) {
  ws::set_control_font(window, ws::font_handle(font), false);
  return 1;
}

void set_item_font(Window dialog, const ws::Font& font, int item_id) {
  ws::set_control_font(ws::child_with_id(dialog, item_id), ws::font_handle(font), true);
}

std::optional<ws::Font> fixed_system_font_copy() {
  const auto& standard = ws::Font::standard();
  return ws::Font::find({.face = "Courier", .height = standard ? standard->metrics().height : 0});
}

BaseUnits dialog_base_units(Window window, const ws::Font* font) {
  const std::optional<ws::Font>& own = ws::control_font(window);
  const ws::Font* used = font ? font : (own ? &*own : nullptr);
  if (!used) return {};
  const ws::DialogUnits units = ws::dialog_units_of(*used);
  return {units.bx, units.by};
}

PixelRect units_to_pixels(const PixelRect& rect, const BaseUnits& units) {
  return {ws::mul_div(rect.left, units.bx, 4), ws::mul_div(rect.top, units.by, 8),
          ws::mul_div(rect.right, units.bx, 4), ws::mul_div(rect.bottom, units.by, 8)};
}

PixelRect units_from_pixels(const PixelRect& rect, const BaseUnits& units) {
  return {ws::mul_div(rect.left, 4, units.bx), ws::mul_div(rect.top, 8, units.by),
          ws::mul_div(rect.right, 4, units.bx), ws::mul_div(rect.bottom, 8, units.by)};
}

PixelRect char_cell_rect(const BaseUnits& units, int column, int row, int columns, int rows) {
  const int gap = static_cast<int>(0.63 * units.by);
  const int left = units.bx * (column - 1);
  const int top = (row - 1) * units.by + row * gap;
  return units_from_pixels(
      {left, top, left + columns * units.bx, top + gap * (rows - 1) + rows * units.by}, units);
}

}  // namespace zor::window
