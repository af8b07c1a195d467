#include "platform/vkfeat/tables/item_index.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/vkfeat/tables/table.h"

namespace zor {
namespace {

/// A value of the item: the number of any but a C item, the text of a C item.
using Key = std::variant<double, std::string>;

class OpenIndex {
 public:
  explicit OpenIndex(const ItemDescriptor& item) : item_(item) {}

  /// False when the record does not hold a value of the item.
  bool enter(std::string_view record, int number) {
    const auto key = key_of(record);
    if (!key || number < 1) return false;
    const auto at = static_cast<std::size_t>(number - 1);
    if (at >= keys_.size()) keys_.resize(at + 1);
    if (keys_[at]) std::erase(holders_[*keys_[at]], number);
    auto& holders = holders_[*key];
    holders.insert(std::ranges::upper_bound(holders, number), number);
    keys_[at] = *key;
    return true;
  }

  [[nodiscard]] std::vector<int> holders_of(const Key& key) const {
    const auto found = holders_.find(key);
    return found == holders_.end() ? std::vector<int>{} : found->second;
  }

 private:
  [[nodiscard]] std::optional<Key> key_of(std::string_view record) const {
    const auto value = DABDEC(record, item_);
    if (!value) return std::nullopt;
    if (item_.is_text()) return Key(std::string(value.text));
    return Key(value.number);
  }

  ItemDescriptor item_;
  std::map<Key, std::vector<int>> holders_;
  /// By record number from 1: the value each record was entered with.
  std::vector<std::optional<Key>> keys_;
};

/// Never destroyed, so that an `ItemIndex` with static lifetime can still release its index.
auto& indexes() {
  static auto* const open = new HandleTable<ItemIndexHandle, OpenIndex>;
  return *open;
}

}  // namespace

ItemIndex MIXCRE(const TableName& table, std::string_view item) {
  const Table opened = DABOPN(table);
  if (!opened) return {};
  const auto descriptor = DABEXI(*opened, item);
  if (!descriptor || descriptor->is_related()) return {};
  auto index = std::make_unique<OpenIndex>(*descriptor);
  Record row = DABIBF(*opened);
  DABOPT(*opened, TableOption::read_ahead);
  for (int number = 1; number <= record_count(*opened); ++number) {
    const auto read = DABGET(*opened, number, row);
    if (read == ReadStatus::deleted) continue;
    if (read != ReadStatus::ok || !index->enter(row, number)) return {};
  }
  return ItemIndex(indexes().add(std::move(index)));
}

Status MIXADD(ItemIndexHandle index, std::string_view record, int number) {
  OpenIndex* const open = indexes().find(index);
  return status_of(open != nullptr && open->enter(record, number));
}

Status MIXCLS(ItemIndexHandle index) { return status_of(indexes().remove(index) != nullptr); }

std::vector<int> indexed_records(ItemIndexHandle index, double value) {
  const OpenIndex* const open = indexes().find(index);
  return open ? open->holders_of(Key(value)) : std::vector<int>{};
}

std::vector<int> indexed_records(ItemIndexHandle index, std::string_view value) {
  const OpenIndex* const open = indexes().find(index);
  return open ? open->holders_of(Key(std::string(value))) : std::vector<int>{};
}

}  // namespace zor
