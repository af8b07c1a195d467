// The modes in which the channels draw a single feature, and the text symbol of feature labels.
#pragma once

#include <array>
#include <cstdint>

#include "display/channels/manager/drawing_calls.h"

namespace zor::channels {

/// 1 draw; 2 take off the display; 3 take off, draw and flash; 11 and 12 draw and take off
/// without the bracket of the editing marks (arcs only).
enum class FeatureDrawing : std::int32_t {
  draw = 1,
  remove = 2,
  flash = 3,
  draw_only = 11,
  remove_only = 12
};

/// The text symbol of feature labels.
[[nodiscard]] constexpr std::int32_t FEATXS() { return 1; }

/// Scratch slots that take copies of a feature's symbols to be drawn in another colour.
inline constexpr std::int32_t colour_text_slot = 1001;
inline constexpr std::int32_t colour_symbol_slot = 1002;
/// The workstation's device model.
inline constexpr std::int32_t workstation_model = 9999;

/// Draws with drawing output off, so that what `draw` draws is taken off the display.
template <typename Draw>
void taken_off(Draw draw) {
  draw_if_set(drawing_calls().output_off);
  draw();
  draw_if_set(drawing_calls().output_on);
}

/// Makes line symbol `symbol` and the feature text symbol current, or with `colour_flag` 1
/// copies of them in the colour slots given `colour`.
void make_line_symbols_current(std::int32_t symbol, std::int32_t colour_flag,
                               const std::array<std::int32_t, 3>& colour);

/// The same for marker symbol `symbol`, the text symbol's copy going into `text_slot`.
void make_marker_symbols_current(std::int32_t symbol, std::int32_t colour_flag,
                                 const std::array<std::int32_t, 3>& colour,
                                 std::int32_t text_slot = colour_text_slot);

/// Item `item` of a symbol table's inquiry, truncated; 0 without a display.
[[nodiscard]] std::int32_t whole_item(const std::function<float(std::int32_t)>& inquiry,
                                      std::int32_t item);

/// The model of the current device; 0 without a display.
[[nodiscard]] std::int32_t device_model();

}  // namespace zor::channels
