// The records of a table in the order of some of its items: what sorts, searches, indexes and
// relates have in common. Internal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/tables/ordering.h"

namespace zor {

class StoredTable;

struct KeyItem {
  ItemDescriptor item;
  SortOrder order = SortOrder::ascending;
};

/// Each record's key is recoded into bytes that order as the values do, so one comparison serves
/// every type, direction and number of items. Equal keys keep the order of their records.
class KeyOrder {
 public:
  /// Leaves out deleted records and those whose key cannot be decoded. `likely_order` spares the
  /// sort if it proves right. Nothing when the table cannot be read.
  [[nodiscard]] static std::optional<KeyOrder> of(StoredTable& table, std::span<const KeyItem> keys,
                                                  std::span<const int> likely_order = {});

  /// Whether every record that is not deleted has a place.
  [[nodiscard]] bool is_complete() const { return is_complete_; }
  [[nodiscard]] std::vector<int> record_numbers() const;

  /// As `DABBIN`, for an order made from the one ascending key `item`.
  [[nodiscard]] SearchResult search(const ItemDescriptor& item, const ItemValue& key) const;

 private:
  /// The first eight bytes of the key settle most comparisons without a look elsewhere.
  struct Entry {
    std::uint64_t head = 0;
    int number = 0;
  };

  [[nodiscard]] std::string_view tail(const Entry& entry) const;
  [[nodiscard]] bool precedes(const Entry& a, const Entry& b) const;
  void arrange(std::span<const int> likely_order);
  /// Orders `entries` by head, keeping the order of those with equal heads, in time that grows
  /// with their number alone.
  static void sort_by_head(std::vector<Entry>& entries);

  std::vector<Entry> entries_;
  std::string tails_;  ///< The rest of every record's key, by record number.
  std::size_t tail_size_ = 0;
  int record_count_ = 0;
  bool is_complete_ = true;
};

/// A file of record numbers, as indexes and lists of deleted records are.
[[nodiscard]] std::optional<std::vector<int>> read_record_numbers(const std::string& path);
Status write_record_numbers(const std::string& path, std::span<const int> numbers);

}  // namespace zor
