/*
 * Gives kernel primitives their common frame: an entry step that can record the call in the
 * graphics file, an error word for refusals, and a numbered inquiry into the state. PSCAP records
 * only the outermost primitive by leaving its routine number in the nesting word, and the
 * destructor of EntryStep clears that mark. Refusals overwrite one shared error word, which stays
 * until IERRNM clears it or another refusal replaces it. VALOF screens item numbers before
 * item_value converts stored values to the caller's units.
 */
#include "display/kernel/entry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "display/kernel/composition.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing {
namespace {

constexpr std::size_t record_words = 10'000;
constexpr int last_plain_routine = 320;
constexpr int first_item = 1;
constexpr int last_item = 120;

float flag(bool value) { return value ? 1.0F : 0.0F; }
float word(std::int32_t value) { return static_cast<float>(value); }

/// Items 35 to 38 and 50: the text geometry in the units the caller sees.
TextGeometry reported_text() {
  const KernelState& k = kernel();
  TextGeometry text{k.text_size[0], k.text_size[1], k.text_angle, k.text_slant};
  if (k.world_text) {
    text = TX2GDU(TextDirection::to_world, text);
  } else {
    text.width /= k.units_factor;
    text.height /= k.units_factor;
  }
  // Both branches leave the angles in the kernel's own measure, so the division by the angle unit
  // applies to either.
  text.angle /= k.angle_unit;
  text.slant /= k.angle_unit;
  return text;
}

// An inquiry must not alter the state, so the relative switch is off only during the REVTRN call
// and is then put back.
float margin_point(bool y) {
  KernelState& k = kernel();
  const bool relative = std::exchange(k.relative, false);
  const DevicePoint world = REVTRN(k.margin_point.x, k.margin_point.y);
  k.relative = relative;
  return y ? world.y : world.x;
}

// For world text the width is scaled by the length that a unit step along the text direction has
// in world units. Subtracting the image of the origin removes any shift, so if the unit step maps
// to length 2, a stored width of 10 is reported as 20.
float margin_width() {
  const KernelState& k = kernel();
  if (!k.world_text) return k.margin_width / k.units_factor;
  const DevicePoint origin = REVTRN(0, 0);
  const DevicePoint along = REVTRN(std::cos(k.text_angle), std::sin(k.text_angle));
  return k.margin_width * std::hypot(along.x - origin.x, along.y - origin.y);
}

float item_value(int item) {
  const KernelState& k = kernel();
  const float f = k.units_factor;
  switch (item) {
    case 1: return word(k.model);
    case 2: return word(k.variant);
    case 3: return word(k.line_colour[0]);
    case 4: return word(k.dash_pattern);
    case 5: return word(k.reset_colour[0]);
    // The size of one raster unit in the caller's units: at resolution 780 and factor 1 it is 100
    // / 780, about 0.128.
    case 6: return 100.0F / (k.raster_resolution * f);
    case 7: return word(k.text_position);
    case 8: return word(k.text_cursor);
    case 9: return word(k.text_colour[0]);
    case 10: return word(k.text_font);
    case 11: return word(k.text_quality);
    case 12: return word(k.device_patterns);
    case 13: return flag(k.modelling_on);
    case 14: return flag(k.relative);
    case 15: return flag(k.clipping);
    case 16: return flag(k.pen_up);
    case 17: return flag(k.hidden);
    case 18: return f;
    case 19: return k.angle_unit;
    case 20: return k.pivot.x;
    case 21: return k.pivot.y;
    case 22: return k.window[0];
    case 23: return k.window[1];
    case 24: return k.window[2];
    case 25: return k.window[3];
    case 26: return k.viewport.xmin / f;
    case 27: return k.viewport.xmax / f;
    case 28: return k.viewport.ymin / f;
    case 29: return k.viewport.ymax / f;
    case 30: return k.clip.xmin / f;
    case 31: return k.clip.xmax / f;
    case 32: return k.clip.ymin / f;
    case 33: return k.clip.ymax / f;
    // Solves grain = 0.2 × (2n + 1)² for n: a grain of 0.2 gives 0, and 1.8 gives (3 − 1) / 2 = 1.
    case 34: return (std::sqrt(k.grain / 0.2F) - 1) / 2;
    case 35: return reported_text().angle;
    case 36: return reported_text().slant;
    case 37: return reported_text().width;
    case 38: return reported_text().height;
    case 39: return word(k.text_spacing - 1);
    case 40: return word(k.text_alignment);
    case 41: return word(k.typesetting);
    case 42: return word(k.marker_font);
    case 43: return word(k.marker_colour[0]);
    case 44: return word(k.pen_type);
    case 45: return flag(k.world_text);
    case 46: return k.gaps[0] + 1;
    case 47: return k.gaps[1] + 1;
    case 48: return margin_point(false);
    case 49: return margin_point(true);
    case 50: return margin_width();
    case 51: return k.pen_type_value;
    case 54: return word(k.fill_value);
    case 55: return flag(k.fill != 0);
    case 56: return flag(k.panels);
    case 115: return flag(k.polylines);
    case 116: return k.pen_widths[0];
    case 117: return k.pen_widths[1];
    case 118: return word(k.polygon_limit);
    case 119: return k.line_cap;
    case 120: return k.line_join;
    default: return 0;
  }
}

}  // namespace

// Routines above 320 are folded down to smaller numbers, with 50 added to set them apart from the
// plain ones. Routine 613 with error 21 gives 293 × 100 + 50 + 21 = 29371.
void VGKERR(int routine, int error) {
  kernel().error_word = routine <= last_plain_routine
                            ? routine * 100 + error
                            : (routine - last_plain_routine) * 100 + 50 + error;
}

void refuse(int routine, int error, ErrorClass weight) {
  kernel().error_class = static_cast<std::int32_t>(weight);
  VGKERR(routine, error);
}

// The word is read before it is cleared, and the error class is left as it was.
std::int32_t IERRNM(int clear) {
  KernelState& k = kernel();
  const std::int32_t word = k.error_word;
  if (clear != 0) k.error_word = 0;
  return word;
}

void PSCAP(int routine, std::span<const std::int32_t> ints, std::span<const float> reals) {
  KernelState& k = kernel();
  // This check comes before the nesting test, so a capture that is not open is reported from inner
  // calls too.
  if (k.capture && !k.capture_open) return refuse(routine::entry_step, error::unusable);
  // A primitive called by a recorded one is skipped, since the outer record already stands for it;
  // extent calls pass because they only widen the box.
  if (k.nesting != 0 && routine != routine::extent) return;
  // Most calls are made with no capture at all, so the canvas and channel are asked last.
  if (!k.capture) return;
  const GraphicsChannel channel = CPCHN();
  if (composition().VALCAN(CanvasQuery::current) != 1.0F || !channel) return;

  std::vector<GraphicsWord> data;
  data.reserve(std::min(record_words, ints.size() + reals.size()));
  // Integers go first, then reals, each as its unchanged 32-bit pattern, so a reader needs the two
  // counts in the record header to tell them apart.
  for (const std::int32_t value : ints)
    data.push_back(std::bit_cast<GraphicsWord>(value));
  for (const float value : reals)
    data.push_back(std::bit_cast<GraphicsWord>(value));
  data.resize(std::min(data.size(), record_words));
  const PageBox frame{0, 0, composition().VALPGE(PageQuery::width),
                      composition().VALPGE(PageQuery::height)};
  // A failed write is the graphics file's to report when it is closed.
  static_cast<void>(CPWRIT(
      {routine, static_cast<std::int32_t>(ints.size()), static_cast<std::int32_t>(reals.size())},
      data, frame));
  // The mark is set only once a call has reached the write, so without a capture the nesting word
  // is not touched here.
  if (routine != routine::extent) k.nesting = routine;
}

EntryStep::EntryStep(int routine, std::span<const std::int32_t> ints, std::span<const float> reals)
    : routine_(routine) {
  PSCAP(routine, ints, reals);
}

// Comparing the number keeps an inner step from clearing the outer mark: if window (50) calls
// viewport (51), the inner destructor sees 50 and leaves it.
EntryStep::~EntryStep() {
  KernelState& k = kernel();
  if (k.nesting == routine_) k.nesting = 0;
}

float VALOF(int item) {
  if (item < first_item || item > last_item) {
    refuse(routine::inquiry, error::out_of_range);
    return 0;
  }
  // This list and the switch in item_value must agree: an item taken off the list without a case
  // there would answer 0 with no error. As 0 is also a valid value, a caller can tell a refusal
  // only by the error word, 3811 here and 3801 for an item out of range.
  if (item == 52 || item == 53 || (item >= 57 && item <= 114)) {
    refuse(routine::inquiry, error::no_value);
    return 0;
  }
  return item_value(item);
}

}  // namespace zor::drawing
