/*
 * Opens cursors that find rows by the value of one key column, and keeps a DbKeyState for each in
 * a static array indexed by cursor number. DBI_OPENKEY_F opens the select, checks the key column
 * and fills the state; DBI_FINDCOLUMN_F then adds wanted columns to it, and DBI_INSERT_F takes the
 * key column's number from it. DBI_SELECTCOLUMNS_F opens an ordinary select without touching that
 * state, and DBI_KEYNEXT_F reads such a cursor row by row. Cursor numbers are reused, so opening
 * by key must reset the state.
 */
#include "database/statements/keyed.h"

#include <array>
#include <tuple>

#include <fmt/format.h>

#include "database/cursors/connections.h"
#include "database/cursors/row_changes.h"
#include "database/statements/queries.h"
#include "database/text/sql_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/scratch.h"

namespace zor::database {
namespace {

// Built at the first call and kept until the program ends, so references handed out by key_state
// stay valid, though their contents change when a cursor number is opened again.
std::array<DbKeyState, layout::table_channel_count>& key_states() {
  static std::array<DbKeyState, layout::table_channel_count> all;
  return all;
}

std::string upper_case(std::string text) {
  struppqC(text);
  return text;
}

// Gives the bytes free in the directory of the scratch name: "/tmp/scr1" asks about "/tmp",
// "/scr1" about "/" and "scr1" about ".". The kilobytes are widened to 64 bits before the
// multiplication, so that a large disk does not overflow.
std::int64_t scratch_budget() {
  std::string scratch = SCRNAM().substr(0, 127);
  strlowqC(scratch);
  const auto slash = scratch.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : scratch.substr(0, std::max<std::size_t>(slash, 1));
  return static_cast<std::int64_t>(kbavailable(directory)) * 1024;
}

/// Opens a keyed cursor on `statement`: the cursor, or the status of the failure.
std::pair<std::optional<int>, int> open_keyed(const std::string& database,
                                              const std::string& statement) {
  const CsaReply opened = dbi_idbsopC(database, statement);
  // A status of 0 or more is the cursor number itself, so 0 is a valid cursor and not a mere
  // success code.
  if (opened.status >= 0) return {opened.status, 0};
  // Only -1 and -3 have their message told and become -3; other failures become -8 and are left
  // for the caller to report.
  if (opened.status != -1 && opened.status != -3) return {std::nullopt, -8};
  NONFTL("%1%", opened.message);
  return {std::nullopt, -3};
}

/// The select of a keyed cursor that locks every visible column of the row it finds.
std::string update_statement(int cursor, const std::string& select) {
  std::string update = select + " for update of ";
  const CursorArea area(cursor);
  for (int i = 0; i < visible_columns(cursor); ++i) {
    if (const auto column = area.visible_column(i)) update += column->name + ",";
  }
  // Takes off the comma after the last name, leaving for example "for update of CODE,NAME".
  update.pop_back();
  return update;
}

/// The item of the key column, or of the last column described if none is named `key`.
DbItemDef key_item(int cursor, const std::string& key) {
  DbItemDef item{};
  for (int i = 0; i < visible_columns(cursor); ++i) {
    const ColumnItem column = dbi_colitemC(cursor, i);
    if (column.reply.status < 0) continue;
    item = column.item;
    // The names from dbi_colitemC are in upper case, so `key` must be too; dbi_checkparamC has
    // already made it so.
    if (column.name == key) break;
  }
  return item;
}

}  // namespace

DbKeyState& key_state(int table) {
  static DbKeyState none;
  // A number out of range gets a shared spare state, wiped on each such call so that nothing
  // written to it is seen by the next.
  if (table < 0 || table >= layout::table_channel_count) return none = {};
  return key_states()[static_cast<std::size_t>(table)];
}

CsaReply dbi_checkparamC(int table, int key_kind, std::string& key_name) {
  // The caller's own string is changed, and DBI_OPENKEY_F goes on to use the upper-case name for
  // its state.
  struppqC(key_name);
  const CursorArea area(table);
  const auto block = area.columns();
  if (!block) return damaged_cursor(table);
  for (int i = 0; i < block->visible; ++i) {
    const auto column = area.column(*block, i);
    if (!column) return damaged_cursor(table);
    const std::string name = upper_case(column->name);
    // The upper-case name is also written back into the cursor's memory, up to and including the
    // match; columns after the match keep their case.
    area.memory().set_text(column->at + layout::column_name, layout::column_name_size, name);
    if (name != key_name) continue;
    const int code = column->type();
    // A date column needs a date key and a text column a character key. The remaining types refuse
    // only a character key, so an integer column accepts an integer, a numeric or a date item.
    const bool suits = code == 1            ? key_kind == date_item
                       : is_text_type(code) ? key_kind == character_item
                                            : key_kind != character_item;
    if (!suits) return {-1, "Parameter column type mismatch"};
    return {};
  }
  return {-1, "Parameter column does not exist"};
}

ColumnItem dbi_colitemC(int table, int number) {
  const auto column = CursorArea(table).visible_column(number);
  if (!column) return {damaged_cursor(table)};
  // The size packs precision and scale into one number: 2050 is 8 * 256 + 2, so p is 8 and s is 2.
  const int p = column->size / 256;
  const int s = column->size % 256;
  const int e = static_cast<int>(column->element());
  ColumnItem answer{.name = upper_case(column->name)};
  const auto set = [&answer, number](int width, int type, int decimals, int output) {
    answer.item = {number, width, type, decimals, output};
  };
  switch (column->type()) {
    case 1: set(8, date_item, -1, 10); break;
    case 2: set(p + 2, numeric_item, 2, p + 4); break;
    case 3:
    case 4:
      // A scale of 0 makes the column an integer item. Decimal 8,2 gets width 10, 2 decimals and
      // output width 12; decimal 8,0 gets width 9 for both.
      if (s != 0) {
        set(p + 2, numeric_item, s, p + 4);
      } else {
        set(p + 1, integer_item, -1, p + 1);
      }
      break;
    case 5: set(4, float_item, 3, 12); break;
    case 6: set(8, float_item, 5, 18); break;
    case 7:
    case 17: set(2, binary_item, -1, 5); break;
    case 8: set(4, binary_item, -1, 10); break;
    default:
      // The name is returned even with the failure, so callers must test reply.status before they
      // use the item.
      if (!is_text_type(column->type())) return {{-1, "Unknown Data Type"}, answer.name};
      set(e - 1, character_item, -1, e - 1);
  }
  return answer;
}

DbOpened DBI_OPENKEY_F(std::string_view database_text, std::string_view table_text,
                       std::string_view key_text, std::int32_t key_kind, std::int32_t mode,
                       std::string_view condition_text) {
  const std::string database = value_form(database_text);
  const std::string table = value_form(table_text);
  std::string key = value_form(key_text);
  // Both names become part of the statement's text and not parameters, so they are checked before
  // it is built.
  if (!checked_name(table, "table") || !checked_name(key, "key column")) return {.status = -3};
  if (key.size() >= layout::name_size || table.size() > 128) {
    NONFTL("Table or key column name too long: %1%", table.size() > 128 ? table : key);
    return {.status = -3};
  }
  // The key's name serves twice, as the column and as the parameter's name: "where CODE = ?CODE".
  const std::string select = fmt::format("select * from {} where {} = ?{}", table, key, key);
  auto [cursor, failure] = open_keyed(database, select);
  if (!cursor) return {.status = failure};
  if (dbi_checkparamC(*cursor, key_kind, key).status < 0) {
    dbi_closeC(*cursor);
    return {.status = -5};
  }
  // The update form must name the columns, and these are known only once the plain select is open.
  // Hence the statement is opened twice, with the first cursor closed in between.
  if (mode == 2) {
    const std::string update = update_statement(*cursor, select);
    dbi_closeC(*cursor);
    std::tie(cursor, failure) = open_keyed(database, update);
    // Any failure of the second opening is reported as -3, even where open_keyed gave -8.
    if (!cursor) return {.status = -3};
  }
  DbKeyState& state = key_state(*cursor);
  // Done only now because reopening may have given another cursor number. It clears the columns,
  // blob count and row cache of an earlier user of this number.
  state = {};
  state.key_item = key_item(*cursor, key);
  state.mode = mode;
  state.key_name = key;
  state.table = table;
  state.database = database;
  state.condition = value_form(condition_text, 322);
  // The key column must stay first in the list; DBI_FINDCOLUMN_F counts on its being there
  // already.
  state.columns.push_back(state.key_item.column);
  state.disk_budget = scratch_budget();
  cursor_state(*cursor).cache_active = false;
  return {.cursor = *cursor, .status = 0};
}

DbFoundColumn DBI_FINDCOLUMN_F(std::int32_t cursor, std::string_view name_text) {
  const std::string name = value_form(name_text);
  for (int i = 0; i < visible_columns(cursor); ++i) {
    const ColumnItem column = dbi_colitemC(cursor, i);
    // A column that cannot be described ends the search, even if the wanted one comes after it.
    if (column.reply.status < 0) {
      NONFTL("%1%", column.reply.message);
      return {.status = -1};
    }
    if (column.name != name) continue;
    DbKeyState& state = key_state(cursor);
    const auto code = CursorArea(cursor).visible_column(i)->type();
    if (is_blob_type(code)) ++state.blob_columns;
    // The key column was listed at opening and is not added again. The test for an empty list
    // covers a cursor without a key state, whose default key column number could equal the one
    // found.
    if (column.item.column != state.key_item.column || state.columns.empty()) {
      // The limit counts the key column, so 254 more fit beside it.
      if (state.columns.size() >= most_listed_columns) {
        NONFTL("No more than %1% columns can be asked for", most_listed_columns);
        return {.status = -1};
      }
      state.columns.push_back(column.item.column);
    }
    return {.item = column.item, .status = 0};
  }
  NONFTL("Column name not found");
  return {.status = -1};
}

DbTextAnswer DBI_CURSOROPTION_F(std::int32_t cursor, std::int32_t option) {
  if (option == 1) return {.text = dbi_hasrowC(cursor) ? ".TRUE." : ".FALSE."};
  if (option == 2) return {.text = fmt::format("{}", visible_columns(cursor))};
  INFORM("Undefined Option");
  return {.status = -1};
}

DbValue DBI_KEYNEXT_F(std::int32_t cursor) {
  const CsaReply fetched = dbi_fetchC(cursor);
  if (fetched.status < 0) {
    NONFTL("%1%", fetched.message);
    return {.status = fetched.status};
  }
  // 100 means that no row is left; it is passed on without a message because it is the normal end
  // of a loop.
  if (fetched.status == 100) return {.status = 100};
  const CursorArea area(cursor);
  const auto block = area.columns();
  const auto column = block ? area.column(*block, 0) : std::nullopt;
  if (!column) {
    NONFTL("%1%", damaged_cursor(cursor).message);
    return {.status = -1};
  }
  const int row = area.current_row();
  const auto null = area.is_null(*column, row);
  // An empty optional means that the indicator could not be read, which is different from a value
  // that is NULL.
  if (!null) {
    NONFTL("%1%", damaged_cursor(cursor).message);
    return {.status = -1};
  }
  DbValue answer;
  // A NULL returns the answer as constructed, with neither number nor text filled in.
  if (*null) return answer;
  const int code = column->type();
  if (is_double_type(code)) {
    answer.value = area.real(*column, row).value_or(0);
  } else if (is_integer_type(code)) {
    answer.value = area.integer(*column, row).value_or(0);
  } else if (code == 9 || code == 10) {
    answer.text = area.text(*column, row).value_or("");
  } else {
    // Other types, dates among the text types included, are only reported; the answer still goes
    // back without a failure status.
    INFORM("Unknown data type");
  }
  return answer;
}

DbOpened DBI_SELECTCOLUMNS_F(std::string_view database, std::string_view table_text,
                             std::string_view columns, std::string_view condition) {
  const std::string table = value_form(table_text);
  if (!checked_name(table, "table")) return {.status = -1};
  const CsaReply opened = dbi_idbsopC(
      value_form(database),
      fmt::format("select {} from {} where {}", value_form(columns), table, value_form(condition)));
  if (opened.status < 0) {
    NONFTL("%1%", opened.message);
    return {.status = -1};
  }
  return {.cursor = opened.status, .status = 0};
}

std::int32_t DBI_INSERT_F(std::int32_t cursor, double key, std::string_view key_text) {
  // The new row must exist before the key is set, because DBI_SETVALUE_F works on the current row.
  // The row is not sent here but waits in the buffer like other changes.
  const CsaReply started = dbi_newrowC(cursor);
  if (started.status < 0) {
    NONFTL("%1%", started.message);
    return -1;
  }
  const int status = DBI_SETVALUE_F(key, cursor, key_state(cursor).key_item.column, key_text);
  // Positive statuses are folded into 0, so the caller sees either a negative failure or 0.
  return status < 0 ? status : 0;
}

}  // namespace zor::database
