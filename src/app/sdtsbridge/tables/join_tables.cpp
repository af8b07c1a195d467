/*
 * Creates, fills and reads the tables that link features to attribute records, one table for each
 * supported feature class of a coverage. Writing goes through a JoinTable, which reuses one row
 * buffer and numbers its rows by a running count. Reading loads the whole table at once; the rows
 * are then either sorted by feature, as the search for one feature needs them, or reduced to the
 * names of their modules.
 */
#include "app/sdtsbridge/tables/join_tables.h"

#include <algorithm>
#include <array>

#include "app/sdtsbridge/tables/tables.h"
#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

// Indexes the table's items, so the order has to match the definitions in dabl_join_tbl.
enum JoinItem : std::size_t { feature_item, module_item, record_item };

/// The rows in the order of the table.
Result<std::vector<JoinRow>> read_rows(std::string_view cover, FeatureClass feature_class) {
  std::vector<JoinRow> found;
  const std::optional<TableName> name = join_tbl_path(cover, feature_class);
  // A missing table is an empty result and no failure, so callers need not test for it first.
  if (!name) return found;

  const Table table = DABOPN(*name);
  const auto item = [&](std::string_view item_name) { return DABEXI(*table, item_name); };
  // An item named ATTLINK goes before the usual identifier, whose name is made from the stem of
  // the table's name.
  const auto feature =
      item("ATTLINK") ? item("ATTLINK") : item(FATITM(name->stem(), IdentifierItem::user_id));
  const auto module = item("MODN_NAME");
  const auto record = item("MODN_ID");
  if (!feature || !module || !record) {
    INFORM(" rd_join_tbl: Error opening DABL file <%1%> ", name->name);
    return Status::failed;
  }

  TableRows rows(*table);
  while (rows.next()) {
    const Record& row = rows.row();
    // The module's name is copied into the row, which outlives the table opened here.
    found.push_back({row.integer(*feature), std::string(row.text(*module)), row.integer(*record)});
  }
  // The loop ends in the same way after the last row and after an error. Without this test a table
  // read in part would pass for a whole one.
  if (rows.failed()) return Status::failed;
  return found;
}

}  // namespace

std::optional<std::string_view> f173_join_name(FeatureClass feature_class) {
  switch (feature_class) {
    case FeatureClass::point: return "XJOIN";
    case FeatureClass::arc: return "AJOIN";
    case FeatureClass::polygon: return "PJOIN";
    case FeatureClass::node: return "NJOIN";
    default: INFORM(" f173_join_name: Feature class type not supported."); return std::nullopt;
  }
}

std::optional<TableName> join_tbl_path(std::string_view cover, FeatureClass feature_class) {
  const std::optional<std::string_view> extension = f173_join_name(feature_class);
  // An unsupported class has been reported by now; a missing table gives the same empty answer
  // without a message.
  if (!extension || !dabl_tbl_exists(cover, *extension)) return std::nullopt;
  return coverage_table(cover, *extension);
}

std::optional<JoinTable> JoinTable::dabl_join_tbl(std::string_view cover,
                                                  FeatureClass feature_class) {
  const std::optional<std::string_view> extension = f173_join_name(feature_class);
  if (!extension) return std::nullopt;
  const TableName name = coverage_table(cover, *extension);
  const auto items = std::to_array<ItemDefinition>(
      {{FATITM(name.stem(), IdentifierItem::user_id), ItemType::binary, 4, 5},
       {"MODN_NAME", ItemType::character, 4, 4},
       {"MODN_ID", ItemType::binary, 4, 5}});

  if (Table table = DABDEF(name, items)) return JoinTable(std::move(table));
  // The definition fails also for a table that is there already, and a look at the name picks the
  // message.
  INFORM(table_exists(name) ? " DABL file <%1%> already exists."
                            : " dabl_join_tbl: Error opening DABL file <%1%> ",
         name.name);
  return std::nullopt;
}

// The row is made from the member, since the parameter has been moved from. This needs `table_` to
// be declared before `row_`.
JoinTable::JoinTable(Table table) : table_(std::move(table)), row_(DABIBF(*table_)) {}

Status JoinTable::append(std::int64_t feature_id, std::string_view module, std::int64_t record) {
  const std::span<const ItemDefinition> items = items_of(*table_);
  const auto set = [&](JoinItem item, auto value) {
    // The numbers are passed as doubles, and the answer of the row tells whether a value fits its
    // item.
    return row_.set(items[item].descriptor(), value) == EncodeStatus::ok;
  };
  const bool fits = set(feature_item, static_cast<double>(feature_id)) &&
                    set(module_item, module) && set(record_item, static_cast<double>(record));
  // The count goes up before `fits` is looked at, so the message names the row that failed, and
  // the next call takes the number after it.
  if (++count_; fits && DABPUT(*table_, count_, row_) == Status::ok) return Status::ok;
  INFORM(" Error save DABL record %1%. ", count_);
  return Status::failed;
}

Result<std::vector<JoinRow>> rd_join_tbl(std::string_view cover, FeatureClass feature_class) {
  auto rows = read_rows(cover, feature_class);
  // Rows of the same feature stay in the order of the table.
  if (rows) std::ranges::stable_sort(*rows, {}, &JoinRow::feature_id);
  return rows;
}

Result<NamLst> join_tbl_modules(std::string_view cover, FeatureClass feature_class) {
  // Read without sorting, so the names are collected in the order of the table.
  const auto rows = read_rows(cover, feature_class);
  if (!rows) return rows.error();
  NamLst modules;
  for (const JoinRow& row : *rows) {
    AddNew_NamLst(row.module, modules);
  }
  return modules;
}

std::span<const JoinRow> find_fid_rec(std::int32_t feature_id, std::span<const JoinRow> rows) {
  // A binary search, which gives wrong answers on rows that are not sorted by feature id. The span
  // points into the caller's rows, and is empty for a feature without links.
  return std::ranges::equal_range(rows, feature_id, {}, &JoinRow::feature_id);
}

}  // namespace zor::sdts
