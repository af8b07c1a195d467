/*
 * Sorts a client's text into a kind of statement and rewrites it as SQL for SQLite. classify tests
 * the special forms first; what remains is plain SQL, from which it cuts the update list, takes
 * the table name and converts the parameter markers. The searches do not parse SQL: they look for
 * fixed phrases outside quotes, ignoring letter case. quoted_name and same_name help other code to
 * build and compare names.
 */
#include "host/dbserver/statements.h"

#include <algorithm>
#include <cctype>

namespace zor::dbserver {
namespace {

// Works byte by byte and keeps the length, so a position found in the result also fits the
// original. The cast is needed because std::tolower is undefined for negative char values.
std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Strips blanks on both sides but semicolons only at the end: " select 1 ; " becomes "select 1".
// Text of semicolons alone has no last character to keep and gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\n;");
  return text.substr(first, last == std::string_view::npos ? 0 : last - first + 1);
}

bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#' ||
         c == '@';
}

/// Where `word` (lower case, with its blanks) first stands outside quotes in `text`.
std::size_t find_outside_quotes(std::string_view text, std::string_view word) {
  const std::string lower = lowered(text);
  char quote = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quote != 0) {
      // A doubled quote closes and reopens at once, so 'it''s from here' counts as quoted
      // throughout.
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (std::string_view(lower).substr(at).starts_with(word)) return at;
  }
  return std::string_view::npos;
}

/// "?name" outside quotes becomes ":name".
std::string named_parameters(std::string_view text) {
  std::string sql(text);
  char quote = 0;
  for (std::size_t at = 0; at < sql.size(); ++at) {
    const char c = sql[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?' && at + 1 < sql.size() && is_word_char(sql[at + 1])) {
      // One character replaces another, so "a = ?id" becomes "a = :id" with no positions moved. A
      // question mark without a word character after it stays an unnamed marker.
      sql[at] = ':';
    }
  }
  return sql;
}

/// The identifier that opens `text`, which starts with a double quote: up to the quote that closes
/// it, with each doubled quote inside standing for one.
std::string quoted_identifier(std::string_view text) {
  std::string name;
  for (std::size_t at = 1; at < text.size(); ++at) {
    if (text[at] == '"') {
      // Only a single quote ends the name: "a""b" gives a"b. If the closing quote is absent, the
      // rest of the text is taken.
      if (at + 1 >= text.size() || text[at + 1] != '"') break;
      ++at;
    }
    name += text[at];
  }
  return name;
}

/// The table name that follows `at` in `text`, up to a blank, "(" or ",", or in double quotes.
std::string table_after(std::string_view text, std::size_t at) {
  if (at == std::string_view::npos) return {};
  text.remove_prefix(at);
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first);
  if (text.starts_with('"')) return quoted_identifier(text);
  const auto end = text.find_first_of(" (,\n\t");
  return std::string(text.substr(0, end));
}

// Splits at commas, trims the entries and drops empty ones: "a, b,,c" gives a, b and c.
std::vector<std::string> list_of(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view name = trimmed(text.substr(0, comma));
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return names;
}

std::string table_listing(std::string_view pattern) {
  std::string sql =
      "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape "
      "'\\'";
  if (!pattern.empty() && pattern != "*") {
    std::string like = "'";
    for (const char c : pattern) {
      // The client's * becomes the % of like, so cust* is matched as 'cust%'. A quote in the
      // pattern is doubled to keep it inside the SQL string.
      like += c == '*' ? '%' : c;
      if (c == '\'') like += '\'';
    }
    sql += " and name like " + like + "'";
  }
  return sql + " order by name";
}

}  // namespace

Statement classify(std::string_view text) {
  text = trimmed(text);
  const std::string lower = lowered(text);
  if (text.starts_with('[') && text.ends_with(']')) {
    const std::string_view inner = trimmed(text.substr(1, text.size() - 2));
    const std::string words = lowered(inner);
    if (words == "#autocommit on" || words == "#autocommit off") {
      return {.kind = StatementKind::autocommit, .on = words.ends_with(" on")};
    }
    if (words == "#disconnect_action commit" || words == "#disconnect_action rollback") {
      return {.kind = StatementKind::disconnect_action, .on = words.ends_with("commit")};
    }
    // Other bracketed text is passed on without its brackets, with no markers converted and no
    // rowid added.
    return {.kind = StatementKind::direct, .sql = std::string(inner)};
  }
  if (lower == "commit work") return {.kind = StatementKind::commit};
  if (lower == "rollback work") return {.kind = StatementKind::rollback};
  if (lower.starts_with("quill ")) {
    return {.kind = StatementKind::registry_probe, .sql = std::string(trimmed(text.substr(6)))};
  }
  if (lower == "table") return {.sql = table_listing("")};
  if (lower.starts_with("table ")) return {.sql = table_listing(trimmed(text.substr(6)))};

  Statement statement;
  std::string sql(text);
  const auto for_update = find_outside_quotes(sql, " for update of ");
  if (for_update != std::string::npos) {
    // 15 is the length of the phrase. The list is read before the erase, which removes it along
    // with the phrase.
    statement.update_columns = list_of(std::string_view(sql).substr(for_update + 15));
    sql.erase(for_update);
    statement.updatable = true;
  }
  const auto from = find_outside_quotes(sql, " from ");
  if (from != std::string::npos) {
    // Taken before the insertion below, which would shift the text that from + 6 points to.
    statement.table = table_after(sql, from + 6);
    if (statement.updatable) {
      // "select a from t" becomes "select a, rowid from t". The added column comes last, where
      // update and remove look for it.
      sql.insert(from, ", rowid");
    } else if (lowered(sql).starts_with("select ")) {
      // Made from a copy, so that statement.sql keeps the client's own columns; compile takes this
      // form only after finding a blob column.
      statement.sql_with_rowid = named_parameters(std::string(sql).insert(from, ", rowid"));
    }
  } else if (const auto into = find_outside_quotes(sql, "insert into ");
             into != std::string::npos) {
    statement.table = table_after(sql, into + 12);
  }
  statement.sql = named_parameters(sql);
  return statement;
}

}  // namespace zor::dbserver

namespace zor::dbserver {

// Doubles the quotes inside, the reverse of quoted_identifier: a"b becomes "a""b".
std::string quoted_name(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted += '"';
}

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace zor::dbserver
