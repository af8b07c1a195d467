// What the channel classes share about the tables and names they hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/tables/item_index.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::channels {

/// The word of a record in which `item` begins, counting from 1: 0 without an item, and for an
/// item without a position.
[[nodiscard]] inline std::int32_t word_of(const std::optional<ItemDescriptor>& item) {
  return item && item->position > 0 ? (item->position - 1) / 4 + 1 : 0;
}

/// A table that the channel holds. While the channel is suspended the table is closed and its
/// number kept negated, as the channel items show it.
struct TableUnit {
  TableName name;
  Table table;
  std::int32_t number = 0;
  /// The records of the table, and those that the channel appends elsewhere, by one item. Made at
  /// the channel's creation, released when the channel closes, and none where it could not be made.
  ItemIndex index;

  [[nodiscard]] bool open() const { return static_cast<bool>(table); }
  void hold(Table opened) {
    table = std::move(opened);
    number = (*table).number;
  }
  /// Opens a suspended table again with `open`; true also when it was not suspended.
  template <class Open>
  bool resume(Open&& open) {
    if (number >= 0) return true;
    auto reopened = open();
    if (!reopened) return false;
    hold(std::move(reopened));
    return true;
  }
  /// Makes this the extra table of `model`: a table of its items in the work directory, while
  /// the progress text shows. False when `model` is closed or the table cannot be made.
  bool make_extra_of(const TableUnit& model);
  /// Indexes `table`, the one held under its own name, by `item`; silently none when that fails.
  void index_by(const TableName& table_name, std::string_view item) {
    index = MIXCRE(table_name, item);
  }
  /// Enters a record that the channel wrote as record `number` of its attributes into the index,
  /// if there is one. One that cannot take it is released, with NONFTL under `routine`.
  void add_to_index(std::string_view record, std::int32_t number, std::string_view routine);
  void suspend() {
    index = {};
    if (number > 0) {
      static_cast<void>(table.close());
      number = -number;
    }
  }
};

/// The table that an expression or an item selection works on: the extra table once it exists
/// (it has every item of the main one), else the main one; none while both are closed.
[[nodiscard]] inline TableHandle attribute_table(const TableUnit& main, const TableUnit& extra) {
  if (extra.number > 0) return *extra.table;
  return main.number > 0 ? *main.table : TableHandle{};
}

/// Reads attribute record `number` of a channel into `into`: record `number` of `main` up to its
/// first `main_records`, record `number - main_records` of `extra` past them; no record where the
/// table needed is closed.
[[nodiscard]] ReadStatus read_attribute_record(const TableUnit& main, const TableUnit& extra,
                                               std::int32_t main_records, std::int32_t number,
                                               std::span<char> into);

/// A feature file of the coverage that the channel holds; closed while the channel is suspended.
template <class FeatureRecord>
struct FeatureUnit {
  Owned<FeatureChannel<FeatureRecord>> file;
  bool suspended = false;

  void suspend() {
    if (!file) return;
    static_cast<void>(file.close());
    suspended = true;
  }
  /// Opens a suspended file again with `open`; true also when it was not suspended.
  template <class Open>
  bool resume(Open&& open) {
    if (!suspended) return true;
    file = open();
    suspended = false;
    return static_cast<bool>(file);
  }
};

/// The size of a channel's feature file, as the class items give it: its bytes (0 while it is
/// closed), at most the largest item value. What a channel adds is held in memory, not in a file.
template <class FeatureRecord>
[[nodiscard]] std::int32_t file_size_item(const FeatureUnit<FeatureRecord>& unit) {
  if (!unit.file) return 0;
  const auto bytes = FeatureFile<FeatureRecord>::size(*unit.file);
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

/// The name by which a channel knows a coverage or table: as given when it holds "!" or ":", else
/// its full path. None for one longer than the 128 characters that a channel keeps.
[[nodiscard]] std::optional<std::string> channel_path(std::string_view table);

}  // namespace zor::channels
