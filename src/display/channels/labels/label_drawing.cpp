/*
 * Draws one label as a marker plus text: it reads the label through its channel, settles which
 * symbol applies and sends the result to the display's drawing calls. LCTDRW notes the current
 * text and marker symbols, draw_label sets up the marker, and draw_modes decides how often the
 * figure is taken off and drawn. Symbols, marker size and rotation are settings of the display
 * itself, so LCTDRW sets them again afterwards.
 */
#include "display/channels/labels/label_drawing.h"

#include <optional>
#include <string>

#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "support/text.h"

namespace zor::channels {
namespace {

constexpr std::int32_t highest_symbol = 1010;
constexpr std::int32_t text_symbol_item = 5;
constexpr std::int32_t marker_size_item = 4;
constexpr std::int32_t marker_symbol_item = 6;
constexpr std::int32_t marker_scale_item = 8;

struct LabelFigure {
  std::int32_t number = 0;
  Point point{};
  std::string text;
};

void draw_text(const LabelFigure& f) {
  if (f.text.empty()) return;
  const auto& calls = drawing_calls();
  draw_if_set(calls.move, f.point.x, f.point.y);
  draw_if_set(calls.text, std::string_view(" "));
  draw_if_set(calls.text, std::string_view(f.text));
}

void draw_marker(const LabelFigure& f) {
  draw_if_set(drawing_calls().marker, f.point.x, f.point.y, 0);
}

/// The marker, captured as one feature while the display lists capture.
void draw_captured_marker(const LabelFigure& f) {
  const auto& calls = drawing_calls();
  if (!answer_or(calls.capture_on, false)) {
    draw_marker(f);
    return;
  }
  const float size = answer_or(calls.marker_item, 0.0F, marker_size_item);
  draw_if_set(calls.capture_start, f.number, size > 0 ? 0 : 2);
  const float scale = answer_or(calls.marker_item, 1.0F, marker_scale_item);
  // The capture factor counts only for the captured marker: a scale of 2 with a factor of 1.5 is
  // drawn at 3, and the plain 2 is set again once the capture is drawn.
  draw_if_set(calls.marker_scale, scale * answer_or(calls.capture_factor, 1.0F));
  draw_marker(f);
  const std::int32_t captured = answer_or(calls.capture_end, std::int32_t{0});
  draw_if_set(calls.capture_draw, captured);
  draw_if_set(calls.marker_scale, scale);
}

// Modes other than draw first take the figure off, and modes other than remove then draw it, so
// flash has done both once before its loop. On the workstation model the loop runs twice with
// three markers per removal, elsewhere once with one.
void draw_modes(const LabelFigure& f, FeatureDrawing mode) {
  if (mode != FeatureDrawing::draw) {
    taken_off([&] {
      draw_marker(f);
      draw_text(f);
    });
  }
  if (mode != FeatureDrawing::remove) {
    draw_captured_marker(f);
    draw_text(f);
  }
  if (mode != FeatureDrawing::flash) return;
  const bool workstation_device = device_model() == workstation_model;
  for (int k = 0; k < (workstation_device ? 2 : 1); ++k) {
    taken_off([&] {
      draw_marker(f);
      draw_text(f);
      if (workstation_device) {
        draw_marker(f);
        draw_marker(f);
      }
    });
    draw_marker(f);
    draw_text(f);
  }
}

/// Draws the label; the marker size it set, to be put back.
[[nodiscard]] std::optional<float> draw_label(std::int32_t channel, FeatureDrawing mode,
                                              std::int32_t number, std::int32_t symbol,
                                              std::int32_t colour_flag,
                                              const std::array<std::int32_t, 3>& colour) {
  const LabelRead read = LCTGTR(channel, number);
  // Only a negative status stops here; a replaced label, status 1, is still drawn.
  if (read.status < 0) return std::nullopt;
  const FeatureSymbol shown = LCTGSL(channel, number, read.symbol);
  // The symbol from LCTGSL counts only within 0 to 1010: with 1200 there and 3 from LCTGTR, 3 is
  // used. A 0 is in range and stays 0, so nothing is drawn unless the caller passes a positive
  // symbol.
  std::int32_t chosen =
      shown.symbol >= 0 && shown.symbol <= highest_symbol ? shown.symbol : read.symbol;
  if (symbol > 0) chosen = symbol;
  if (chosen == 0) return std::nullopt;
  make_marker_symbols_current(chosen, colour_flag, colour);
  const Label& label = read.label;
  const auto marker = LCTCAS(label);
  const auto scale = static_cast<float>(marker.scale);
  const auto rotation = static_cast<float>(marker.rotation);
  const auto& calls = drawing_calls();
  const float size = answer_or(calls.marker_item, 0.0F, marker_size_item);
  draw_if_set(calls.marker_size, size * scale);
  draw_if_set(calls.marker_rotation, rotation);
  draw_modes({number, label.point, std::string(trim_right(shown.text))}, mode);
  // The unscaled size goes back: with size 2 and scale 1.5 the display was given 3, and the caller
  // needs the 2.
  return size;
}

}  // namespace

void LCTDRW(std::int32_t channel, FeatureDrawing mode, std::int32_t number, std::int32_t symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour) {
  if (draw_flag(DrawClass::labels) == 0) return;
  static_cast<void>(LCTBND(channel));  // a channel not in use is FATAL here too
  const auto& calls = drawing_calls();
  const std::int32_t text_symbol = whole_item(calls.text_item, text_symbol_item);
  const std::int32_t marker_symbol = whole_item(calls.marker_item, marker_symbol_item);
  if (number >= 1) {
    const auto size = draw_label(channel, mode, number, symbol, colour_flag, colour);
    // No size means draw_label returned before it changed a display setting, so there is nothing
    // to put back.
    if (!size) return;
    draw_if_set(calls.marker_size, *size);
  }
  draw_if_set(calls.marker_rotation, 0.0F);
  draw_if_set(calls.marker_symbol, marker_symbol);
  draw_if_set(calls.text_symbol, text_symbol);
}

}  // namespace zor::channels
