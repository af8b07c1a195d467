/*
 * Draws a marker by borrowing the kernel's text state for a single call of the text primitive.
 * `MARKER` keeps the clip and the extent, opens an entry step and lets `draw_character` work only
 * when the point survives clipping. `draw_character` saves the text settings, overwrites them from
 * the marker settings, writes the code and restores them. The clip rectangle of an outline font is
 * put back only after the step has ended.
 */
#include "display/text/markers.h"

#include <array>
#include <optional>

#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/kernel/text_bridge.h"
#include "display/kernel/viewing.h"
#include "display/text/output.h"
#include "display/text/primitives.h"
#include "display/text/state/text_state.h"
#include "display/text/state_records.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::text {
namespace {

constexpr int marker_routine = 27;
constexpr std::int32_t last_kernel_font = 19;
constexpr std::int32_t marker_quality = 4;
constexpr std::int32_t back_to_start = 3;

/// What `MARKER` puts back at its end.
struct Kept {
  DevicePoint lower;  ///< the clip rectangle's corners, world units
  DevicePoint upper;
  bool clipping = false;
  PageBox extent;
};

Kept keep() {
  const KernelState& k = kernel();
  return {REVTRN(k.clip.xmin, k.clip.ymin), REVTRN(k.clip.xmax, k.clip.ymax), k.clipping, CPBNDC()};
}

/// Whether the point stays where it is when its one-point segment is clipped.
bool inside_clip(float x, float y) {
  DevicePoint first = TRAN2(x, y);
  DevicePoint second = first;
  const Clipped clipped = CLIP2(first, second);
  return !clipped.first_moved && !clipped.second_moved && !clipped.rejected;
}

/// The text size of the marker: the marker cell, or the base character height for both.
std::array<float, 2> marker_size(bool kernel_font) {
  // A marker width of 0 means that no size is set, and the height is then ignored too. Kernel
  // fonts take device sizes and the others world sizes, so the base height, already a device size,
  // is converted only for the others and a set marker size only for kernel fonts.
  const KernelState& k = kernel();
  const float base = k.character_cell[1];
  const float angle = k.marker[2];
  if (kernel_font) {
    if (k.marker[0] == 0) return {base, base};
    const TextGeometry g = TX2GDU(TextDirection::to_device, {k.marker[0], k.marker[1], angle, 0});
    return {g.width, g.height};
  }
  if (k.marker[0] == 0) {
    const TextGeometry g = TX2GDU(TextDirection::to_world, {base, base, angle, 0});
    return {g.width, g.height};
  }
  return {k.marker[0], k.marker[1]};
}

/// The marker cell centred on (x, y).
std::array<float, 4> marker_box(float x, float y) {
  const KernelState& k = kernel();
  float width = k.marker[0];
  float height = k.marker[1];
  if (width == 0) {
    const float base = k.character_cell[1];
    const TextGeometry g = TX2GDU(TextDirection::to_world, {base, base, k.marker[2], 0});
    width = g.width;
    height = g.height;
  }
  // In the order x minimum, y minimum, x maximum, y maximum: a 0.2 by 0.2 marker at (1.1, 1) gives
  // 1.0, 0.9, 1.2, 1.1.
  return {x - width / 2, y - height / 2, x + width / 2, y + height / 2};
}

/// Steps 4 to 11: the character drawn with borrowed text settings, which are then put back.
void draw_character(float x, float y, std::int32_t number, bool kernel_font, const Kept& kept) {
  KernelState& k = kernel();
  TextState& t = text_state();
  std::array<float, text_record_words> saved{};
  // Must come before the first borrowed setting, or `RESTOR` would put the marker's own values
  // back.
  SVETXT(saved);
  k.text_font = k.marker_font;
  TILPAN(0, 0);
  k.text_colour = k.marker_colour;
  t.mask_mode = k.marker_mask_kind;
  t.mask_width = k.marker_mask_size;
  k.text_mask = k.marker_mask;
  k.world_text = true;
  k.text_size = marker_size(kernel_font);
  TXANGL(k.marker[2]);
  const std::int32_t quality = k.text_quality;
  k.text_quality = marker_quality;
  k.justification = {0, 0};
  k.text_position = back_to_start;
  k.text_slant = 0;
  k.text_changed = true;
  t.marker_text = true;
  MOVE(x, y);
  TXCSET(1);
  const std::array code{number};
  ATEXT(code);
  TXCSET(0);
  const std::array<float, 4> box = marker_box(x, y);
  RESTOR(saved);
  t.marker_text = false;
  k.text_quality = quality;
  // Drops what the strokes added to the extent. It has to precede `PSCAP`, which enters the
  // marker's cell, or the cell would be lost as well.
  CPBNDN(kept.extent);
  PSCAP(routine::extent, {}, box);
}

}  // namespace

void MARKER(float x, float y, std::int32_t number) {
  KernelState& k = kernel();
  // Taken before anything is drawn, as drawing changes the extent.
  const Kept kept = keep();
  const std::int32_t font = k.marker_font;
  const bool kernel_font = TXFCHK(font) != 0 || (font >= 0 && font <= last_kernel_font);
  std::optional<EntryStep> step;
  if (kernel_font) {
    step.emplace(marker_routine, std::initializer_list<std::int32_t>{number},
                 std::initializer_list<float>{x, y});
  } else {
    step.emplace(marker_routine);
  }
  if (inside_clip(x, y)) draw_character(x, y, number, kernel_font, kept);
  // Ends the step here rather than at the end of the function, so that `EDGE` below runs outside
  // it.
  step.reset();
  if (!kernel_font) {
    EDGE(kept.lower.x, kept.upper.x, kept.lower.y, kept.upper.y);
    // Set after `EDGE`, so that the kept flag has the last word.
    k.clipping = kept.clipping;
  }
}

}  // namespace zor::drawing::text
