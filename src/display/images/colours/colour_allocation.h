// How a sample becomes a device pixel. Images without a colour table get a grey ramp, linear or
// stretched between a low and a high value; then the device's colour resources decide: either
// every table entry gets a device pixel of its own, or the image is quantised onto a grey ramp or
// colour cube of the size the device offers, with the dither of that size.
//
//   const int kind = imgGreyLevels(record, false, 0);   // -1, or the colour kind
//   if (kind == -1) return -1;
#pragma once

#include <cstdint>

#include "display/images/record/image_record.h"

namespace zor::images {

enum class ImageColours : int { true_colour = 0, grey = 1, mapped = 2 };

/// Builds the grey ramp where the image has no table, decides the colour kind and (unless
/// `tablesOnly`) allocates the device colours. The kind, or -1.
[[nodiscard]] int imgGreyLevels(ImageRecord& record, bool tablesOnly, int transparent);
/// Three per-band ramps where the image has no table, then the device colours of three bands;
/// 0 or -1.
[[nodiscard]] int imgGreyLevelsRgb(ImageRecord& record, bool tablesOnly, int transparent);
/// Fills the pixel table and chooses the quantiser; 1 or -1.
[[nodiscard]] int imgAllocColours(ImageRecord& record, bool threeBand, ImageColours kind,
                                  int transparent);

/// Whether every entry is grey within 2 (an empty table is).
[[nodiscard]] bool imgIsGreyMap(const ColourTable& table);
/// Whether the table is exactly black and white, in either order.
[[nodiscard]] bool imgIsMonoMap(const ColourTable& table);
/// The smallest b with 2^b >= n; 0 for n <= 1.
[[nodiscard]] int imgBitsFor(std::int64_t n);

}  // namespace zor::images
