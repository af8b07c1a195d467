// SVF images and lattices for display, both read through the grid library. An SVF image holds
// small class values, of which the low four bits pick one of sixteen fixed colours; a lattice
// holds heights, shown as greys from its least (black) to its greatest height (white), heights
// outside that span black.
//
//   install_grid_file_images();   // once, by the display's start-up
//   imgOpen(record, "surface.lat", 6, 1, kind_display);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/images/record/image_record.h"
#include "platform/vkgridio/lattices/lattices.h"

namespace zor::images {

/// 1, or -1 when the file cannot be opened or holds no image.
[[nodiscard]] int imgOpenSvf(ImageRecord& record, std::string_view path, std::int32_t kind);
[[nodiscard]] int imgOpenLattice(ImageRecord& record, std::string_view path, std::int32_t kind);

[[nodiscard]] int svfReadRow(ImageRecord& record, std::int32_t row);
[[nodiscard]] int latticeReadRow(ImageRecord& record, std::int32_t row);

/// The last SVF header as one word, rows in the high half, and when given the record's colours;
/// 0, or -1 when none was read since the last reset.
[[nodiscard]] int imgSavedSvfHeader(const ImageRecord& record, std::uint32_t& word,
                                    ColourTable* colours);
/// The last lattice header; 0 or -1 as above.
[[nodiscard]] int imgSavedLatticeHeader(const ImageRecord& record, gridio::LatticeHeader& header,
                                        ColourTable* colours);
void imgForgetGridFileHeaders();

/// The drivers of types 5 and 6.
void install_grid_file_images();

}  // namespace zor::images
