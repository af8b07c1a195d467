/*
 * Parsing, locating and composing the names of tables in a managed library, with one process-wide
 * list of libraries that supplies whatever part of the home a caller leaves out. Parsing splits
 * the text at "@", completes the home from that list and checks the names; splitting goes on from
 * there to look for the table's directory on disk. Joining runs the other way and completes the
 * home by the same rule. A missing home can only be filled in after a library has been listed, and
 * failures come back as empty results.
 */
#include "zorlib/libraries/table_specification.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/text.h"
#include "zorlib/libraries/database_definition.h"
#include "zorlib/libraries/managed_database.h"

namespace zor {
namespace {

constexpr auto npos = std::string_view::npos;
// Bounds the specification that is read, the one that is composed and the directory path that is
// found.
constexpr std::size_t longest_text = 255;
constexpr std::size_t longest_listed_name = 31;
constexpr std::string_view default_directory = "DABL";
constexpr std::string_view default_user = "zor";
constexpr std::string_view first_subdirectory = "1";

/// The latest first.
std::vector<ManagedLibrary> managed_libraries;

// Trailing blanks are dropped, and a text of blanks only counts as left out.
std::string or_default(std::string_view text, std::string_view otherwise) {
  return std::string(is_blank(text) ? otherwise : trim_right(text));
}

// A given database is taken as it is, even with an empty library, and the list is not consulted.
// Otherwise the library is looked up by name, and failing that the sole listed entry lends its
// database while a library name that was given is kept. With only SALES/MAIN listed, library
// "other" gives SALES/OTHER; with two entries listed and no match, the result is empty.
std::optional<ManagedLibrary> complete(std::string_view database, std::string_view library) {
  ManagedLibrary home{upper(trim_right(database)), upper(trim_right(library))};
  if (!home.database.empty()) return home;
  auto listed = tabspec_findC(LibrarySearch::by_library, home.library);
  if (!listed) listed = tabspec_findC(LibrarySearch::only);
  if (listed && !home.library.empty()) listed->library = home.library;
  return listed;
}

// A "!" anywhere after `from` wins over an earlier ":". In "a!b:c" the first separator is the "!"
// at 1, and the second, with no "!" left, is the ":" at 3.
std::size_t find_separator(std::string_view text, std::size_t from) {
  const auto mark = text.find('!', from);
  return mark != npos ? mark : text.find(':', from);
}

// Takes either no separator or at least two; a single one is refused, as it could not tell a
// directory from a user. "!!t" gives the default directory, the default user and "T".
std::optional<TableName> parse_table_part(std::string_view text) {
  TableName table{std::string(default_directory), std::string(default_user), upper(text)};
  if (const auto first = find_separator(text, 0); first != npos) {
    const auto second = find_separator(text, first + 1);
    if (second == npos) return std::nullopt;
    table = {or_default(text.substr(0, first), default_directory),
             or_default(text.substr(first + 1, second - first - 1), default_user),
             upper(text.substr(second + 1))};
  }
  if (table.name.empty()) return std::nullopt;
  return table;
}

/// `named` with its directory's path, as it would lie in `subdirectory` of `tables`.
TableSpec placed_in(TableSpec named, std::string_view tables, std::string_view subdirectory) {
  named.table.directory =
      ANAME(EJOIN(EJOIN(tables, subdirectory), lower(named.table.directory)), PathCode::directory);
  named.subdirectory = upper(ENAME(subdirectory));
  return named;
}

// Tries each subdirectory of "dabltabs" in the order listed, and the first that holds the table
// wins. When none does, the database's registration is asked, and without one the place is
// subdirectory "1", so a result does not prove that the table exists.
std::optional<TableSpec> locate(const TableSpec& named, std::string_view specification) {
  const auto definition = qldef_readC(lower(named.home.database));
  if (!definition) return std::nullopt;
  // An empty library, which is how "@T" arrives here, leads to the directory "quillary".
  const auto library =
      ESUB(definition->location, or_default(lower(named.home.library), "quillary"));
  const auto tables = ESUB(library, "dabltabs");
  const auto entries = DOPEN(tables);
  if (!entries) return std::nullopt;
  for (const auto& entry : *entries) {
    if (entry.kind != EntryKind::directory) continue;
    if (auto place = placed_in(named, tables, entry.name); table_exists(place.table)) return place;
  }
  const auto registered = qlqnamC(specification, QlProperty::table_place).text;
  if (registered.empty() || registered.starts_with(' ')) {
    return placed_in(named, tables, first_subdirectory);
  }
  const auto table = parse_table_part(registered);
  if (!table) return std::nullopt;
  return TableSpec{named.home, *table, std::string(first_subdirectory)};
}

}  // namespace

Status tabspec_addC(std::string_view database, std::string_view library) {
  ManagedLibrary entry{upper(trim_right(database)), upper(trim_right(library))};
  // Exactly 31 characters still pass; either name being longer refuses the whole entry.
  if (std::max(entry.database.size(), entry.library.size()) > longest_listed_name) {
    return Status::failed;
  }
  // Adding an entry again leaves it at its old place, so it does not become the latest. To move it
  // to the front, remove it first.
  if (std::ranges::count(managed_libraries, entry) == 0) {
    managed_libraries.insert(managed_libraries.begin(), std::move(entry));
  }
  return Status::ok;
}

// Both names must match for an entry to go, so two blank names empty the list.
void tabspec_removeC(std::string_view database, std::string_view library) {
  const auto matches = [](std::string_view listed, std::string_view wanted) {
    return is_blank(wanted) || equal_ignoring_case(listed, trim_right(wanted));
  };
  std::erase_if(managed_libraries, [&](const ManagedLibrary& entry) {
    return matches(entry.database, database) && matches(entry.library, library);
  });
}

std::optional<ManagedLibrary> tabspec_findC(LibrarySearch search, std::string_view key) {
  const auto wanted = upper(trim_right(key));
  const auto matches = [&](const ManagedLibrary& entry) {
    if (search == LibrarySearch::only) return true;
    const auto& name = search == LibrarySearch::by_library ? entry.library : entry.database;
    // A blank key matches nothing here, which lets `complete` fall through to the search for the
    // only entry.
    return !wanted.empty() && name == wanted;
  };
  const auto count = std::ranges::count_if(managed_libraries, matches);
  // Several matches are accepted only for a search by library, where the front of the list is the
  // latest. The other searches promise a single entry, so two matches give nothing.
  if (count == 0 || (count > 1 && search != LibrarySearch::by_library)) return std::nullopt;
  return *std::ranges::find_if(managed_libraries, matches);
}

std::optional<TableSpec> tabspec_parseC(std::string_view specification) {
  specification = trim_right(specification);
  const auto parts = split(specification, '@');
  if (specification.size() > longest_text || parts.size() < 2 || parts.size() > 3) return {};
  const bool has_database = parts.size() == 3;
  auto home = has_database ? complete(parts[0], parts[1]) : complete("", parts[0]);
  auto table = parse_table_part(parts.back());
  if (!home || !table) return std::nullopt;
  // "@T" means the database's own tables, where "@@T" means those of the one library.
  if (!has_database && is_blank(parts[0])) home->library.clear();
  if (!is_plain_name(home->database) || !is_plain_name(table->directory) ||
      !(home->library.empty() || is_plain_name(home->library))) {
    return std::nullopt;
  }
  // Raised only here because `parse_table_part` keeps the directory as written; `placed_in` lowers
  // it again for the path.
  table->directory = upper(table->directory);
  return TableSpec{*std::move(home), *std::move(table)};
}

std::optional<TableSpec> tabspec_splitC(std::string_view specification) {
  const auto named = tabspec_parseC(specification);
  auto place = named ? locate(*named, specification) : std::nullopt;
  if (place && place->table.directory.size() > longest_text) return std::nullopt;
  return place;
}

std::optional<std::string> tabspec_joinC(const ManagedLibrary& home, const TableName& table) {
  const auto known = complete(home.database, home.library);
  if (!known || is_blank(table.name)) return std::nullopt;
  // Home DB/LIB with directory "DABL", a blank user and table "t" gives "DB@LIB@DABL!zor!T". An
  // empty library leaves "DB@@", which parses back to the same home.
  auto text = fmt::format("{}@{}@{}!{}!{}", known->database, known->library,
                          or_default(ENAME(table.directory), default_directory),
                          or_default(table.user, default_user), upper(trim_right(table.name)));
  if (text.size() > longest_text) return std::nullopt;
  return text;
}

std::optional<TableName> TABSPEC_SPLIT_F(std::string_view specification) {
  const auto place = tabspec_splitC(specification);
  return place ? std::optional(place->table) : std::nullopt;
}

}  // namespace zor
