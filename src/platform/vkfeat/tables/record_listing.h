// Listings of a table's records in the paged output: a heading line of item names, then a line a
// record, each value in a column as wide as the item's output width or its name.
//
//   const RecordListing shown{.items = "NAME AREA"};
//   if (DABHDR(table, shown) == Status::ok) static_cast<void>(DABDSP(table, 7, shown));
//   DABLST2(table, shown, 0, 0, chosen, next_selected);  // the heading, then every chosen record
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/tables/table.h"
#include "support/status.h"

namespace zor {

/// What a listing shows. Callers hand these on unchanged from the command that asked for it.
struct RecordListing {
  /// The items, by name, separated by blanks or commas; blank or "*" for every ordinary item.
  std::string items;
  /// The caller's own words, handed on with the listing; every listing goes to the paged output.
  std::string file;
  std::int32_t options = 0;
};

/// Writes the heading line of the items listed: "RECORD" and the item names. Fails when an item
/// is not in the table or the user stops the listing.
Status DABHDR(TableHandle table, const RecordListing& listing);

/// Writes the line of record `record`: its number and the values of the items listed. Fails when
/// the record cannot be read, an item is not in the table or the user stops the listing.
Status DABDSP(TableHandle table, std::int32_t record, const RecordListing& listing);

/// The record to list after `current` (0 at the start), or 0 at the end: the chosen records in
/// number order, or in whatever order the caller keeps.
using RecordIterator = std::function<std::int32_t(std::int32_t first, std::int32_t last,
                                                  std::int32_t current, Bitmap chosen)>;

/// The next set bit of `chosen` after `current`, within `first` to `last` (0: no bound).
[[nodiscard]] std::int32_t next_chosen(std::int32_t first, std::int32_t last, std::int32_t current,
                                       Bitmap chosen);

/// Lists the records that `next` gives, the heading first, within a paged listing of its own:
/// 0, -1 when the heading or a record could not be written, -3 when the user stopped the listing.
[[nodiscard]] std::int32_t DABLST2(TableHandle table, const RecordListing& listing,
                                   std::int32_t first, std::int32_t last, Bitmap chosen,
                                   const RecordIterator& next = next_chosen);

}  // namespace zor
