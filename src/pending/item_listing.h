// Listing the attribute records of the selected features of a layer, which is absent: nothing is
// listed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zor {

/// The listing's arguments: the layer, its class and subclass, the three item arguments of the
/// table library's header and record display, the first and last feature, and the paging flag.
struct ItemListing {
  std::string_view layer;
  std::int32_t feature_class = 0;
  std::string_view subclass;
  std::array<std::string_view, 3> items;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t paging = 0;
};

struct ListingOutcome {
  std::int32_t status = -1;
  bool interrupted = false;  ///< The user stopped the listing.
};

/// Lists page by page; status -1 while absent.
[[nodiscard]] ListingOutcome ANNILI(const ItemListing& listing);

}  // namespace zor
