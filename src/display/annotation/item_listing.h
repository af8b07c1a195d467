// Listing the attribute records of a layer's selected features page by page: the feature-ID scan
// of the layer gives them tile by tile, and each tile's table prints its heading before its first
// record listed.
//
//   bool paging = false;
//   const auto status = ANNILI({.layer = "roads", .feature_class = 2, .listing = {"NAME"}}, paging);
//   if (paging) P23END();
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/vkfeat/tables/record_listing.h"

namespace zor::drawing::annotation {

struct ItemListing {
  std::string_view layer;
  /// The selection class code of the features; 0 for the records of a table.
  std::int32_t feature_class = 0;
  std::string_view subclass;
  /// What the table library shows of each record.
  RecordListing listing;
  /// The first and last feature of the scan to list, from 1; 0 for no bound.
  std::int32_t first = 0;
  std::int32_t last = 0;
};

enum class ListingStatus : std::int32_t {
  done = 0,
  no_table = -2,  ///< The scan could not start, or a tile's table did not open or print.
  stopped = -3,   ///< Interrupted, or the user stopped the paging.
  failed = -4,    ///< The feature scan failed.
};

/// Lists the records of the selected features that the scan `option` gives (the feature-ID
/// scan's options); `paging` is set when the listing started paging, which its caller ends.
[[nodiscard]] ListingStatus ILISTI(const ItemListing& listing, std::int32_t option, bool& paging);
/// As `ILISTI` with the scan option 0.
[[nodiscard]] ListingStatus ANNILI(const ItemListing& listing, bool& paging);

}  // namespace zor::drawing::annotation
