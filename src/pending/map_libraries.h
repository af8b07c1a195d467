// The map library's names, which are absent: no name is a library layer, so every layer over a
// coverage name is a coverage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"

namespace zor {

/// What kind of name `name` is: 1 a layer of a map library, 2 a layer of a library of the managed
/// database, other values no library layer. Absent, every name is a coverage (0).
[[nodiscard]] std::int32_t libkindC(std::string_view name);

/// The path of the coverage that stands for a library layer; nothing when it is not resolved.
[[nodiscard]] std::optional<std::string> LIBTPL(std::string_view name);

/// The parts of a library-layer name: status 0 a library layer, 1 no library layer, negative not
/// resolved. Absent, every name is no library layer.
struct LibraryName {
  std::int32_t status = 1;
  std::string database;
  std::string library;
  std::string layer;
};
[[nodiscard]] LibraryName LIBPRS(std::string_view name);

/// Where the library of that name lies; nothing when it is not set.
[[nodiscard]] std::optional<std::string> LIBLOC(std::string_view library);

/// What a name stands for, as the library scans answer.
enum class LibraryNameKind : std::int32_t { layer = 0, coverage = 1 };

/// Whether a name is a map-library layer or a coverage. Absent, every name is a coverage.
[[nodiscard]] LibraryNameKind LIBSTA(std::string_view name);
/// The full name of a map-library layer; for a coverage the name as given.
[[nodiscard]] LibraryNameKind LIBFUL(std::string_view name, std::string& full_name);

// The scans of a map-library layer's tiles and its cross-tile index, which are absent: no name is
// a library layer and no index opens.

/// 0 when the name is a library layer and a scan of its tiles is open, 1 when it is not one.
[[nodiscard]] std::int32_t libstaC(std::string_view name);
/// The next tile's coverage path: 0, or non-zero at the end of the tiles.
[[nodiscard]] std::int32_t libnxt2C(std::int32_t outside_selection, std::int32_t not_present,
                                    std::string& path);
[[nodiscard]] inline std::int32_t libnxtC(std::string& path) { return libnxt2C(0, 0, path); }
void libendC();
/// 1 when the scan's current tile is in its tile selection.
[[nodiscard]] std::int32_t qlibslC();
/// A value of the scan: 10 the tile, 11 the tile pre-selection bitmap's handle (0 none), 13 the
/// number of tiles, 14 whether tile bitmaps are converted by `libt2iC`.
[[nodiscard]] std::int32_t libvalC(std::int32_t code);
/// The tiling handle of a layer's library (code 12); 0 when none.
[[nodiscard]] std::int32_t libval2C(std::int32_t code, std::string_view name);
void libbxsC(double xmin, double ymin, double xmax, double ymax);
void libubmC(Bitmap tiles);
[[nodiscard]] Owned<Bitmap> libt2iC(Bitmap tiles);
[[nodiscard]] std::int32_t libeqsC(std::string_view expression, std::int32_t selection_class,
                                   std::string_view subclass);
[[nodiscard]] std::int32_t libkysC(std::int32_t selection_class, std::string_view subclass,
                                   std::string_view item, std::int32_t key_channel,
                                   std::string_view key_item, Bitmap key_bitmap);
void libmapeC();
void libiniC();
void libfinC();
/// Above 0 when the library layer has the class, 0 when not, negative on error.
[[nodiscard]] std::int32_t lfcexiC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass);

/// 1 when the layer's cross-tile index on the item exists.
[[nodiscard]] std::int32_t cticreC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::string_view item);
/// A channel of 1 or more on the layer's cross-tile index; 0 or less on failure.
[[nodiscard]] std::int32_t ctiopnC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::string_view item,
                                   std::int32_t access);
void cticlsC(std::int32_t channel);
/// One entry of an index: a key and the tile (layer index) or the feature (mapsection index).
struct IndexEntry {
  double key = 0;
  std::int32_t number = 0;
};
[[nodiscard]] std::int32_t ctitopC(std::int32_t channel);
[[nodiscard]] std::optional<IndexEntry> ctinextC(std::int32_t channel);
/// 0 at the key, -1 when it is absent, other negatives on failure.
[[nodiscard]] std::int32_t ctiseekC(std::int32_t channel, double key);
[[nodiscard]] std::int32_t ctiforcemsC(std::int32_t channel, std::string_view tile);
[[nodiscard]] std::int32_t ctitopmsC(std::int32_t channel);
[[nodiscard]] std::optional<IndexEntry> ctinextmsC(std::int32_t channel);
[[nodiscard]] std::int32_t ctiseekmsC(std::int32_t channel, double key);
[[nodiscard]] std::int32_t ctinrecsmsC(std::int32_t channel);

/// Hidden-item screening of the features a scan delivers, on and off.
void hidonC();
void hidoffC();

/// The index of a managed-database table's item: a handle above 0, or failure.
[[nodiscard]] std::int32_t mtopenC(std::string_view item, std::string_view file, std::int32_t mode);
void mtcloseC(std::int32_t handle);
[[nodiscard]] std::int32_t mttopC(std::int32_t handle);
[[nodiscard]] std::optional<IndexEntry> mtnextC(std::int32_t handle);
[[nodiscard]] std::int32_t mtseekC(std::int32_t handle, double key);

/// Where a tile of a tiling lies; nothing when it is not known.
[[nodiscard]] std::optional<std::string> Tiling_TileLocation(std::int32_t tiling,
                                                             std::int32_t tile);
/// The number of tiles (item 1) of a tiling.
[[nodiscard]] std::int32_t Tiling_Information(std::int32_t tiling, std::int32_t item);

}  // namespace zor
