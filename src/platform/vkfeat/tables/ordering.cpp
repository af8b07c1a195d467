#include "platform/vkfeat/tables/ordering.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/vkfeat/tables/channel.h"

namespace zor {
namespace {

/// Small enough for a core's own cache to hold.
constexpr std::size_t cache_block_bytes = std::size_t{1} << 19;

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
/// held in memory: fetching them in sorted order would cost a disk page for each. Gathered straight
/// from a large table, each would still cost a miss of the cache, so they are first dealt out to
/// the blocks of the sorted output that they belong to, and each block is put in order alone.
template <class Take>
Status for_each_sorted(StoredTable& table, std::span<const SortKey> keys, Take take) {
  const auto numbers = sorted_numbers(table, keys);
  if (!numbers) return Status::failed;
  const std::size_t length = table.record_length();
  const std::size_t count = numbers->size();
  const std::size_t block_rows =
      std::max<std::size_t>(1, cache_block_bytes / std::max<std::size_t>(length, 1));
  // Places in the output, by record and by slot; a table's rows are counted in an int.
  std::vector<int> place(table.record_count(), -1);
  for (std::size_t at = 0; at < count; ++at)
    place[(*numbers)[at] - 1] = static_cast<int>(at);

  std::string dealt(count * length, ' ');
  std::vector<int> dealt_place(count);
  std::vector<std::size_t> next_slot((count + block_rows - 1) / block_rows);
  for (std::size_t block = 0; block < next_slot.size(); ++block)
    next_slot[block] = block * block_rows;
  std::string unplaced(length, ' ');
  for (int index = 0; index < table.record_count(); ++index) {
    std::span<char> row = unplaced;
    if (const int at = place[index]; at >= 0) {
      const std::size_t slot = next_slot[at / block_rows]++;
      dealt_place[slot] = at;
      row = std::span(dealt).subspan(slot * length, length);
    }
    if (table.read(index + 1, row) == ReadStatus::failed) return Status::failed;
  }

  std::string block(block_rows * length, ' ');
  for (std::size_t start = 0; start < count; start += block_rows) {
    const std::size_t rows = std::min(block_rows, count - start);
    for (std::size_t slot = start; slot < start + rows; ++slot) {
      std::copy_n(dealt.data() + slot * length, length,
                  block.data() + (dealt_place[slot] - start) * length);
    }
    for (std::size_t row = 0; row < rows; ++row) {
      if (take(std::string_view(block).substr(row * length, length)) != Status::ok) {
        return Status::failed;
      }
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
