#include "database/cursors/cursor_area.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "database/channels/server_channels.h"
#include "database/text/blob_files.h"
#include "platform/vkbase/messages.h"

namespace zor::database {
namespace {

namespace fs = std::filesystem;

std::array<DbCursorState, layout::table_channel_count>& states() {
  static std::array<DbCursorState, layout::table_channel_count> all;
  return all;
}

constexpr int most_descriptors = 255 + 8;

void remove_blob(const std::string& file, const std::string& locator) {
  const auto name = split_blob_name(locator);
  if (!name || file.empty() || !removable_blob(file, name->directory)) return;
  std::error_code error;
  fs::remove(file, error);
}

}  // namespace

DbCursorState& cursor_state(int table) {
  static DbCursorState none;
  if (!is_table_channel(table)) return none = {};
  return states()[static_cast<std::size_t>(table)];
}

CsaReply invalid_cursor() { return {-1, "Scan cursor is no longer valid."}; }

CsaReply damaged_cursor(int table) {
  return {-1, fmt::format("The cursor area of table channel {} is damaged", table)};
}

CursorArea::CursorArea(int table) : memory_(shared_memory()), table_(table) {
  ok_ = memory_.size() == layout::memory_size && is_table_channel(table);
  if (ok_) record_ = layout::table_record(table);
}

void CursorArea::set_current_row(int row) const {
  set_half(layout::cursor_current_row, static_cast<std::int16_t>(std::clamp(row, -32768, 32767)));
}

bool CursorArea::inside(std::size_t offset, std::size_t bytes) const {
  return ok_ && offset >= record_ && offset <= record_ + layout::table_record_size &&
         bytes <= record_ + layout::table_record_size - offset;
}

std::optional<std::size_t> CursorArea::server_base() const {
  if (!ok_) return std::nullopt;
  const int channel = word(layout::cursor_server);
  if (!is_server_channel(channel)) return std::nullopt;
  return static_cast<std::uint32_t>(
      memory_.word(layout::server_record(channel) + layout::server_base));
}

std::optional<std::size_t> CursorArea::address(std::size_t field, std::size_t bytes) const {
  const auto base = server_base();
  if (!base) return std::nullopt;
  const auto value = static_cast<std::uint32_t>(word(field));
  if (value < *base) return std::nullopt;
  const std::size_t offset = value - *base;
  if (!inside(offset, bytes)) return std::nullopt;
  return offset;
}

std::optional<DbColumnBlock> CursorArea::block(std::size_t field) const {
  const auto at = address(field, layout::block_columns);
  if (!at) return std::nullopt;
  const DbColumnBlock block{*at, memory_.half(*at + layout::block_descriptors),
                            memory_.half(*at + layout::block_visible)};
  if (block.visible < 0 || block.descriptors < block.visible ||
      block.descriptors > most_descriptors ||
      !inside(*at, layout::block_columns +
                       layout::column_size * static_cast<std::size_t>(block.descriptors))) {
    return std::nullopt;
  }
  return block;
}

std::optional<DbColumn> CursorArea::column(const DbColumnBlock& block, int index) const {
  if (index < 0 || index >= block.descriptors) return std::nullopt;
  const std::size_t at =
      block.at + layout::block_columns + layout::column_size * static_cast<std::size_t>(index);
  DbColumn column;
  column.at = at;
  column.name = memory_.text(at + layout::column_name, layout::column_name_size);
  column.code = memory_.half(at + layout::column_type);
  column.size = memory_.half(at + layout::column_width);
  const auto base = server_base();
  if (!base) return std::nullopt;
  const auto values = static_cast<std::uint32_t>(memory_.word(at + layout::column_values));
  const auto indicators = static_cast<std::uint32_t>(memory_.word(at + layout::column_indicators));
  column.values = values >= *base ? values - *base : 0;
  column.indicators = indicators >= *base ? indicators - *base : 0;
  return column;
}

std::optional<DbColumn> CursorArea::visible_column(int index) const {
  const auto block = columns();
  if (!block || index < 0 || index >= block->visible) return std::nullopt;
  return column(*block, index);
}

std::optional<std::size_t> CursorArea::element(const DbColumn& column, int row) const {
  const std::size_t size = column.element();
  if (row < 0 || size == 0 || column.values == 0) return std::nullopt;
  const std::size_t at = column.values + size * static_cast<std::size_t>(row);
  if (!inside(at, size)) return std::nullopt;
  return at;
}

std::optional<std::size_t> CursorArea::indicator(const DbColumn& column, int row) const {
  if (row < 0 || column.indicators == 0) return std::nullopt;
  const std::size_t at = column.indicators + 2 * static_cast<std::size_t>(row);
  if (!inside(at, 2)) return std::nullopt;
  return at;
}

std::optional<bool> CursorArea::is_null(const DbColumn& column, int row) const {
  if (!column.nullable()) return false;
  const auto at = indicator(column, row);
  if (!at) return std::nullopt;
  return memory_.half(*at) < 0;
}

bool CursorArea::set_indicator(const DbColumn& column, int row, std::int16_t value) const {
  if (!column.nullable()) return true;
  const auto at = indicator(column, row);
  if (at) memory_.set_half(*at, value);
  return at.has_value();
}

std::optional<double> CursorArea::real(const DbColumn& column, int row) const {
  const auto at = element(column, row);
  if (!at || column.element() < 8) return std::nullopt;
  return memory_.real(*at);
}

std::optional<std::int32_t> CursorArea::integer(const DbColumn& column, int row) const {
  const auto at = element(column, row);
  if (!at || column.element() < 4) return std::nullopt;
  return memory_.word(*at);
}

std::optional<std::string> CursorArea::text(const DbColumn& column, int row) const {
  const auto at = element(column, row);
  if (!at) return std::nullopt;
  return memory_.text(*at, column.element());
}

bool CursorArea::set_real(const DbColumn& column, int row, double value) const {
  const auto at = element(column, row);
  if (!at || column.element() < 8) return false;
  memory_.set_real(*at, value);
  return true;
}

bool CursorArea::set_integer(const DbColumn& column, int row, std::int32_t value) const {
  const auto at = element(column, row);
  if (!at || column.element() < 4) return false;
  memory_.set_word(*at, value);
  return true;
}

bool CursorArea::set_text(const DbColumn& column, int row, std::string_view value) const {
  const auto at = element(column, row);
  if (!at) return false;
  memory_.set_text(*at, column.element(), value);
  return true;
}

std::optional<DbBlobBlock> CursorArea::blobs() const {
  const auto at = address(layout::cursor_blobs, layout::blob_entry_first);
  if (!at) return std::nullopt;
  const DbBlobBlock block{*at, memory_.half(*at + layout::blob_entries)};
  if (block.entries < 0 ||
      !inside(*at, layout::blob_entry_first +
                       layout::blob_entry_size * static_cast<std::size_t>(block.entries))) {
    return std::nullopt;
  }
  return block;
}

std::optional<std::size_t> CursorArea::blob_entry(const DbBlobBlock& blobs, int k) const {
  if (k < 0 || k >= blobs.entries) return std::nullopt;
  return blobs.at + layout::blob_entry_first +
         layout::blob_entry_size * static_cast<std::size_t>(k);
}

int dbi_validC(int table) {
  const CursorArea area(table);
  if (area.ok() && area.word(layout::cursor_state) != layout::free_state) return 1;
  cursor_state(table).pending = Pending::invalid;
  return 0;
}

int dbi_updatableC(int table) {
  const CursorArea area(table);
  return area.ok() && area.updatable() ? 1 : 0;
}

int dbi_pendingC(int table) {
  const Pending pending = cursor_state(table).pending;
  return pending != Pending::opened && pending != Pending::invalid && dbi_validC(table) ? 1 : 0;
}

int dbi_hasrowC(int table) {
  if (!dbi_validC(table)) return 0;
  const DbCursorState& state = cursor_state(table);
  return state.fetch == FetchState::at_end && state.pending != Pending::new_row ? 0 : 1;
}

int dbi_rowdefC(int table) {
  if (!dbi_validC(table)) return 0;
  if (cursor_state(table).pending == Pending::new_row) return 1;
  const CursorArea area(table);
  const int rows = area.row_count();
  const int current = area.current_row();
  return rows > 0 && current >= 0 && current < rows ? 1 : 0;
}

void dbi_markmodC(int table) {
  if (dbi_validC(table)) cursor_state(table).modified = true;
}

CsaReply write_back_update(int table) {
  const CursorArea area(table);
  area.set_half(layout::update_row, static_cast<std::int16_t>(area.current_row()));
  area.set_half(layout::update_count, 1);
  return CsaUpdate(table);
}

CsaReply write_back_insert(int table) {
  const CursorArea area(table);
  area.set_half(layout::insert_first, static_cast<std::int16_t>(area.current_row()));
  area.set_half(layout::insert_count, 1);
  return CsaInsert(table);
}

namespace {

void settle(DbCursorState& state) {
  state.pending = Pending::on_row;
  state.modified = false;
}

/// Sends what the current row holds pending before the cursor moves on. The reply of a failed
/// update ends the fetch.
std::optional<CsaReply> write_pending_before_fetch(int table, const CursorArea& area) {
  DbCursorState& state = cursor_state(table);
  switch (state.pending) {
    case Pending::on_row:
      if (!state.modified) break;
      if (CsaReply written = write_back_update(table); written.status < 0) {
        settle(state);
        NONFTL("Update unsuccessful - fetch aborted");
        return written;
      }
      break;
    case Pending::deleted:
      if ((state.fetch == FetchState::last_batch || state.fetch == FetchState::at_end) &&
          area.current_row() >= area.row_count() - 1) {
        area.set_current_row(area.current_row() + 1);
      }
      break;
    case Pending::new_row:
      if (state.modified) {
        if (const CsaReply written = write_back_insert(table); written.status < 0) {
          settle(state);
          NONFTL("Insert unsuccessful");
          INFORM("%1%", written.message);
        }
      } else {
        settle(state);
        NONFTL("Warning: An Insert must be followed by a modification of data");
      }
      break;
    default: break;
  }
  return std::nullopt;
}

/// What fetch, rewind and close do with a pending change: write it, reporting a failure.
std::optional<CsaReply> write_pending_before_leaving(int table) {
  DbCursorState& state = cursor_state(table);
  std::optional<CsaReply> last;
  if (state.pending == Pending::on_row && state.modified) {
    last = write_back_update(table);
    if (last->status < 0) {
      settle(state);
      NONFTL("Pending Update unsuccessful");
      INFORM("%1%", last->message);
    }
  } else if (state.pending == Pending::new_row && state.modified) {
    last = write_back_insert(table);
    if (last->status < 0) {
      NONFTL("Pending Insert unsuccessful");
      INFORM("%1%", last->message);
    }
  } else if (state.pending == Pending::new_row) {
    NONFTL("Warning: An Insert must be followed by a modification of data");
  }
  return last;
}

CsaReply end_of_set() { return {100, "End of Selected set reached"}; }

}  // namespace

CsaReply dbi_fetchC(int table) {
  if (!dbi_validC(table)) return invalid_cursor();
  const CursorArea area(table);
  DbCursorState& state = cursor_state(table);
  if (auto failed = write_pending_before_fetch(table, area)) return *failed;
  static_cast<void>(dbi_blobcleanC(table));
  settle(state);
  if (state.fetch == FetchState::at_end) {
    NONFTL("End of Selected set reached");
    return end_of_set();
  }
  area.set_current_row(area.current_row() + 1);
  if (area.current_row() < area.row_count() && state.fetch != FetchState::first) return {};
  if (state.fetch == FetchState::last_batch) {
    area.set_current_row(area.current_row() - 1);
    state.fetch = FetchState::at_end;
    return end_of_set();
  }
  CsaReply reply = CsaFetch(table, state.fetch == FetchState::first ? -1 : 0);
  const int rows = area.row_count();
  const int current = area.current_row();
  const bool rows_fit = rows >= 0 && current >= 0 && (rows == 0 || current < rows);
  if ((reply.status == 100 || reply.status == 101) && !rows_fit) {
    state.fetch = FetchState::at_end;
    return damaged_cursor(table);
  }
  if (reply.status == 100) {
    if (rows > 0) {
      state.fetch = FetchState::last_batch;
      return {};
    }
    state.fetch = FetchState::at_end;
    reply.status = 100;
    return reply;
  }
  if (reply.status == 101) {
    state.fetch = rows > 0 ? FetchState::more : FetchState::at_end;
    return rows > 0 ? CsaReply{} : damaged_cursor(table);
  }
  state.fetch = FetchState::at_end;
  return reply;
}

CsaReply dbi_reexecC(int table) {
  if (!dbi_validC(table)) return invalid_cursor();
  cursor_state(table).fetch = FetchState::first;
  return dbi_fetchC(table);
}

CsaReply dbi_rewindC(int table) {
  if (!dbi_validC(table)) return invalid_cursor();
  DbCursorState& state = cursor_state(table);
  CsaReply last;
  if (state.pending != Pending::opened) {
    if (auto written = write_pending_before_leaving(table)) last = *written;
    if (dbi_pendingC(table)) last = CsaCloseCursor(table);
  }
  state.pending = Pending::opened;
  state.modified = false;
  state.fetch = FetchState::first;
  return last;
}

void dbi_closeC(int table) {
  if (!dbi_validC(table)) return;
  DbCursorState& state = cursor_state(table);
  if (state.pending != Pending::opened) static_cast<void>(write_pending_before_leaving(table));
  if (dbi_pendingC(table)) static_cast<void>(CsaCloseCursor(table));
  CsaFreeTable(table);
  static_cast<void>(dbi_blobcleanC(table));
  state.blob_files = false;
  state.pending = Pending::invalid;
  state.modified = false;
  state.cache_active = false;
}

CsaReply dbi_blobrefreshC(int table) {
  cursor_state(table).blob_files = true;
  if (!dbi_validC(table)) return invalid_cursor();
  const CursorArea area(table);
  const auto blobs = area.blobs();
  if (!blobs) return damaged_cursor(table);
  const SharedView& memory = area.memory();
  if (cursor_state(table).pending != Pending::new_row &&
      memory.half(blobs->at + layout::blob_caller_located) == 0 &&
      memory.half(blobs->at + layout::blob_row_state) == 0) {
    CsaReply reply = CsaRefreshBlobs(table);
    if (reply.status != 0 && reply.status != 100) return reply;
    memory.set_half(blobs->at + layout::blob_row_state, 1);
  }
  return {};
}

CsaReply dbi_blobcleanC(int table) {
  if (!cursor_state(table).blob_files) return {};
  const CursorArea area(table);
  const auto blobs = area.blobs();
  const auto columns = area.columns();
  if (!blobs || !columns) return {};
  const SharedView& memory = area.memory();
  if (memory.half(blobs->at + layout::blob_caller_located) != 0) return {};
  if (memory.half(blobs->at + layout::blob_row_state) != 0) {
    for (int k = 0; k < blobs->entries; ++k) {
      const auto entry = area.blob_entry(*blobs, k);
      if (!entry || memory.half(*entry + layout::blob_entry_flag) != 0) continue;
      const auto column = area.column(*columns, memory.half(*entry + layout::blob_entry_column));
      const int row = area.current_row();
      if (!column || area.is_null(*column, row).value_or(true)) continue;
      const auto file = area.text(*column, row);
      if (file)
        remove_blob(*file, memory.text(*entry + layout::blob_entry_locator, layout::locator_size));
    }
  }
  memory.set_half(blobs->at + layout::blob_row_state, 0);
  return {};
}

CsaReply dbi_setblobC(int table, int column_number, int row, std::string_view file) {
  if (!dbi_validC(table)) return invalid_cursor();
  const CursorArea area(table);
  const auto blobs = area.blobs();
  const auto columns = area.columns();
  if (!blobs || !columns) return damaged_cursor(table);
  const SharedView& memory = area.memory();
  if (memory.half(blobs->at + layout::blob_row_state) == 0) {
    CsaReply refreshed = dbi_blobrefreshC(table);
    if (refreshed.status != 0 && refreshed.status != 100) return refreshed;
  }
  if (file.empty()) return {-1, "Invalid blob data pointer."};
  for (int k = 0; k < blobs->entries; ++k) {
    const auto entry = area.blob_entry(*blobs, k);
    if (!entry || memory.half(*entry + layout::blob_entry_column) != column_number) continue;
    const auto column = area.column(*columns, column_number);
    if (!column) return damaged_cursor(table);
    if (memory.half(*entry + layout::blob_entry_flag) == 0 &&
        !area.is_null(*column, row).value_or(true)) {
      const auto old = area.text(*column, row);
      if (old && !old->empty() && *old != file) {
        remove_blob(*old, memory.text(*entry + layout::blob_entry_locator, layout::locator_size));
      }
    }
    if (!area.set_text(*column, row, file)) return damaged_cursor(table);
    static_cast<void>(area.set_indicator(*column, row, 0));
    memory.set_half(blobs->at + layout::blob_row_state, 2);
    memory.set_half(*entry + layout::blob_entry_flag, 2);
    return {};
  }
  return {};
}

}  // namespace zor::database
