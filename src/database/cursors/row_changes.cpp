#include "database/cursors/row_changes.h"

#include <fmt/format.h>

#include "database/channels/server_channels.h"
#include "database/cursors/cursor_area.h"
#include "database/cursors/value_coding.h"
#include "platform/vkbase/messages.h"

namespace zor::database {
namespace {

void settle(DbCursorState& state) {
  state.pending = Pending::on_row;
  state.modified = false;
}

bool has_pending_update(const DbCursorState& state) {
  return (state.pending == Pending::opened || state.pending == Pending::on_row ||
          state.pending == Pending::deleted) &&
         state.modified;
}

/// Sets one descriptor of the current slot to its empty value: blank texts get `blank`.
void clear_value(const CursorArea& area, const DbColumn& column, int row, std::string_view blank) {
  const int code = column.type();
  if (is_double_type(code)) {
    static_cast<void>(area.set_real(column, row, 0.0));
  } else if (is_integer_type(code)) {
    static_cast<void>(area.set_integer(column, row, 0));
  } else if (is_text_type(code)) {
    static_cast<void>(area.set_text(column, row, blank));
  } else {
    INFORM("Bad data type");
    return;
  }
  static_cast<void>(area.set_indicator(column, row, -1));
}

/// The first steps of a new row: writes a pending update and refuses an unfinished new row.
std::optional<CsaReply> prepare_new_row(int table) {
  if (!dbi_validC(table)) return invalid_cursor();
  if (!dbi_updatableC(table))
    return CsaReply{-1, "Scan cursor is Read Only.  Insert not permitted."};
  DbCursorState& state = cursor_state(table);
  if (has_pending_update(state)) {
    CsaReply written = write_back_update(table);
    settle(state);
    if (written.status < 0) {
      INFORM("Update unsuccessful - insert aborted");
      return written;
    }
  }
  if (state.pending == Pending::new_row) {
    if (!state.modified) {
      NONFTL("Warning: An Insert must be followed by a modification of data");
      return CsaReply{-1, "Warning: An Insert must be followed by a modification of data"};
    }
    if (const CsaReply written = write_back_insert(table); written.status < 0) {
      NONFTL("Pending Insertion failed");
      INFORM("%1%", written.message);
    }
    settle(state);
  }
  return std::nullopt;
}

std::int32_t reported(const CsaReply& reply) {
  if (reply.status >= 0) return 0;
  NONFTL("%1%", reply.message);
  return -1;
}

}  // namespace

CsaReply dbi_updateC(int table) {
  if (!dbi_validC(table)) return invalid_cursor();
  if (!dbi_updatableC(table)) return {};
  DbCursorState& state = cursor_state(table);
  if (state.pending == Pending::new_row) return {};
  if (has_pending_update(state)) {
    CsaReply written = write_back_update(table);
    if (written.status < 0) {
      settle(state);
      INFORM("Update unsuccessful - insert aborted");
      return written;
    }
  }
  settle(state);
  return {};
}

CsaReply dbi_deleteC(int table) {
  if (!dbi_validC(table)) return invalid_cursor();
  if (!dbi_updatableC(table)) return {-1, "Scan cursor is Read Only.  Delete not permitted."};
  DbCursorState& state = cursor_state(table);
  if (state.pending == Pending::new_row) {
    INFORM("An Insert followed by a Delete is a Nil Operation");
    settle(state);
    return dbi_fetchC(table);
  }
  if (has_pending_update(state)) {
    INFORM("Warning: Modified data will not be updated");
    settle(state);
  }
  if (!dbi_rowdefC(table)) return {-1, "Current row is undefined.  No delete possible."};
  static_cast<void>(dbi_blobcleanC(table));
  const CursorArea area(table);
  area.set_half(layout::delete_row, static_cast<std::int16_t>(area.current_row()));
  area.set_half(layout::delete_count, 1);
  CsaReply deleted = CsaDelete(table);
  if (deleted.status < 0) {
    NONFTL("No delete of the current row occured");
    return deleted;
  }
  state.pending = Pending::deleted;
  return dbi_fetchC(table);
}

CsaReply dbi_blankrowC(int table) {
  if (!dbi_validC(table)) return invalid_cursor();
  DbCursorState& state = cursor_state(table);
  if (state.pending == Pending::opened) return {};
  if (state.pending == Pending::on_row && state.modified)
    INFORM("Warning: Modifications to current row discarded.");
  if (state.pending == Pending::new_row && state.modified)
    INFORM("Warning: Modifications to inserted row discarded.");
  static_cast<void>(dbi_blobcleanC(table));
  const CursorArea area(table);
  const auto block = area.columns();
  if (!block) return damaged_cursor(table);
  for (int i = 0; i < block->descriptors; ++i) {
    if (const auto column = area.column(*block, i))
      clear_value(area, *column, area.current_row(), " ");
  }
  settle(state);
  return {};
}

CsaReply dbi_newrowC(int table) {
  if (auto refused = prepare_new_row(table)) return *refused;
  DbCursorState& state = cursor_state(table);
  if (const CsaReply blanked = dbi_blankrowC(table); blanked.status < 0) {
    settle(state);
    NONFTL("Error occured getting blank row.");
    static_cast<void>(dbi_fetchC(table));
    return {-1, blanked.message};
  }
  state.pending = Pending::new_row;
  state.modified = false;
  return {};
}

CsaReply dbi_copyrowC(int table) {
  if (auto refused = prepare_new_row(table)) return *refused;
  const CursorArea area(table);
  const auto block = area.columns();
  if (!block) return damaged_cursor(table);
  if (const auto last = area.column(*block, block->descriptors - 1)) {
    clear_value(area, *last, area.current_row(), "");
  }
  DbCursorState& state = cursor_state(table);
  state.pending = Pending::new_row;
  state.modified = false;
  return {};
}

std::int32_t DBI_UPDATE_F(std::int32_t cursor) { return reported(dbi_updateC(cursor)); }
std::int32_t DBI_DELETE_F(std::int32_t cursor) { return reported(dbi_deleteC(cursor)); }

std::int32_t DBI_SETVALUE_F(double value, std::int32_t cursor, std::int32_t column_number,
                            std::string_view text) {
  if (!dbi_validC(cursor)) return -1;
  const DbCursorState& state = cursor_state(cursor);
  if (!state.cache_active && !dbi_rowdefC(cursor)) return -1;
  const CursorArea area(cursor);
  const auto block = area.columns();
  const auto column = block ? area.column(*block, column_number) : std::nullopt;
  if (!column) {
    NONFTL("Column %1% is not a column of cursor %2%", column_number, cursor);
    return -1;
  }
  const int row = area.current_row();
  const int code = column->type();
  if (!is_known_type(code)) {
    NONFTL("Unknown data type");
    return -1;
  }
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  // A refused value leaves the column as it was, NULL included.
  const auto integer = is_integer_type(code) ? to_integer(value) : std::nullopt;
  if (is_integer_type(code) && !integer) {
    NONFTL("Value %1% does not fit column %2%", value, column->name);
    return -1;
  }
  // A blob's indicator is set with its file, once the file is taken.
  bool stored = is_blob_type(code) || area.set_indicator(*column, row, 0);
  if (is_double_type(code)) {
    stored = stored && area.set_real(*column, row, value);
  } else if (integer) {
    stored = stored && area.set_integer(*column, row, *integer);
  } else if (is_blob_type(code)) {
    const std::string name(text.substr(0, column->element() > 0 ? column->element() - 1 : 0));
    const CsaReply set = dbi_setblobC(cursor, column_number, row, name);
    if (set.status < 0) {
      NONFTL("%1%", set.message);
      return -1;
    }
  } else {
    stored = stored && area.set_text(*column, row, text);
  }
  if (!stored) {
    NONFTL("%1%", damaged_cursor(cursor).message);
    return -1;
  }
  if (!state.cache_active) dbi_markmodC(cursor);
  return 0;
}

}  // namespace zor::database
