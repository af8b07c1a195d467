/*
 * Looks a word up in a constant table by binary search, with the table's order checked at compile
 * time.
 */
#include "support/sql_words.h"

#include <algorithm>
#include <array>

namespace zor {
namespace {

constexpr auto reserved_words = std::to_array<std::string_view>(
    {"ALL",     "AND",      "ANY",       "AS",        "ASC",        "AUTHORIZATION", "AVG",
     "BEGIN",   "BETWEEN",  "BY",        "CHAR",      "CHARACTER",  "CHECK",         "CLOSE",
     "COBOL",   "COMMIT",   "CONTINUE",  "COUNT",     "CREATE",     "CURRENT",       "CURSOR",
     "DEC",     "DECIMAL",  "DECLARE",   "DELETE",    "DESC",       "DISTINCT",      "DOUBLE",
     "END",     "ESCAPE",   "EXEC",      "EXIST",     "FETCH",      "FLOAT",         "FOR",
     "FORTRAN", "FOUND",    "FROM",      "GO",        "GOTO",       "GRANT",         "GROUP",
     "HAVING",  "IN",       "INDICATOR", "INSERT",    "INT",        "INTEGER",       "INTO",
     "IS",      "LANGUAGE", "LIKE",      "MAX",       "MIN",        "MODULE",        "NOT",
     "NULL",    "NUMERIC",  "OF",        "ON",        "OPEN",       "OPTION",        "OR",
     "ORDER",   "PASCAL",   "PLI",       "PRECISION", "PRIVILEGES", "PROCEDURE",     "PUBLIC",
     "REAL",    "ROLLBACK", "SCHEMA",    "SECTION",   "SELECT",     "SET",           "SMALLINT",
     "SOME",    "SQL",      "SQLCODE",   "SQLERROR",  "SUM",        "TABLE",         "TO",
     "UNION",   "UNIQUE",   "UPDATE",    "USER",      "VALUES",     "VIEW",          "WHENEVER",
     "WHERE",   "WITH",     "WORK"});
// The search needs ascending byte order. A word put in the wrong place stops the build here
// instead of being missed at run time. A prefix sorts before its extensions, so SQL precedes
// SQLCODE.
static_assert(std::ranges::is_sorted(reserved_words));

}  // namespace

// Compares bytes exactly, so "SELECT" is found but "select" and "SELECT " are not; the caller has
// to fold case and trim first.
bool is_sql_reserved_word(std::string_view word) {
  return std::ranges::binary_search(reserved_words, word);
}

}  // namespace zor
