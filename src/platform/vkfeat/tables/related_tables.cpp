/*
 * Keeps tables opened for relates under small numbers and finds their records by key. Opening
 * checks the relate's fields and stores the table with its key item and a row buffer. The first
 * lookup reads the whole table once to build a hash index; a lookup that succeeds loads its record
 * into the row, from which items are then decoded. Items can therefore be decoded only after a
 * successful lookup, and closing drops table, index and row together.
 */
#include "platform/vkfeat/tables/related_tables.h"

#include <array>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor {
namespace {

// The type is only checked against these names; lookups work the same way for all three.
constexpr auto relate_types = std::to_array<std::string_view>({"ORDERED", "LINEAR", "LINK"});

struct OpenRelated {
  Table table;
  ItemDescriptor key;
  Record row;
  bool indexed = false;
  std::unordered_map<std::string, std::int32_t> by_text;
  std::unordered_map<double, std::int32_t> by_number;
  bool has_row = false;
};

// A map leaves its entries in place when others are added or erased, so pointers from `find` and
// texts that point into a row outlive the opening of further tables.
std::map<std::int32_t, OpenRelated>& open_tables() {
  static std::map<std::int32_t, OpenRelated> tables;
  return tables;
}

OpenRelated* find(std::int32_t handle) {
  const auto found = open_tables().find(handle);
  return found == open_tables().end() ? nullptr : &found->second;
}

// Runs once for each opening, so keys written later do not enter the index. Records that cannot be
// read or decoded are passed over.
void index_keys(OpenRelated& related) {
  related.indexed = true;
  Record row = DABIBF(*related.table);
  // Counts down so that the lowest number is stored last and wins: with the same key in records 3
  // and 8, the index ends up with 3.
  for (int number = record_count(*related.table); number >= 1; --number) {
    if (DABGET(*related.table, number, row) != ReadStatus::ok) continue;
    const ItemValue value = DABDEC(row, related.key);
    if (!value) continue;
    if (related.key.is_text()) {
      related.by_text[std::string(value.text)] = number;
    } else {
      related.by_number[value.number] = number;
    }
  }
}

}  // namespace

RelatedOpen RDBOPN(std::string_view database, std::string_view table,
                   std::string_view relate_column, std::string_view type, RelatedAccess access,
                   RelatedKey key_kind) {
  if (!equal_ignoring_case(trim(database), "DABL")) return {.status = -1};
  const TableName name = DABPTH(trim(table));
  if (!table_exists(name)) return {.status = -2};
  bool legal = false;
  for (const std::string_view known : relate_types)
    legal = legal || equal_ignoring_case(trim(type), known);
  if (!legal) return {.status = -6};
  Table opened =
      DABOPN(name, access == RelatedAccess::update ? TableAccess::update : TableAccess::read);
  if (!opened) return {.status = -3};
  const auto key = DABEXI(*opened, relate_column);
  if (!key) return {.status = -4};
  if (key_kind != RelatedKey::unknown && key->is_text() != (key_kind == RelatedKey::text))
    return {.status = -5};
  // The lowest free number is taken: with 1 and 3 open, the next table gets 2.
  std::int32_t handle = 1;
  while (open_tables().contains(handle))
    ++handle;
  // The blank row has to be made while `opened` still holds the table, before it is moved into the
  // entry.
  Record row = DABIBF(*opened);
  open_tables().emplace(
      handle, OpenRelated{.table = std::move(opened), .key = *key, .row = std::move(row)});
  return {.status = 0, .table = handle};
}

std::optional<ItemDescriptor> RDBEXI(std::int32_t table, std::string_view item) {
  const OpenRelated* related = find(table);
  if (related == nullptr) return std::nullopt;
  return DABEXI(*related->table, item);
}

std::int32_t RDBGET(std::int32_t table, double number, std::string_view text) {
  OpenRelated* related = find(table);
  if (related == nullptr) return -3;
  if (!related->indexed) index_keys(*related);
  // Cleared first, so that after a failed lookup no item is decoded from the previous record.
  related->has_row = false;
  std::int32_t record = 0;
  if (related->key.is_text()) {
    // Indexed texts carry no trailing blanks, so the key must lose its own to match.
    const auto found = related->by_text.find(std::string(trim_right(text)));
    if (found != related->by_text.end()) record = found->second;
  } else {
    const auto found = related->by_number.find(number);
    if (found != related->by_number.end()) record = found->second;
  }
  // Record numbers start at 1, which leaves 0 free to mean no match.
  if (record == 0) return -1;
  if (DABGET(*related->table, record, related->row) != ReadStatus::ok) return -3;
  related->has_row = true;
  return 0;
}

ItemValue RDBDEC(std::int32_t table, const ItemDescriptor& item) {
  const OpenRelated* related = find(table);
  if (related == nullptr || !related->has_row) return {.status = DecodeStatus::no_value};
  return DABDEC(related->row, item);
}

void RDBCLS(std::int32_t table) { open_tables().erase(table); }

}  // namespace zor
