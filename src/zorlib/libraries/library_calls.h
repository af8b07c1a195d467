// The map-library routines as the runtime and the selections reach them: the libraries live in
// the display, which installs them at its start-up. Until then every name is a coverage, no scan
// starts and no cross-tile index opens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/libraries/cross_tile_entry.h"

namespace zor {

/// The parts of a library-layer name: status 0 a library layer, 1 no library layer, negative not
/// resolved.
struct LibraryName {
  std::int32_t status = 1;
  std::int32_t slot = 0;  ///< The slot of the set library that holds the layer.
  std::string database;
  std::string library;
  std::string layer;
};

enum class LibraryNameKind : std::int32_t { layer = 0, coverage = 1 };

/// The coverage that stands for a library layer's tiles: status 0 and its path, otherwise the
/// status of a scan that cannot start (1 for a name that is no library layer).
struct LibraryTemplate {
  std::int32_t status = 1;
  std::string path;
};

/// What `libkindC` answers.
enum class LibraryKind : std::int32_t {
  unresolved = -1,
  coverage = 0,
  plain_layer = 1,
  tiled_layer = 2,
  managed_layer = 3,
  managed_table = 4,
};

/// What the display installs.
struct LibraryCalls {
  LibraryName (*parse)(std::string_view name) = nullptr;
  std::optional<std::string> (*location)(std::string_view library) = nullptr;
  LibraryNameKind (*start_scan)(std::string_view name) = nullptr;
  LibraryNameKind (*full_name)(std::string_view name, std::string& full_name) = nullptr;

  std::int32_t (*kind)(std::string_view name) = nullptr;
  LibraryTemplate (*template_path)(std::string_view name) = nullptr;
  std::int32_t (*scan_status)(std::string_view name) = nullptr;
  std::int32_t (*next_tile)(bool every_bitmap_tile, bool every_tile, std::string& path) = nullptr;
  void (*end_scan)() = nullptr;
  bool (*in_selection)() = nullptr;
  std::int32_t (*value)(std::int32_t option, std::string& text) = nullptr;
  std::int32_t (*value2)(std::int32_t option, std::int32_t slot, std::string& text) = nullptr;
  void (*select_box)(const std::array<double, 4>& box) = nullptr;
  void (*select_bitmap)(Bitmap tiles) = nullptr;
  Bitmap (*positions_to_ids)(Bitmap positions) = nullptr;
  std::int32_t (*select_expression)(std::string_view expression, FeatureClass feature_class,
                                    std::string_view subclass) = nullptr;
  std::int32_t (*select_keys)(FeatureClass feature_class, std::string_view subclass,
                              std::string_view item, TableHandle keys, std::string_view key_item,
                              Bitmap chosen) = nullptr;
  void (*map_extent)() = nullptr;
  void (*initialise)() = nullptr;
  void (*finish)() = nullptr;
  std::int32_t (*class_exists)(std::string_view name, FeatureClass feature_class,
                               std::string_view subclass) = nullptr;
  void (*hidden_on)() = nullptr;
  void (*hidden_off)() = nullptr;
  bool (*hidden)(std::int32_t identifier) = nullptr;
  std::int32_t (*hidden_info)(std::int32_t code) = nullptr;

  std::int32_t (*cti_exists)(std::string_view layer, FeatureClass feature_class,
                             std::string_view subclass, std::string_view item) = nullptr;
  std::int32_t (*cti_open)(std::string_view layer, FeatureClass feature_class,
                           std::string_view subclass, std::string_view item,
                           std::int32_t access) = nullptr;
  void (*cti_close)(std::int32_t channel) = nullptr;
  std::int32_t (*cti_top)(std::int32_t channel) = nullptr;
  std::int32_t (*cti_seek)(std::int32_t channel, double key, std::string_view text,
                           std::int32_t kind) = nullptr;
  std::int32_t (*cti_next)(std::int32_t channel, CtiEntry& entry) = nullptr;
  std::int32_t (*cti_top_ms)(std::int32_t channel) = nullptr;
  std::int32_t (*cti_seek_ms)(std::int32_t channel, double key, std::string_view text,
                              std::int32_t kind) = nullptr;
  std::int32_t (*cti_next_ms)(std::int32_t channel, CtiEntry& entry) = nullptr;
  std::int32_t (*cti_force_ms)(std::int32_t channel, std::string_view coverage) = nullptr;
  std::int32_t (*cti_force_tile_ms)(std::int32_t channel, std::int32_t tile,
                                    std::string_view coverage,
                                    std::span<const KeyedSlot>& entries) = nullptr;
  std::int32_t (*cti_records_ms)(std::int32_t channel) = nullptr;
  CtiEntries (*cti_entries)(std::int32_t channel) = nullptr;
  std::uint64_t (*cti_opening)(std::int32_t channel) = nullptr;
};
void install_library_calls(const LibraryCalls& calls);
/// The calls installed; every entry unset before the display's start-up.
[[nodiscard]] const LibraryCalls& installed_library_calls();

/// The name parsed against the set libraries, with messages.
[[nodiscard]] LibraryName LIBPRS(std::string_view name);
/// Where the set library of that name lies; nothing when it is not set.
[[nodiscard]] std::optional<std::string> LIBLOC(std::string_view library);
/// Starts a scan of a library layer; `coverage` for a name that is none.
[[nodiscard]] LibraryNameKind LIBSTA(std::string_view name);
/// The full name of a map-library layer; for a coverage the name as given.
[[nodiscard]] LibraryNameKind LIBFUL(std::string_view name, std::string& full_name);

/// A `LibraryKind` as its number.
[[nodiscard]] std::int32_t libkindC(std::string_view name);
[[nodiscard]] LibraryTemplate LIBTPL(std::string_view name);

// The scan of a library layer's tiles; the answers are those of the display's scan routines.

/// 0 when a scan of the layer's tiles started, 1 for no library layer, negative on failure.
[[nodiscard]] std::int32_t libstaC(std::string_view name);
/// 0 and the next tile's coverage, 1 at the end.
[[nodiscard]] std::int32_t libnxt2C(bool every_bitmap_tile, bool every_tile, std::string& path);
[[nodiscard]] inline std::int32_t libnxtC(std::string& path) {
  return libnxt2C(false, false, path);
}
void libendC();
[[nodiscard]] std::int32_t qlibslC();
/// 10 the scan position, 11 the pre-selection bitmap (-1 none), 13 the tile count, 14 whether
/// positions differ from INDEX-IDs; 0 while no scan runs.
[[nodiscard]] std::int32_t libvalC(std::int32_t option, std::string& text);
[[nodiscard]] std::int32_t libvalC(std::int32_t option);
/// Option 12: the tiling handle of the library in `slot`, -1 when it has none.
[[nodiscard]] std::int32_t libval2C(std::int32_t option, std::int32_t slot, std::string& text);
void libbxsC(const std::array<double, 4>& box);
void libubmC(Bitmap tiles);
[[nodiscard]] Owned<Bitmap> libt2iC(Bitmap positions);
[[nodiscard]] std::int32_t libeqsC(std::string_view expression, FeatureClass feature_class,
                                   std::string_view subclass);
[[nodiscard]] std::int32_t libkysC(FeatureClass feature_class, std::string_view subclass,
                                   std::string_view item, TableHandle keys,
                                   std::string_view key_item, Bitmap chosen);
void libmapeC();
void libiniC();
void libfinC();
/// What the coverage holding the layer has of the class; -1 for a name that does not resolve.
[[nodiscard]] std::int32_t lfcexiC(std::string_view name, FeatureClass feature_class,
                                   std::string_view subclass);
void hidonC();
void hidoffC();
/// Whether a feature of that identifier is screened as hidden; never before the start-up.
[[nodiscard]] bool HIDCHK(std::int32_t identifier);
/// 1: 1 while screening; 2: the line symbol of hidden features; 3: the hidden identifier. 0
/// before the start-up.
[[nodiscard]] std::int32_t HIDINF(std::int32_t code);

// The cross-tile index channels.

[[nodiscard]] std::int32_t ctiexiC(std::string_view layer, FeatureClass feature_class,
                                   std::string_view subclass, std::string_view item);
/// The channel, or the status when it is negative.
[[nodiscard]] std::int32_t ctiopnC(std::string_view layer, FeatureClass feature_class,
                                   std::string_view subclass, std::string_view item,
                                   std::int32_t access);
void cticlsC(std::int32_t channel);
[[nodiscard]] std::int32_t ctitopC(std::int32_t channel);
/// 0 at the key, -1 when it is absent, other negatives on failure.
[[nodiscard]] std::int32_t ctiseekC(std::int32_t channel, double key, std::string_view text,
                                    std::int32_t kind);
/// 1 for an entry, -1 at the end, 0 on failure.
[[nodiscard]] std::int32_t ctinextC(std::int32_t channel, CtiEntry& entry);
[[nodiscard]] std::int32_t ctitopmsC(std::int32_t channel);
[[nodiscard]] std::int32_t ctiseekmsC(std::int32_t channel, double key, std::string_view text,
                                      std::int32_t kind);
[[nodiscard]] std::int32_t ctinextmsC(std::int32_t channel, CtiEntry& entry);
[[nodiscard]] std::int32_t ctiforcemsC(std::int32_t channel, std::string_view coverage);
/// The mapsection of the layer index's tile `tile`, whose coverage is `coverage`: named by the
/// same tile again, the channel finds it by the number. On success its entries, valid until the
/// channel's next call.
[[nodiscard]] std::int32_t ctiforcemsC(std::int32_t channel, std::int32_t tile,
                                       std::string_view coverage,
                                       std::span<const KeyedSlot>& entries);
[[nodiscard]] std::int32_t ctinrecsmsC(std::int32_t channel);
/// The channel's indexes as it holds them, valid until its next call; nothing when it is not open.
[[nodiscard]] CtiEntries ctientriesC(std::int32_t channel);
/// The opening of the channel, 0 when it is not open: while it stays the same, the entries that
/// `ctientriesC` handed out stay the channel's.
[[nodiscard]] std::uint64_t ctiopeningC(std::int32_t channel);

}  // namespace zor
