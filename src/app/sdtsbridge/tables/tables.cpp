/*
 * Puts the converter's checks and messages around the DAB table calls, reads records by item name,
 * and turns dates into text and back. A failed create or open gives an empty `Table` after its
 * message, so callers test the handle. `TableRows` keeps one record that `next` refills and that
 * `text` and `value` read, so these two mean something only after `next` has returned true. Both
 * date functions use the number YYYYMMDD held in a double.
 */
#include "app/sdtsbridge/tables/tables.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::sdts {

Table dabl_create(const TableName& name) {
  // What the table list cannot hold is said as such, not taken for a name that is there already.
  const std::string_view table_name = trim(name.name);
  // The tests look at the trimmed name, while the messages and `DABDEF` get the name as it was
  // given.
  if (table_name.empty()) {
    INFORM("DABL file name missing");
    return {};
  }
  if (std::ssize(table_name) > max_table_name_length) {
    INFORM("DABL file name <%1%> is longer than %2% characters", name.name, max_table_name_length);
    return {};
  }
  if (!is_valid_table_name(table_name)) {
    INFORM("DABL file name <%1%> holds a character that no table name may hold", name.name);
    return {};
  }
  Table table = DABDEF(name);
  if (!table) INFORM("DABL file <%1%> already exists or Directory not found", name.name);
  return table;
}

Table dabl_open(const TableName& name) {
  if (!table_exists(name)) {
    INFORM(" dabl_open: Bad dabl table exist code.");
    return {};
  }
  Table table = DABOPN(name);
  if (!table) {
    WARN(" dabl_open: error opening %1% ", name.name);
  } else if (DABFTI(*table).ordinary == 0) {
    // Only ordinary items count here, so a table with nothing but redefined ones is refused as
    // well.
    INFORM(" dabl_open: error getting list from dabl file.");
    return {};
  }
  return table;
}

AddItemStatus dabl_add_item(TableHandle table, const ItemDefinition& item) {
  const AddItemStatus status = DABADI(table, item);
  const std::string_view kind = item.redefined ? "Redefine " : "";
  if (status == AddItemStatus::exists) {
    INFORM(" %1%Item <%2%> already exists", kind, item.name);
  } else if (status != AddItemStatus::ok) {
    NONFTL(" %1%Item <%2%> can not be added to the table.", kind, item.name);
  }
  return status;
}

bool TableRows::next() {
  // Starting as deleted makes the loop read at least once. `number_` goes up before each read, so
  // the first record is 1; with records 2 and 3 deleted, the second call stops at 4.
  ReadStatus status = ReadStatus::deleted;
  while (status == ReadStatus::deleted) {
    status = DABGET(table_, ++number_, row_);
  }
  if (status == ReadStatus::failed) {
    NONFTL(" Error reading DABL record %1%. ", number_);
    failed_ = true;
  }
  // False covers both the end and a failed read; `failed` tells them apart.
  return status == ReadStatus::ok;
}

std::string TableRows::text(std::string_view item) const {
  const std::optional<ItemDescriptor> found = DABEXI(table_, item);
  if (!found) return {};
  const bool is_binary = found->type == ItemType::binary || found->type == ItemType::floating;
  return is_binary ? fmt::to_string(row_.number(*found)) : std::string(row_.text(*found));
}

double TableRows::value(std::string_view item) const {
  const std::optional<ItemDescriptor> found = DABEXI(table_, item);
  if (!found) return 0;
  // A text item in which no leading number is found gives 0, just as a missing item does.
  return found->is_text() ? leading_real(row_.text(*found)).value_or(0) : row_.number(*found);
}

void dabl_prt_table(const TableName& name, TableHandle table) {
  constexpr std::string_view rule = "------ ----------------   ----- ------  ---- -----  ";
  const ItemCounts counts = DABFTI(table);
  MESLIN(fmt::format(" DABL table name: < {} >  {}", name.name,
                     DABEXF(name) == TableExistence::external ? "File External" : ""));
  MESLIN(fmt::format(" DABL  directory: < {} >", name.directory));
  MESLIN(fmt::format(" Number of items: < {} >", counts.ordinary));
  MESLIN(fmt::format(" Redefine  items: < {} >", counts.redefined));
  MESLIN(" Item Definitions:\n");
  MESLIN("COLUMN   ITEM NAME        WIDTH OUTPUT  TYPE N.DEC  ");
  MESLIN(rule);
  int printed = 0;
  for (const ItemDefinition& item : items_of(table)) {
    // Relies on `items_of` giving the ordinary items first. With 3 ordinary and 2 redefined ones,
    // `printed` is 3 at the fourth item, and the heading comes before it.
    if (printed++ == counts.ordinary) MESLIN("     **  redefined items  **");
    MESLIN(fmt::format("{:5}  {:16}    {:4}  {:4}     {}    {:>2} ", item.position, item.name,
                       item.width, item.output_width, type_letter(item.type),
                       item.decimals > 0 ? std::to_string(item.decimals) : "-"));
  }
  MESLIN(rule);
}

std::string itm2lab_date(double date, int width) {
  constexpr int short_date_width = 8;
  // The range is tested before the cast, because converting a double that an int cannot hold is
  // undefined. Anything outside it, NaN included, becomes 0.
  const auto packed = date > 0 && date < 1e8 ? static_cast<int>(date) : 0;
  const int year = packed / 10000;
  // 19990704 gives 07/04 here; width 8 makes it 07/04/99 and width 5 leaves it as it is.
  std::string month_and_day = fmt::format("{:02}/{:02}", packed / 100 % 100, packed % 100);
  if (width <= 0 || width >= date_text_width) return fmt::format("{}/{:04}", month_and_day, year);
  if (width >= short_date_width) return fmt::format("{}/{:02}", month_and_day, year % 100);
  return month_and_day;
}

std::optional<double> lab2itm_date(std::string_view text) {
  const std::string_view date = trim_right(text);
  if (std::ranges::all_of(date, [](char c) { return c == ' ' || c == '/'; })) return 0;
  // A column of blanks is 0; one that holds anything but digits after its blanks is no date.
  const auto part = [&](std::size_t column, std::size_t width) -> std::optional<unsigned> {
    const std::string_view digits = trim_left(columns(date, column, width));
    if (!std::ranges::all_of(digits, is_digit)) return std::nullopt;
    unsigned value = 0;
    // Without digits `value` stays 0, which is how a blank column counts as 0.
    static_cast<void>(std::from_chars(digits.data(), digits.data() + digits.size(), value));
    return value;
  };
  const auto separates = [&](std::size_t column) { return !is_digit(date[column - 1]); };
  const std::optional<unsigned> month = part(1, 2);
  const std::optional<unsigned> day = part(4, 2);
  const std::optional<unsigned> year = part(7, 4);
  // The length is tested before `separates` runs, which indexes `date` without a check of its own.
  if (std::ssize(date) != date_text_width || !month || !day || !year || !separates(3) ||
      !separates(6)) {
    return std::nullopt;
  }
  // Must come before the calendar test, which would refuse month or day 0 instead of giving 0.
  if (*month == 0 || *day == 0) return 0;
  const std::chrono::year_month_day named{std::chrono::year(static_cast<int>(*year)),
                                          std::chrono::month(*month), std::chrono::day(*day)};
  if (!named.ok()) return std::nullopt;
  return static_cast<double>(*year * 10000 + *month * 100 + *day);
}

}  // namespace zor::sdts
