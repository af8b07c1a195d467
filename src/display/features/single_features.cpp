/*
 * Draws a single polygon or arc in its own symbol, visibly, off the display, or both. PFTDR5
 * settles the symbol and then either shades, with an outline after it, or only outlines; ACTDR5
 * does the same job for an arc with a line symbol. Both leave without drawing when their class is
 * switched off or the number is below 1. Removal is ordinary drawing between REMOVE and APPEAR,
 * and the current line or shade symbol is left changed afterwards.
 */
#include "display/features/single_features.h"

#include <cstdlib>
#include <vector>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/features/shading/polygon_shading.h"
#include "display/kernel/pen.h"
#include "display/maps/line_engine.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "platform/vkbase/bit_fields.h"

namespace zor::drawing::features {
namespace {

constexpr std::int32_t polygon_class_code = 9;
constexpr std::int32_t shading_bit = 13;
/// Modes above it draw outlines only.
constexpr std::int32_t last_shading_mode = 10;
constexpr std::int32_t drawing_slot = 1001;
constexpr std::int32_t outline_after_shading = 1;
constexpr std::int32_t highest_item_symbol = 1010;
constexpr std::int32_t arc_channel_item = 26;
constexpr std::int32_t universe_item = 61;

/// The item's symbol where it is in range, else the one held with the feature.
[[nodiscard]] std::int32_t chosen_symbol(std::int32_t item, std::int32_t held) {
  // Zero counts as in range, so an item of 0 gives symbol 0 and not the held one; 1010 is taken,
  // while 1011 falls back to the held symbol.
  return item < 0 || item > highest_item_symbol ? held : item;
}

// Also true for a mode without a name: shade with mode 5 takes the polygon off and then draws it.
[[nodiscard]] bool takes_off(SingleDrawing mode) { return mode != SingleDrawing::draw; }

void draw_points(const std::vector<Point>& points) {
  std::vector<double> xy;
  xy.reserve(points.size() * 2);
  for (const Point& p : points) {
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  static_cast<void>(maps::CLINE(xy));
}

/// Shades and outlines once; the outline only follows a shading that succeeded.
void shade_once(std::int32_t channel, std::int32_t polygon, std::int32_t symbol) {
  if (shading::PFTSHD(channel, polygon, symbol) == 0)
    PFTOUT(channel, polygon, outline_after_shading);
}

void shade(std::int32_t channel, SingleDrawing mode, std::int32_t polygon, std::int32_t symbol) {
  maps::CSHSYM(symbol);
  if (takes_off(mode)) {
    // Removal comes first, since afterwards it would take off the fresh drawing. Nothing may
    // return between REMOVE and APPEAR, or later drawing would still be removal.
    REMOVE();
    shade_once(channel, polygon, symbol);
    APPEAR();
  }
  if (mode != SingleDrawing::remove) shade_once(channel, polygon, symbol);
}

void outline(std::int32_t channel, SingleDrawing mode, std::int32_t polygon, std::int32_t symbol) {
  // The symbol is copied to the drawing slot, and PFTOUT is given the slot because it makes
  // whatever number it receives the current line symbol.
  static_cast<void>(maps::CLNCPY(symbol, drawing_slot));
  maps::CLNSYM(drawing_slot);
  if (mode == SingleDrawing::remove || mode == SingleDrawing::remove_outline) {
    REMOVE();
    PFTOUT(channel, polygon, drawing_slot);
    APPEAR();
  } else if (mode == SingleDrawing::draw || mode == SingleDrawing::outline) {
    PFTOUT(channel, polygon, drawing_slot);
  }
}

}  // namespace

void PFTDR5(std::int32_t polygon_channel, SingleDrawing mode, std::int32_t polygon) {
  const auto options = channels::display_option_word(polygon_class_code, " ");
  if (channels::draw_flag(channels::DrawClass::polygons) == 0 || options == 0 || polygon < 1 ||
      polygon == channels::VALPFT(polygon_channel, universe_item)) {
    return;
  }
  const auto history = channels::PFTHIS(polygon_channel, polygon);
  const auto symbol =
      chosen_symbol(channels::PFTGSL(polygon_channel, polygon).symbol, history.symbol);
  // Symbol 0 never shades. With item 0 and held symbol 7, symbol is 0, so the outline below falls
  // back to 7.
  if (symbol != 0 && GETMAP(shading_bit, options, 1) != 0 &&
      static_cast<std::int32_t>(mode) <= last_shading_mode) {
    shade(polygon_channel, mode, polygon, symbol);
    return;
  }
  outline(polygon_channel, mode, polygon, symbol > 0 ? symbol : history.symbol);
}

void PFTOUT(std::int32_t polygon_channel, std::int32_t polygon, std::int32_t line_symbol) {
  const auto read = channels::PFTGTR(polygon_channel, polygon);
  if (read.status < 0) return;
  const auto arcs = channels::VALPFT(polygon_channel, arc_channel_item);
  maps::CLNSYM(line_symbol);
  for (const PolygonArc& entry : read.polygon.arcs) {
    // A zero entry ends a ring and has no arc. The sign of the others only gives the ring's
    // direction, which an outline does not need, hence the absolute value below.
    if (entry.arc == 0) continue;
    const auto arc = channels::ACTGAL(arcs, std::abs(entry.arc));
    const auto got = channels::ACTGTR(arcs, arc);
    // An arc that cannot be read is left out and the others are still drawn.
    if (got.status == 0) draw_points(got.arc.points);
  }
}

void ACTDR5(std::int32_t arc_channel, SingleDrawing mode, std::int32_t arc) {
  if (channels::draw_flag(channels::DrawClass::arcs) == 0 || arc < 1) return;
  const auto got = channels::ACTGTR(arc_channel, arc);
  if (got.status < 0) return;
  const auto symbol =
      chosen_symbol(channels::ACTGSL(arc_channel, arc, channels::no_symbol).symbol, got.symbol);
  // Unlike a polygon, an arc whose chosen symbol is 0 is not drawn at all; the current line symbol
  // is then left alone.
  if (symbol == 0) return;
  maps::CLNSYM(symbol);
  if (takes_off(mode)) {
    REMOVE();
    draw_points(got.arc.points);
    APPEAR();
  }
  if (mode != SingleDrawing::remove) draw_points(got.arc.points);
}

void install_feature_drawing() {
  // Arcs drawn through this hook are only ever drawn visibly, never taken off.
  channels::drawing_calls().own_symbol_arc = [](std::int32_t arc_channel, std::int32_t arc) {
    ACTDR5(arc_channel, SingleDrawing::draw, arc);
  };
}

}  // namespace zor::drawing::features
