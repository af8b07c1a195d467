/*
 * Sets the text state, and measures, records and draws strings. A setter opens an `EntryStep` with
 * its arguments, changes the kernel or text state, and raises `text_changed` where `ATEXT` has to
 * call `TXENVT` before its next layout. Size, angle and slant are held as device values only; with
 * world text the setters convert them to world values, change what was asked and convert back.
 * `TEXT` measures first, then opens its record, then draws through `ATEXT`, and that order also
 * settles which error is left behind.
 */
#include "display/text/primitives.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/unit_io.h"
#include "display/kernel/viewing.h"
#include "display/text/fonts/font_table.h"
#include "display/text/output.h"
#include "display/text/routine_numbers.h"
#include "display/text/state/text_state.h"
#include "display/text/strokes/stroke_text.h"
#include "fonts/index/code_set.h"
#include "platform/vkbase/translation.h"

namespace zor::drawing::text {
namespace {

constexpr float no_gap = -99;

/// The count of characters a primitive takes of `string`: all for -1, never past its end.
std::int32_t count_of(std::int32_t n, std::string_view string) {
  // The cap keeps the length within 32 bits. A count below -1 comes back negative, so callers have
  // to refuse or clamp it, as `TEXT` and `TXCODES` do.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(string.size(), 1U << 30U));
  return n == -1 ? length : std::min(n, length);
}

/// Stores a new geometry in device values; with world text the world values are what was asked.
void store_geometry(TextGeometry world_or_device) {
  KernelState& k = kernel();
  if (k.world_text) world_or_device = TX2GDU(TextDirection::to_device, world_or_device);
  k.text_size = {world_or_device.width, world_or_device.height};
  k.text_angle = world_or_device.angle;
  k.text_slant = world_or_device.slant;
}

/// The current geometry as the setters change it: world values with world text, else device.
TextGeometry current_geometry() {
  const KernelState& k = kernel();
  const TextGeometry device{k.text_size[0], k.text_size[1], k.text_angle, k.text_slant};
  return k.world_text ? TX2GDU(TextDirection::to_world, device) : device;
}

void set_mode(int routine, std::int32_t& field, std::int32_t value) {
  EntryStep step(routine, {}, {});
  field = value;
  kernel().text_changed = true;
}

}  // namespace

std::vector<std::int32_t> TXCODES(std::int32_t n, std::string_view string) {
  const auto count = static_cast<std::size_t>(std::max(0, count_of(n, string)));
  const std::vector<std::uint32_t> codes = fonts::codeset_encode(string.substr(0, count));
  return {codes.begin(), codes.end()};
}

TextExtent TXTENT2(std::int32_t n, std::string_view string, GapAfterLast gap) {
  if (n < 0) {
    refuse(number::extent, error::out_of_range);
    return {};
  }
  std::int32_t count = count_of(n, string);
  if (count > most_text_codes) {
    count = most_text_codes;
    refuse(number::extent, error::unusable, ErrorClass::device_choice);
  }
  const std::vector<std::int32_t> codes = TXCODES(count, string);
  const float length =
      gap == GapAfterLast::with ? LINSIZ(codes, -1).width : LINSIZ2(codes, -1).width;
  KernelState& k = kernel();
  // Both points are converted as positions, so relative vectors are off meanwhile. The far corner
  // is taken along the device axes whatever the text angle; `TXBOX` does the turning.
  const bool relative = std::exchange(k.relative, false);
  const DevicePoint from = REVTRN(k.current.x, k.current.y);
  const DevicePoint to = REVTRN(k.current.x + length, k.current.y + k.text_size[1]);
  k.relative = relative;
  return {from.x, from.y, to.x, to.y};
}

TextExtent TXTENT(std::int32_t n, std::string_view string) {
  return TXTENT2(n, string, GapAfterLast::with);
}

void TEXT(std::int32_t n, std::string_view string) {
  KernelState& k = kernel();
  if (n < -1) return refuse(number::text, 1);
  std::int32_t count = count_of(n, string);
  if (count > most_text_codes) {
    count = most_text_codes;
    refuse(number::text, error::unusable, ErrorClass::device_choice);
  }
  const std::string characters(string.substr(0, static_cast<std::size_t>(count)));
  const std::vector<std::int32_t> codes = TXCODES(count, characters);
  // An error pending before this call is put back at the end if the call itself leaves none.
  const std::int32_t held = IERRNM(1);
  // The calls made before the record is written belong to this primitive.
  const bool outermost = k.nesting == 0;
  if (outermost) k.nesting = number::text;
  const DevicePoint here = WHERE();
  MOVE(here.x, here.y);
  const TextBox box = TXBOX(count, characters);
  std::vector<std::int32_t> recorded(static_cast<std::size_t>(count));
  TXTARR(count, CPGCNVTNU(characters), recorded);
  // The step below must open at the nesting level the caller had, not at the one set for the
  // measuring calls.
  if (outermost) k.nesting = 0;
  EntryStep step(number::text, recorded, {});
  PSCAP(routine::extent, {}, box.box);
  // The box is a hint that a device may use; one that takes none leaves no error for it.
  const std::int32_t before_box = k.error_word;
  operate(op::text_box, box.box);
  k.error_word = before_box;
  ATEXT(codes);
  // Errors of the output routine are passed on as this primitive's own: error 21 of routine 561 is
  // left as 2021.
  ERRCNV(number::text_output, number::text);
  if (k.error_word == 0) k.error_word = held;
}

void MARGIN(float margin) {
  EntryStep step(number::margin, {}, {margin});
  KernelState& k = kernel();
  k.margin_point = k.current;
  text_state().line_advance = 1;
  if (!k.world_text) {
    k.margin_width = margin * k.units_factor;
    return;
  }
  const bool relative = std::exchange(k.relative, false);
  const DevicePoint origin = REVTRN(0, 0);
  // The distance between the images of the device origin and of a unit step along the text is the
  // world length of one device unit in that direction. If it is 0.02, a margin of 3 becomes 150
  // device units. The direction matters because the axes may be scaled differently.
  const DevicePoint along = REVTRN(std::cos(k.text_angle), std::sin(k.text_angle));
  k.relative = relative;
  k.margin_width = margin / std::hypot(along.x - origin.x, along.y - origin.y);
}

void TXANGL(float angle) {
  EntryStep step(number::angle, {}, {angle});
  KernelState& k = kernel();
  // The conversion works on the geometry as a whole, so with world text the device size and slant
  // are derived again together with the new angle.
  TextGeometry g = current_geometry();
  g.angle = angle * k.angle_unit;
  store_geometry(g);
  k.text_changed = true;
}

void TXSLNT(float slant) {
  EntryStep step(number::slant, {}, {slant});
  KernelState& k = kernel();
  const float radians = slant * k.angle_unit;
  if (radians == k.text_slant) return;
  // The negated comparison refuses a NaN too. `ATEXT` uses the tangent of the slant, which grows
  // without bound as the cosine nears 0.
  if (!(std::fabs(std::cos(radians)) >= text_tolerance)) {
    return refuse(number::slant, error::out_of_range);
  }
  TextGeometry g = current_geometry();
  g.slant = radians;
  store_geometry(g);
  k.text_changed = true;
}

void TXSIZE(std::int32_t n, float width, float height) {
  EntryStep step(number::size, {n}, {width, height});
  if (n < 0) return refuse(number::size, error::out_of_range);
  KernelState& k = kernel();
  TextState& t = text_state();
  // All zeros ask for the first hardware size, which also keeps the explicit branch from seeing
  // two zero sides.
  if (n == 0 && width == 0 && height == 0) n = 1;
  const auto& cell = k.character_cell;
  const std::array<float, 2> before = k.text_size;
  if (n > 0) {
    // Sizes within the device's table use its factor, larger ones use `n` itself: with a cell of 8
    // by 12 and two table entries, n = 3 gives 24 by 36.
    const float factor = n <= t.hardware_size_count
                             ? t.hardware_sizes[static_cast<std::size_t>(n - 1)]
                             : static_cast<float>(n);
    k.text_size = {cell[0] * factor, cell[1] * factor};
  } else {
    // World text keeps the caller's units here, since `store_geometry` converts them later.
    if (!k.world_text) {
      width *= k.units_factor;
      height *= k.units_factor;
    }
    // For a cell of 8 by 12, height 24 with width 0 gives width 16.
    if (width == 0) {
      width = cell[0] * height / cell[1];
    } else if (height == 0) {
      height = cell[1] * width / cell[0];
    }
    if (k.world_text) {
      TextGeometry g = current_geometry();
      g.width = width;
      g.height = height;
      store_geometry(g);
    } else {
      k.text_size = {width, height};
    }
  }
  if (n != t.hardware_size || k.text_size != before) k.text_changed = true;
  t.hardware_size = n;
}

void TXGAP(float x, float y) {
  EntryStep step(number::gap, {}, {x, y});
  KernelState& k = kernel();
  const auto& cell = k.character_cell;
  // Gaps are held as the extra part beyond the character size: a factor of 1.25 is stored as 0.25,
  // and `draw` then advances by the width plus a quarter of it. The device's own gap is brought to
  // the same form by dividing by the cell side.
  k.gaps[0] = x > no_gap ? x - 1 : cell[2] / cell[0];
  k.gaps[1] = y > no_gap ? y - 1 : cell[3] / cell[1];
  k.text_changed = true;
}

void TXFONT(std::int32_t font) {
  EntryStep step(number::font, {font}, {});
  std::int32_t usable = font;
  FNTGET(usable, FontReport::on);
  KernelState& k = kernel();
  k.text_font = usable;
  k.text_changed = true;
}

void TXTCLR(const ColorRecord& colour) {
  KernelState& k = kernel();
  // Tested before the step is opened, so a hidden or repeated colour enters no step at all.
  if (k.hidden || colour == k.text_colour) return;
  EntryStep step(number::colour, colour, {});
  k.text_colour = colour;
  k.text_changed = true;
}

void TXTDIR(std::int32_t direction) {
  EntryStep step(number::direction, {direction}, {});
  KernelState& k = kernel();
  k.text_direction = direction;
  k.text_changed = true;
}

void TXTMSK(std::int32_t mode, float width, const ColorRecord& colour) {
  KernelState& k = kernel();
  TextState& t = text_state();
  if (mode == t.mask_mode && width == t.mask_width && colour == k.text_mask) return;
  EntryStep step(number::mask, {mode, colour[0], colour[1], colour[2]}, {width});
  t.mask_mode = mode;
  t.mask_width = width;
  k.text_mask = colour;
}

void TXCONS() { set_mode(122, kernel().text_spacing, 1); }
void TXPROP() { set_mode(123, kernel().text_spacing, 2); }
void TXKRN1() { set_mode(910, kernel().text_spacing, 3); }
void TXKRN2() { set_mode(911, kernel().text_spacing, 4); }
void TXLEFT() { set_mode(125, kernel().text_alignment, 1); }
void TXRITE() { set_mode(126, kernel().text_alignment, 2); }
void TXCENT() { set_mode(127, kernel().text_alignment, 3); }
void TXBOTH() { set_mode(128, kernel().text_alignment, 4); }

void TILPAN(std::int32_t panel, std::int32_t on) {
  EntryStep step(number::tile, {panel}, {on != 0 ? 1.0F : 0.0F});
  KernelState& k = kernel();
  k.tile_number = panel;
  k.tile_flag = on != 0 ? 1 : 0;
}

void SVETRN(std::span<float> buffer) {
  EntryStep step(number::save_transformation, {}, {});
  const KernelState& k = kernel();
  const Affine& m = k.modelling;
  const std::array<float, 8> items{k.pivot.x, k.pivot.y, m[0], m[2], m[4], m[1], m[3], m[5]};
  if (buffer.empty()) return refuse(number::save_transformation, error::out_of_range);
  buffer[0] = 3;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t word = i + 3;
    // Asks for one word more than this write needs, so that the last pass, with `word` 10, also
    // proves room for `buffer[10]`. A buffer of 5 gets `buffer[0]`, `buffer[2]` and `buffer[3]`
    // before it is refused; `buffer[1]` is filled only in a complete record.
    if (buffer.size() <= word) return refuse(number::save_transformation, error::out_of_range);
    buffer[word - 1] = items[i];
  }
  buffer[10] = -9999;
  buffer[1] = 11;
}

}  // namespace zor::drawing::text
