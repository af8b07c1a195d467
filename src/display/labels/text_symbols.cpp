/*
 * Changes settings of the current text symbol and plots strings of character codes along a slanted
 * line. The setters write to the slot of the current symbol and then announce the change, or do
 * nothing when no valid symbol is current. CTXPLTV decodes, measures, places and draws one
 * character at a time, moving the caller's point along as it goes.
 */
#include "display/labels/text_symbols.h"

#include <cmath>
#include <vector>

#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/labels/text_boxes.h"
#include "display/maps/line_engine.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"
#include "display/maps/text_engine.h"
#include "display/text/fonts/outline_bridge.h"
#include "display/text/primitives.h"
#include "fonts/index/code_set.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::labels {
namespace {

constexpr double degrees_per_radian = 57.29578;

/// The slot of the current symbol; nothing for a number outside 1..1060.
[[nodiscard]] maps::TextSlot* current_slot() {
  maps::TextTable& t = maps::ctxcmn();
  if (t.current < 1 || t.current > maps::symbol_count) return nullptr;
  return &t.slots[static_cast<std::size_t>(t.slot_map[static_cast<std::size_t>(t.current)])];
}

// Called after the slot has been written, so that whatever reacts to SYMUPD finds the new value.
void announce_change() {
  maps::TextTable& t = maps::ctxcmn();
  maps::SYMUPD(static_cast<int>(maps::SymbolKind::text), t.current);
  t.changed = true;
}

/// Where an upright character starts beside the direction line, by the quarter of the angle.
/// Outline characters have their origin at the base, stroke characters at the top of the line.
[[nodiscard]] Point upright_origin(Point at, double a, double w, double h, bool outline) {
  if (outline) {
    if (a < 90) return {at.x - w * a / 90, at.y + h};
    if (a < 181) return {at.x - w, at.y + h * (181 - a) / 90};
    if (a <= 270) return {at.x - w * (270 - a) / 90, at.y};
    return {at.x, at.y + h * (a - 270) / 90};
  }
  if (a <= 90) return {at.x - w * a / 90, at.y};
  if (a <= 180) return {at.x - w, at.y - h * (a - 90) / 90};
  if (a <= 270) return {at.x - w * (270 - a) / 90, at.y - h};
  return {at.x, at.y - h * (360 - a) / 90};
}

void draw_character(const std::string& character) {
  if (maps::ctxcmn().plot_by_symbol) {
    maps::CTEXT(character);
  } else {
    text::TEXT(static_cast<std::int32_t>(character.size()), character);
  }
}

}  // namespace

void CTXANG(float angle) {
  maps::TextSlot* slot = current_slot();
  if (slot == nullptr) return;
  slot->angle = angle;
  announce_change();
}

void CTXGAP(float x, float y) {
  maps::TextSlot* slot = current_slot();
  if (slot == nullptr) return;
  slot->gaps = {x, y};
  announce_change();
}

void CTXSPA(std::int32_t mode) {
  maps::TextSlot* slot = current_slot();
  if (slot == nullptr) return;
  // A mode outside 0 to 3 leaves the spacing alone, yet the change is still announced.
  if (mode >= 0 && mode <= 3) slot->spacing = mode;
  announce_change();
}

void CTXALN(std::int32_t option) {
  if (option < 0 || option > 4) {
    MESRTN("CTXALN");
    FATAL("Bad alignment option.");
  }
  // Kept in the table itself and not in a slot, so it is not tied to the current symbol; option 0
  // is stored as 1.
  maps::ctxcmn().alignment = option == 0 ? 1 : option;
}

std::optional<std::int32_t> CTXSCR() {
  const maps::TextTable& t = maps::ctxcmn();
  for (std::int32_t n = first_scratch_symbol; n <= last_scratch_symbol; ++n)
    if (t.slot_map[static_cast<std::size_t>(n)] == 0) return n;
  return std::nullopt;
}

void CTXPLTV(std::span<const std::int32_t> codes, double angle, Point& at, Upright upright) {
  // Brings angles less than a turn away into the range above 0 up to 360 that upright_origin
  // divides into quarters: -90 becomes 270, 450 becomes 90, and 0 becomes 360.
  if (angle <= 0) {
    angle += 360;
  } else if (angle > 360) {
    angle -= 360;
  }
  const double direction = angle / degrees_per_radian;
  const bool outline =
      upright == Upright::yes && text::outline_font(static_cast<std::int32_t>(maps::VALCTX(8)));
  for (const std::int32_t code : codes) {
    const std::string character = TXCHARS(std::span(&code, 1));
    // Includes the gap after the character, so an upright advance by the width already leaves room
    // before the next one.
    const std::array<double, 4> box = CTXENT(character);
    const double w = box[2] - box[0];
    double advance = w;
    if (upright == Upright::yes) {
      const Point origin = upright_origin(at, angle, w, box[3] - box[1], outline);
      text::TXANGL(0);
      maps::CMOVE(origin.x, origin.y);
    } else {
      const double spacing = VALOF(47);
      // A character that is not upright stands a quarter turn from the direction, so its height,
      // scaled by the spacing value, is what it takes up along the line.
      advance = box[3] * spacing - box[1] * spacing;
      maps::CMOVE(at.x, at.y);
      text::TXANGL(static_cast<float>(angle + 90));
    }
    draw_character(character);
    // Written through the reference, so the caller is left with the point just after the last
    // character; with no codes it stays put.
    at.x += std::cos(direction) * advance;
    at.y += std::sin(direction) * advance;
  }
}

std::string TXCHARS(std::span<const std::int32_t> codes) {
  // The range constructor converts each signed code to unsigned, so a negative code becomes a
  // large value.
  const std::vector<std::uint32_t> words(codes.begin(), codes.end());
  return fonts::codeset_decode(words);
}

}  // namespace zor::drawing::labels
