/*
 * Checks and stores the modes that later text and vector calls read from the kernel state. Each
 * setter opens its `EntryStep` before testing its argument, and a refused value leaves the earlier
 * setting in force.
 */
#include "display/text/settings.h"

#include <numbers>

#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/text/routine_numbers.h"

namespace zor::drawing::text {
namespace {

// `factor` is the number of radians in one unit; `TXANGL` and `TXSLNT` multiply by it, so 90
// degrees and 100 grads both become pi/2.
void angle_unit(int routine, float factor) {
  EntryStep step(routine, {}, {});
  kernel().angle_unit = factor;
}

void text_mode(int routine, bool world) {
  EntryStep step(routine, {}, {});
  KernelState& k = kernel();
  if (k.stale) NEWTRN();
  k.world_text = world;
}

}  // namespace

void TXQUAL(std::int32_t quality) {
  EntryStep step(number::quality, {quality}, {});
  if (quality < 1 || quality > 4) return refuse(number::quality, error::out_of_range);
  KernelState& k = kernel();
  // The table's entry is stored, not the number asked for, so the test for quality 1 in `ATEXT`
  // looks at the device's value.
  k.text_quality = k.quality_table[static_cast<std::size_t>(quality - 1)];
  k.text_changed = true;
}

void TXFCUR(std::int32_t mode) {
  EntryStep step(number::cursor, {mode}, {});
  if (mode < 1 || mode > 3) return refuse(number::cursor, error::out_of_range);
  kernel().text_cursor = mode;
}

void ATXESC(std::int32_t code) {
  EntryStep step(number::escape, {code}, {});
  if (code < 0 || code > 127) return refuse(number::escape, error::out_of_range);
  kernel().typesetting = code;
}

void TXESC(std::string_view character) {
  // The unsigned cast keeps bytes above 127 from turning negative, so the range test below refuses
  // them; an empty text means a blank.
  const std::int32_t code = character.empty() ? ' ' : static_cast<unsigned char>(character[0]);
  EntryStep step(number::escape_character, {code}, {});
  if (code > 127) return refuse(number::escape_character, error::out_of_range);
  ATXESC(code);
}

void TXWORL() { text_mode(number::world, true); }
void TXSCRN() { text_mode(number::screen, false); }

void PENTYP(std::int32_t kind, float value) {
  EntryStep step(number::pen, {kind}, {value});
  // The negated range also refuses a NaN. The width is tested before the kind, so error 2 wins
  // when both are wrong.
  if (!(value >= 1.0F && value <= 100.0F)) return refuse(number::pen, 2);
  if (kind != 1 && kind != 2) return refuse(number::pen, error::out_of_range);
  KernelState& k = kernel();
  k.pen_type = kind;
  k.pen_type_value = value;
}

void VECREL() {
  EntryStep step(number::relative, {}, {});
  kernel().relative = true;
}

void VECABS() {
  EntryStep step(number::absolute, {}, {});
  kernel().relative = false;
}

void DEGREE() { angle_unit(routine::degree, std::numbers::pi_v<float> / 180); }
void RADIAN() { angle_unit(number::radian, 1.0F); }
void GRADS() { angle_unit(number::grads, std::numbers::pi_v<float> * 2 / 400); }
void PIRAD() { angle_unit(number::pirad, std::numbers::pi_v<float>); }

}  // namespace zor::drawing::text
