// The kernel's fill primitives, in world coordinates: filled polygons (panels), round dots, and the
// two settings the fills read, the shade colour and the fill panel. A device that fills polygons
// gets them as device operation 10, one vertex a call; elsewhere they are clipped and hatched in
// software. Each primitive writes one graphics-file record
// while capture is on and refuses a bad point count with an error word of class 1.
//
//   SHDCLR(colour);
//   FILPAN(0, 0);                  // a plain fill in the shade colour
//   PANEL(std::vector<float>{0, 1, 1}, std::vector<float>{0, 0, 1});
#pragma once

#include <cstdint>
#include <span>

#include "display/kernel/state.h"

namespace zor::drawing {

inline constexpr std::int32_t most_panel_points = 5000;

/// The fill colour of panels and dots. Nothing while output is hidden or when it is the current one.
void SHDCLR(const ColorRecord& colour);

/// The fill-panel value (a hatch pattern; 0 a plain fill) and its flag, stored as given.
void FILPAN(std::int32_t value, std::int32_t flag);

/// Fills the polygon of chained rings (3 to 5000 points; 2 to 5000 in relative drawing, where they
/// are increments from the current point, which becomes the first vertex). Refused with 701. The
/// current point and relative drawing are as they were.
void PANEL(std::span<const float> x, std::span<const float> y);

/// `PANEL` with the clip of the outline stream's rings, the form polygon dicing uses.
void VK_PANEL(std::span<const float> x, std::span<const float> y);

/// A filled round dot of diameter `size` centred on the world point, in `colour`. It leaves the
/// shade colour and fill panel it set.
void DRWDOT(float x, float y, float size, const ColorRecord& colour);

/// A round dot of diameter `size` (raised to twice the line unit when not above it; the caller's
/// value changes): one panel where the device fills, else concentric rings of strokes.
void GENDOT(float x, float y, float& size);

/// A size in world units as a length in device units: the length of (size, 0) transformed.
[[nodiscard]] float DS2GDU(float size);

/// Kernel state item `item`, as `VALOF` answers it.
[[nodiscard]] float valofC(int item);

}  // namespace zor::drawing
