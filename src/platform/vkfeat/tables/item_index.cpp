#include "platform/vkfeat/tables/item_index.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/vkfeat/tables/table.h"

namespace zor {
namespace {

/// Record numbers by a value of type `Key`: those of the table sorted once, the few entered later
/// in a tree. Numbers entered later are above the table's, so each value's come out in order.
template <class Key>
class KeyedRecords {
 public:
  void take(Key key, int number) { table_.emplace_back(std::move(key), number); }
  void sort() { std::ranges::sort(table_); }
  void enter(Key key, int number) { entered_.emplace(std::move(key), number); }

  [[nodiscard]] std::vector<int> holders(const Key& key) const {
    std::vector<int> found;
    for (const auto& held : std::ranges::equal_range(table_, key, {}, &Entry::first)) {
      found.push_back(held.second);
    }
    const auto [first, last] = entered_.equal_range(key);
    for (auto held = first; held != last; ++held)
      found.push_back(held->second);
    return found;
  }

 private:
  using Entry = std::pair<Key, int>;
  std::vector<Entry> table_;
  std::multimap<Key, int> entered_;
};

class OpenIndex {
 public:
  explicit OpenIndex(const ItemDescriptor& item) : item_(item) {}

  /// Reads every record of `table`; false when one cannot be read or holds no value.
  bool read(TableHandle table) {
    Record row = DABIBF(table);
    DABOPT(table, TableOption::read_ahead);
    for (int number = 1; number <= record_count(table); ++number) {
      const auto status = DABGET(table, number, row);
      if (status == ReadStatus::deleted) continue;
      if (status != ReadStatus::ok || !take(row, number, Placing::sorted_later)) return false;
    }
    numbers_.sort();
    texts_.sort();
    return true;
  }

  bool enter(std::string_view record, int number) {
    return number > highest_ && take(record, number, Placing::in_order);
  }

  [[nodiscard]] std::vector<int> holders(double value) const { return numbers_.holders(value); }
  [[nodiscard]] std::vector<int> holders(std::string_view value) const {
    return texts_.holders(std::string(value));
  }

 private:
  enum class Placing { sorted_later, in_order };

  bool take(std::string_view record, int number, Placing placing) {
    const auto value = DABDEC(record, item_);
    if (!value) return false;
    if (item_.is_text()) {
      place(texts_, std::string(value.text), number, placing);
    } else {
      place(numbers_, value.number, number, placing);
    }
    highest_ = number;
    return true;
  }

  template <class Key>
  static void place(KeyedRecords<Key>& records, Key key, int number, Placing placing) {
    if (placing == Placing::sorted_later) {
      records.take(std::move(key), number);
    } else {
      records.enter(std::move(key), number);
    }
  }

  ItemDescriptor item_;
  int highest_ = 0;
  KeyedRecords<double> numbers_;     ///< of any but a C item
  KeyedRecords<std::string> texts_;  ///< of a C item, without trailing blanks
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
  if (!index->read(*opened)) return {};
  return ItemIndex(indexes().add(std::move(index)));
}

Status MIXADD(ItemIndexHandle index, std::string_view record, int number) {
  OpenIndex* const open = indexes().find(index);
  return status_of(open != nullptr && open->enter(record, number));
}

Status MIXCLS(ItemIndexHandle index) { return status_of(indexes().remove(index) != nullptr); }

std::vector<int> indexed_records(ItemIndexHandle index, double value) {
  const OpenIndex* const open = indexes().find(index);
  return open ? open->holders(value) : std::vector<int>{};
}

std::vector<int> indexed_records(ItemIndexHandle index, std::string_view value) {
  const OpenIndex* const open = indexes().find(index);
  return open ? open->holders(value) : std::vector<int>{};
}

}  // namespace zor
