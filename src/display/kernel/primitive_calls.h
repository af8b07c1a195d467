// The kernel primitives that rank above the kernel and that kernel routines call in their turn:
// the tile-panel setting of the text primitives and the device escape of the graphics-file
// requests. The display's start-up installs them; unset, a call does nothing.
//
//   set_tile_panel(0, 0);        // no tile for the panels that follow
//   device_escape(request, "");  // the escape of an inquiry, to the output drivers
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zor::drawing {

struct PrimitiveCalls {
  /// Tile number and tile-panel flag (on when not 0).
  std::function<void(std::int32_t tile, std::int32_t on)> tile_panel;
  /// An escape code and its text, to the output drivers whatever the device.
  std::function<void(std::int32_t code, std::string_view text)> device_escape;
};

/// The calls in use; empty at start.
[[nodiscard]] PrimitiveCalls& primitive_calls();

void set_tile_panel(std::int32_t tile, std::int32_t on);
void device_escape(std::int32_t code, std::string_view text);

}  // namespace zor::drawing
