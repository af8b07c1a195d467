// Log files of layers: the feature numbers that a cursor on the layer walks, one 32-bit
// big-endian word a record, in cursor order. The spatial database server keeps those of its
// layers itself; the interface writes those of coverages and shapefiles.
//
//   if (LAYER_LogCreate("Parcels", "parcels.log") == 0) LAYER_LogCount("Parcels", "parcels.log", n);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/layers/interface/driver.h"

namespace zor::layers {

/// 0; -1 the file cannot be made or written, or no cursor opens; a failure of the walk or of the
/// cursor's close; in every failure no file is left.
[[nodiscard]] LayerStatus LAYER_LogCreate(std::string_view name, std::string_view path);
/// 0, also when there was no file.
LayerStatus LAYER_LogDelete(std::string_view name, std::string_view path);
/// The feature number of record `record`, 0 for record 0; -7 the file cannot be opened, -19 no such
/// record, or one that holds no feature number (not one word, or below 1).
[[nodiscard]] LayerStatus LAYER_LogRead(std::string_view name, std::string_view path,
                                        std::int32_t record, std::int32_t& feature);
/// The number of records; -7.
[[nodiscard]] LayerStatus LAYER_LogCount(std::string_view name, std::string_view path,
                                         std::int32_t& count);

}  // namespace zor::layers
