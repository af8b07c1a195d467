// The tables that the import writes. Whatever goes wrong fails the conversion.
//
//   auto table = create_dabl_file(name, {feature_id_definition(), text_item("DESCR", 150)});
//   table.append(feature, description);
//   table.close();
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/slfbridge/format/layout.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::slf {

[[nodiscard]] ItemDefinition binary_item(std::string name);
[[nodiscard]] ItemDefinition real_item(std::string name);
[[nodiscard]] ItemDefinition digits_item(std::string_view name, int width);
[[nodiscard]] ItemDefinition text_item(std::string_view name, int width);
[[nodiscard]] ItemDefinition feature_id_definition();

/// Fails unless the tables can hold this feature id; the file's field is one digit wider.
void check_feature_id(Id feature);

/// Given to `TableWriter::put` for an item that keeps the value of the row in hand: what the row
/// was last given, or a blank record's value (zero in a number item) when it never was.
inline constexpr struct Unchanged {
} unchanged;

class TableWriter {
 public:
  TableWriter(TableName name, Table table);

  [[nodiscard]] const TableName& name() const { return name_; }
  [[nodiscard]] TableHandle handle() const { return *table_; }

  /// Sets item `index` (from 0) of the row in hand; false when it cannot hold the value.
  template <class Value>
  [[nodiscard]] bool set(std::size_t index, const Value& value) {
    if constexpr (std::is_arithmetic_v<Value>) {
      if (const std::optional<NumberEncoder>& encoder = encoders_[index]) {
        return (*encoder)(row_, static_cast<double>(value)) == EncodeStatus::ok;
      }
    }
    return row_.set(items_[index], value) == EncodeStatus::ok;
  }
  [[nodiscard]] bool set(std::size_t /*index*/, Unchanged /*value*/) { return true; }

  /// The row in hand, from which later rows may start again.
  [[nodiscard]] const Record& row() const { return row_; }
  /// Makes `row`, which `row()` gave, the row in hand.
  void start_row(const Record& row) { row_ = row; }

  /// Sets the first items to `values` and stores the row in hand as record `number`.
  template <class... Values>
  void put(std::int32_t number, const Values&... values) {
    std::size_t index = 0;
    store(number, (set(index++, values) && ...));
  }

  template <class... Values>
  void append(const Values&... values) {
    put(last_number_ + 1, values...);
  }

  void close();

 private:
  void store(std::int32_t number, bool is_encoded);
  [[noreturn]] void fail_to_write() const;

  TableName name_;
  Table table_;
  std::vector<ItemDescriptor> items_;
  /// For each item that holds a number, its type and place looked at once for all the rows.
  std::vector<std::optional<NumberEncoder>> encoders_;
  Record row_;
  std::int32_t last_number_;
};

[[nodiscard]] TableWriter create_dabl_file(const TableName& name,
                                           const std::vector<ItemDefinition>& items);

/// An existing table, to which rows are added.
[[nodiscard]] TableWriter open_dabl_file(const TableName& name);

/// The arc or point attribute table of a coverage, whose rows lie in the coverage's directory.
[[nodiscard]] TableWriter create_attribute_table(std::string_view cover, TableKind kind);

}  // namespace zor::slf
