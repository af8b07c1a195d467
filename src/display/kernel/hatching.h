// Filling polygons in software: clipping a polygon of chained rings against one side of the clip
// window, and hatching it with the parallel lines of a hatch pattern. The panel primitives use them
// on devices that cannot clip or fill; both work in device coordinates.
//
// Chained rings: one point list whose first point starts the first ring; a later point equal to the
// first closes the ring in hand, and the point after it starts the next (holes are joined through
// the first point).
//
//   PanelRing ring{xs, ys};
//   CLIPAN(ring.x, ring.y, clip.ymin, KeptSide::above);   // y ≥ ymin kept
//   std::vector<float> crossings(50);
//   EMPANL(ring.x, ring.y, crossings);
#pragma once

#include <span>
#include <vector>

namespace zor::drawing {

/// Which side of the clip line a clip keeps: `above` keeps the tested coordinate at or above the
/// bound, `below` at or below it.
enum class KeptSide { above = 0, below = 1 };

/// The two forms of the clip, which differ only in how they chain the rings after the first.
enum class RingChaining {
  /// Every following ring is closed on its own first point.
  panel,
  /// A following ring is copied as it came unless its bridge collapsed onto the clip line.
  outline_stream,
};

/// Clips the polygon of chained rings (`tested` is the coordinate compared with `bound`, `other`
/// the one along the line) in place. Fewer than three points left empty both. More than 500 rings
/// record 31008 and leave the arrays as they were. The output holds the ring with every crossing,
/// so an accepted panel always fits.
void clip_rings(std::vector<float>& other, std::vector<float>& tested, float bound, KeptSide kept,
                RingChaining chaining);

inline void CLIPAN(std::vector<float>& other, std::vector<float>& tested, float bound,
                   KeptSide kept) {
  clip_rings(other, tested, bound, kept, RingChaining::panel);
}
inline void VK_CLIPAN(std::vector<float>& other, std::vector<float>& tested, float bound,
                      KeptSide kept) {
  clip_rings(other, tested, bound, kept, RingChaining::outline_stream);
}

/// Hatches the closed polygon (device coordinates, the last point equal to the first) with the
/// current fill-panel value's hatch pattern, and draws its outline when the fill-panel flag is on.
/// A pattern number outside 0..24 records 29321 as a warning and draws only the outline; more than
/// `crossings.size()` crossings on one line record 29305 and end the hatch. The points are
/// overwritten with their rotated coordinates. The dash pattern is solid meanwhile and restored.
void EMPANL(std::span<float> x, std::span<float> y, std::span<float> crossings);

}  // namespace zor::drawing
