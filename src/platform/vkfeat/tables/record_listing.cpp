/*
 * Turns records of a table into lines of the paged output, one column for each item. The heading
 * and the record lines both resolve the item list into columns and pad to the same widths, so they
 * line up even when written by separate calls. A record is read into a row, decoded item by item,
 * turned into text and written as one line. The outcome of that step keeps an unreadable record
 * apart from a stopped listing, which the list loop reports as -1 and -3.
 */
#include "platform/vkfeat/tables/record_listing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paging.h"
#include "platform/vkfeat/tables/record.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::string_view number_heading = "RECORD";
constexpr int stopped = -3;
constexpr int failed = -1;

struct Column {
  std::string name;
  ItemDescriptor item;
  std::size_t width = 0;

  /// Texts and dates stand to the left of their column, numbers to the right; so do the names.
  [[nodiscard]] bool to_the_left() const {
    return item.type == ItemType::character || item.type == ItemType::date;
  }
};

// An item without an output width takes its stored width, and a longer name widens the column:
// AREA with an output width of 2 gets 4. The width is worked out before the name is moved into the
// result.
Column column_of(std::string name, const ItemDescriptor& item) {
  const int shown = item.output_width > 0 ? item.output_width : item.width;
  const std::size_t width = std::max(name.size(), static_cast<std::size_t>(std::max(shown, 1)));
  return {std::move(name), item, width};
}

/// The columns that `items` names, in its order; nothing when one is not in the table.
std::optional<std::vector<Column>> columns_of(TableHandle table, std::string_view items) {
  std::string names(items);
  std::ranges::replace(names, ',', ' ');
  std::vector<Column> columns;
  // Redefined items are left out of the full list; they show only when they are named.
  if (trim(names).empty() || trim(names) == "*") {
    for (const ItemDefinition& item : items_of(table)) {
      if (!item.redefined) columns.push_back(column_of(item.name, item.descriptor()));
    }
    return columns;
  }
  for (const std::string_view name : split(names, ' ')) {
    // A comma followed by a blank has become two blanks, which leaves an empty piece between two
    // names.
    if (name.empty()) continue;
    const auto item = DABEXI(table, name);
    if (!item) return std::nullopt;
    columns.push_back(column_of(canonical_item_name(name), *item));
  }
  return columns;
}

/// A value as listings show it: texts as stored, dates in the user's format, numbers with the
/// item's decimals.
std::string shown(const ItemValue& value, const Column& column) {
  const ItemDescriptor& item = column.item;
  // A value that cannot be decoded, such as a related item without a matching record, shows as a
  // question mark and does not end the listing.
  if (!value) return "?";
  switch (item.type) {
    case ItemType::character: return std::string(value.text);
    case ItemType::date:
      // When the number gives no date, the stored characters are shown instead.
      return DTECHR(static_cast<std::int32_t>(value.number), MESRDF(), column.width)
          .value_or(std::string(value.text));
    case ItemType::integer:
    case ItemType::binary: return CHRINT(static_cast<std::int64_t>(std::llround(value.number)));
    case ItemType::numeric:
    case ItemType::floating:
      return item.decimals >= 0 ? CHRNUM(value.number, item.decimals) : CHRDBL(value.number);
  }
  return {};
}

/// `text` in a column of `width` after a blank.
void append_cell(std::string& line, std::string_view text, std::size_t width, bool to_the_left) {
  line += ' ';
  // The sizes are unsigned, so a text wider than its column must not reach the subtraction. It is
  // not cut, and pushes the rest of its line to the right.
  const std::size_t pad = width > text.size() ? width - text.size() : 0;
  if (!to_the_left) line.append(pad, ' ');
  line += text;
  if (to_the_left) line.append(pad, ' ');
}

std::string number_cell(std::int32_t record) {
  std::string cell = CHRINT(record);
  // Pads to the six characters of the heading: 42 gets four blanks before it, while a number of
  // seven digits shifts its line by one.
  if (cell.size() < number_heading.size()) cell.insert(0, number_heading.size() - cell.size(), ' ');
  return cell;
}

enum class Shown { ok, unreadable, stopped };

Status write_heading(const std::vector<Column>& columns) {
  std::string line(number_heading);
  for (const Column& column : columns)
    append_cell(line, column.name, column.width, column.to_the_left());
  return P23WRT(line);
}

Shown write_record(TableHandle table, const std::vector<Column>& columns, std::int32_t record) {
  Record row = DABIBF(table);
  if (DABGET(table, record, row) != ReadStatus::ok) return Shown::unreadable;
  std::string line = number_cell(record);
  for (const Column& column : columns) {
    // The decoded text may point into a buffer that the next related item overwrites, so each
    // value is copied into the line before the next one is decoded.
    const ItemValue value = DABDEC(std::string_view(row), column.item);
    append_cell(line, shown(value, column), column.width, column.to_the_left());
  }
  return P23WRT(line) == Status::ok ? Shown::ok : Shown::stopped;
}

}  // namespace

Status DABHDR(TableHandle table, const RecordListing& listing) {
  const auto columns = columns_of(table, listing.items);
  return columns ? write_heading(*columns) : Status::failed;
}

Status DABDSP(TableHandle table, std::int32_t record, const RecordListing& listing) {
  const auto columns = columns_of(table, listing.items);
  return columns && write_record(table, *columns, record) == Shown::ok ? Status::ok
                                                                       : Status::failed;
}

std::int32_t next_chosen(std::int32_t first, std::int32_t last, std::int32_t current,
                         Bitmap chosen) {
  // The search starts behind the current record, but not before the first one or 1. With first 5
  // and last 9, current 0 searches from 5 and current 7 from 8; a hit at 12 is beyond the last and
  // gives 0.
  const std::int32_t next = BITNXT(chosen, std::max(current + 1, std::max(first, 1)));
  return next == 0 || (last > 0 && next > last) ? 0 : next;
}

std::int32_t DABLST2(TableHandle table, const RecordListing& listing, std::int32_t first,
                     std::int32_t last, Bitmap chosen, const RecordIterator& next) {
  const auto columns = columns_of(table, listing.items);
  if (!columns) return failed;
  // Made after the items are checked, so an unknown name opens no listing, and kept in scope until
  // the last line is written.
  const PagedListing paged;
  if (write_heading(*columns) != Status::ok) return stopped;
  // The iterator alone decides order and end: it gets 0 first, then the record just written, and
  // has to return 0 at some point.
  for (std::int32_t record = next(first, last, 0, chosen); record != 0;
       record = next(first, last, record, chosen)) {
    switch (write_record(table, *columns, record)) {
      case Shown::ok: break;
      case Shown::unreadable: return failed;
      case Shown::stopped: return stopped;
    }
  }
  return 0;
}

}  // namespace zor
