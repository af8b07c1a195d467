// What the channels ask of the map display when they draw a feature. The map display ranks above
// the channels and fills the table at its start; a call left unset draws nothing, so without a
// display the channels read and write as before.
//
//   drawing_calls().line = [](std::span<const double> xy) { ... };
//   RGTGRF(1);                                   // the region class draws what it writes
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace zor::channels {

/// Three words of a colour as the symbol tables keep it.
using ColourWords = std::array<std::int32_t, 3>;

/// A text's box from its origin, in map units: the width and the height.
struct TextExtent {
  double width = 0;
  double height = 0;
};

struct DrawingCalls {
  /// A line through the points, x and y interleaved, with the current line symbol.
  std::function<void(std::span<const double> xy)> line;
  std::function<void(std::int32_t symbol)> line_symbol;
  /// Copies line symbol `from` into slot `to`; 0 when done.
  std::function<std::int32_t(std::int32_t from, std::int32_t to)> copy_line_symbol;
  /// Gives the current line symbol's layers the colour.
  std::function<void(const ColourWords& colour)> colour_line_symbol;
  std::function<void(std::int32_t symbol)> text_symbol;
  std::function<std::int32_t(std::int32_t from, std::int32_t to)> copy_text_symbol;
  std::function<void(const ColourWords& colour)> colour_text_symbol;
  /// The box of `text` in the current text symbol; none when it cannot be measured.
  std::function<std::optional<TextExtent>(std::string_view text)> text_extent;
  std::function<void(double x, double y)> move;
  /// Writes `text` at the current position with the current text symbol.
  std::function<void(std::string_view text)> text;
  /// Drawing output off and on again: what is drawn meanwhile is taken off the display.
  std::function<void()> output_off;
  std::function<void()> output_on;
  /// Draws an arc of an arc channel with the arc's own symbol.
  std::function<void(std::int32_t arc_channel, std::int32_t arc)> own_symbol_arc;
};

/// The table in use; every call unset at start.
[[nodiscard]] DrawingCalls& drawing_calls();

/// Calls `call` with `arguments` when it is set.
template <typename Call, typename... Arguments>
void draw_if_set(const std::function<Call>& call, Arguments&&... arguments) {
  if (call) call(std::forward<Arguments>(arguments)...);
}

}  // namespace zor::channels
