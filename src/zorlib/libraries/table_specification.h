// Specifications of tables that lie in a library of a managed database:
//
//   [database@]library@[directory!user!]table        ":" may stand for "!"
//
// A database or library that is left out is taken from the list of the managed libraries that are
// set. Names come back in upper case, the user as written. Failures are told by the result alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/table_name.h"
#include "support/status.h"

namespace zor {

struct ManagedLibrary {
  std::string database;
  std::string library;

  friend bool operator==(const ManagedLibrary&, const ManagedLibrary&) = default;
};

/// Lists a library, unless it is listed. Refuses names of more than 31 characters.
Status tabspec_addC(std::string_view database, std::string_view library);

/// Drops every library that matches; a blank name matches all.
void tabspec_removeC(std::string_view database, std::string_view library);

enum class LibrarySearch {
  only = 0,         ///< The one library listed.
  by_library = 1,   ///< The latest of that name.
  by_database = 2,  ///< The one library of that database.
};

[[nodiscard]] std::optional<ManagedLibrary> tabspec_findC(LibrarySearch search,
                                                          std::string_view key = {});

struct TableSpec {
  ManagedLibrary home;
  TableName table;
  std::string subdirectory;  ///< Of the library's "dabltabs".
};

/// The names alone: the table's directory is a bare name, and there is no subdirectory. Names that
/// would lead out of the database's location are refused.
[[nodiscard]] std::optional<TableSpec> tabspec_parseC(std::string_view specification);

/// Where the table lies, or where it is to be made when no subdirectory has it.
[[nodiscard]] std::optional<TableSpec> tabspec_splitC(std::string_view specification);

/// The full specification. Of the table's directory only the last component counts.
[[nodiscard]] std::optional<std::string> tabspec_joinC(const ManagedLibrary& home,
                                                       const TableName& table);

/// `tabspec_splitC` as the feature library asks for it.
[[nodiscard]] std::optional<TableName> TABSPEC_SPLIT_F(std::string_view specification);

inline constexpr auto& TABSPEC_PARSE_F = tabspec_parseC;
inline constexpr auto& TABSPEC_JOIN_F = tabspec_joinC;
inline constexpr auto& TABSPEC_ADD_F = tabspec_addC;
inline constexpr auto& TABSPEC_REMOVE_F = tabspec_removeC;
inline constexpr auto& TABSPEC_FIND_F = tabspec_findC;

}  // namespace zor
