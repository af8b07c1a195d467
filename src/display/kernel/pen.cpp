/*
 * Keeps the pen, group and text settings in the kernel state and sends the device operations that
 * go with them. LINCLR, the cap and join setters and DASHPT leave early when nothing would change,
 * before an EntryStep is opened. A dash pattern takes two paths: the device gets its number or 0,
 * while store_digits splits it into the elements that dash_element and restart_dashes read.
 */
#include "display/kernel/pen.h"

#include <array>
#include <cmath>

#include "display/kernel/colours.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/page_work.h"

namespace zor::drawing {
namespace {

constexpr std::int64_t most_dash_digits = 9;

bool in_pen_range(std::int32_t value) { return value >= 0 && value <= 2; }

/// Whether a picture name is set, when every pen setting is passed on.
bool picture_named() { return PIESTA().recording; }

/// The length of dash digit `position` in device units; one digit is one millimetre.
float element_length(std::int32_t digit) { return 10 / kernel().device_unit_size * digit; }

// Stores the digits with the least significant first, so the pattern is run from the highest index
// down. Numbers 1 to 9 are first replaced by their predefined pattern.
void store_digits(std::int32_t pattern) {
  KernelState& k = kernel();
  k.dash_index = 0;
  k.dash_work = 0;
  k.dash_digits.fill(0);
  std::int64_t d = pattern;
  if (pattern >= 1 && pattern <= 9)
    d = k.predefined_patterns[static_cast<std::size_t>(pattern - 1)];
  // Tested after the table lookup, so a predefined pattern may be negative too. For -321 the
  // digits become 1, 2, 3, 0: the run starts with a dash of length 0, which makes the 3 a gap.
  const bool reversed = d < 0;
  d = reversed ? -d : d;
  std::size_t count = 0;
  for (; d > 0 && count < most_dash_digits; d /= 10) {
    k.dash_digits[count++] = static_cast<std::int32_t>(d % 10);
  }
  if (reversed) k.dash_digits[count++] = 0;
  // Must be set before restart_dashes, which starts from it.
  k.dash_position = static_cast<std::int32_t>(count);
  restart_dashes();
}

}  // namespace

void REMOVE() {
  EntryStep step(routine::remove, {}, {});
  kernel().hidden = true;
  DDGRPH(op::show, std::array<std::int32_t, 1>{0}, {});
}

void APPEAR() {
  EntryStep step(routine::appear, {}, {});
  kernel().hidden = false;
  DDGRPH(op::show, std::array<std::int32_t, 1>{0}, {});
}

void LINCLR(const ColorRecord& colour) {
  KernelState& k = kernel();
  // While hidden the new colour is not stored either, so the earlier one still holds after APPEAR.
  if (k.hidden || colour == k.line_colour) return;
  EntryStep step(routine::line_colour, colour, {});
  k.line_colour = colour;
  const auto reals = colour_reals(colour);
  DDGRPH(op::line_colour, std::array<std::int32_t, 1>{3}, reals);
}

void PENSIZ(float first, float second) {
  EntryStep step(routine::pen_size, {}, {first, second});
  KernelState& k = kernel();
  k.pen_widths = {first, second};
  // The widths are stored unscaled and sent scaled. With forward values 3 and 4 the scale is 5,
  // and a width of 0.2 goes out as 1.
  const float scale = std::hypot(k.forward[0], k.forward[1]);
  operate(op::line_width, {first * scale, second * scale});
}

namespace {

/// PENCAP and PENLJN: the same steps on their own setting.
void set_pen_shape(int routine, int operation, std::int32_t value, float& stored) {
  if (!in_pen_range(value)) return refuse(routine, error::out_of_range);
  // While a picture is named, even an unchanged value is sent again.
  if (!picture_named() && value == static_cast<std::int32_t>(stored)) return;
  EntryStep step(routine, {value}, {});
  stored = static_cast<float>(value);
  operate(operation, {stored});
}

}  // namespace

void PENCAP(std::int32_t cap) {
  set_pen_shape(routine::pen_cap, op::line_cap, cap, kernel().line_cap);
}

void PENLJN(std::int32_t join) {
  set_pen_shape(routine::pen_join, op::line_join, join, kernel().line_join);
}

void DASHPT(std::int32_t pattern) {
  // The magnitude of the most negative pattern does not fit 32 bits; take it in 64.
  const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(pattern));
  if (magnitude >= 1'000'000'000) return refuse(routine::dash, error::out_of_range);
  KernelState& k = kernel();
  // Setting the same pattern again does not restart the dashes.
  if (pattern == k.dash_pattern) return;
  EntryStep step(routine::dash, {pattern}, {});
  k.dash_pattern = pattern;
  if (pattern != 0) store_digits(pattern);
  // With a limit of 0, pattern 55 reaches the device as 0, solid, and its digits stay in the
  // kernel state. A limit of -1 means that the device is sent no dash operation at all.
  if (pattern >= 0 && pattern <= k.device_patterns) {
    DDGRPH(op::dash, std::array<std::int32_t, 1>{pattern}, {});
  } else if (k.device_patterns != -1) {
    DDGRPH(op::dash, std::array<std::int32_t, 1>{0}, {});
  }
}

void GRPBEG() {
  EntryStep step(routine::group_begin, {}, {});
  if (kernel().groups) DDGRPH(op::group_begin, std::array<std::int32_t, 1>{0}, {});
}

void GRPEND() {
  EntryStep step(routine::group_end, {}, {});
  if (kernel().groups) DDGRPH(op::group_end, std::array<std::int32_t, 1>{0}, {});
}

void CLRNUL() {
  KernelState& k = kernel();
  if (k.hidden) {
    EntryStep exit_only(routine::null_colour);
    return;
  }
  EntryStep step(routine::null_colour, {}, {});
  const ColorRecord null = HDWCLR(0);
  const auto reals = colour_reals(null);
  DDGRPH(op::line_colour, std::array<std::int32_t, 1>{3}, reals);
  for (ColorRecord* colour : {&k.line_colour, &k.text_colour, &k.shade_colour, &k.tile_background,
                              &k.marker_colour, &k.reset_colour, &k.marker_mask, &k.text_mask}) {
    *colour = null;
  }
  k.text_changed = true;
}

void TXICUR(std::int32_t position) {
  EntryStep step(routine::text_cursor, {position}, {});
  if (position < 1 || position > 9) return refuse(routine::text_cursor, error::out_of_range);
  KernelState& k = kernel();
  k.text_position = position;
  // Position 6 gives column 2 and row 1, hence the fractions 1 and 0.5.
  const int column = (position - 1) % 3;
  const int row = (position - 1) / 3;
  k.justification = {0.5F * static_cast<float>(column), 0.5F * static_cast<float>(row)};
}

void MOVE(float x, float y) {
  SKIP();
  DRAW(x, y);
}

float dash_element(std::int32_t index) {
  const KernelState& k = kernel();
  const std::int32_t digit = index >= 1 && index <= k.dash_position
                                 ? k.dash_digits[static_cast<std::size_t>(index - 1)]
                                 : k.dash_pattern;
  return element_length(digit);
}

PenBlock& pencmn() {
  static PenBlock block;
  return block;
}

float PENGET() { return pencmn().default_width; }

void restart_dashes() {
  KernelState& k = kernel();
  k.dash_index = k.dash_position;
  k.dash_gap = false;
  k.dash_remainder = dash_element(k.dash_index);
}

}  // namespace zor::drawing
