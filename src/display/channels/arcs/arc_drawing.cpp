/*
 * Builds a figure from an arc's coordinates, label text and middle point, then draws, removes or
 * flashes it through the map display's drawing calls. ACTDRW reads the arc, settles its symbol and
 * makes it current, and draw_on_canvases picks the canvases and leaves the mode to draw_on_canvas.
 * The symbols must be current before that step, because the functions below it receive just the
 * figure and the mode.
 */
#include "display/channels/arcs/arc_drawing.h"

#include <span>
#include <string>
#include <vector>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/manager/feature_drawing.h"
#include "display/channels/points/line_midpoint.h"
#include "support/text.h"

namespace zor::channels {
namespace {

constexpr std::int32_t highest_symbol = 1010;
constexpr std::int32_t text_symbol_item = 5;

/// What one arc is drawn as.
struct ArcFigure {
  std::vector<double> xy;
  std::string text;
  Point middle{};
  std::size_t vertices = 0;
};

void draw_line(const ArcFigure& f) { draw_if_set(drawing_calls().line, std::span(f.xy)); }

void draw_text(const ArcFigure& f) {
  // An unlabelled arc stops here, so the middle point, which ACTDRW fills in for labelled arcs
  // alone, is not used unset.
  if (f.text.empty()) return;
  draw_if_set(drawing_calls().move, f.middle.x, f.middle.y);
  draw_if_set(drawing_calls().text, std::string_view(f.text));
}

// Short arcs get more passes, each removing the figure and drawing it again. An arc of 2 vertices
// gets 4 on the workstation device (1 + 1 + 2) and 3 elsewhere, one of 12 vertices gets 1 and 0.
void flash(const ArcFigure& f) {
  const bool workstation_device = device_model() == workstation_model;
  int n = workstation_device ? 1 : 0;
  if (f.vertices < 10) ++n;
  if (f.vertices < 3) n += 2;
  for (int k = 0; k < n; ++k) {
    taken_off([&] {
      draw_line(f);
      draw_text(f);
      if (workstation_device && n > 2) {
        draw_line(f);
        draw_line(f);
      }
    });
    draw_line(f);
    draw_text(f);
  }
}

void draw_on_canvas(const ArcFigure& f, FeatureDrawing mode) {
  const auto m = static_cast<std::int32_t>(mode);
  // The editing marks of the nodes that this system draws none of have their bracket.
  const auto editing_marks = [&] {
    if (m < 3) taken_off([] {});
  };
  // Flash falls through both this test and the next, so the figure is removed and redrawn once
  // before the extra passes.
  if (mode != FeatureDrawing::draw && mode != FeatureDrawing::draw_only) {
    taken_off([&] {
      draw_line(f);
      draw_text(f);
    });
    editing_marks();
  }
  if (mode != FeatureDrawing::remove && mode != FeatureDrawing::remove_only) {
    draw_line(f);
    draw_text(f);
    editing_marks();
  }
  if (mode == FeatureDrawing::flash) flash(f);
}

/// On the current canvas, or on every map canvas in turn while canvases are drawn together.
void draw_on_canvases(const ArcFigure& f, FeatureDrawing mode) {
  const auto& calls = drawing_calls();
  const auto item = [&](std::int32_t n) { return answer_or(calls.canvas_item, 0, n); };
  if (!calls.canvas_item || item(4) == 1 || item(3) == 0) {
    draw_on_canvas(f, mode);
    return;
  }
  // Both values are read before the loop changes the canvas state, so that they can be put back
  // after it.
  const std::int32_t drawing = item(3);
  const std::int32_t current = item(2);
  draw_if_set(calls.canvas_drawing, 0);
  for (std::int32_t k = 1; k <= item(1); ++k)
    if (answer_or(calls.make_canvas_current, false, k) && item(6) == 1) draw_on_canvas(f, mode);
  draw_if_set(calls.canvas_drawing, drawing);
  (void)answer_or(calls.make_canvas_current, false, current);
}

}  // namespace

void ACTDRW(std::int32_t channel, FeatureDrawing mode, std::int32_t number, std::int32_t symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour) {
  if (draw_flag(DrawClass::arcs) == 0 || number < 1) return;
  const ArcRead read = ACTGTR(channel, number);
  if (read.status < 0) return;
  const FeatureSymbol shown = ACTGSL(channel, number, read.symbol);
  // A computed symbol outside 0 to 1010 gives way to the arc's own: 1200 with an own symbol of 7
  // draws as 7. A positive argument overrides both, even a computed 0.
  std::int32_t chosen =
      shown.symbol >= 0 && shown.symbol <= highest_symbol ? shown.symbol : read.symbol;
  if (symbol > 0) chosen = symbol;
  if (chosen == 0) return;
  const auto& calls = drawing_calls();
  // Saved before the symbols are changed and restored after drawing; the returns above come
  // earlier, so they leave nothing to restore.
  const std::int32_t text_symbol = whole_item(calls.text_item, text_symbol_item);
  ArcFigure f;
  f.vertices = read.arc.points.size();
  f.xy.reserve(f.vertices * 2);
  for (const Point& p : read.arc.points) {
    f.xy.push_back(p.x);
    f.xy.push_back(p.y);
  }
  f.text = std::string(trim_right(shown.text));
  if (!f.text.empty()) f.middle = AMIDPT(read.arc.points).point;
  make_line_symbols_current(chosen, colour_flag, colour);
  draw_on_canvases(f, mode);
  draw_if_set(calls.text_symbol, text_symbol);
}

}  // namespace zor::channels
