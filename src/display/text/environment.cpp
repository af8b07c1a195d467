/*
 * Compares the text state with what the device was last given, sends the differences and settles
 * who draws the text. TXENVT starts from string precision, and the steps for size, angle and
 * slant, font, and spacing may each lower it to character or stroke in the shared TextState. Once
 * it is stroke, the remaining steps up to the font are skipped, since the device will draw no
 * characters. Colour and outline mode are sent at every quality.
 */
#include "display/text/environment.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/text/fonts/outline_bridge.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/state/text_state.h"

namespace zor::drawing::text {
namespace {

constexpr int environment_routine = 308;
constexpr int no_device_font = 22;
constexpr float angle_step = 0.0349065F;  // 2 degrees

/// The device capabilities in the kernel block.
enum Capability : std::size_t { rotates = 0, scales = 1, slants = 2, spaces = 3 };

void send(int operation, int count, std::span<const float> values) {
  std::vector<DeviceReal> reals;
  for (const float v : values)
    reals.push_back(DeviceReal::of(v));
  DDOUT(operation, count, {}, reals);
}

bool in_store_slots(std::int32_t font) { return font >= 0 && font <= highest_slot; }

/// The caller's quality, 2 or 3, decides what a device that cannot follow the state falls back to.
TextPrecision fallback(std::int32_t quality) {
  return quality == 2 ? TextPrecision::character : TextPrecision::stroke;
}

void choose_size(std::int32_t quality) {
  KernelState& k = kernel();
  TextState& t = text_state();
  const float w = k.text_size[0];
  const float h = k.text_size[1];
  // device_cell is the cell the device last took, so an unchanged size sends nothing and leaves
  // the precision alone.
  if (std::fabs(w - t.device_cell[0]) <= text_tolerance &&
      std::fabs(h - t.device_cell[1]) <= text_tolerance) {
    return;
  }
  // Empties the error word, so that the test after the send sees only an error of that send.
  static_cast<void>(IERRNM(1));
  if (k.text_capabilities[scales]) {
    const std::array<float, 2> size{w, h};
    send(text_op::size, 2, size);
    if (IERRNM(1) != 0) {
      // device_cell keeps its old value, so the refused size is tried again at a later call.
      t.precision = TextPrecision::stroke;
    } else {
      t.device_cell = size;
    }
    return;
  }
  if (t.hardware_size_count < 1) {
    t.precision = fallback(quality);
    return;
  }
  // Picks the hardware size nearest in width; height plays no part. With a cell 0.1 wide and
  // factors 1, 2 and 3, a width of 0.22 picks size 2, which is 0.02 off, and the precision falls
  // back if that exceeds text_tolerance.
  std::int32_t best = 1;
  for (std::int32_t i = 2; i <= t.hardware_size_count; ++i) {
    const auto width = [&](std::int32_t n) {
      return t.hardware_sizes[static_cast<std::size_t>(n - 1)] * k.character_cell[0];
    };
    // The strict comparison lets the lower number win a tie.
    if (std::fabs(width(i) - w) < std::fabs(width(best) - w)) best = i;
  }
  const float factor = t.hardware_sizes[static_cast<std::size_t>(best - 1)];
  if (std::fabs(factor * k.character_cell[0] - w) > text_tolerance) t.precision = fallback(quality);
  if (best != k.device_text_size && t.precision != TextPrecision::stroke) {
    DDOUT(text_op::size, best, {}, {});
    k.device_text_size = best;
    t.device_cell = {factor * k.character_cell[0], factor * k.character_cell[1]};
  }
}

void choose_angle_and_slant(std::int32_t quality) {
  KernelState& k = kernel();
  TextState& t = text_state();
  const float a = k.text_angle;
  const bool angle_changed = std::fabs(a - k.device_text_angle) > angle_step;
  // The angle is compared with the last one recorded here, so small changes add up: from 0, an
  // angle of 0.02 is passed over, but 0.04 then exceeds the step and is taken.
  if (angle_changed) k.device_text_angle = a;
  if (k.text_capabilities[rotates]) {
    if (angle_changed) send(text_op::angle, 1, std::array<float, 1>{a});
  } else if (std::fabs(a) > text_tolerance) {
    t.precision = fallback(quality);
  }
  // Returning before the slant is recorded keeps device_text_slant at its old value, so the change
  // is still seen when the device draws again.
  if (t.precision == TextPrecision::stroke) return;
  const float s = k.text_slant;
  const bool slant_changed = std::fabs(s - k.device_text_slant) > angle_step;
  if (slant_changed) k.device_text_slant = s;
  if (k.text_capabilities[slants]) {
    if (slant_changed) send(text_op::slant, 1, std::array<float, 1>{s});
  } else if (std::fabs(s) > text_tolerance && quality == 3) {
    // Only quality 3 gives up the device for a slant it cannot make; at quality 2 the slant is
    // dropped.
    t.precision = TextPrecision::stroke;
  }
}

void choose_font(std::int32_t quality) {
  KernelState& k = kernel();
  TextState& t = text_state();
  const std::int32_t font = k.text_font;
  const bool stroke = !outline_font(font);
  std::int32_t device_font = font;
  // Stays true for an outline font, which is therefore sent at every call; a stroke font is sent
  // only when its device font differs from the last one.
  bool changed = true;
  if (stroke) {
    device_font = in_store_slots(font) ? t.device_fonts[static_cast<std::size_t>(font)] : -1;
    if (device_font < 0 || device_font > k.highest_font) {
      if (quality == 3) {
        t.precision = TextPrecision::stroke;
        return;
      }
      refuse(environment_routine, no_device_font, ErrorClass::device_choice);
      device_font = 0;
    }
    changed = device_font != k.device_text_font;
  }
  if (!changed) return;
  // The earlier error is set aside so that the test below sees only the font call's own, and is
  // put back when that call succeeds.
  const std::int32_t held = IERRNM(1);
  DDOUT(text_op::font, device_font, {}, {});
  if (IERRNM(0) == 0) {
    k.error_word = held;
    k.device_text_font = device_font;
  } else if (quality == 3 && in_store_slots(font)) {
    t.precision = TextPrecision::stroke;
  } else if (stroke) {
    refuse(environment_routine, no_device_font, ErrorClass::device_choice);
    DDOUT(text_op::font, 0, {}, {});
  } else {
    // An outline font the device refuses is left to the kernel without an error, and the raised
    // quality stays in the state for later calls.
    k.text_quality = 3;
    t.precision = TextPrecision::stroke;
    k.error_word = held;
  }
}

/// A stroke font that the kernel cannot draw either becomes font 0.
void check_stroke_font() {
  KernelState& k = kernel();
  if (!in_store_slots(k.text_font) && !outline_font(k.text_font)) {
    refuse(environment_routine, no_device_font, ErrorClass::device_choice);
    k.text_font = 0;
  }
}

void choose_spacing(std::int32_t quality) {
  KernelState& k = kernel();
  TextState& t = text_state();
  const float gap = k.text_size[0] * k.gaps[0];
  // The gap matters only while the device draws whole strings; at character precision the kernel
  // places each character itself.
  if (t.precision == TextPrecision::string && std::fabs(k.gap_lengths[0] - gap) > text_tolerance) {
    if (k.text_capabilities[spaces]) {
      send(text_op::size, 3, std::array<float, 3>{k.text_size[0], k.text_size[1], gap});
    } else {
      t.precision = TextPrecision::character;
    }
  }
  if (quality == 2) k.text_spacing = 1;
  if (quality == 3 && k.text_spacing > 1 && t.precision != TextPrecision::string) {
    t.precision = TextPrecision::stroke;
  }
}

}  // namespace

void TXENVT() {
  KernelState& k = kernel();
  TextState& t = text_state();
  t.precision = TextPrecision::string;
  // Read once, so a quality raised by choose_font does not affect the spacing step of this call.
  const std::int32_t quality = k.text_quality;
  if (quality == 2 || quality == 3) {
    choose_size(quality);
    if (t.precision != TextPrecision::stroke) choose_angle_and_slant(quality);
    if (t.precision != TextPrecision::stroke) choose_font(quality);
    if (t.precision == TextPrecision::stroke) check_stroke_font();
    choose_spacing(quality);
  } else if (quality == 4) {
    t.precision = TextPrecision::stroke;
    check_stroke_font();
  }
  // Holds the error word across the colour and outline calls, so an error from them does not
  // replace an earlier one.
  const std::int32_t held = IERRNM(1);
  const std::array<std::int32_t, 3> colour = k.text_colour;
  DDOUT(text_op::colour, 3, colour, colour_reals(k.text_colour));
  set_outline_mode(k.text_direction);
  k.error_word = held;
  k.text_changed = false;
}

}  // namespace zor::drawing::text
