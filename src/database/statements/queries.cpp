/*
 * Opens statements through dbi_idbsopC, whose non-negative status is the cursor's table number,
 * and reads columns and rows through CursorArea. Functions that return a DbOpened with a live
 * cursor leave closing it to the caller, while those that merely check or list close it
 * themselves. Column types are mapped twice, to item definitions in statement_item and to widths
 * in DBI_COLUMNINFO_F, so a change to one mapping may concern the other. Column numbers count from
 * 0, except in DBI_COLUMNNAME_F. Failures are reported as INFORM or NONFTL messages, mostly along
 * with a negative status.
 */
#include "database/statements/queries.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "database/channels/server_channels.h"
#include "database/cursors/connections.h"
#include "database/cursors/cursor_area.h"
#include "database/text/blob_files.h"
#include "database/text/sql_text.h"
#include "platform/vkbase/messages.h"

namespace zor::database {
namespace {

constexpr std::size_t database_name_limit = 33;

/// The item definition of a statement cursor's column; nullopt for a type that has none.
std::optional<DbItemDef> statement_item(const DbColumn& column, int number) {
  // The size packs two numbers, p above the low byte and s in it: 2562 gives p 10 and s 2. Text
  // types use the element size e instead.
  const int p = column.size / 256;
  const int s = column.size % 256;
  const int e = static_cast<int>(column.element());
  const auto item = [number](int width, int type, int decimals, int output) {
    return DbItemDef{number, width, type, decimals, output};
  };
  switch (column.type()) {
    case 1: return item(8, date_item, -1, 10);
    case 2: {
      // Two positions beyond p, but at most 16: p 10 gives 12, and p 15 gives 16 rather than 17.
      const int width = std::min(p + 2, 16);
      return item(width, numeric_item, 2, width);
    }
    case 3:
    case 4:
      // From p 15 upwards the item is an 8-byte float. Below that, decimals or more than nine
      // digits make it numeric, and the rest become integers: p 7 with s 2 is numeric of width 9,
      // p 10 with s 0 is numeric of width 12, and p 9 with s 0 is an integer of width 10.
      if (p + 2 >= 17) return item(8, float_item, s, 18);
      if (s != 0 || p > 9) return item(p + 2, numeric_item, s, p + 2);
      return item(p + 1, integer_item, -1, p + 1);
    case 5: return item(4, float_item, 3, 12);
    case 6: return item(8, float_item, 5, 18);
    case 7:
    case 17: return item(2, binary_item, -1, 5);
    case 8: return item(4, binary_item, -1, 10);
    default:
      // The item is one shorter than the column's element: an element of 21 gives a character item
      // of 20. DBI_COLUMNINFO_F reports the full element size.
      if (is_text_type(column.type())) return item(e - 1, character_item, -1, e - 1);
      return std::nullopt;
  }
}

/// Year, month and day at the start of an ISO text; parts that cannot be read are 0.
double iso_date_number(std::string_view text) {
  // "1998-07-15" gives 19980715. The loop ends after three parts, so a time that follows the day
  // is ignored.
  std::array<int, 3> parts{};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (int& part : parts) {
    const auto [next, error] = std::from_chars(at, end, part);
    if (error != std::errc{}) break;
    // The hyphen has to be stepped over, or from_chars would take it as a sign and read "-07" as
    // -7. A hyphen before the year is read as a sign, which makes the year negative.
    at = next < end && *next == '-' ? next + 1 : next;
  }
  // The sign is set aside and put on the whole number, since month and day would otherwise count
  // against a negative year: year -44, month 3, day 15 gives -440315, not -439685.
  const double value = std::abs(parts[0]) * 10000.0 + parts[1] * 100.0 + parts[2];
  return parts[0] < 0 ? -value : value;
}

// On failure the cursor is 0 and the status is the caller's own code, so callers should test the
// status and not the cursor.
DbOpened open_reported(std::string_view database, const std::string& statement,
                       std::int32_t failure) {
  const CsaReply opened = dbi_idbsopC(database, statement);
  if (opened.status < 0) {
    NONFTL("%1%", opened.message);
    return {.cursor = 0, .columns = 0, .status = failure};
  }
  return {.cursor = opened.status, .columns = visible_columns(opened.status), .status = 0};
}

}  // namespace

int visible_columns(int table) {
  const CursorArea area(table);
  const auto block = area.columns();
  return block ? block->visible : 0;
}

bool checked_name(std::string_view name, std::string_view what, bool pattern) {
  if (is_sql_identifier(name, pattern ? NameUse::pattern : NameUse::name)) return true;
  NONFTL("Invalid %1% name: %2%", what, name);
  return false;
}

DbOpened DBI_EXECCURSOR_F(std::string_view database, std::string_view statement) {
  const std::string name = value_form(database, database_name_limit);
  const std::string text = value_form(statement, statement_limit);
  const CsaReply opened = dbi_idbsopC(name, text);
  if (opened.status < 0) {
    INFORM("%1%", opened.message);
    // The negative status of the open is passed on unchanged here, where DBI_EXECUTE_F and
    // DBI_DESCRIBE_F answer -1.
    return {.status = opened.status};
  }
  const int table = opened.status;
  const CursorArea area(table);
  const int columns = visible_columns(table);
  bool blob = false;
  for (int i = 0; i < columns; ++i) {
    if (const auto column = area.visible_column(i)) blob = blob || is_blob_type(column->type());
  }
  // One mark covers the cursor, however many blob columns it has. Without a blob area there is
  // nothing to mark, and the open still succeeds.
  if (blob) {
    const auto blobs = area.blobs();
    if (blobs) area.memory().set_half(blobs->at + layout::blob_caller_located, 1);
  }
  return {.cursor = table, .columns = columns, .status = 0};
}

DbColumnName DBI_CURSORCOLUMN_F(std::int32_t cursor, std::int32_t number) {
  const CursorArea area(cursor);
  const auto column = area.visible_column(number);
  if (!column) {
    INFORM("Column %1% is not a column of cursor %2%", number, cursor);
    return {};
  }
  // The name is returned even for a type without an item definition; described is set to true only
  // when the item was filled in.
  DbColumnName answer{.name = column->name};
  if (const auto item = statement_item(*column, number)) {
    answer.described = true;
    answer.item = *item;
  } else {
    INFORM("Unknown Data Type");
  }
  return answer;
}

std::int32_t DBI_BLOBLOC_F(std::int32_t cursor, std::int32_t number, std::string_view spec) {
  std::string specification = value_form(spec);
  strlowqC(specification);
  // Any other specification is left alone and counts as success, as does one with no blank and
  // therefore no location.
  if (!specification.starts_with("blobl")) return 0;
  const CursorArea area(cursor);
  const auto column = area.visible_column(number);
  if (!column) {
    NONFTL("Column %1% is not a column of cursor %2%", number, cursor);
    return -1;
  }
  if (!is_blob_type(column->type())) {
    NONFTL("Illegal specification: BLOBLOCATION - DBMS column is not of type BLOB");
    return -1;
  }
  const auto blank = specification.find(' ');
  if (blank == std::string::npos) return 0;
  // The location is cut from the unlowered text so that a path keeps its case. The position was
  // found in the lowered copy, which relies on lowering not changing the length. A string of its
  // own is needed because the temporary ends with this statement.
  std::string location(strskpC(std::string_view(value_form(spec)).substr(blank + 1)));
  const auto blobs = area.blobs();
  std::optional<std::size_t> entry;
  // Entries are matched by the column number stored in them, not by position. Without a blob area
  // the loop does not run, and the search ends as not found.
  for (int k = 0; blobs && k < blobs->entries && !entry; ++k) {
    const auto at = area.blob_entry(*blobs, k);
    if (at && area.memory().half(*at + layout::blob_entry_column) == number) entry = at;
  }
  if (!entry) {
    NONFTL("Unable to find blob locator for this column.");
    return -1;
  }
  // An empty or overlong location leaves the entry as it was and still returns 0.
  if (location.empty() || location.size() > layout::locator_size) return 0;
  int kind = 2;
  // A trailing slash means a directory, so the column's name completes the path: "/data/" with
  // column photo gives "/data/photo". The kind is then 0 for type 12 and 1 for other blob types; a
  // full path keeps 2.
  if (location.ends_with('/')) {
    location += column->name;
    strlowqC(location);
    kind = column->type() == 12 ? 0 : 1;
  }
  const std::string locator = blobdsC(location, kind);
  // The locator's field holds the three lines and their NUL; a longer one would be cut.
  if (locator.size() >= layout::locator_size) return 0;
  area.memory().set_text(*entry + layout::blob_entry_locator, layout::locator_size, locator);
  return 0;
}

std::int32_t DBI_CURSORFETCH_F(std::int32_t cursor) {
  // Only negative statuses produce a message. The end of the rows is status 100 and reaches the
  // caller silently, so a fetch loop has to stop on it as well.
  const CsaReply fetched = dbi_fetchC(cursor);
  if (fetched.status < 0) INFORM("%1%", fetched.message);
  return fetched.status;
}

DbValue DBI_CURSORVALUE_F(std::int32_t cursor, std::int32_t number, const DbItemDef& receiving) {
  DbValue answer;
  const CursorArea area(cursor);
  const auto column = area.visible_column(number);
  if (!column) {
    INFORM("Column %1% is not a column of cursor %2%", number, cursor);
    return {.status = -1};
  }
  const int row = area.current_row();
  // There are three outcomes: no value means the cursor area could not be read, true means a null
  // column, and false means there is data to read.
  const auto null = area.is_null(*column, row);
  if (!null) {
    INFORM("%1%", damaged_cursor(cursor).message);
    return {.status = -1};
  }
  // A null column is no error; it yields the default answer.
  if (*null) return answer;
  const int code = column->type();
  if (is_double_type(code)) {
    // In each branch a value that cannot be read becomes 0 or an empty text, not a failure.
    answer.value = area.real(*column, row).value_or(0.0);
  } else if (is_integer_type(code)) {
    answer.value = area.integer(*column, row).value_or(0);
  } else if (is_text_type(code)) {
    answer.text = area.text(*column, row).value_or("");
  } else {
    INFORM("Unknown data type");
  }
  // A date item receives these two text types as a number as well: "1998-07-15" sets the value to
  // 19980715, and the text stays filled in.
  if (receiving.type == date_item && (code == 14 || code == 16))
    answer.value = iso_date_number(answer.text);
  return answer;
}

// Checks a selection by opening and closing it, without fetching. The result is 0 when it holds, 1
// for RW access with a condition, -1 for a bad table name, -7 when the second probe fails, and
// otherwise the negative status of the failed open.
std::int32_t DBI_SELECT_F(std::string_view database, std::string_view table_name,
                          std::string_view column_list, std::string_view access_text,
                          std::string_view condition_text) {
  const std::string name = value_form(database);
  const std::string table = value_form(table_name);
  const std::string columns = value_form(column_list);
  const std::string access = value_form(access_text);
  const std::string condition = value_form(condition_text);
  if (!checked_name(table, "table")) return -1;
  const bool read_write = access.starts_with("RW");
  // With RW access the condition is left out of the statement, so it is not checked here; the
  // final result of 1 marks that case.
  const std::string statement =
      !condition.empty() && !read_write
          ? fmt::format("select {} from {} where {}", columns, table, condition)
          : fmt::format("select {} from {}", columns, table);
  const CsaReply opened = dbi_idbsopC(name, statement);
  if (opened.status < 0) {
    NONFTL("%1%", opened.message);
    return opened.status;
  }
  // Closed before the probe opens, so this function holds one cursor at a time.
  dbi_closeC(opened.status);
  if (!read_write) return 0;
  const CsaReply probe = dbi_idbsopC(name, fmt::format("QUILL {}", table));
  if (probe.status < 0) {
    NONFTL("%1% is a registered Quillary table.", table);
    return -7;
  }
  dbi_closeC(probe.status);
  return condition.empty() ? 0 : 1;
}

DbOpened DBI_EXECUTE_F(std::string_view database, std::string_view statement_text) {
  // The leading blank is a place for the opening bracket: " delete from t" becomes "[delete from
  // t]". A select keeps the blank and gets no brackets.
  std::string text = " " + value_form(statement_text);
  strlowqC(text);
  if (!strskpC(text).starts_with("select")) {
    text.front() = '[';
    text += ']';
  }
  const CsaReply opened = dbi_idbsopC(value_form(database), text);
  if (opened.status < 0) {
    NONFTL("%1%", opened.message);
    return {.status = -1};
  }
  const int table = opened.status;
  // The kind has to be read while the cursor is still open.
  const std::int32_t kind = CursorArea(table).word(layout::cursor_kind);
  // This is the only kind whose cursor stays open, and the caller must close it. Status 100 here
  // says that there are rows to fetch, unlike the 100 of a fetch, which says there are no more.
  if (kind == 500) return {.cursor = table, .columns = visible_columns(table), .status = 100};
  dbi_closeC(table);
  if (kind == 501 || kind == 511 || kind == 521 || kind == 531) {
    NONFTL("Parameterized statement not allowed");
    return {.status = -1};
  }
  INFORM("DBMSEXECUTE successful");
  return {};
}

std::int32_t DBI_FETCH_F(std::int32_t cursor) {
  const CsaReply fetched = dbi_fetchC(cursor);
  if (fetched.status < 0) NONFTL("%1%", fetched.message);
  return fetched.status;
}

DbOpened DBI_DESCRIBE_F(std::string_view database, std::string_view table_name) {
  const std::string table = value_form(table_name);
  if (!checked_name(table, "table")) return {.status = -1};
  // The select is opened for its column descriptions; no row is fetched here.
  return open_reported(value_form(database), fmt::format("select * from {}", table), -1);
}

DbOpened DBI_OPENCOLUMNS_F(std::string_view database, std::string_view table) {
  return DBI_DESCRIBE_F(database, table);
}

DbColumnInfo DBI_COLUMNINFO_F(std::int32_t cursor, std::int32_t number) {
  const CursorArea area(cursor);
  const auto column = area.visible_column(number);
  if (!column) return {.status = -1};
  DbColumnInfo info{.name = column->name,
                    .name_length = static_cast<std::int32_t>(column->name.size()),
                    .type = column->type()};
  // The same packing as in statement_item: for type 3 with p 10 and s 2, the decimals are 2 and
  // the display width is 12.
  const int p = column->size / 256;
  const int s = column->size % 256;
  const int e = static_cast<int>(column->element());
  const auto set = [&info](int width, int decimals, int display) {
    info.width = width;
    info.decimals = decimals;
    info.display_width = display;
  };
  switch (column->type()) {
    case 1: set(16, 0, 16); break;
    case 2: set(8, 2, 18); break;
    case 3: set(8, s, p + 2); break;
    case 5: set(4, 3, 15); break;
    case 6: set(8, 5, 24); break;
    case 7: set(2, 0, 6); break;
    case 8: set(4, 0, 11); break;
    case 17: set(1, 0, 4); break;
    default:
      if (is_text_type(column->type())) {
        set(e, 0, e);
        break;
      }
      INFORM("Unknown data type.");
      // An unknown type gives back the name alone, dropping the length and type already filled in.
      return {.name = column->name};
  }
  return info;
}

std::string DBI_COLUMNNAME_F(std::int32_t cursor, std::int32_t number) {
  // Numbers count from 1 here, so 1 is visible column 0. A number outside the columns gives an
  // empty name without a message.
  const auto column = CursorArea(cursor).visible_column(number - 1);
  return column ? column->name : std::string();
}

DbTextAnswer DBI_DATABASEINFO_F(std::string_view database) {
  std::string name = value_form(database);
  if (name == "*") {
    const CsaReply list = CsaListDatabases();
    // The text is filled in only for a positive status; zero or a negative one gives an empty text
    // but still appears in the result.
    return {.result = list.status, .text = list.status > 0 ? list.message : ""};
  }
  const int channel = CsaFindDatabase(name);
  if (channel < 0) {
    NONFTL("No such database name");
    return {.status = -1};
  }
  const CsaReply described = CsaDescribeChannel(channel);
  return {.result = described.status, .text = described.message};
}

DbTextAnswer DBI_LISTTABLES_F(std::string_view database, std::string_view pattern_text,
                              std::size_t width) {
  const std::string pattern = value_form(pattern_text);
  if (!checked_name(pattern, "table pattern", true)) return {.status = -1};
  const CsaReply opened =
      dbi_idbsopC(value_form(database), pattern == "*" ? "table" : "table " + pattern);
  if (opened.status < 0) {
    NONFTL("%1%", opened.message);
    return {.status = -1};
  }
  const int table = opened.status;
  DbTextAnswer answer;
  // Length of the joined list so far, commas included. With width 12 and the names AB, CDEF and
  // GH, it goes from 2 to 7, then 10 exceeds the 9 left beside the dots, so the text is
  // "AB,CDEF..." and the result is 2.
  std::size_t length = 0;
  bool full = false;
  while (true) {
    const CsaReply fetched = dbi_fetchC(table);
    if (fetched.status < 0) {
      NONFTL("%1%", fetched.message);
      dbi_closeC(table);
      return {.status = -1};
    }
    if (fetched.status == 100) break;
    // Once the text is full, the remaining rows are still fetched until status 100, so a failure
    // among them still turns the whole answer into -1.
    if (full) continue;
    const CursorArea area(table);
    const auto column = area.visible_column(0);
    std::string name = column ? area.text(*column, area.current_row()).value_or("") : "";
    strtrmC(name);
    // The first name goes in without a comma and is not measured against the width.
    if (answer.result == 0) {
      answer.text = name;
      length = name.size();
      answer.result = 1;
      continue;
    }
    length += 1 + name.size();
    // The test for less than 3 must come first: width is unsigned, and width - 3 would wrap round
    // to a huge number.
    if (width < 3 || length > width - 3) {
      answer.text += "...";
      full = true;
      continue;
    }
    answer.text += "," + name;
    ++answer.result;
  }
  dbi_closeC(table);
  return answer;
}

}  // namespace zor::database
