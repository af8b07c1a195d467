#include "pending/item_listing.h"

namespace zor {

ListingOutcome ANNILI(const ItemListing& /*listing*/) { return {}; }

}  // namespace zor
