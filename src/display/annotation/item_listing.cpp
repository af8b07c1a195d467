/*
 * Walks one feature-ID scan and prints the table record of each feature whose position lies in the
 * wanted range. ILISTI opens the scan and hands its results to a single Listing, which keeps the
 * current tile's table and the running count between calls. An empty optional from `take` lets the
 * loop go on, and a status ends it. A channel that was opened is closed after the loop, whichever
 * status ended it.
 */
#include "display/annotation/item_listing.h"

#include <optional>

#include "display/selections/fid_scans.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::drawing::annotation {
namespace {

/// The scan's features are listed by feature number, tile by tile.
constexpr std::int32_t by_feature = 2;
constexpr std::int32_t further_part = 1;
constexpr std::int32_t scan_end = 100;

/// The table of a tile: its class's attribute table, or for class 0 the table the name is.
Table table_of(std::string_view name, const ItemListing& listing) {
  if (listing.feature_class != 0) {
    return DABOAT(name, FeatureClass{listing.feature_class}, listing.subclass);
  }
  return DABOPN(DABPTH(name));
}

class Listing {
 public:
  Listing(const ItemListing& listing, bool& paging) : listing_(listing), paging_(paging) {}

  /// Takes one feature of the scan: nothing while the listing goes on.
  std::optional<ListingStatus> take(const selections::FidNext& next) {
    if (next.new_coverage) {
      table_ = table_of(next.name, listing_);
      if (!table_) {
        NONFTL("Unable to open %1%", next.name);
        return ListingStatus::no_table;
      }
      if (DABHDR(*table_, listing_.listing) != Status::ok) return ListingStatus::no_table;
    }
    // Tested after the table switch: such a result may bring a new tile, but it is neither counted
    // nor printed.
    if (next.status == further_part) return std::nullopt;
    ++count_;
    // With first 3 and last 5, counts 1 and 2 are passed over, 3 to 5 are printed and count 6 ends
    // the scan as done.
    if (count_ < listing_.first) return std::nullopt;
    if (listing_.last != 0 && count_ > listing_.last) return ListingStatus::done;
    // Paging starts with the first record in range, and not again if the caller passes the flag
    // already set.
    if (!paging_) {
      P23INI();
      paging_ = true;
    }
    if (DABDSP(*table_, next.feature, listing_.listing) != Status::ok) {
      return ListingStatus::stopped;
    }
    return std::nullopt;
  }

 private:
  const ItemListing& listing_;
  bool& paging_;
  Table table_;
  std::int32_t count_ = 0;
};

}  // namespace

ListingStatus ILISTI(const ItemListing& listing, std::int32_t option, bool& paging) {
  const std::int32_t channel = selections::lslfidstaC(listing.layer, listing.feature_class,
                                                      listing.subclass, option, by_feature);
  if (channel < 0) return ListingStatus::no_table;
  Listing listed(listing, paging);
  std::optional<ListingStatus> outcome;
  while (!outcome) {
    const selections::FidNext next = selections::lslfidnxtC(channel);
    if (next.status == scan_end) {
      outcome = ListingStatus::done;
    } else if (next.status < 0) {
      outcome = ListingStatus::failed;
    } else if (next.status == further_part && !next.new_coverage) {
      // The outcome stays empty, so the loop reads the next result without asking for a break.
      continue;
    } else if (qbreakC()) {
      outcome = ListingStatus::stopped;
    } else {
      outcome = listed.take(next);
    }
  }
  selections::lslfidendC(channel);
  return *outcome;
}

ListingStatus ANNILI(const ItemListing& listing, bool& paging) {
  return ILISTI(listing, 0, paging);
}

}  // namespace zor::drawing::annotation
