// Scans of a library layer, tile by tile. One scan exists at a time: it is started on a layer
// name, each step gives the path of the coverage that holds the layer in the next tile, and it is
// ended. The tiles visited can be narrowed by a box, the map extent, an expression, keys or a
// bitmap; `QLIBSL` says whether the current tile is among them.
//
//   if (LIBSTA("towns.parcels") == ScanStatus::started) {
//     LIBBXS(box);
//     for (auto tile = LIBNXT(); !tile.at_end; tile = LIBNXT()) if (QLIBSL()) ... tile.path ...
//     LIBEND();
//   }
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::layers {

enum class ScanStatus : std::int32_t {
  started = 0,
  no_library_layer = 1,
  library_not_set = -1,
  layer_not_found = -2,
  layer_not_unique = -3,
  no_access = -4,
  no_layers_table = -5,
  layer_not_in_library = -6,
  no_index_coverage = -7,
  bad_index_coverage = -8,
};

/// Starts a scan of the layer's tiles.
[[nodiscard]] ScanStatus LIBSTA(std::string_view name);

struct ScanStep {
  bool at_end = true;
  std::string path;  ///< The tile's coverage; blank at the end.
};

enum class TileFilter { selected, every_bitmap_tile };
enum class Presence { marked, every_tile };

/// The next tile. The library's tile bitmap is passed over with `every_bitmap_tile`; tiles whose
/// INDEX record does not mark the layer present are returned with `every_tile`.
[[nodiscard]] ScanStep LIBNXT2(TileFilter filter, Presence presence);
[[nodiscard]] inline ScanStep LIBNXT() { return LIBNXT2(TileFilter::selected, Presence::marked); }
/// Ends the scan, closing its pre-selection.
void LIBEND();

/// Pre-selects tiles by a logical expression on the layer's class table: 0, -1 no such class,
/// -2 not a logical expression.
[[nodiscard]] std::int32_t LIBEQS(std::string_view expression, FeatureClass feature_class,
                                  std::string_view subclass);
/// Pre-selects tiles by the `key_item` values of the records of `keys` whose bits are on in
/// `chosen`: 0, -1 no such class, -2 no `item`, -3 no `key_item`.
[[nodiscard]] std::int32_t LIBKYS(FeatureClass feature_class, std::string_view subclass,
                                  std::string_view item, TableHandle keys,
                                  std::string_view key_item, Bitmap chosen);
/// Pre-selects the tiles that overlap the box (minimum x, minimum y, maximum x, maximum y).
void LIBBXS(const std::array<double, 4>& box);
/// A copy of `tiles` becomes the pre-selection.
void LIBUBM(Bitmap tiles);
/// Whether the current tile is pre-selected; every tile is without a pre-selection.
[[nodiscard]] bool QLIBSL();
/// A bitmap of a tiled library's INDEX records as a new bitmap of their INDEX-IDs, which are the
/// tiles' scan positions.
[[nodiscard]] Bitmap LIBT2I(Bitmap records);
/// Limits a tiled library's tiles to those that overlap the map extent.
void LIBMAPE();

/// Hidden features: those whose identifier is the value of "$HIDDEN" are screened while a scan
/// of a layer runs.
void HIDINI();
void HIDON();
void HIDOFF();
void HIDSET(std::int32_t value);
[[nodiscard]] bool HIDCHK(std::int32_t identifier);
/// 1: 1 while screening; 2: the display value; 3: the hidden identifier.
[[nodiscard]] std::int32_t HIDINF(std::int32_t code);

[[nodiscard]] inline std::int32_t libstaC(std::string_view name) {
  return static_cast<std::int32_t>(LIBSTA(name));
}
/// The end flag: 1 at the end.
[[nodiscard]] std::int32_t libnxt2C(bool every_bitmap_tile, bool every_tile, std::string& path);
[[nodiscard]] inline std::int32_t libnxtC(std::string& path) {
  return libnxt2C(false, false, path);
}
inline void libendC() { LIBEND(); }
[[nodiscard]] inline std::int32_t libeqsC(std::string_view expression, FeatureClass feature_class,
                                          std::string_view subclass) {
  return LIBEQS(expression, feature_class, subclass);
}
[[nodiscard]] inline std::int32_t libkysC(FeatureClass feature_class, std::string_view subclass,
                                          std::string_view item, TableHandle keys,
                                          std::string_view key_item, Bitmap chosen) {
  return LIBKYS(feature_class, subclass, item, keys, key_item, chosen);
}
inline void libbxsC(const std::array<double, 4>& box) { LIBBXS(box); }
inline void libubmC(Bitmap tiles) { LIBUBM(tiles); }
[[nodiscard]] inline std::int32_t qlibslC() { return QLIBSL() ? 1 : 0; }
[[nodiscard]] inline Bitmap libt2iC(Bitmap records) { return LIBT2I(records); }
inline void libmapeC() { LIBMAPE(); }
inline void hidonC() { HIDON(); }
inline void hidoffC() { HIDOFF(); }

}  // namespace zor::layers
