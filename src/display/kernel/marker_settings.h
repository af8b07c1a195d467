// The kernel's marker settings that the marker primitives draw with, the curve granularity, and
// the switch that sends drawing to the marker capture device while shade patterns are recorded.
//
//   MRKFNT(5);  MRKSIZ(0.2F, 0.2F);  MRKANG(30);
//   MRKCLR(HDWCLR(3));   // a record only when the colour changes
//   const SavedDevice saved = MRKCPON();  ...  MRKCPOF(saved);
#pragma once

#include "display/kernel/state.h"

namespace zor::drawing {

/// The marker colour. Nothing while output is hidden or when it is the current one; no device call.
void MRKCLR(const ColorRecord& colour);

/// The marker font; refused (13101) below 0.
void MRKFNT(std::int32_t font);
/// The marker cell in world units; width 0 takes the base character height for both.
void MRKSIZ(float width, float height);
void MRKANG(float angle);
/// The marker mask: kind (0 none, 1 bitmap halo, 2 or 3 polygon halo), thickness and colour.
/// Nothing when all are as they are.
void MRKMSK(std::int32_t kind, float size, const ColorRecord& colour);
/// The curve granularity g, 0..1 (outside it warns with 11601 and is used): arcs are broken at a
/// step of 0.8g² + 0.8g + 0.2.
void GRAIN(float value);

/// The device that was current before the marker capture.
struct SavedDevice {
  std::int32_t model = 0;
  std::int32_t device = 0;
};

/// Drawing goes to the marker capture device, unclipped, in polylines.
[[nodiscard]] SavedDevice MRKCPON();
/// The saved device again, clipped.
void MRKCPOF(const SavedDevice& saved);

}  // namespace zor::drawing
