/*
 * Loads the rows of a select that pass a filter into a RowCache, then answers key searches and
 * column reads from it. DBI_KEYCACHE_F must first fix the record layout on the keyed cursor;
 * DBI_OPENSCAN_F builds the statement, copies the key state to a new cursor, loads that and closes
 * the old one. DBI_SCANFIND_F and DBI_SCANNEXT_F put the matching record in key_buffer, where
 * DBI_SCANVALUE_F reads it; without an active cache they work on the cursor itself. A collecting
 * scan leaves its values and their range in the shared Chain for the next scan to filter by.
 */
#include "database/statements/scans.h"

#include <cstring>
#include <new>
#include <utility>

#include <fmt/format.h>

#include "database/channels/server_channels.h"
#include "database/cursors/connections.h"
#include "database/cursors/cursor_area.h"
#include "database/cursors/row_changes.h"
#include "database/cursors/value_coding.h"
#include "database/statements/keyed.h"
#include "database/statements/queries.h"
#include "database/text/sql_text.h"
#include "platform/vkbase/messages.h"

namespace zor::database {
namespace {

// The by_previous kinds test a row's key against the chained set, the by_keys kinds against the
// caller's tables, and the collecting kinds also gather values for the next scan. With any other
// number keeps_row rejects every row.
enum Filter { by_previous = 1, by_keys = 2, by_previous_collecting = 3, by_keys_collecting = 4 };

// In bytes. A counted scan whose trial block would be larger skips the trial.
constexpr std::int64_t counted_trial_limit = 10'000'000;

/// What chains scans: the values the last collecting scan gathered, and their range.
struct Chain {
  // Filled by dbi_loadcacheC only when a collecting scan ends with its set complete, and emptied
  // once a later scan has filtered by it.
  std::optional<RowCache> previous;
  std::string lowest_text, highest_text;
  double lowest = 0, highest = 0;
};

// One state serves all cursors, so a collecting scan run between two chained scans replaces the
// values and range the second one relies on.
Chain& chain() {
  static Chain state;
  return state;
}

bool is_text_key(const DbKeyState& state) { return state.key_item.type == character_item; }

// Cuts or fills to exactly `size` bytes, because RowCache refuses a key of any other length. With
// size 4, "AB" gains two blanks and "ABCDE" becomes "ABCD".
std::string padded(std::string_view text, std::size_t size) {
  std::string field(text.substr(0, size));
  field.resize(size, ' ');
  return field;
}

// Number keys in a cache are matched by these bytes and not by numeric comparison, so storing and
// searching must both use this form.
std::string number_bytes(double value) {
  std::string bytes(8, '\0');
  store(bytes.data(), value, std::endian::little);
  return bytes;
}

double number_of(std::string_view bytes) {
  return bytes.size() >= 8 ? load<double>(bytes.data(), std::endian::little) : 0.0;
}

std::string trimmed(std::string_view text) {
  // For an empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so the result
  // is empty.
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

/// A text value as a key of a value set: without its blanks, padded to the set's key.
std::string value_key(std::string_view text, std::size_t size) {
  return padded(trimmed(text), size);
}

/// The layout entry of a column the caller names: its place in the column list in cache mode 3,
/// else the column number.
std::optional<std::size_t> layout_index(const DbKeyState& state, int column, int visible) {
  // With listed columns {4, 1}, column 1 gives place 1 and column 2 gives nothing. Only the first
  // `visible` places are searched.
  if (state.cache_mode == CacheMode::listed_columns) {
    const auto limit =
        std::min<std::size_t>(state.columns.size(), static_cast<std::size_t>(std::max(visible, 0)));
    for (std::size_t i = 0; i < limit; ++i) {
      if (state.columns[i] == column) return i;
    }
    return std::nullopt;
  }
  if (column < 0 || static_cast<std::size_t>(column) >= state.layout.size()) return std::nullopt;
  return static_cast<std::size_t>(column);
}

// The offset stays 0 for the caller to assign. A text field takes one byte less than element(), so
// 11 gives 10 bytes. A column with no entry here makes the whole layout fail.
std::optional<LayoutEntry> layout_for(const DbColumn& column) {
  const int code = column.type();
  if ((code >= 1 && code <= 8) || code == 17) return LayoutEntry{8, 0, LayoutKind::number};
  if (is_text_type(code) && column.element() >= 1)
    return LayoutEntry{column.element() - 1, 0, LayoutKind::text};
  return std::nullopt;
}

/// Sizes the cache as the base library would, after a trial of the memory it may take.
void reserve_like_the_base_library(std::int64_t rows, std::size_t record_length, bool counted) {
  const auto n =
      static_cast<std::uint64_t>(static_cast<double>(std::max<std::int64_t>(rows, 0)) * 1.25);
  // For 1000 rows of 50 bytes, n is 1250, its prime 1259 and v 3072, so the trial block is 95232
  // bytes.
  const std::uint64_t v = (prime(n) * record_length / 31 / 1024 + 2) * 1024;
  if (counted && 31 * v > static_cast<std::uint64_t>(counted_trial_limit)) return;
  if (31 * v > (std::uint64_t{1} << 40)) return;
  // The nothrow form gives null on failure and deleting null does nothing, so the scan goes on the
  // same way whether or not the memory was there.
  char* trial = new (std::nothrow) char[31 * v];
  delete[] trial;
}

bool chains_previous(int filter) {
  return filter == by_previous || filter == by_previous_collecting;
}

/// Drops the values a scan filtered by once it has used them, and answers `status`.
int forget_previous(int filter, int status) {
  if (chains_previous(filter)) chain().previous.reset();
  return status;
}

/// The values a collecting scan gathers for the next scan to filter by. `result` turns 1 once
/// they no longer fit, and the scan then goes on without them.
struct Collector {
  std::optional<RowCache> values;
  // The column to read on the scan cursor. It stays empty when the value column is not among the
  // listed ones, and then nothing is gathered.
  std::optional<int> position;
  bool text = false;
  bool first = true;
  int result = 0;
};

Collector open_collector(const DbKeyState& state, const DbItemDef& value_column) {
  Collector collector;
  collector.text = value_column.type == character_item;
  collector.values.emplace();
  const std::size_t size =
      collector.text ? static_cast<std::size_t>(std::max(value_column.width, 1)) : 8;
  // Key size and record size are equal, so each record is nothing but its key and the cache acts
  // as a set.
  if (!collector.values->open(size, size, static_cast<std::uint64_t>(state.row_count))) {
    collector.values.reset();
    collector.result = 1;
  }
  if (state.cache_mode == CacheMode::listed_columns) {
    for (std::size_t i = 0; i < state.columns.size(); ++i) {
      // The scan's select follows the list, so the place in the list is the column number on the
      // new cursor: with {5, 2}, value column 2 is read at position 1.
      if (state.columns[i] == value_column.column) collector.position = static_cast<int>(i);
    }
  } else {
    collector.position = value_column.column;
  }
  return collector;
}

/// Widens the chained range by one gathered value; the first value opens it.
void widen_range(const DbValue& value, Collector& collector) {
  Chain& c = chain();
  const std::string text = trimmed(value.text);
  // Both the text and the number ends are overwritten here, so nothing of an earlier scan's range
  // survives the first value.
  if (collector.first) {
    c.lowest_text = c.highest_text = text;
    c.lowest = c.highest = value.value;
    collector.first = false;
  } else if (collector.text) {
    // One test of the two is enough: the lowest never exceeds the highest, so a value cannot lie
    // beyond both ends.
    if (text > c.highest_text)
      c.highest_text = text;
    else if (text < c.lowest_text)
      c.lowest_text = text;
  } else {
    if (value.value > c.highest)
      c.highest = value.value;
    else if (value.value < c.lowest)
      c.lowest = value.value;
  }
}

void collect_value(int table, Collector& collector) {
  if (!collector.values || collector.result != 0 || !collector.position) return;
  const DbValue value = dbi_getvalueC(table, *collector.position);
  const std::string bytes = collector.text ? value_key(value.text, collector.values->key_size())
                                           : number_bytes(value.value);
  // RowCache accepts duplicates, so contains is asked first to keep the set free of them. If an
  // insert fails, the whole set is dropped, because a partial one would make the next scan reject
  // rows it should keep.
  if (!collector.values->contains(bytes) && !collector.values->insert(bytes)) {
    collector.values.reset();
    collector.result = 1;
    return;
  }
  widen_range(value, collector);
}

std::size_t key_field_size(const DbKeyState& state) {
  // A number key takes 8 bytes. For a text key the size comes from the layout entry of the key
  // column, which in cache mode 3 is the first listed column, since dbi_copykeystateC set the
  // column to 0.
  if (state.layout.empty() || !is_text_key(state)) return 8;
  return state.layout[static_cast<std::size_t>(std::max(state.key_item.column, 0))].size;
}

bool keeps_row(const DbKeyState& state, const DbKeyTable& keys, int filter, const DbValue& key,
               const std::string& key_bytes) {
  // A text key is padded again to the previous set's key size, which may differ from this scan's
  // field size; number keys are 8 bytes in both. Without a previous set no row passes.
  if (chains_previous(filter)) {
    const std::optional<RowCache>& previous = chain().previous;
    return previous &&
           previous->contains(is_text_key(state) ? value_key(key.text, previous->key_size())
                                                 : key_bytes);
  }
  // Text keys are looked up without trailing blanks, so the caller's table must hold them in that
  // form.
  if (filter == by_keys || filter == by_keys_collecting) {
    return is_text_key(state) ? keys.texts.contains(trimmed(key.text))
                              : keys.numbers.contains(key.value);
  }
  return false;
}

/// Lays the current row out as a cache record: the key first, each other column at its offset.
void fill_record(std::string& record, const DbKeyState& state, int table,
                 const std::string& key_bytes) {
  // The same buffer serves every row, so it is cleared first to keep bytes of the previous row out
  // of this record.
  std::fill(record.begin(), record.end(), '\0');
  record.replace(0, std::min(key_bytes.size(), record.size()), key_bytes.substr(0, record.size()));
  for (std::size_t index = 0; index < state.layout.size(); ++index) {
    const auto descriptor = static_cast<int>(index);
    // The key already lies at offset 0, and writing it again from the cursor would only repeat
    // that.
    if (descriptor == state.key_item.column) continue;
    const LayoutEntry& entry = state.layout[index];
    const DbValue value = dbi_getvalueC(table, descriptor);
    const std::string field =
        entry.kind == LayoutKind::text ? padded(value.text, entry.size) : number_bytes(value.value);
    if (entry.offset + field.size() <= record.size())
      record.replace(entry.offset, field.size(), field);
  }
}

/// Caches each row that passes the filter, from the one fetched to the last; 0 at the end.
int cache_rows(int table, const DbKeyTable& keys, int filter, Collector& collector) {
  DbKeyState& state = key_state(table);
  const std::size_t key_field = key_field_size(state);
  const int key_column = state.key_item.column;
  std::string record(state.record_length, '\0');
  // The caller has already fetched the first row, so each pass handles the current row before
  // fetching the next. Status 100 marks the end of the rows.
  for (;;) {
    const DbValue key = dbi_getvalueC(table, key_column);
    if (key.status == -1) return -1;
    const std::string key_bytes =
        is_text_key(state) ? padded(key.text, key_field) : number_bytes(key.value);
    if (keeps_row(state, keys, filter, key, key_bytes)) {
      fill_record(record, state, table, key_bytes);
      // Values are gathered only from rows that pass the filter, so a chain of scans narrows step
      // by step.
      collect_value(table, collector);
      // A refused insert ends the load with -1 and a failed fetch with -3; both drop the set that
      // was being filtered by.
      if (!state.cache.insert(record)) return forget_previous(filter, -1);
    }
    const CsaReply fetched = dbi_fetchC(table);
    if (fetched.status < 0) return forget_previous(filter, -3);
    if (fetched.status == 100) return 0;
  }
}

/// Puts the hidden columns of the cached row back into the cursor, for its blob files to follow.
void restore_hidden_columns(int table, const CursorArea& area, const DbColumnBlock& block) {
  area.set_current_row(1);
  const DbKeyState& keys = key_state(table);
  for (int hidden = block.visible; hidden < block.descriptors; ++hidden) {
    // The limit is the descriptor count and not the visible count, because in cache mode 3 the
    // hidden columns stand after the visible ones in the list.
    const auto index = layout_index(keys, hidden, block.descriptors);
    // Hidden columns are laid out only when the cursor has blobs, so one without an entry is
    // passed over.
    if (!index || *index >= keys.layout.size()) continue;
    const LayoutEntry& entry = keys.layout[*index];
    // substr throws when its start lies past the end, so the start is clamped. A buffer that is
    // too short gives a short field, which number_of reads as 0.
    const std::string_view field =
        std::string_view(keys.key_buffer)
            .substr(std::min(entry.offset, keys.key_buffer.size()), entry.size);
    static_cast<void>(entry.kind == LayoutKind::number
                          ? DBI_SETVALUE_F(number_of(field), table, hidden, "")
                          : DBI_SETVALUE_F(0, table, hidden, trimmed(field)));
  }
}

/// Whether the blob files of the current row are there to read, refreshing them when they must be.
bool blob_files_ready(int table, const CursorArea& area, const DbColumnBlock& block) {
  const auto blobs = area.blobs();
  if (!blobs) return false;
  const SharedView& memory = area.memory();
  // If either mark is set, the files are used as they are, with no refresh.
  if (memory.half(blobs->at + layout::blob_caller_located) != 0 ||
      memory.half(blobs->at + layout::blob_row_state) != 0) {
    return true;
  }
  // This must come before the refresh: the row being read came from the cache, so the cursor does
  // not hold its hidden values until they are written back.
  if (cursor_state(table).cache_active) restore_hidden_columns(table, area, block);
  const CsaReply refreshed = dbi_blobrefreshC(table);
  if (refreshed.status != 0 && refreshed.status != 100) {
    NONFTL("%1%", refreshed.message);
    return false;
  }
  return true;
}

/// The value of a column that is neither null nor a blob, by its type.
DbValue stored_value(const CursorArea& area, const DbColumn& column, int row) {
  const int code = column.type();
  // A value the area cannot supply becomes 0 or an empty text; only an unknown type gives status
  // -1.
  if (is_double_type(code)) return {.value = area.real(column, row).value_or(0), .text = ""};
  if (is_integer_type(code))
    return {.value = static_cast<double>(area.integer(column, row).value_or(0)), .text = ""};
  if (is_text_type(code)) return {.text = area.text(column, row).value_or("")};
  NONFTL("Unknown data type");
  return {.status = -1};
}

/// Where each cached column lies in a record, and the record's length.
using RecordLayout = std::pair<std::vector<LayoutEntry>, std::size_t>;

/// The layout of cache mode 3: the listed columns, then the hidden ones if the cursor has blobs.
std::optional<RecordLayout> listed_layout(DbKeyState& state, const CursorArea& area,
                                          const DbColumnBlock& block) {
  // This changes the caller's state: with 3 visible columns of 5 and the list {2, 0}, the list
  // becomes {2, 0, 3, 4}. dbi_copykeystateC carries the longer list to the scan cursor, where
  // restore_hidden_columns searches it.
  if (state.blob_columns > 0) {
    for (int hidden = block.visible; hidden < block.descriptors; ++hidden)
      state.columns.push_back(hidden);
  }
  if (state.columns.size() > most_listed_columns) return std::nullopt;
  RecordLayout laid_out;
  auto& [entries, offset] = laid_out;
  for (const int number : state.columns) {
    const auto column = area.column(block, number);
    auto entry = column ? layout_for(*column) : std::nullopt;
    if (!entry) return std::nullopt;
    // Fields are packed without gaps: a text of 10 bytes and then a number get offsets 0 and 10,
    // and the record length is 18.
    entry->offset = offset;
    offset += entry->size;
    entries.push_back(*entry);
  }
  return laid_out;
}

/// The layout of the other modes: the key first, then every column (hidden ones too when a
/// visible column is a blob) but the key.
std::optional<RecordLayout> keyed_layout(const DbKeyState& state, const CursorArea& area,
                                         const DbColumnBlock& block) {
  RecordLayout laid_out;
  auto& [entries, offset] = laid_out;
  // Space for the key is taken first. With a number, a 10-byte text key and another number as
  // columns, the offsets are 10, 0 and 18 and the record is 26 bytes long.
  offset = is_text_key(state) ? static_cast<std::size_t>(std::max(state.key_item.width, 0)) : 8;
  bool blob = false;
  // Blobs are looked for in a pass of their own, because the answer decides how many columns the
  // next loop lays out.
  for (int i = 0; i < block.visible; ++i) {
    const auto column = area.column(block, i);
    blob = blob || (column && is_blob_type(column->type()));
  }
  const int count = blob ? block.descriptors : block.visible;
  if (count > static_cast<int>(most_listed_columns)) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    const auto column = area.column(block, i);
    auto entry = column ? layout_for(*column) : std::nullopt;
    if (!entry) return std::nullopt;
    if (i != state.key_item.column) {
      entry->offset = offset;
      offset += entry->size;
    }
    // The key gets an entry too, with offset 0, so that entries stay indexed by column number.
    entries.push_back(*entry);
  }
  return laid_out;
}

}  // namespace

DbValue dbi_getvalueC(int table, int number) {
  // Also the answer for a null column and for a cursor without a row: a single blank and no error
  // status.
  DbValue answer{.text = " "};
  if (!is_table_channel(table)) {
    NONFTL("%1%", invalid_cursor().message);
    return {.status = -1};
  }
  DbCursorState& state = cursor_state(table);
  // With an active cache the rows come from memory, so the cursor itself need not stand on one.
  if (!state.cache_active && !dbi_hasrowC(table)) return answer;
  const CursorArea area(table);
  const auto block = area.columns();
  const auto column = block ? area.column(*block, number) : std::nullopt;
  if (!column) {
    NONFTL("Column %1% is not a column of cursor %2%", number, table);
    return {.status = -1};
  }
  const int code = column->type();
  // The files of a nullable blob are made ready before its null state is read; for a blob that
  // cannot be null this waits until after the check below.
  if (is_blob_type(code) && !state.loading && column->nullable()) {
    if (!blob_files_ready(table, area, *block)) return {.text = " ", .status = -1};
  }
  // Read only after the blob files are ready, because restoring the hidden columns sets the
  // current row.
  const int row = area.current_row();
  const auto null = area.is_null(*column, row);
  if (!null) {
    NONFTL("%1%", damaged_cursor(table).message);
    return {.status = -1};
  }
  if (*null) return answer;
  if (is_blob_type(code)) {
    // During a load a blob answers as blank, so no files are refreshed for each row; its content
    // is read later through DBI_SCANVALUE_F.
    if (state.loading) return answer;
    if (!column->nullable() && !blob_files_ready(table, area, *block))
      return {.text = " ", .status = -1};
    // The current row is asked for again, since blob_files_ready may have changed it after `row`
    // was taken.
    return {.text = area.text(*column, area.current_row()).value_or("")};
  }
  return stored_value(area, *column, row);
}

std::int64_t dbi_countrowsC(std::string_view database, std::string_view statement) {
  const CsaReply opened = dbi_idbsopC(database, statement);
  if (opened.status < 0) {
    NONFTL("%1%", opened.message);
    return -1;
  }
  // A non-negative opened.status is the new cursor's number, so from here on each way out has to
  // close it.
  const CsaReply fetched = dbi_reexecC(opened.status);
  if (fetched.status < 0) {
    NONFTL("%1%", fetched.message);
    dbi_closeC(opened.status);
    return -1;
  }
  const DbValue count = dbi_getvalueC(opened.status, 0);
  dbi_closeC(opened.status);
  return count.status < 0 ? -1 : static_cast<std::int64_t>(count.value);
}

void dbi_copykeystateC(int from, int to) {
  const DbKeyState& source = key_state(from);
  DbKeyState& target = key_state(to);
  // Whatever is not copied below returns to its default, including the cache, the key buffer, the
  // condition and the disk budget. Anything set on the target must therefore be set after this
  // call.
  target = {};
  target.key_item = source.key_item;
  // The new cursor's select names the columns in list order, so the key must be the first listed
  // column.
  if (source.cache_mode == CacheMode::listed_columns) target.key_item.column = 0;
  target.columns = source.columns;
  target.cache_mode = source.cache_mode;
  target.blob_columns = source.blob_columns;
  target.layout = source.layout;
  target.record_length = source.record_length;
  target.row_count = source.row_count;
  target.key_length = source.key_length;
  target.key_name = source.key_name;
  target.table = source.table;
  target.database = source.database;
  target.mode = source.mode;
}

std::int32_t DBI_KEYCACHE_F(std::int32_t cursor, std::int32_t key_bytes, std::int32_t row_count,
                            std::int32_t mode) {
  DbKeyState& state = key_state(cursor);
  // A row count that is already set means the layout was made before, so a second call on the same
  // cursor is refused.
  if (!dbi_validC(cursor) || state.mode == 2 || state.row_count != 0) return -1;
  if (state.disk_budget < 0) return -2;
  if (row_count <= 0 || key_bytes < 0 || mode < 1 || mode > 3) {
    NONFTL("Invalid row count %1% or cache mode %2%", row_count, mode);
    return -1;
  }
  state.cache_mode = static_cast<CacheMode>(mode);
  // key_bytes is the total for all rows: 1000 bytes over 100 rows give a key length of 10. The
  // check above keeps the divisor from being zero.
  state.key_length = static_cast<std::size_t>(key_bytes / row_count);
  const CursorArea area(cursor);
  const auto block = area.columns();
  if (!block) return -2;
  auto laid_out = state.cache_mode == CacheMode::listed_columns ? listed_layout(state, area, *block)
                                                                : keyed_layout(state, area, *block);
  if (!laid_out) return -2;
  auto& [entries, offset] = *laid_out;
  state.layout = std::move(entries);
  state.record_length = offset;
  state.row_count = row_count;
  // With 26-byte records, 100 rows and 1000 key bytes, 3600 bytes are taken from the budget. The
  // result is -2 if that leaves it below zero.
  state.disk_budget -= static_cast<std::int64_t>(state.record_length) * row_count + key_bytes;
  return state.disk_budget >= 0 ? 0 : -2;
}

std::string scan_condition(int keyed, const DbScanBounds& bounds, int filter) {
  const DbKeyState& state = key_state(keyed);
  // A condition stored on the cursor replaces the range entirely, whatever the filter.
  if (!state.condition.empty()) return fmt::format(" where {}", state.condition);
  const bool from_arguments = filter == by_keys || filter == by_keys_collecting;
  const std::string& key = state.key_name;
  if (is_text_key(state)) {
    const std::string lower = from_arguments ? value_form(bounds.lower_text) : chain().lowest_text;
    const std::string upper = from_arguments ? value_form(bounds.upper_text) : chain().highest_text;
    // With no lower end only the upper one is tested, and with neither the statement gets a blank
    // and reads the whole table.
    if (!lower.empty()) {
      return fmt::format(" where {} >= {} and {} <= {}", key, quoted_literal(lower), key,
                         quoted_literal(upper));
    }
    if (!upper.empty()) return fmt::format(" where {} <= {}", key, quoted_literal(upper));
    return " ";
  }
  // Date keys get no range in the statement, so every row is fetched and keeps_row alone decides.
  if (state.key_item.type == date_item) return " ";
  const double lower = from_arguments ? bounds.lower : chain().lowest;
  const double upper = from_arguments ? bounds.upper : chain().highest;
  // The range is widened by 1 at each end, so rounding to six decimals cannot cut off a key at the
  // limit: 10 to 20 becomes > 9.000000 and < 21.000000. Rows let in by this are dropped by
  // keeps_row.
  return fmt::format(" where {} > {:f} and {} < {:f}", key, lower - 1, key, upper + 1);
}

DbOpened DBI_OPENSCAN_F(std::int32_t keyed, const DbScanBounds& bounds, const DbKeyTable& keys,
                        std::int32_t filter, const DbItemDef& value_column) {
  if (!dbi_validC(keyed)) {
    NONFTL("Scan cursor is no longer valid.");
    return {.cursor = keyed, .status = -1};
  }
  DbKeyState& state = key_state(keyed);
  // The record length is set by DBI_KEYCACHE_F, so zero means there is no layout to load rows
  // into.
  if (state.record_length == 0) return {.cursor = keyed, .status = -1};
  std::string select;
  if (state.cache_mode == CacheMode::listed_columns) {
    const CursorArea area(keyed);
    const int visible = visible_columns(keyed);
    select = "select ";
    for (const int number : state.columns) {
      // Skips the hidden columns that listed_layout added to the end of the list.
      if (number >= visible) continue;
      if (const auto column = area.visible_column(number)) select += column->name + ",";
    }
    select.pop_back();
    select += " from " + state.table;
  } else {
    select = "select * from " + state.table;
  }
  const std::string condition = scan_condition(keyed, bounds, filter);
  if (state.cache_mode == CacheMode::counted) {
    const auto rows = dbi_countrowsC(
        state.database, fmt::format("select count(*) from {} {}", state.table, condition));
    if (rows < 0) return {.cursor = keyed, .status = -2};
    // The exact count replaces the caller's figure before it is copied to the scan cursor, where
    // it sizes the cache and the collected set.
    state.row_count = rows;
  }
  const CsaReply opened = dbi_idbsopC(state.database, select + condition);
  if (opened.status < 0) {
    NONFTL("%1%", opened.message);
    return {.cursor = keyed, .status = -2};
  }
  const int scan = opened.status;
  // Must come before the cache is opened, since the copy resets the target's state, cache
  // included.
  dbi_copykeystateC(keyed, scan);
  DbKeyState& scanned = key_state(scan);
  reserve_like_the_base_library(scanned.row_count, scanned.record_length,
                                scanned.cache_mode == CacheMode::counted);
  const std::size_t key_size =
      is_text_key(scanned) ? static_cast<std::size_t>(std::max(scanned.key_item.width, 1)) : 8;
  // A quarter more than the row count: 1000 rows ask for room for 1250.
  const auto expected = static_cast<std::uint64_t>(static_cast<double>(scanned.row_count) * 1.25);
  if (!scanned.cache.open(key_size, scanned.record_length, expected)) {
    dbi_closeC(scan);
    return {.cursor = keyed, .status = -1};
  }
  DbCursorState& cursor = cursor_state(scan);
  // Keeps dbi_getvalueC from refreshing blob files while rows are loaded; it is cleared again
  // whether or not the load succeeds.
  cursor.loading = true;
  const int status = dbi_loadcacheC(scan, keys, filter, value_column);
  cursor.loading = false;
  // On failure the new cursor is closed and the caller gets the keyed one back, still open.
  if (status < 0) {
    scanned.cache.close();
    dbi_closeC(scan);
    return {.cursor = keyed, .status = status};
  }
  // From here the keyed cursor is gone, and the caller must go on with the one returned.
  dbi_closeC(keyed);
  // Set only after the load, during which dbi_getvalueC must still check that the cursor has a
  // row. The status may be 1, when the rows are cached but the gathered values did not fit.
  cursor.cache_active = true;
  return {.cursor = scan, .status = status};
}

int dbi_loadcacheC(int table, const DbKeyTable& keys, int filter, const DbItemDef& value_column) {
  const bool collecting = filter == by_previous_collecting || filter == by_keys_collecting;
  Collector collector = collecting ? open_collector(key_state(table), value_column) : Collector{};
  const CsaReply fetched = dbi_fetchC(table);
  if (fetched.status < 0) return -3;
  // Status 100 on the first fetch means no rows at all; the cache stays empty and the load still
  // succeeds.
  if (fetched.status != 100) {
    const int status = cache_rows(table, keys, filter, collector);
    if (status < 0) return status;
  }
  // The old set goes before the new one is stored. A scan of kind by_previous_collecting needs the
  // old set up to its last row, and in the opposite order this call would throw away the new one.
  static_cast<void>(forget_previous(filter, 0));
  if (collecting && collector.values && collector.result == 0)
    chain().previous = std::move(collector.values);
  return collector.result;
}

std::int32_t DBI_SCANFIND_F(double key, std::int32_t cursor, std::string_view key_text) {
  if (!dbi_validC(cursor)) {
    NONFTL("Scan cursor is no longer valid.");
    return -1;
  }
  DbKeyState& state = key_state(cursor);
  if (cursor_state(cursor).cache_active) {
    if (state.key_buffer.size() != state.record_length)
      state.key_buffer.assign(state.record_length, '\0');
    static_cast<void>(dbi_blobcleanC(cursor));
    const std::size_t field =
        is_text_key(state) ? static_cast<std::size_t>(std::max(state.key_item.width, 1)) : 8;
    // The key must take the same padded or 8-byte form that cache_rows stored, or the bytes would
    // not match.
    const std::string bytes =
        is_text_key(state) ? padded(value_form(key_text), field) : number_bytes(key);
    // On a miss key_buffer keeps what it held, so a column read after it does not describe the
    // searched key.
    if (!state.cache.find_first(bytes)) return -1;
    state.key_buffer = std::string(state.cache.record());
    return 0;
  }
  const CursorArea area(cursor);
  const auto block = area.parameters();
  const auto parameter = block ? area.column(*block, 0) : std::nullopt;
  if (!parameter) {
    NONFTL("%1%", damaged_cursor(cursor).message);
    return -2;
  }
  const int code = parameter->type();
  // Without a cache the key becomes the statement's first parameter and the statement is run
  // again. `stored` gathers the outcome of each step, and one check below covers them all.
  bool stored = area.set_indicator(*parameter, 0, 0);
  if (is_double_type(code)) {
    stored = stored && area.set_real(*parameter, 0, key);
  } else if (is_integer_type(code)) {
    const auto integer = to_integer(key);
    if (!integer) {
      NONFTL("Key %1% does not fit column %2%", key, parameter->name);
      return -2;
    }
    stored = stored && area.set_integer(*parameter, 0, *integer);
  } else if (is_text_type(code)) {
    stored = stored && area.set_text(*parameter, 0, value_form(key_text));
  } else {
    NONFTL("Unknown data type");
    return -2;
  }
  if (!stored) {
    NONFTL("%1%", damaged_cursor(cursor).message);
    return -2;
  }
  const CsaReply fetched = dbi_reexecC(cursor);
  if (fetched.status < 0) NONFTL("%1%", fetched.message);
  return fetched.status;
}

std::int32_t DBI_SCANNEXT_F(std::int32_t cursor) {
  DbKeyState& state = key_state(cursor);
  if (cursor_state(cursor).cache_active) {
    // A successful DBI_SCANFIND_F must come first. DBI_KEYLOOKUP_F moves the same cache position,
    // so a lookup between two calls changes where this one goes on.
    if (!state.cache.has_position()) {
      NONFTL("error fetching record");
      return -2;
    }
    // -10 means there are no more rows, with or without a cache, while -2 stands for an error.
    if (!state.cache.find_next()) return -10;
    state.key_buffer = std::string(state.cache.record());
    return 0;
  }
  const CsaReply fetched = dbi_fetchC(cursor);
  if (fetched.status < 0) {
    NONFTL("%1%", fetched.message);
    return -2;
  }
  return fetched.status == 100 ? -10 : 0;
}

DbValue DBI_SCANVALUE_F(std::int32_t cursor, std::int32_t column) {
  const DbKeyState& state = key_state(cursor);
  if (!cursor_state(cursor).cache_active) return dbi_getvalueC(cursor, column);
  // layout_index cuts this limit down to the list's length, so adding that length lets the whole
  // list be searched, hidden columns included.
  const auto index =
      layout_index(state, column,
                   visible_columns(cursor) + (state.cache_mode == CacheMode::listed_columns
                                                  ? static_cast<int>(state.columns.size())
                                                  : 0));
  if (!index || *index >= state.layout.size()) {
    NONFTL("Column %1% is not a column of cursor %2%", column, cursor);
    return {.status = -1};
  }
  // In cache mode 3 the scan cursor numbers its columns by place in the list: with {4, 1}, a
  // request for column 4 is described by column 0.
  const int descriptor =
      state.cache_mode == CacheMode::listed_columns ? static_cast<int>(*index) : column;
  const auto described = CursorArea(cursor).visible_column(descriptor);
  // The cached field of a blob holds no content, since the load answered blank for it, so the
  // value is read through the cursor and its files.
  if (described && is_blob_type(described->type())) return dbi_getvalueC(cursor, descriptor);
  const LayoutEntry& entry = state.layout[*index];
  // Before the first search key_buffer is empty, and this check turns such a read into status -1.
  if (state.key_buffer.size() < entry.offset + entry.size) return {.status = -1};
  const std::string_view field =
      std::string_view(state.key_buffer).substr(entry.offset, entry.size);
  // The text keeps the blanks it was padded with.
  if (entry.kind == LayoutKind::text) return {.text = std::string(field)};
  return {.value = number_of(field)};
}

DbValue DBI_KEYLOOKUP_F(std::int32_t cursor, double key, std::string_view key_text,
                        const DbItemDef& wanted, std::int32_t search_mode) {
  DbKeyState& state = key_state(cursor);
  if (!state.cache.is_open()) return {.status = -1};
  const std::size_t field =
      is_text_key(state) ? static_cast<std::size_t>(std::max(state.key_item.width, 1)) : 8;
  const std::string bytes =
      is_text_key(state) ? padded(value_form(key_text), field) : number_bytes(key);
  // Mode 2 starts at the first record of the key. Mode 4 goes on from the last one found and
  // ignores the key passed in. Any other mode finds nothing.
  const bool found = search_mode == 4 ? state.cache.find_next()
                                      : search_mode == 2 && state.cache.find_first(bytes);
  if (!found) return {.status = -1};
  // The record is taken straight from the cache and key_buffer is left alone, so DBI_SCANVALUE_F
  // still reads the row of the last scan step.
  const std::string record(state.cache.record());
  const auto index = layout_index(state, wanted.column, static_cast<int>(state.columns.size()));
  if (!index || *index >= state.layout.size()) {
    NONFTL("Column %1% is not a column of cursor %2%", wanted.column, cursor);
    return {.status = -1};
  }
  const LayoutEntry& entry = state.layout[*index];
  if (record.size() < entry.offset + entry.size) return {.status = -1};
  const std::string_view value = std::string_view(record).substr(entry.offset, entry.size);
  if (wanted.type == character_item) return {.text = std::string(value)};
  return {.value = number_of(value)};
}

void DBI_CLOSESCAN_F(std::int32_t cursor) {
  DbKeyState& state = key_state(cursor);
  // The cached rows are released while the cursor's state is still in use, before dbi_closeC ends
  // the cursor.
  if (cursor_state(cursor).cache_active) {
    state.cache.close();
    state.key_buffer.clear();
  }
  dbi_closeC(cursor);
}

}  // namespace zor::database
