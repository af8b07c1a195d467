// The server's side of a cursor: its compiled statement, and the layout that tells the client
// where the column, parameter, insert and blob blocks of the cursor lie in its table channel.
//
//   if (!describe_cursor(database, view, table, cursor, statement)) ...;  // rows do not fit
//   store rows with store_value (row_slots.h); blob columns with write_blobs (cursor_blobs.h)
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/channels/layout.h"
#include "host/dbserver/row_slots.h"
#include "host/dbserver/statements.h"

namespace zor::dbserver {

/// Cursor kinds as the client reads them from the channel head.
inline constexpr std::int32_t rows_kind = 500;              ///< A select without parameters.
inline constexpr std::int32_t change_kind = 501;            ///< A change that takes rows of values.
inline constexpr std::int32_t rows_with_values_kind = 511;  ///< A select with parameters.

struct Cursor {
  sqlite3_stmt* statement = nullptr;
  std::int32_t kind = 0;
  bool updatable = false;
  bool hidden_rowid = false;  ///< Each row carries its rowid as a last column that is not shown.
  std::string table;
  std::vector<std::string> update_columns;
  std::vector<std::string> parameters;
  Block columns;
  Block parameter_block;
  Block insert_block;
  std::size_t blobs = 0;  ///< Where the blob block lies; 0 without one.
  std::vector<int> blob_columns;
  std::vector<std::vector<std::string>> blob_contents;  ///< Per row slot, per blob column.
  bool row_waiting = false;  ///< The statement stands on a row that is not delivered yet.
  bool finished = false;

  void close() {
    if (statement != nullptr) sqlite3_finalize(statement);
    *this = {};
  }
};

/// Whether the compiled statement of `cursor` yields a column declared as a blob.
[[nodiscard]] bool has_blob_column(const Cursor& cursor);

/// Names the parameters of the compiled statement, without their marker character.
void name_parameters(Cursor& cursor);

/// Lays out the blocks of `cursor`, whose statement yields `columns` columns, in table channel
/// `table` after the statement text, and writes the channel head; false when not even two rows
/// fit in the record.
[[nodiscard]] bool describe_cursor(sqlite3* database, database::SharedView view, int table,
                                   Cursor& cursor, const Statement& statement, int columns);

}  // namespace zor::dbserver
