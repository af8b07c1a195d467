// What the stand-in server makes of a statement text: one of its own statements, or SQL for
// SQLite with "?name" markers turned into SQLite's named parameters and a "for update of" list
// taken off, in which case the select also yields each row's rowid as a hidden last column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor::dbserver {

enum class StatementKind {
  sql,
  direct,
  autocommit,
  disconnect_action,
  commit,
  rollback,
  registry_probe
};

struct Statement {
  StatementKind kind = StatementKind::sql;
  std::string sql;  ///< For SQLite; the table name of a registry probe.
  bool on = false;  ///< "[#autocommit on]", "[#disconnect_action commit]".
  bool updatable = false;
  std::string table;  ///< The table after "from" or "into", for updates and declared types.
  std::vector<std::string> update_columns;
  /// The select with each row's rowid as a last column, for a select from one table that is not
  /// for update (whose `sql` has it already); empty otherwise.
  std::string sql_with_rowid;
};

[[nodiscard]] Statement classify(std::string_view text);

}  // namespace zor::dbserver

namespace zor::dbserver {

/// `name` as an SQL identifier in double quotes, inner quotes doubled.
[[nodiscard]] std::string quoted_name(std::string_view name);

/// Whether two names are the same without regard to case, as SQL compares identifiers.
[[nodiscard]] bool same_name(std::string_view a, std::string_view b);

}  // namespace zor::dbserver
