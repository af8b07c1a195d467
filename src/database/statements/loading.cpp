/*
 * Builds the create and insert statements in one shared text record, then runs a prepared insert
 * whose rows are counted in the cursor area and sent in batches. The build calls depend on their
 * order: starting resets the record, each column appends to it, and ending the columns closes the
 * lists and joins the insert with its values. A refusal left in the record blocks table creation
 * and insert preparation until the next start. The channel of a prepared insert is kept by table
 * number, so that ending the load commits on the same channel. The _F functions pass their texts
 * through value_form and turn failed replies into messages.
 */
#include "database/statements/loading.h"

#include <array>

#include <fmt/format.h>

#include "database/channels/server_channels.h"
#include "database/cursors/connections.h"
#include "database/cursors/cursor_area.h"
#include "database/text/sql_text.h"
#include "platform/vkbase/messages.h"

namespace zor::database {
namespace {

constexpr std::size_t table_name_limit = 32;
constexpr std::size_t suffix_limit = 1023;

// One record serves the whole process, so only one table definition can be under construction at a
// time; starting another discards it.
DbLoadTexts& texts() {
  static DbLoadTexts load;
  return load;
}

// The channel each insert was prepared on, indexed by table number. dbi_endloadC is given only the
// table and looks its channel up here.
std::array<int, layout::table_channel_count>& insert_servers() {
  static std::array<int, layout::table_channel_count> servers{};
  return servers;
}

/// Refuses the statements being built once one of them would pass its limit.
void check_lengths() {
  DbLoadTexts& load = texts();
  // The first refusal stays, so a length message does not replace an earlier one about an invalid
  // name.
  if (!load.refusal.empty()) return;
  if (load.create.size() > load_text_limit ||
      load.insert.size() + load.values.size() > load_text_limit) {
    load.refusal = fmt::format("The statements for table loading are longer than {} characters",
                               load_text_limit);
  }
}

// A column name that differs from the item is used as given. Otherwise the item's name is made
// usable by replacing unsuitable ASCII characters: "LOT-NO 1" becomes "LOT_NO_1".
std::string column_name(std::string_view item, std::string_view column) {
  if (!column.empty() && column != item) return std::string(column);
  std::string name(item);
  for (char& c : name) {
    // Without the cast, bytes from 128 up would be negative where char is signed and would fail
    // the test below. They are kept, so multi-byte characters stay whole.
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = byte >= 128 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '$' || c == '#' || c == '@' || c == '_';
    if (!kept) c = '_';
  }
  return name;
}

// Each definition ends in a comma, which separates it from the next column; dbi_endcolumnsC turns
// the last one into the closing parenthesis. A type outside the switch gives nullopt.
std::optional<std::string> default_definition(const std::string& name, int type, int width,
                                              int decimals) {
  switch (type) {
    case date_item: return fmt::format("{} date,", name);
    case character_item: return fmt::format("{} char({}),", name, width);
    case integer_item: return name + (width > 4 ? " integer," : " smallint,");
    case numeric_item:
      // With decimals, one position of the width is not counted as a digit: width 10 with 2
      // decimals gives decimal(9,2), while width 10 with 0 decimals gives decimal(10,0).
      return decimals != 0 ? fmt::format("{} decimal({},{}),", name, width - 1, decimals)
                           : fmt::format("{} decimal({},{}),", name, width, 0);
    case binary_item: return name + (width == 2 ? " smallint," : " integer,");
    case float_item: return name + (width == 4 ? " smallfloat," : " double precision,");
    default: return std::nullopt;
  }
}

std::optional<int> server_of(std::string_view database) {
  std::string name(database);
  const int channel = CsaFindDatabase(name);
  if (channel < 0) return std::nullopt;
  return channel;
}

CsaReply no_database() { return {-1, "Execute FAILED - No such database name"}; }

std::int32_t informed(const CsaReply& reply) {
  if (reply.status >= 0) return 0;
  INFORM("%1%", reply.message);
  return -1;
}

}  // namespace

const DbLoadTexts& load_texts() { return texts(); }

CsaReply dbi_startstmtC(std::string_view table) {
  DbLoadTexts& load = texts();
  // The reset comes before the name check, so after an invalid name the record holds nothing but
  // the refusal.
  load = {};
  if (table.size() > table_name_limit || !is_sql_identifier(table)) {
    load.refusal = fmt::format("Invalid table name: {}", table);
    return {-1, load.refusal};
  }
  load.create = fmt::format("create table {} (", table);
  load.insert = fmt::format("insert into  {} (", table);
  load.values = " values(";
  return {};
}

CsaReply dbi_addcolumnC(std::string_view item, int type, int width, int decimals,
                        std::string_view column, std::string_view type_name,
                        std::string_view extra) {
  DbLoadTexts& load = texts();
  const std::string name = column_name(item, column);
  if (!is_sql_identifier(name)) {
    load.refusal = fmt::format("Invalid column name: {}", name);
    return {-1, load.refusal};
  }
  std::optional<std::string> definition;
  if (type_name.empty()) {
    definition = default_definition(name, type, width, decimals);
  } else {
    // Only the comparison uses the lowered copy; the definition keeps the caller's spelling of the
    // type.
    std::string lower(type_name);
    strlowqC(lower);
    if (lower == "isodatetime" || lower == "isotime") {
      // These two types carry the width as a length: name T, type isotime and width 8 give "T
      // isotime(8),". Other named types ignore the width.
      definition = extra.empty() ? fmt::format("{} {}({}),", name, type_name, width)
                                 : fmt::format("{} {}({}) {},", name, type_name, width, extra);
    } else {
      definition = extra.empty() ? fmt::format("{} {},", name, type_name)
                                 : fmt::format("{} {} {},", name, type_name, extra);
    }
  }
  // A type without a definition leaves all three texts untouched and the call still succeeds, so
  // the column appears in neither statement.
  if (!definition) return {};
  load.create += *definition;
  // Both insert lists grow in the same step and so keep the same order: AREA adds "AREA," to the
  // names and "?AREA," to the values.
  load.insert += name + ",";
  load.values += "?" + name + ",";
  // Passing the limit does not fail this call; the refusal surfaces when the table is created or
  // the insert prepared.
  check_lengths();
  return {};
}

CsaReply dbi_endcolumnsC(std::string_view suffix) {
  DbLoadTexts& load = texts();
  for (std::string* text : {&load.create, &load.insert, &load.values}) {
    // Overwrites the trailing comma: "create table T (A integer," becomes "create table T (A
    // integer)". The test is needed because back() on an empty string is undefined.
    if (!text->empty()) text->back() = ')';
  }
  if (!suffix.empty()) load.create += " " + quoted_literal(suffix);
  // From here on the insert text is the complete statement. This must run once per definition, as
  // a second call would append the values again.
  load.insert += load.values;
  check_lengths();
  return {};
}

CsaReply dbi_createtableC(std::string_view database, std::string_view create) {
  const auto channel = server_of(database);
  if (!channel) return no_database();
  if (!texts().refusal.empty()) return {-1, texts().refusal};
  // If autocommit cannot be switched on, the create is not tried. It is still on when this
  // function returns; dbi_endloadC switches it off after its commit.
  if (CsaReply automatic = run_statement(*channel, "[#autocommit on]"); automatic.status < 0)
    return automatic;
  return run_statement(*channel, create);
}

CsaReply dbi_dropforloadC(std::string_view database, std::string_view table) {
  const auto channel = server_of(database);
  if (!channel) return no_database();
  if (!is_sql_identifier(table)) return {-1, fmt::format("Invalid table name: {}", table)};
  // A failed drop returns at once and leaves the autocommit setting as it was.
  if (CsaReply dropped = run_statement(*channel, fmt::format("[drop table {}]", table));
      dropped.status < 0) {
    return dropped;
  }
  return run_statement(*channel, "[#autocommit off]");
}

CsaReply dbi_prepareinsertC(std::string_view database, std::string_view insert) {
  const auto channel = server_of(database);
  if (!channel) return no_database();
  if (!texts().refusal.empty()) return {-1, texts().refusal};
  CsaReply free = CsaFindFreeTable();
  if (free.status < 0) return free;
  const int table = free.status;
  CsaReply prepared = CsaExecute(*channel, table, insert);
  if (prepared.status < 0) {
    // No cursor goes back to the caller on this path, so the table has to be released here.
    CsaFreeTable(table);
    return prepared;
  }
  const CursorArea area(table);
  // The batch starts empty; dbi_batchrowC counts up from this zero.
  area.set_half(layout::insert_first, 0);
  area.set_half(layout::insert_count, 0);
  insert_servers()[static_cast<std::size_t>(table)] = *channel;
  cursor_state(table) = {
      .pending = Pending::opened, .fetch = FetchState::first, .database = std::string(database)};
  return {table, prepared.message};
}

// Counts the row just coded and sends only when the buffer is full. With a capacity of 3, the
// first two calls store 1 and 2, and the third sends the batch and returns the count to 0.
CsaReply dbi_batchrowC(int table) {
  const CursorArea area(table);
  if (!area.ok() || area.word(layout::cursor_state) != layout::busy_state) return invalid_cursor();
  const int capacity = area.half(layout::insert_capacity);
  const int count = area.half(layout::insert_count) + 1;
  if (capacity <= 0 || count > capacity) {
    area.set_half(layout::insert_count, 0);
    return damaged_cursor(table);
  }
  // CsaInsert receives only the table number, so the count and the first row are set in the area
  // before the call.
  area.set_half(layout::insert_count, static_cast<std::int16_t>(count));
  if (count < capacity) return {};
  area.set_half(layout::insert_first, 0);
  CsaReply sent = CsaInsert(table);
  // Cleared even when sending failed, so the next row begins a new batch.
  area.set_half(layout::insert_count, 0);
  return sent;
}

CsaReply dbi_endloadC(int table) {
  const CursorArea area(table);
  if (!area.ok() || area.word(layout::cursor_state) != layout::busy_state) return invalid_cursor();
  CsaReply inserted;
  // Rows left over from an incomplete batch go out now; with none waiting, inserted keeps its
  // default reply.
  if (area.half(layout::insert_count) >= 1) {
    area.set_half(layout::insert_first, 0);
    inserted = CsaInsert(table);
  }
  // The commit uses the insert's own table, so it has to come before the table is freed. It is
  // also tried after a failed last batch, whose error is returned at the end if the later steps
  // succeed.
  CsaReply committed =
      CsaExecute(insert_servers()[static_cast<std::size_t>(table)], table, "commit work");
  // The table is released whether or not the commit worked, so the cursor is finished after this
  // call either way.
  CsaFreeTable(table);
  cursor_state(table).pending = Pending::invalid;
  if (committed.status < 0) return committed;
  CsaReply manual =
      run_statement(insert_servers()[static_cast<std::size_t>(table)], "[#autocommit off]");
  if (manual.status < 0) return manual;
  return inserted.status < 0 ? inserted : manual;
}

CsaReply dbi_droptableC(std::string_view database, std::string_view table) {
  // The name goes into the statement text as it stands, so it must pass as an identifier first.
  if (!is_sql_identifier(table)) return {-1, fmt::format("Invalid table name: {}", table)};
  CsaReply opened = dbi_idbsopC(database, fmt::format("[drop table {}]", table));
  if (opened.status < 0) return opened;
  dbi_closeC(opened.status);
  return {};
}

// The refusal also stays in the shared record, so DBI_CREATETABLE_F fails with it again if the
// caller carries on.
void DBI_CREATE_F(std::string_view table) {
  const CsaReply started = dbi_startstmtC(value_form(table));
  if (started.status < 0) NONFTL("%1%", started.message);
}

void DBI_COLUMNDEF_F(std::string_view item, std::int32_t type, std::int32_t width,
                     std::int32_t decimals, std::string_view column, std::string_view type_name,
                     std::string_view extra) {
  const CsaReply added = dbi_addcolumnC(value_form(item), type, width, decimals, value_form(column),
                                        value_form(type_name), value_form(extra));
  if (added.status < 0) NONFTL("%1%", added.message);
}

void DBI_ENDCOLUMNS_F(std::string_view suffix) {
  // Nothing is lost by dropping the reply: it is always a success, and an overlong text is
  // recorded as a refusal.
  static_cast<void>(dbi_endcolumnsC(value_form(suffix, suffix_limit)));
}

std::int32_t DBI_CREATETABLE_F(std::string_view database) {
  const CsaReply created = dbi_createtableC(value_form(database), texts().create);
  if (created.status < 0) INFORM("%1%", created.message);
  return created.status;
}

void DBI_DROPFORLOAD_F(std::string_view database, std::string_view table) {
  const CsaReply dropped = dbi_dropforloadC(value_form(database), value_form(table));
  if (dropped.status < 0) INFORM("%1%", dropped.message);
}

DbOpened DBI_PREPAREINSERT_F(std::string_view database) {
  const CsaReply prepared = dbi_prepareinsertC(value_form(database), texts().insert);
  if (prepared.status < 0) {
    INFORM("%1%", prepared.message);
    return {.status = -1};
  }
  return {.cursor = prepared.status};
}

std::int32_t DBI_INSERTROW_F(std::int32_t cursor) { return informed(dbi_batchrowC(cursor)); }
std::int32_t DBI_ENDLOAD_F(std::int32_t cursor) { return informed(dbi_endloadC(cursor)); }

std::int32_t DBI_DROPTABLE_F(std::string_view database, std::string_view table) {
  const CsaReply dropped = dbi_droptableC(value_form(database), value_form(table));
  if (dropped.status >= 0) return 0;
  NONFTL("%1%", dropped.message);
  return -1;
}

}  // namespace zor::database
