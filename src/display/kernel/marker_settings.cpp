/*
 * Stores marker settings and the curve granularity in the shared kernel state, mostly inside an
 * EntryStep that carries the routine number and arguments. MRKCPON and MRKCPOF work as a pair
 * around a capture: the first returns the device numbers that the second needs to put back.
 */
#include "display/kernel/marker_settings.h"

#include "display/kernel/colours.h"
#include "display/kernel/entry.h"
#include "display/kernel/viewing.h"

namespace zor::drawing {
namespace {

constexpr int marker_colour_routine = 124;
constexpr int grain_routine = 116;
constexpr int marker_font_routine = 131;
constexpr int marker_angle_routine = 627;
constexpr int marker_size_routine = 628;
constexpr int marker_mask_routine = 942;
constexpr std::int32_t marker_capture_device = 109;

}  // namespace

void MRKCLR(const ColorRecord& colour) {
  set_colour(marker_colour_routine, kernel().marker_colour, colour);
}

void MRKFNT(std::int32_t font) {
  EntryStep step(marker_font_routine, {font}, {});
  // Returns before the store, so a refused font leaves the earlier one in force.
  if (font < 0) return refuse(marker_font_routine, error::out_of_range);
  kernel().marker_font = font;
}

void MRKSIZ(float width, float height) {
  EntryStep step(marker_size_routine, {}, {width, height});
  kernel().marker[0] = width;
  kernel().marker[1] = height;
}

void MRKANG(float angle) {
  EntryStep step(marker_angle_routine, {}, {angle});
  kernel().marker[2] = angle;
}

void MRKMSK(std::int32_t kind, float size, const ColorRecord& colour) {
  KernelState& k = kernel();
  // Compared before the EntryStep is made, so repeating a setting enters no call.
  if (kind == k.marker_mask_kind && size == k.marker_mask_size && colour == k.marker_mask) return;
  EntryStep step(marker_mask_routine, {kind, colour[0], colour[1], colour[2]}, {size});
  k.marker_mask_kind = kind;
  k.marker_mask_size = size;
  k.marker_mask = colour;
}

void GRAIN(float value) {
  EntryStep step(grain_routine, {}, {value});
  if (value < 0 || value > 1) refuse(grain_routine, error::out_of_range, ErrorClass::device_choice);
  // Reached after a refusal too. A value of 0 gives a step of 0.2, 0.5 gives (0.4 + 0.8) * 0.5 +
  // 0.2 = 0.8, and 1 gives 1.8.
  kernel().grain = (value * 0.8F + 0.8F) * value + 0.2F;
}

SavedDevice MRKCPON() {
  KernelState& k = kernel();
  // Copied before the next line overwrites both numbers; nothing else here keeps them.
  const SavedDevice saved{k.model, k.device};
  k.model = k.device = marker_capture_device;
  NOCLIP();
  k.polylines = true;
  return saved;
}

void MRKCPOF(const SavedDevice& saved) {
  KernelState& k = kernel();
  k.model = saved.model;
  k.device = saved.device;
  CLIP();
}

}  // namespace zor::drawing
