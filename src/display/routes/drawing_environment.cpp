/*
 * Takes a snapshot of the current units and symbol settings and makes them current again from it.
 * Most values pass through the map routines, but the text colour is read from, and the text angle
 * written to, the slot of the current text symbol directly.
 */
#include "display/routes/drawing_environment.h"

#include <cstddef>

#include "display/maps/maps.h"
#include "display/maps/marker_edits.h"
#include "display/maps/symbol_table_edits.h"

namespace zor::drawing::routes {
namespace {

constexpr int units_item = 5;
constexpr int line_symbol_item = 3;
constexpr int text_angle_item = 2;
constexpr int text_symbol_item = 5;
constexpr int text_position_item = 7;
constexpr int marker_symbol_item = 6;
constexpr int marker_rotation_item = 7;

// Cuts the fraction off toward zero, so 2.9 gives 2; the value must fit in 32 bits.
[[nodiscard]] std::int32_t whole(double value) { return static_cast<std::int32_t>(value); }

/// The slot of the current text symbol, when it has one.
maps::TextSlot* current_text_slot() {
  maps::TextTable& t = maps::ctxcmn();
  // Asked first because `at` throws for a number outside the table.
  if (!maps::CTXEXI(t.current)) return nullptr;
  const auto slot = t.slot_map.at(static_cast<std::size_t>(t.current));
  return &t.slots.at(static_cast<std::size_t>(slot));
}

}  // namespace

DrawingEnvironment DrawingEnvironment::current() {
  DrawingEnvironment e;
  e.units = whole(maps::VALMAP(units_item));
  e.line_symbol = whole(maps::VALCLN(line_symbol_item));
  e.text_angle = maps::VALCTX(text_angle_item);
  e.text_symbol = whole(maps::VALCTX(text_symbol_item));
  e.text_position = whole(maps::VALCTX(text_position_item));
  e.marker_symbol = whole(maps::VALCMK(marker_symbol_item));
  e.marker_rotation = maps::VALCMK(marker_rotation_item);
  if (const maps::TextSlot* slot = current_text_slot()) e.text_colour = slot->colour;
  return e;
}

void DrawingEnvironment::restore() const {
  maps::CLNSYM(line_symbol);
  (void)maps::CTXSYM(text_symbol);
  // Must follow `CTXSYM`: the slot is looked up afresh, and before that call it could belong to
  // another text symbol.
  if (maps::TextSlot* slot = current_text_slot()) slot->angle = text_angle;
  maps::CTXPOS(text_position);
  maps::CMKSYM(marker_symbol);
  maps::CMKROT(marker_rotation);
  maps::CTXTRU(text_colour);
  (void)maps::CUNITS(units);
}

}  // namespace zor::drawing::routes
