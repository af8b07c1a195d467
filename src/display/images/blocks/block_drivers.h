// The block drawings of grids, ADRG images and Imagine cell layers, one band or three: each opens the grid into a record of its own,
// sets the layer's reading mode, places it, prepares depth, buffers and colours, runs the block
// loop and releases the record on every path. A block whose cells cannot be read ends the drawing
// with "Error in cell layer data".
//
//   if (imgBlockDisplay10(name, 10, placed, DisplayMode::normal, 1, "IDENTITY", "NOMINAL") == -1)
//     ...   // failed; 1 also when nothing of the grid is visible
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "display/images/colours/mono_spec.h"
#include "display/images/placement/placement.h"

namespace zor::images {

[[nodiscard]] int imgBlockDisplay10(std::string_view name, std::int32_t imageType,
                                    const Placement& placed, DisplayMode mode, std::int32_t band,
                                    std::string_view remapText, std::string_view colourText);
[[nodiscard]] int imgBlockDisplay10Rgb(std::string_view name, std::int32_t imageType,
                                       const Placement& placed, std::array<std::int32_t, 3> bands,
                                       std::string_view remapText, std::string_view colourText);
/// ADRG images, read tile by tile.
[[nodiscard]] int imgBlockDisplay13(std::string_view name, std::int32_t imageType,
                                    const Placement& placed, DisplayMode mode, std::int32_t band,
                                    std::string_view remapText, std::string_view colourText);
[[nodiscard]] int imgBlockDisplay13Rgb(std::string_view name, std::int32_t imageType,
                                       const Placement& placed, std::array<std::int32_t, 3> bands,
                                       std::string_view remapText, std::string_view colourText);
/// Imagine cell layers, whose reading this system lacks: 1, nothing drawn. Mode 1 or 2 on a 1-bit
/// layer says "OPAQUE and TRANSPARENT options are not supported on Imagine".
[[nodiscard]] int imgBlockDisplay12(std::string_view name, std::int32_t imageType,
                                    const Placement& placed, DisplayMode mode, std::int32_t band,
                                    std::string_view remapText, std::string_view colourText);
[[nodiscard]] int imgBlockDisplay12Rgb(std::string_view name, std::int32_t imageType,
                                       const Placement& placed, std::array<std::int32_t, 3> bands,
                                       std::string_view remapText, std::string_view colourText);

/// Fills the block display of the entry points.
void install_block_display();

}  // namespace zor::images
