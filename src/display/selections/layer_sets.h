// Layer selection sets: the numbered selection sets for every kind of layer. A coverage, a table
// or a library layer without a cross-tile index keeps its sets in the recorded coverage
// selections, tile by tile; a tiled managed library layer and a managed-database table keep them
// as layer selection lists. These operations copy, ensure, clear, combine and count a layer's
// sets, keep a snapshot that confines later selections, and open key cursors on them.
//
//   lslcpyC("db.lib.roads", 2, "", 3);          // the current set into set 3
//   const auto channel = lslkeyopnC("db.lib.roads", 2, "", 3);
//   for (std::int32_t key; lslkeynxtC(channel, key) == 0;) ...;   lslkeyclsC(channel);
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/vkbase/bitmaps.h"

namespace zor::drawing::selections {

/// Copies the layer's selection in the current set into set `b`: 0, -12 while a scan is active,
/// -11, or the failure of the parser or of the library scan of its tiles.
[[nodiscard]] std::int32_t lslcpyC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t b);
/// Makes sure the layer has a selection in set `b`: 0, -12, -11.
[[nodiscard]] std::int32_t lslmemC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t b);

/// What `lslclrC` clears.
enum class ClearOption : std::int32_t {
  current_set = 1,
  in_set = 2,
  every_set = 3,
  whole_set = 4,  ///< Set c, for every layer.
  everything = 0,
};
std::int32_t lslclrC(std::int32_t option, std::string_view name, std::int32_t selection_class,
                     std::string_view subclass, std::int32_t c);

/// Set c becomes the current set combined with set b; 0 or the failure, the library scan's of a
/// layer taken tile by tile among them.
[[nodiscard]] std::int32_t lsluniC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t b, std::int32_t c);
[[nodiscard]] std::int32_t lslintC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t b, std::int32_t c);
[[nodiscard]] std::int32_t lsldifC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t b, std::int32_t c);
[[nodiscard]] std::int32_t lslxorC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t b, std::int32_t c);

struct LayerCount {
  /// 1 counted, 0 no selection, -1 a name that does not resolve or tiles that cannot be scanned.
  std::int32_t status = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
};
/// A count that walks no index: (0, 0) all selected; (n, -1) n keys; (-k, -1) all but k.
[[nodiscard]] LayerCount lslcntC(std::string_view name, std::int32_t selection_class,
                                 std::string_view subclass);
/// The exact count: (selected, total).
[[nodiscard]] LayerCount lslcnt2C(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass);

/// The snapshot of a managed library layer: 0; -2 no such layer, -1 no list, -3 none (or the
/// copy failed), -4 the count failed.
[[nodiscard]] std::int32_t lslsnapC(std::string_view name, std::int32_t selection_class,
                                    std::string_view subclass);
[[nodiscard]] std::int32_t lslsnapdelC(std::string_view name, std::int32_t selection_class,
                                       std::string_view subclass);
[[nodiscard]] LayerCount lslsnapcntC(std::string_view name, std::int32_t selection_class,
                                     std::string_view subclass);

struct LayerTiles {
  std::int32_t status = 0;  ///< 0, or -1 for a name that is no managed library layer.
  Owned<Bitmap> tiles;      ///< Empty when the layer has no list.
};
/// The tiles holding selected features: option 0 every class in the current set, 1 this class in
/// the current set, 2 in set b. Another option is FATAL.
[[nodiscard]] LayerTiles lslgettilesC(std::int32_t option, std::string_view name,
                                      std::int32_t selection_class, std::string_view subclass,
                                      std::int32_t b);

/// Option 1: new lists start empty when `flag` is 0; option 2: a tile's own selection is dropped
/// once captured when `flag` is not 0. Another option is FATAL.
void lslctlC(std::int32_t option, std::int32_t flag, std::string_view text);

/// Makes a copy of `key_list` the layer's selection in a set: 0, -1 no list layer, -11, -12.
[[nodiscard]] std::int32_t lslsetkeysC(std::string_view name, std::int32_t selection_class,
                                       std::string_view subclass, std::int32_t set_number,
                                       int key_list, std::int32_t count);

/// A key cursor: channel 1 walks the current coverage selection, n >= 2 the list at n - 2.
/// -1 a name that does not resolve, -2 no list layer, -3 no list, -4 no cross-tile index.
[[nodiscard]] std::int32_t lslkeyopnC(std::string_view name, std::int32_t selection_class,
                                      std::string_view subclass, std::int32_t b);
/// The first or next selected key: 0, or 1 at the end.
[[nodiscard]] std::int32_t lslkeyfirstC(std::int32_t channel, std::int32_t& key);
[[nodiscard]] std::int32_t lslkeynxtC(std::int32_t channel, std::int32_t& key);
/// 0, or -1 when the key cannot be added or deleted.
[[nodiscard]] std::int32_t lslkeyaddC(std::int32_t channel, std::int32_t key);
[[nodiscard]] std::int32_t lslkeydelC(std::int32_t channel, std::int32_t key);
/// 1 when the key is selected, else 0.
[[nodiscard]] std::int32_t lslkeyexiC(std::int32_t channel, std::int32_t key);
/// 0, or -2 when the list cannot be sorted.
std::int32_t lslkeyclsC(std::int32_t channel);

}  // namespace zor::drawing::selections
