/*
 * Describes a compiled SQLite statement to the client by laying out blocks in the table channel
 * that the two share. `describe_cursor` starts an arena behind the statement text and has the
 * blocks placed in it one after the other: rows, parameters and blob entries for a select, rows of
 * values for a change. The addresses gathered in the cursor on the way are written to the channel
 * head at the end. Any block that does not fit makes the whole description fail.
 */
#include "host/dbserver/cursors.h"

#include <algorithm>
#include <utility>

#include "database/text/blob_files.h"

namespace zor::dbserver {
namespace {

namespace layout = database::layout;
using database::DbTypeCode;

using DeclaredTypes = std::vector<std::pair<std::string, std::string>>;

/// Bytes of a select's block kept free for the parameter and blob blocks that follow it.
constexpr std::size_t parameter_reserve = 4 * 1024;

/// Declared types of the columns of a table, by name.
DeclaredTypes declared_types(sqlite3* database, const std::string& table) {
  DeclaredTypes types;
  // With no table there are no declared types, and parameters then fall back to the default text
  // type.
  if (table.empty()) return types;
  sqlite3_stmt* info = nullptr;
  const char* sql = "select name, type from pragma_table_info(?1)";
  if (sqlite3_prepare_v2(database, sql, -1, &info, nullptr) != SQLITE_OK) return types;
  sqlite3_bind_text(info, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(info) == SQLITE_ROW) {
    const auto text = [info](int i) {
      // SQLite gives a null pointer for a null value, from which a string must not be built.
      const auto* value = sqlite3_column_text(info, i);
      return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
    };
    types.emplace_back(text(0), text(1));
  }
  sqlite3_finalize(info);
  return types;
}

bool describe_columns(database::SharedView view, Cursor& cursor, Arena& arena) {
  const int count = sqlite3_column_count(cursor.statement);
  Block& block = cursor.columns;
  for (int i = 0; i < count; ++i) {
    // Only a result that comes straight from a table column has a declared type. An expression
    // such as count(*) has none and is sent as a double.
    const char* declared = sqlite3_column_decltype(cursor.statement, i);
    block.columns.push_back(
        {sqlite3_column_name(cursor.statement, i),
         declared == nullptr ? ColumnType{DbTypeCode::double_, 8} : column_type(declared)});
  }
  // The statement must yield the rowid as its last column in these cases. It is laid out like the
  // others but not counted as visible: four columns with a hidden rowid show three. It cannot be
  // null, so it has no indicators.
  const bool hidden = cursor.updatable || cursor.hidden_rowid;
  block.visible = hidden ? count - 1 : count;
  if (hidden) block.columns.back() = {"rowid", {DbTypeCode::double_, 8}, false};
  // Stops before the hidden rowid, so the blob list holds visible columns only.
  for (int i = 0; i < block.visible; ++i) {
    if (database::is_blob_type(block.columns[static_cast<std::size_t>(i)].code()))
      cursor.blob_columns.push_back(i);
  }
  // Asks for the largest number of rows and lets `place_block` cut it to what fits, holding back
  // room for the blocks placed afterwards.
  return place_block(view, block, most_rows, arena, parameter_reserve);
}

bool describe_parameters(database::SharedView view, const Cursor& cursor, Block& block, int rows,
                         Arena& arena, const DeclaredTypes& declared) {
  for (const std::string& name : cursor.parameters) {
    ColumnType type;
    // A parameter takes the type of the table column with the same name: one called price gets the
    // type of column price. Without a match it stays a text of size 256.
    const auto found = std::ranges::find_if(
        declared, [&](const auto& entry) { return same_name(entry.first, name); });
    if (found != declared.end()) type = column_type(found->second);
    block.columns.push_back({name, type});
  }
  block.visible = static_cast<int>(block.columns.size());
  return place_block(view, block, rows, arena, 0);
}

// Needs the blob list and the row count, so it must follow `describe_columns`. A select without
// blob columns still gets a block, with an entry count of 0.
bool place_blobs(database::SharedView view, Cursor& cursor, Arena& arena) {
  const std::size_t count = cursor.blob_columns.size();
  const auto at = arena.take(layout::blob_entry_first + layout::blob_entry_size * count);
  if (!at) return false;
  cursor.blobs = *at;
  view.set_half(cursor.blobs + layout::blob_entries, static_cast<std::int16_t>(count));
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t entry = cursor.blobs + layout::blob_entry_first + layout::blob_entry_size * k;
    const Column& column = cursor.columns.columns[static_cast<std::size_t>(cursor.blob_columns[k])];
    view.set_half(entry + layout::blob_entry_column,
                  static_cast<std::int16_t>(cursor.blob_columns[k]));
    view.set_text(entry + layout::blob_entry_locator, layout::locator_size,
                  database::blobdsC(column.name, column.code() == 12 ? 0 : 1));
  }
  // One string for each row slot and blob column, sized here so that `keep_blobs` can assign by
  // index.
  cursor.blob_contents.assign(static_cast<std::size_t>(cursor.columns.rows),
                              std::vector<std::string>(count));
  return true;
}

void write_head(database::SharedView view, int table, const Cursor& cursor) {
  const std::size_t record = layout::table_record(table);
  view.set_word(record + layout::cursor_kind, cursor.kind);
  view.set_word(record + layout::cursor_updatable, cursor.updatable ? 1 : 0);
  view.set_word(record + layout::cursor_parameters,
                static_cast<std::int32_t>(cursor.parameter_block.at));
  view.set_word(record + layout::cursor_columns, static_cast<std::int32_t>(cursor.columns.at));
  view.set_word(record + layout::cursor_insert_data,
                static_cast<std::int32_t>(cursor.insert_block.at));
  view.set_word(record + layout::cursor_blobs, static_cast<std::int32_t>(cursor.blobs));
  // Current row and row count start at 0, as no row has been delivered yet.
  view.set_half(record + layout::cursor_current_row, 0);
  view.set_half(record + layout::cursor_row_count, 0);
  view.set_half(record + layout::insert_capacity,
                static_cast<std::int16_t>(cursor.insert_block.rows));
}

/// Lays out a select's blocks: its rows, its parameters when it has some, its blob entries.
bool describe_select(database::SharedView view, Cursor& cursor, Arena& arena,
                     const DeclaredTypes& declared) {
  // The order matters: the rows take what the reserve leaves them, and the parameters, which need
  // just one row, and the blob entries share the rest.
  cursor.kind = cursor.parameters.empty() ? rows_kind : rows_with_values_kind;
  if (!describe_columns(view, cursor, arena)) return false;
  if (!cursor.parameters.empty() &&
      !describe_parameters(view, cursor, cursor.parameter_block, 1, arena, declared)) {
    return false;
  }
  return place_blobs(view, cursor, arena);
}

}  // namespace

// Asks the statement itself, so it can be used before the columns are described. Expressions have
// no declared type and never count as blobs.
bool has_blob_column(const Cursor& cursor) {
  for (int i = 0; i < sqlite3_column_count(cursor.statement); ++i) {
    const char* declared = sqlite3_column_decltype(cursor.statement, i);
    if (declared != nullptr && database::is_blob_type(static_cast<int>(column_type(declared).code)))
      return true;
  }
  return false;
}

void name_parameters(Cursor& cursor) {
  // SQLite numbers parameters from 1. A nameless one is kept with an empty name so that entry i -
  // 1 still belongs to parameter i.
  for (int i = 1; i <= sqlite3_bind_parameter_count(cursor.statement); ++i) {
    const char* name = sqlite3_bind_parameter_name(cursor.statement, i);
    cursor.parameters.emplace_back(name == nullptr ? "" : name + 1);
  }
}

bool describe_cursor(sqlite3* database, database::SharedView view, int table, Cursor& cursor,
                     const Statement& statement, int columns) {
  // The blocks follow the statement text, which stays for the client to read.
  const std::size_t text = layout::table_record(table) + layout::cursor_statement;
  // The 1 added steps over the text's NUL: for a text of 30 characters the blocks may start 31
  // bytes after its beginning.
  const std::size_t text_end = text + view.text(text, layout::statement_size).size() + 1;
  Arena arena(text_end, layout::table_record(table) + layout::table_record_size);
  const auto declared = declared_types(database, statement.table);
  // A statement that yields no columns is treated as a change, and its parameters become the
  // columns of the insert block.
  if (columns > 0) {
    if (!describe_select(view, cursor, arena, declared)) return false;
  } else {
    cursor.kind = change_kind;
    if (!describe_parameters(view, cursor, cursor.insert_block, most_rows, arena, declared))
      return false;
  }
  // Comes last because the head holds the addresses found above; after a failure the head is left
  // as it was.
  write_head(view, table, cursor);
  return true;
}

}  // namespace zor::dbserver
