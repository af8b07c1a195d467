// The kernel's text primitives as the map display calls them. The text library, which ranks above
// the map display, installs them at its start; unset, a call does nothing.
//
//   text_calls().text("Main Street");   // the kernel's TEXT of the whole string
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "display/kernel/state.h"

namespace zor::drawing::maps {

struct TextCalls {
  std::function<void(std::string_view)> text;
  std::function<void(std::string_view)> typeset;
  std::function<void(float)> margin;
  std::function<void(float)> angle;  ///< Angle units.
  std::function<void(float)> slant;  ///< Angle units.
  std::function<void(std::int32_t)> font;
  /// Makes a font of the font table usable, reporting a failure; the font to use in its place,
  /// 0 when it cannot be used.
  std::function<std::int32_t(std::int32_t)> load_font;
  std::function<void(float, float)> gap;
  std::function<void(std::int32_t, float, float)> size;
  std::function<void(const ColorRecord&)> colour;
  std::function<void(std::int32_t, std::int32_t)> tile_panel;
  std::function<void(std::int32_t, float, const ColorRecord&)> mask;
  /// 1 constant, 2 proportional, 3 and 4 the two kerned spacings.
  std::function<void(std::int32_t)> spacing;
  std::function<void(std::int32_t)> direction;
  /// The character codes of a string through the code set.
  std::function<std::vector<std::int32_t>(std::string_view)> codes;
  /// The marker primitive: character `number` of the marker font centred on (x, y).
  std::function<void(float x, float y, std::int32_t number)> marker;
};

[[nodiscard]] TextCalls& text_calls();

}  // namespace zor::drawing::maps
