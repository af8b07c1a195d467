// The CGM output driver, output kinds 4 to 6 of the output dispatch: the drawing of device 107 as
// one picture of an ISO 8632 metafile, binary by default for kind 6, clear text for kind 5 and
// character for kind 4 (the ENCODING option chooses otherwise in conversion). Coordinates are VDC
// of 1/400 inch; colours are red, green and blue through the pen table and the calibration
// curves, or device indexes with INDEXED. The header is written at the begin of the picture, or
// with the first drawing when a graphic file is converted (an empty output name: the metafile
// goes to standard output).
//
//   install_cgm_driver();         // once, at the display's start-up
//   UPDOPN(6, "map.cgm");  ...    // the kernel then begins the picture and draws
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/output_calls.h"

namespace zor::drawing::plot {

/// Registers the driver for kinds 4 to 6.
void install_cgm_driver();

/// Red, green and blue 0..255 of a colour record: its process colour through the calibration
/// curves, black for a device index.
[[nodiscard]] std::array<int, 3> cgm_record_rgb(const ColorRecord& record);

/// The ring split into loops as POLYGON SET points and edge flags, the edges visible when
/// `visible`.
struct PolygonSet {
  std::vector<std::int32_t> x;
  std::vector<std::int32_t> y;
  std::vector<int> flags;
};
[[nodiscard]] PolygonSet cgm_polygon_set(std::span<const OutputPoint> ring, bool visible);

}  // namespace zor::drawing::plot
