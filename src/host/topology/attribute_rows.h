// Keeps the standard items of attribute tables in step with the features, and leaves every other
// item as it is. Failures end the command with an ERROR.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/topology/linework.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::topology {

/// A whole or a real number on its way into an item.
struct ItemNumber {
  ItemNumber(std::int32_t whole) : value(whole) {}
  ItemNumber(double real) : value(real) {}

  double value;
};

/// An attribute table being written. `values` are those of its standard items, in their order, up
/// to the user id, which is always the last.
class AttributeRows {
 public:
  /// Opens the table, or creates it when the coverage has none.
  AttributeRows(std::string_view cover, FeatureClass feature_class, std::string_view subclass = {});

  [[nodiscard]] std::int32_t count() const { return record_count(*table_); }

  /// Updates a row in place, or writes it updated from the row with its number in `source`, a
  /// table with the same items. Only a row that is new gets `new_user_id`.
  void refresh(std::int32_t number, std::initializer_list<ItemNumber> values,
               std::int32_t new_user_id, std::optional<TableHandle> source = std::nullopt);

  /// Writes a row whose other items come from row `source_row` of a table with the same items, or
  /// are blank when that has no such row. Without a `user_id` that is carried over too.
  void carry(std::int32_t number, std::initializer_list<ItemNumber> values,
             std::optional<std::int32_t> user_id, TableHandle source, std::int32_t source_row);

  void finish();

 private:
  /// False when the row is not there, which leaves a blank one.
  bool load(TableHandle table, std::int32_t number);
  void store(std::int32_t number, std::initializer_list<ItemNumber> values,
             std::optional<std::int32_t> user_id);
  [[noreturn]] void fail() const;

  std::string name_;
  Table table_;
  std::vector<ItemDescriptor> standard_;
  /// Those of the standard items, chosen once; none for an item that cannot hold a number.
  std::vector<std::optional<NumberEncoder>> encoders_;
  Record blank_;
  Record row_;
};

/// Brings the AAT, or the NAT, of `cover` into line with the arcs; creates it if need be. The rows
/// of the AAT come from `source` when given, a table with the same items and no more rows than
/// there are arcs.
void refresh_arc_table(std::string_view cover, const Linework& lines,
                       std::optional<TableHandle> source = std::nullopt);
void refresh_node_table(std::string_view cover, const Linework& lines);

}  // namespace zor::topology
