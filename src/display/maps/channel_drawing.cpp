/*
 * Fills the one table that `channels::drawing_calls()` returns with adapters to the map display's
 * engines and the kernel's pen. `install_channel_drawing` sets the line, text and output entries
 * itself, then passes the same table by reference to two helpers for markers and canvases. The
 * entries hold no state of their own, so installing again just assigns the same routines.
 */
#include "display/maps/channel_drawing.h"

#include "display/channels/manager/drawing_calls.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/maps/canvases.h"
#include "display/maps/line_engine.h"
#include "display/maps/marker_edits.h"
#include "display/maps/marker_engine.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"

namespace zor::drawing::maps {

namespace {

void install_channel_markers(channels::DrawingCalls& calls) {
  calls.marker = [](double x, double y, std::int32_t character) { CMARK(x, y, character); };
  calls.marker_symbol = [](std::int32_t symbol) { CMKSYM(symbol); };
  // The cast turns the result into a plain integer, so the channels need no type of the map
  // display.
  calls.copy_marker_symbol = [](std::int32_t from, std::int32_t to) {
    return static_cast<std::int32_t>(CMKCPY(from, to));
  };
  calls.colour_marker_symbol = [](const channels::ColourWords& colour) { CMKTRU(colour); };
  // Assigned by name without an adapter, so the parameters of these three must stay convertible to
  // the entry's type.
  calls.marker_size = CMKSIZ;
  calls.marker_rotation = CMKROT;
  calls.marker_scale = CMKSCL;
  calls.marker_item = [](std::int32_t item) { return VALCMK(item); };
  calls.text_item = [](std::int32_t item) { return VALCTX(item); };
  calls.arrow = [](std::span<const double> xy, std::int32_t direction) { ADWARW(xy, direction); };
}

void install_channel_canvases(channels::DrawingCalls& calls) {
  calls.device_model = [] { return static_cast<std::int32_t>(VALOF(1)); };
  calls.canvas_item = [](std::int32_t item) { return VALCAN(item); };
  calls.canvas_drawing = [](std::int32_t on) { CANDRW(on); };
  // Any status but ok becomes false, so the channel cannot tell a number outside 1..20 from a free
  // slot; 21 and a free 7 answer alike.
  calls.make_canvas_current = [](std::int32_t n) { return CANKUR(n) == Status::ok; };
}

}  // namespace

void install_channel_drawing() {
  auto& calls = channels::drawing_calls();
  // The engine's result is dropped here, so the channel gets no answer about the line.
  calls.line = [](std::span<const double> xy) { static_cast<void>(CLINE(xy)); };
  calls.line_symbol = [](std::int32_t symbol) { CLNSYM(symbol); };
  calls.copy_line_symbol = [](std::int32_t from, std::int32_t to) { return CLNCPY(from, to); };
  calls.colour_line_symbol = [](const channels::ColourWords& colour) { CLNTRU(colour); };
  calls.text_symbol = [](std::int32_t symbol) { static_cast<void>(CTXSYM(symbol)); };
  calls.copy_text_symbol = [](std::int32_t from, std::int32_t to) { return CTXCPY(from, to); };
  calls.colour_text_symbol = [](const channels::ColourWords& colour) { CTXTRU(colour); };
  calls.move = [](double x, double y) { CMOVE(x, y); };
  calls.text = [](std::string_view text) { CTEXT(text); };
  calls.output_off = [] { REMOVE(); };
  calls.output_on = [] { APPEAR(); };
  install_channel_markers(calls);
  install_channel_canvases(calls);
}

}  // namespace zor::drawing::maps
