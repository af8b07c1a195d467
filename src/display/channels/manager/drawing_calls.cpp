/*
 * Keeps the one table of display calls and uses it to make symbols current before a feature is
 * drawn. The symbol routines and inquiries fetch the table through drawing_calls() and go through
 * draw_if_set or answer_or, so an unset call is skipped or yields a fallback. Nothing is drawn
 * here.
 */
#include "display/channels/manager/drawing_calls.h"

#include "display/channels/manager/feature_drawing.h"

namespace zor::channels {

DrawingCalls& drawing_calls() {
  // Built on the first call, so even code running during static initialisation can fill it.
  static DrawingCalls calls;
  return calls;
}

void make_line_symbols_current(std::int32_t symbol, std::int32_t colour_flag,
                               const std::array<std::int32_t, 3>& colour) {
  const auto& calls = drawing_calls();
  if (colour_flag == 1) {
    (void)answer_or(calls.copy_line_symbol, -1, symbol, colour_symbol_slot);
    // The colour call acts on the current symbol, so the scratch copy must be current first;
    // otherwise the colour would land on whichever symbol was current before.
    draw_if_set(calls.line_symbol, colour_symbol_slot);
    draw_if_set(calls.colour_line_symbol, colour);
    (void)answer_or(calls.copy_text_symbol, -1, FEATXS(), colour_text_slot);
    draw_if_set(calls.text_symbol, colour_text_slot);
    draw_if_set(calls.colour_text_symbol, colour);
  } else {
    draw_if_set(calls.line_symbol, symbol);
    draw_if_set(calls.text_symbol, FEATXS());
  }
}

void make_marker_symbols_current(std::int32_t symbol, std::int32_t colour_flag,
                                 const std::array<std::int32_t, 3>& colour,
                                 std::int32_t text_slot) {
  const auto& calls = drawing_calls();
  if (colour_flag == 1) {
    (void)answer_or(calls.copy_marker_symbol, -1, symbol, colour_symbol_slot);
    draw_if_set(calls.marker_symbol, colour_symbol_slot);
    draw_if_set(calls.colour_marker_symbol, colour);
    (void)answer_or(calls.copy_text_symbol, -1, FEATXS(), text_slot);
    draw_if_set(calls.text_symbol, text_slot);
    draw_if_set(calls.colour_text_symbol, colour);
  } else {
    draw_if_set(calls.marker_symbol, symbol);
    draw_if_set(calls.text_symbol, FEATXS());
  }
}

std::int32_t whole_item(const std::function<float(std::int32_t)>& inquiry, std::int32_t item) {
  // The cast cuts towards zero: 2.9 gives 2.
  return static_cast<std::int32_t>(answer_or(inquiry, 0.0F, item));
}

std::int32_t device_model() { return answer_or(drawing_calls().device_model, std::int32_t{0}); }

}  // namespace zor::channels
