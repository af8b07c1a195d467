/*
 * Switches a table's history on and off by creating and erasing a second table; no flag is stored,
 * so each question is answered by looking that table up.
 */
#include "platform/vkfeat/tables/history_tables.h"

#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor {

namespace {

constexpr std::string_view history_extension = "HST";

}  // namespace

TableName history_table(const TableName& table) { return table.with_extension(history_extension); }

bool is_history_table(const TableName& table) {
  // STANDS.PAT.HST counts only while STANDS.PAT exists; the extension may be in either case.
  return upper(table.extension()) == history_extension && table_exists(table.sibling(table.stem()));
}

Status dabhfaC(const TableName& table) {
  const Table current = DABOPN(table);
  if (!current) return Status::failed;
  // The open table serves as the pattern for the items; no rows are copied.
  Table history = DABDEF(history_table(table), *current);
  return history ? history.close() : Status::failed;
}

bool dabhfeC(const TableName& table) { return table_exists(history_table(table)); }

Status dabhfdC(const TableName& table) { return DABERS(history_table(table), ExternalData::erase); }

bool dabhaeC(std::string_view cover, FeatureClass feature_class, std::string_view subclass) {
  const TableName table = DABCOV(DABZOR(cover), feature_class, subclass);
  // An empty name means there is no table to ask about.
  return !table.name.empty() && dabhfeC(table);
}

}  // namespace zor
