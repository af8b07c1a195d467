// The kernel primitives of tile fills: a bitmap given to the device under a tile number, the size
// a tile covers and the colour of its background. The tile number and the tile-panel switch come
// from `TILPAN`; the device applies them all when it fills a panel.
//
//   TILDLD(2, 16, 8, words);     // the device keeps the bitmap as tile 2
//   TILSIZ(0.25F, 0.125F);       // page units
//   TILBCL(HDWCLR(0));
#pragma once

#include <cstdint>
#include <span>

#include "display/kernel/state.h"

namespace zor::drawing {

/// Gives the device tile `tile` of `width` × `height` pixels in `words`, rows padded to 32 bits
/// with the leftmost pixel in the high bit of the first byte, each word holding four bytes in
/// memory order. The graphics-file record carries each word byte-swapped to big-endian.
void TILDLD(std::int32_t tile, std::int32_t width, std::int32_t height,
            std::span<const std::int32_t> words);
/// The size one tile covers, page units; kept in device units.
void TILSIZ(float width, float height);
/// The tile background colour. Nothing while output is hidden or when it is the current one.
void TILBCL(const ColorRecord& colour);

}  // namespace zor::drawing
