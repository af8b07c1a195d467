// Feature-ID scans: the selected features of any layer, one at a time, as (coverage or table,
// feature number, key). A coverage or table gives its selected features; a library layer read tile
// by tile gives each tile's; a tiled layer whose selection is a key list gives, by option, every
// part of each selected key (1), one part per key (2), or tile by tile each key once (3, and 4
// with the key filled). Several scans may be open, each on its channel from 1.
//
//   const auto channel = lslfidstaC("db.lib.roads", 2, "", 0, 2);
//   for (auto next = lslfidnxtC(channel); next.status == 0; next = lslfidnxtC(channel)) ...
//   lslfidendC(channel);
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::drawing::selections {

/// Opens a scan: its channel, or -10, -11, -12 as a layer scan; -13 another scan of a coverage,
/// table or untiled library layer is open; -14 another scan of the same list is open; or the
/// parser's and library scan's failures. An option outside 1 to 4 is FATAL.
[[nodiscard]] std::int32_t lslfidstaC(std::string_view name, std::int32_t selection_class,
                                      std::string_view subclass, std::int32_t set_number,
                                      std::int32_t option);

struct FidNext {
  /// 0 a feature, 1 a further part of the key just delivered, 100 the end, -1 a failure, -2 a
  /// bitmap or key store could not be made.
  std::int32_t status = 100;
  std::int32_t feature = 0;
  std::int32_t key = 0;
  bool new_coverage = false;  ///< The name differs from the one delivered before.
  /// The coverage or table; it stays valid until the scan's next call or its end.
  std::string_view name;
};
/// The next feature; a channel outside the table is FATAL.
[[nodiscard]] FidNext lslfidnxtC(std::int32_t channel);
/// Closes a scan; a channel outside the table is FATAL.
void lslfidendC(std::int32_t channel);

/// Clears the whole module: feature-ID scans, lists, the layer scan and its channels, lock modes,
/// and map-library access.
void lslclrallC();

}  // namespace zor::drawing::selections
