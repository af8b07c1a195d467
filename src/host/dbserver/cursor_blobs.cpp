/*
 * Moves blob values from SQLite into files and leaves only the file paths in the client's row
 * slots. `keep_blobs` copies the values while the statement stands on the row; `write_blobs` later
 * takes the copy, or reads the table again by rowid, and writes the files. Both go through the
 * cursor's list of blob columns and need its blob block and storage to be laid out beforehand.
 */
#include "host/dbserver/cursor_blobs.h"

#include <fstream>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "database/text/blob_files.h"

namespace zor::dbserver {
namespace {

namespace layout = database::layout;

// `k` counts blob columns only. With blobs in columns 1 and 3, `k` = 1 means column 3.
const Column& blob_column(const Cursor& cursor, std::size_t k) {
  return cursor.columns.columns[static_cast<std::size_t>(cursor.blob_columns[k])];
}

/// The blob value of blob column `k` of a row slot: from the table by the row's rowid where the
/// rows carry it, as the client may have put another row in the slot; else as it was fetched.
std::optional<std::string> blob_of(sqlite3* database, database::SharedView view,
                                   const Cursor& cursor, int row, std::size_t k) {
  if (!cursor.updatable && !cursor.hidden_rowid)
    return cursor.blob_contents[static_cast<std::size_t>(row)][k];
  // The rowid is always the last column when rows carry it, stored as an 8-byte double in the
  // slot.
  const Column& rowid = cursor.columns.columns.back();
  // SQL cannot bind names as parameters, so the column and table are quoted into the text and only
  // the rowid is bound.
  const std::string sql =
      fmt::format("select {} from {} where rowid = ?1", quoted_name(blob_column(cursor, k).name),
                  quoted_name(cursor.table));
  sqlite3_stmt* read = nullptr;
  if (sqlite3_prepare_v2(database, sql.c_str(), -1, &read, nullptr) != SQLITE_OK)
    return std::nullopt;
  sqlite3_bind_int64(
      read, 1,
      static_cast<sqlite3_int64>(view.real(rowid.values + 8 * static_cast<std::size_t>(row))));
  // A row that is gone, a null and an empty blob all give an empty string; only a statement that
  // cannot be prepared gives no value.
  std::string contents;
  if (sqlite3_step(read) == SQLITE_ROW) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, 0));
    if (bytes != nullptr)
      contents.assign(bytes, static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
  }
  // The bytes belong to the statement, so they are copied before it is finalized.
  sqlite3_finalize(read);
  return contents;
}

}  // namespace

void keep_blobs(Cursor& cursor, int row) {
  for (std::size_t k = 0; k < cursor.blob_columns.size(); ++k) {
    const int index = cursor.blob_columns[k];
    // SQLite's pointer lasts only until the statement moves on, hence the copy. A null value is
    // kept as an empty string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(cursor.statement, index));
    const int size = sqlite3_column_bytes(cursor.statement, index);
    cursor.blob_contents[static_cast<std::size_t>(row)][k] =
        bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
  }
}

database::CsaReply write_blobs(sqlite3* database, database::SharedView view, Cursor& cursor,
                               int row) {
  // Blobs are handled one by one, so when one fails the files and paths of those before it remain.
  for (std::size_t k = 0; k < cursor.blob_columns.size(); ++k) {
    const std::size_t entry = cursor.blobs + layout::blob_entry_first + layout::blob_entry_size * k;
    const std::string path = database::blobpnC(
        view.text(entry + layout::blob_entry_locator, layout::locator_size), false);
    if (path.empty()) return {-1, "Cannot create a blob file at the locator"};
    const auto contents = blob_of(database, view, cursor, row, k);
    if (!contents) return {-1, sqlite3_errmsg(database)};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << *contents;
    // Flushing brings out write errors while they can still be reported. A file that could not be
    // opened fails here too, since the stream stays in its failed state.
    if (!out.flush()) return {-1, fmt::format("Cannot write blob file {}", path)};
    const Column& column = blob_column(cursor, k);
    view.set_text(column.values + value_bytes(column.type) * static_cast<std::size_t>(row),
                  value_bytes(column.type), path);
    // The slot now holds a path, so it is marked as not null, even where the blob was null and its
    // file is empty.
    view.set_half(column.indicators + 2 * static_cast<std::size_t>(row), 0);
  }
  return {};
}

}  // namespace zor::dbserver
