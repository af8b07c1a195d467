#include "platform/vkfeat/tables/related_item.h"

#include <string>
#include <utility>

#include "platform/vkfeat/tables/stored_table.h"

namespace zor {
namespace {

struct OpenItem {
  RelatedItem link;
  std::string record = {};  ///< The related record last read; decoded texts point into it.
};

/// Never destroyed: table channels that are still open at exit give their items back to it.
auto& open_items() {
  static auto* const items = new HandleTable<RelatedItemHandle, OpenItem>;
  return *items;
}

}  // namespace

Owned<RelatedItemHandle> open_related_item(RelatedItem item) {
  return Owned(open_items().emplace(OpenItem{std::move(item)}));
}

Status close_channel(RelatedItemHandle item) {
  return status_of(open_items().remove(item) != nullptr);
}

ItemValue decode_related_item(std::string_view record, const ItemDescriptor& item) {
  OpenItem* const open = open_items().find(RelatedItemHandle{-item.position});
  if (open == nullptr) return {.status = DecodeStatus::illegal_item};
  const RelatedItem& link = open->link;
  const ItemValue key = DABDEC(record, link.key);
  if (!key) return {.status = key.status};

  const KeyOrder* const order = link.table->order_by(link.relate_key);
  if (order == nullptr) return {.status = DecodeStatus::unreadable};
  const SearchResult match = order->search(link.relate_key, key);
  if (!match.found) return {.status = DecodeStatus::no_value};
  open->record.resize(link.table->record_length());
  if (link.table->read(match.number, open->record) != ReadStatus::ok) {
    return {.status = DecodeStatus::unreadable};
  }
  return DABDEC(open->record, link.item);
}

}  // namespace zor
