// Selecting in a layer that may be a map-library layer, and the selection state around it: a
// stored set made current, the scratch selection file swapped for another, an item listing that
// the user may break off.
//
//   const auto status = LEQSEL("towns.parcels", 3, "", 1, "AREA GT 100");
//   const auto swapped = SELSWP("");           // a fresh, empty selection state
//   ...
//   static_cast<void>(SELSWP(swapped.previous));  // the user's own again
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/annotation/item_listing.h"
#include "platform/vkbase/bitmaps.h"

namespace zor::layers {

/// Selects by `expression` in each coverage of the layer: a library's tiles that its index does
/// not pre-select are reselected with nothing under operator 2 and otherwise only made current.
/// Then the layer's selection is counted, extended to whole groups and reported. A failure of the
/// pre-selection comes back as it is, one of a tile's selection as it is after a message naming
/// the tile; any other failure less 5.
[[nodiscard]] std::int32_t LEQSEL(std::string_view layer, std::int32_t feature_class,
                                  std::string_view subclass, std::int32_t op,
                                  std::string_view expression);

/// Makes the recorded set of a dataset (`kind` 0 a table, else a coverage's class) current under
/// the present set number: `feature` alone selected when it is not 0, else a copy of `bitmap`.
void SELSET2(std::string_view name, std::int32_t kind, std::string_view set_name,
             std::int32_t feature, Bitmap bitmap);
/// The same, and the set recorded.
void SELSET(std::string_view name, std::int32_t kind, std::string_view set_name,
            std::int32_t feature, Bitmap bitmap);

enum class SwapStatus : std::int32_t { ok = 0, not_opened = -1, wrong_form = -2 };

struct SwappedSelections {
  SwapStatus status = SwapStatus::ok;
  std::string previous;  ///< Blank when no scratch file was open.
};

/// Makes the named selection file (code -1, three records a set) the scratch selection file, or,
/// for a blank name, starts an empty selection state without one. The previous file is closed and
/// kept; its name comes back.
[[nodiscard]] SwappedSelections SELSWP(std::string_view file);

/// The item listing of the layer under break handling; the paged output ends when the user stopped
/// it.
[[nodiscard]] std::int32_t LLISTI(const drawing::annotation::ItemListing& listing);

}  // namespace zor::layers
