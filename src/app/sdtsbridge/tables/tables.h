// Creating, opening and describing DABL tables, with the messages that the converter gives for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::sdts {

/// The coverage's table with that extension, whether or not there is one.
[[nodiscard]] inline TableName coverage_table(std::string_view cover, std::string_view extension) {
  return DABZOR(cover).with_extension(extension);
}

[[nodiscard]] inline bool dabl_tbl_exists(std::string_view cover, std::string_view extension) {
  return table_exists(coverage_table(cover, extension));
}

/// A new table without items, open for writing. None, after a message, when it cannot be made.
[[nodiscard]] Table dabl_create(const TableName& name);

/// A table open for reading. None, after a message, when it is missing, cannot be opened or has
/// no items.
[[nodiscard]] Table dabl_open(const TableName& name);

/// `DABADI`, with a message when the name is taken or the definition will not do.
[[nodiscard]] AddItemStatus dabl_add_item(TableHandle table, const ItemDefinition& item);

/// Whether the item is there, or was left out only because its name is taken: anything else loses
/// the values that it was to hold.
[[nodiscard]] inline bool is_added_or_taken(AddItemStatus status) {
  return status == AddItemStatus::ok || status == AddItemStatus::exists;
}

/// Walks the records of a small table, with values by item name.
///
///   for (TableRows rows(*table); rows.next();) use(rows.text("NAME"));
class TableRows {
 public:
  explicit TableRows(TableHandle table) : table_(table), row_(DABIBF(table)) {}

  /// On to the next record that is not deleted. False at the end and, reported, at one that
  /// cannot be read.
  [[nodiscard]] bool next();
  [[nodiscard]] bool failed() const { return failed_; }

  [[nodiscard]] int number() const { return number_; }
  [[nodiscard]] const Record& row() const { return row_; }
  /// Of an item of any type; empty and 0 for one that the table lacks.
  [[nodiscard]] std::string text(std::string_view item) const;
  [[nodiscard]] double value(std::string_view item) const;

 private:
  TableHandle table_;
  Record row_;
  int number_ = 0;
  bool failed_ = false;
};

/// For checking: prints the table's definition to standard output.
void dabl_prt_table(const TableName& name, TableHandle table);

/// A date item's value as MM/DD/YYYY, or MM/DD/YY or MM/DD when only that fits `width` (0: any).
[[nodiscard]] std::string itm2lab_date(double date, int width);

/// The value of a date item for MM/DD/YYYY, a column of which may be blank-padded; 0 for blanks and
/// slashes alone, or without a month or a day. Nothing for a text of any other form or a day that
/// the calendar lacks: MM/DD/YY and MM/DD have lost their century, and are refused too.
[[nodiscard]] std::optional<double> lab2itm_date(std::string_view text);

}  // namespace zor::sdts
