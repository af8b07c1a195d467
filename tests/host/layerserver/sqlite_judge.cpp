/*
 * Runs one SQL statement on a dataset file opened read-only and returns its first column as text;
 * the numeric form goes through the same path. Each call opens and closes its own connection.
 */
#include "host/layerserver/sqlite_judge.h"

#include <sqlite3.h>

#include <stdexcept>

namespace zor::test {

std::vector<std::string> sqlite_column(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it still has to be closed.
    sqlite3_close(database);
    throw std::runtime_error("cannot open " + file.string());
  }
  sqlite3_stmt* statement = nullptr;
  std::vector<std::string> rows;
  int result = sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr);
  // A failed prepare skips the loop. Otherwise it ends with SQLITE_DONE or an error, which is
  // thrown only after the statement and the handle are released.
  while (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    // NULL comes back as an empty string, which sqlite_number cannot convert and answers with an
    // exception from std::stoll.
    rows.emplace_back(text == nullptr ? "" : reinterpret_cast<const char*>(text));
    result = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  sqlite3_close(database);
  if (result != SQLITE_DONE) throw std::runtime_error("cannot run " + sql);
  return rows;
}

std::int64_t sqlite_number(const std::filesystem::path& file, const std::string& sql) {
  const auto rows = sqlite_column(file, sql);
  if (rows.size() != 1) throw std::runtime_error("not one row: " + sql);
  return std::stoll(rows[0]);
}

}  // namespace zor::test
