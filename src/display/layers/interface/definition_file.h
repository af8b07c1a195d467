// Listings of the layer definitions on the paged output, and the layer-definition file, which
// saves the table of definitions and restores it in another process. docs/storage.md gives the
// file's layout: one entry per layer, a 2296-byte record and the shapes of its search and filter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/layers/interface/definitions.h"

namespace zor::layers {

/// One line per layer: "Layer: %s, Source %s: %s, Feature %s".
std::int32_t LAYER_List();
/// The definition in full; 0, -1.
std::int32_t LAYER_Describe(std::string_view name);
/// The lines of one definition: 0 done, 1 the user stopped the listing.
std::int32_t LAYER_Listing(const LayerDef& layer);

/// 0; -1 the file cannot be made; -2 it cannot be written. A file of that name stays as it was
/// unless the new one is whole.
[[nodiscard]] std::int32_t LAYER_Save(std::string_view path);
/// The number of definitions added: those whose datasource still holds their feature type and
/// whose names are not defined. -1 the file cannot be read; -2 it is cut or damaged, and nothing
/// is added.
[[nodiscard]] std::int32_t LAYER_Restore(std::string_view path);
/// Lists the definitions of a file as `LAYER_Describe` lists live ones; 0, -1, -2.
[[nodiscard]] std::int32_t LAYER_ListFile(std::string_view path);

/// The bytes of a definition's entry in the file.
[[nodiscard]] std::string definition_entry(const LayerDef& layer);

}  // namespace zor::layers
