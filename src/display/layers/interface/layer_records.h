// Adding one record to a named layer, as the map display's annotation put does: the record goes
// to the operation of the layer interface that takes records of its kind.
//
//   if (LAYPUT(layer_name, layer_record::annotation, words) != 0) ...  // -1, -2, -10, the driver's
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "display/layers/interface/driver.h"

namespace zor::layers {

/// The kinds of record a layer can be given, numbered as the callers number them.
namespace layer_record {
inline constexpr std::int32_t annotation = 5;  ///< An annotation record as a layer stores it.
}  // namespace layer_record

/// Adds record `words` of kind `record` to the layer `name` (blank-padded to 128 characters, or
/// not): 0 written; -1 no layer of that name; -2 a kind without a driver; -10 the layer's kind
/// takes no such records. An annotation is inserted into the insert a server layer has open
/// (`LAYER_AnnoStart`), and without one the driver's answer comes back.
[[nodiscard]] LayerStatus LAYPUT(std::string_view name, std::int32_t record,
                                 std::span<const std::int32_t> words);

}  // namespace zor::layers
