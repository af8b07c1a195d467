// Drawing markers with the current marker symbol at a point in the units of the current drawing:
// through the display projection, moved by the kind-wide offset, tested for overposting, on every
// map canvas that takes it, each layer a character of a marker font, then the leader back to the
// point. The colour setters of the current symbol live here too.
//
//   CMKSYM(4);
//   CMARK(x, y, 0);   // each layer its own character
#pragma once

#include <array>
#include <cstdint>

#include "display/kernel/state.h"

namespace zor::drawing::maps {

/// A layer as the layer drawer takes it: 18 words, font to mask colour.
using MarkerLayer = std::array<DeviceReal, 18>;

/// Draws the current marker symbol at (x, y); a character above 0 replaces every layer's own.
void CMARK(double x, double y, int character);
/// The engine under `CMARK` when draping is off.
void CMARK2(double x, double y, int character);
/// Draws one layer at the page point (px, py).
void CMKDRW(double px, double py, const MarkerLayer& layer);
/// Whether a marker of page size (sx, sy) at `angle` degrees may go at (x, y), which a search
/// for a free place may move; 0 when it may.
[[nodiscard]] int OVPMRK(double& x, double& y, float sx, float sy, float angle);
/// The leader from the moved point (x, y) back to (x0, y0).
void LDRPNT(double x0, double y0, double x, double y);
/// Sets the colour of the selected layers of the current marker symbol.
void CMKTRU(const ColorRecord& colour);
void CMKCLR(std::int32_t index);

}  // namespace zor::drawing::maps
