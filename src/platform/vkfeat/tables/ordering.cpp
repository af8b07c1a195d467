#include "platform/vkfeat/tables/ordering.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/vkfeat/tables/channel.h"

namespace zor {
namespace {

std::optional<std::vector<int>> sorted_numbers(StoredTable& table, std::span<const SortKey> keys) {
  std::vector<KeyItem> key_items;
  for (const SortKey& key : keys) {
    const ItemDefinition* const item = table.items().find(key.item);
    if (item == nullptr) return std::nullopt;
    key_items.push_back({item->descriptor(), key.order});
  }
  const auto order = KeyOrder::of(table, key_items);
  if (!order || !order->is_complete()) return std::nullopt;
  return order->record_numbers();
}

/// Passes the rows to `take` in the order of `keys`. They are read once, from first to last, and
/// held in memory: fetching them in sorted order would cost a disk page for each.
template <class Take>
Status for_each_sorted(StoredTable& table, std::span<const SortKey> keys, Take take) {
  const auto numbers = sorted_numbers(table, keys);
  if (!numbers) return Status::failed;
  const std::size_t length = table.record_length();
  std::string rows(table.record_count() * length, ' ');
  for (int index = 0; index < table.record_count(); ++index) {
    if (table.read(index + 1, std::span(rows).subspan(index * length)) == ReadStatus::failed) {
      return Status::failed;
    }
  }
  for (const int number : *numbers) {
    if (take(std::string_view(rows).substr((number - 1) * length, length)) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

}  // namespace

Status DABSRT(TableHandle source, TableHandle target, std::span<const SortKey> keys) {
  StoredTable* const from = readable_table(source);
  StoredTable* const to = writable_table(target);
  if (!from || !to || from == to || from->record_length() != to->record_length()) {
    return Status::failed;
  }
  const auto append = [&](std::string_view row) { return to->write(to->record_count() + 1, row); };
  return for_each_sorted(*from, keys, append) == Status::ok ? to->flush() : Status::failed;
}

Status dabsrtC(const TableName& table, std::span<const SortKey> keys) {
  const auto stored = StoredTable::open(table, TableAccess::update);
  if (!stored) return Status::failed;
  return stored->replace_rows([&](File& file) {
    return for_each_sorted(*stored, keys, [&](std::string_view row) { return file.write(row); });
  });
}

SearchResult DABBIN(TableHandle table, const ItemDescriptor& item, const ItemValue& key) {
  StoredTable* const stored = readable_table(table);
  if (!stored || item.is_related() || !is_valid_width(item.type, item.width)) return {};
  const KeyOrder* const order = stored->order_by(item);
  return order ? order->search(item, key) : SearchResult{};
}

Status inxitmC(TableHandle table, std::string_view item) {
  // An index is no change to the records, so a channel opened for reading may build one.
  StoredTable* const stored = readable_table(table);
  const int ordinal = DABORD(table, item);
  if (ordinal == 0) return Status::failed;
  ItemList items = stored->items();
  const KeyOrder* const order = stored->order_by(items.at(ordinal)->descriptor());
  if (order == nullptr) return Status::failed;
  if (write_record_numbers(DABCNM(table, ordinal), order->record_numbers()) != Status::ok) {
    return Status::failed;
  }
  items.mark_indexed(ordinal);
  return stored->set_items(std::move(items));
}

std::string DABCNM(TableHandle table, int ordinal) {
  const StoredTable* const stored = readable_table(table);
  return stored && stored->items().at(ordinal) ? stored->paths().index(ordinal) : std::string();
}

bool dabxxfC(TableHandle table, int ordinal) {
  const auto item = IRDITM(table, ordinal);
  return item && item->indexed;
}

Status DABXCP(TableHandle source, TableHandle target) {
  if (!find_channel(source) || !find_channel(target)) return Status::failed;
  for (int ordinal = 1; const auto item = IRDITM(source, ordinal); ++ordinal) {
    if (item->indexed && DABEXI(target, item->name) && inxitmC(target, item->name) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

}  // namespace zor
