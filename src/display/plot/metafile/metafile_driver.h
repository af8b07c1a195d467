// The Windows-metafile output driver, output kinds 7 (a placeable Windows metafile) and 8 (an
// enhanced metafile) of the output dispatch. With a named output and no INPUT option the picture
// is the page, 100 inches square at the resolution (500 dots an inch unless RESOLUTION says
// otherwise, at most 500 for kind 7); converting a graphic file (INPUT, or an empty name, which
// sends the metafile to standard output) sizes it to the file's extent times SCALE.
//
//   install_metafile_driver();     // once, at the display's start-up
//   UPDOPN(7, "map.wmf");  ...     // the kernel then begins the picture and draws
#pragma once

#include <cstdint>
#include <span>

#include "display/kernel/colours.h"
#include "platform/metafiles/recorder.h"

namespace zor::drawing::plot {

/// Registers the driver for kinds 7 and 8.
void install_metafile_driver();

/// The platform colour value of a colour record: process colours as red, green and blue, device
/// indexes as palette-relative values (0 white, 1 black, others the palette's).
[[nodiscard]] metafiles::ColourValue wmf_colour_value(const ColorRecord& record);

/// A glyph bitmap from the text engine: `rows` rows of `words_per_row` 16-bit words, its top left
/// corner at (x, y) in dots.
void WMFMOV(std::span<const std::uint8_t> bitmap, int words_per_row, int rows,
            const ColorRecord& colour, std::int32_t x, std::int32_t y);

}  // namespace zor::drawing::plot
