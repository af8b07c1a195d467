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

namespace zor {
struct Annotation;
}  // namespace zor

namespace zor::channels {

class BoxTable;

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
  /// Adds the footprint of annotation `record`, as its text symbol sets it, to the box table.
  std::function<void(BoxTable& boxes, std::int32_t record, const Annotation& note)>
      annotation_footprint;
  /// Draws an arc of an arc channel with the arc's own symbol.
  std::function<void(std::int32_t arc_channel, std::int32_t arc)> own_symbol_arc;

  /// The current marker symbol at (x, y); a character above 0 replaces each layer's own.
  std::function<void(double x, double y, std::int32_t character)> marker;
  std::function<void(std::int32_t symbol)> marker_symbol;
  /// Copies marker symbol `from` into slot `to`; 0 when done.
  std::function<std::int32_t(std::int32_t from, std::int32_t to)> copy_marker_symbol;
  std::function<void(const ColourWords& colour)> colour_marker_symbol;
  /// The size, rotation (degrees) and scale of the current marker symbol.
  std::function<void(float size)> marker_size;
  std::function<void(float degrees)> marker_rotation;
  std::function<void(float scale)> marker_scale;
  /// Items of the symbol tables' inquiries: of the marker and of the text symbols.
  std::function<float(std::int32_t item)> marker_item;
  std::function<float(std::int32_t item)> text_item;
  /// An arrow head at the end of the line (`direction` 1) or at its start.
  std::function<void(std::span<const double> xy, std::int32_t direction)> arrow;
  /// Writes `number` at the halfway point of the line.
  std::function<void(std::span<const double> xy, std::int32_t number)> line_number;
  /// The model number of the current device; 9999 is the workstation.
  std::function<std::int32_t()> device_model;

  /// Items of the canvas state: 1 the canvases in use, 2 the current one, 3 the drawing flag,
  /// 4 the canvas class, 6 whether the current canvas shows maps.
  std::function<std::int32_t(std::int32_t item)> canvas_item;
  std::function<void(std::int32_t on)> canvas_drawing;
  /// Makes canvas `n` current; whether it could.
  std::function<bool(std::int32_t n)> make_canvas_current;

  /// The display lists' capture of a feature, off while unset: whether it is on, the factor of
  /// its marker scale, the start of a feature (`kind` 0 a sized marker, 2 an unsized one), its
  /// end and the drawing of what its end answered.
  std::function<bool()> capture_on;
  std::function<float()> capture_factor;
  std::function<void(std::int32_t feature, std::int32_t kind)> capture_start;
  std::function<std::int32_t()> capture_end;
  std::function<void(std::int32_t captured)> capture_draw;
  /// The display lists' switch for features added by editing: whether it is on, and its setting.
  std::function<bool()> display_lists_active;
  std::function<void(std::int32_t on)> set_display_lists_active;
  /// Makes the capture of the coverage's points current again, when they are captured; whether
  /// they are. `end_capture` ends it, the map and page as they were; `set_capture` turns the
  /// capture of what is drawn on and off.
  std::function<bool(std::string_view cover)> reopen_capture;
  std::function<void()> end_capture;
  std::function<void(std::int32_t on)> set_capture;
};

/// The table in use; every call unset at start.
[[nodiscard]] DrawingCalls& drawing_calls();

/// What `call` answers, or `otherwise` when it is unset.
template <typename Result, typename... Parameters, typename... Arguments>
[[nodiscard]] Result answer_or(const std::function<Result(Parameters...)>& call, Result otherwise,
                               Arguments&&... arguments) {
  return call ? call(std::forward<Arguments>(arguments)...) : otherwise;
}

/// Calls `call` with `arguments` when it is set.
template <typename Call, typename... Arguments>
void draw_if_set(const std::function<Call>& call, Arguments&&... arguments) {
  if (call) call(std::forward<Arguments>(arguments)...);
}

}  // namespace zor::channels
