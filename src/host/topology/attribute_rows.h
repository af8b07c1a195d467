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

  [[nodiscard]] std::int32_t count() {
    write_waiting();
    return record_count(*table_);
  }

  /// Updates a row in place, or writes it updated from the row with its number in `source`, another
  /// table with the same items, which does not change meanwhile. Only a row that is new gets
  /// `new_user_id`.
  void refresh(std::int32_t number, std::initializer_list<ItemNumber> values,
               std::int32_t new_user_id, std::optional<TableHandle> source = std::nullopt);

  /// Writes a row whose other items come from row `source_row` of another table with the same
  /// items, or are blank when that has no such row. Without a `user_id` that is carried over too.
  void carry(std::int32_t number, std::initializer_list<ItemNumber> values,
             std::optional<std::int32_t> user_id, TableHandle source, std::int32_t source_row);

  void finish();

 private:
  /// Rows that follow one another, from `first` on.
  struct Run {
    std::int32_t first = 1;
    std::int32_t count = 0;
    std::string bytes;

    [[nodiscard]] bool holds(std::int32_t number) const {
      return number >= first && number - first < count;
    }
  };

  /// False when the row is not there, which leaves a blank one.
  bool load(TableHandle table, std::int32_t number);
  /// Takes the row from those read ahead of another table, reading the next run when it is not
  /// among them: whether the table has the row, or nothing when it is to be read by itself.
  std::optional<bool> load_ahead(TableHandle table, std::int32_t number);
  void store(std::int32_t number, std::initializer_list<ItemNumber> values,
             std::optional<std::int32_t> user_id);
  void write_waiting();
  [[noreturn]] void fail() const;

  std::string name_;
  Table table_;
  std::vector<ItemDescriptor> standard_;
  /// Those of the standard items, chosen once; none for an item that cannot hold a number.
  std::vector<std::optional<NumberEncoder>> encoders_;
  Record blank_;
  Record row_;
  /// Rows of a source read ahead.
  struct Ahead {
    std::optional<TableHandle> table;
    std::int32_t last = 0;  ///< the table's last row
    Run rows;
  };

  // Rows go to and come from the tables a run at a time, for the rows of a build mostly follow
  // one another; so a row costs little more than its bytes.
  Ahead ahead_;
  Run waiting_;  ///< rows stored, not yet written
};

/// Brings the AAT, or the NAT, of `cover` into line with the arcs; creates it if need be. The rows
/// of the AAT come from `source` when given, a table with the same items and no more rows than
/// there are arcs.
void refresh_arc_table(std::string_view cover, const Linework& lines,
                       std::optional<TableHandle> source = std::nullopt);
void refresh_node_table(std::string_view cover, const Linework& lines);

}  // namespace zor::topology
