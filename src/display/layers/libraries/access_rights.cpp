/*
 * Checks, grants and revokes the access levels that a library keeps for its users in two tables,
 * one for the library and one for its layers. LACCHK and scan_allowed go through check_at, which
 * settles the library level first and lets a layer record replace it. LACGRT and LACRVK open the
 * tables for writing; a refused revoke puts the rows it deleted from that table back. Lookups
 * compare in capitals, so names given by callers are capitalised first.
 */
#include "display/layers/libraries/access_rights.h"

#include <array>
#include <utility>
#include <vector>

#include "display/layers/libraries/access_tables.h"
#include "display/layers/libraries/library_ids.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/result.h"
#include "support/text.h"
#include "zorlib/libraries/layer_tables.h"

namespace zor::layers {
namespace {

// Indexed by the value of AccessLevel in both directions, so the order here must stay that of the
// enumeration; the comparisons of levels rest on it too.
constexpr std::array<std::string_view, 6> level_names{"None",     "Look",    "Browse",
                                                      "Operator", "Manager", "Administrator"};
constexpr std::string_view library_table = "library.access";
constexpr std::string_view layer_table = "layer.access";
constexpr std::string_view everyone_else = "$REST";

// Item positions in the tables as they are opened here.
constexpr std::size_t user_item = 0;
constexpr std::size_t type_item = 1;
// Only the layer table is opened with a third item, in the order open_levels lists them, so no
// layer filter may be used on the library table.
constexpr std::size_t layer_item = 2;

/// The first letter in capitals, the rest in small letters, as the level names are written.
std::string capitalised(std::string_view name) {
  std::string text = lower(trim(name));
  // A blank name stays empty here, since front() needs a character, and then matches no level.
  if (!text.empty()) text.front() = upper(text.front());
  return text;
}

TableName table_of(std::string_view location, AccessScope scope) {
  return access_table(location, scope == AccessScope::library ? library_table : layer_table);
}

std::optional<AccessTable> open_levels(std::string_view location, AccessScope scope,
                                       TableAccess access) {
  if (scope == AccessScope::library) {
    return open_access_table(table_of(location, scope), access, {"USER", "TYPE"});
  }
  return open_access_table(table_of(location, scope), access, {"USER", "TYPE", "LAYER"});
}

/// The TYPE of the user's record, else of the last "$REST" record; for a layer only among its
/// records. Nothing when neither is there, an error when the table cannot be read.
struct LevelRecord {
  // Test this before `type`: a scan that breaks off may already have found a "$REST" record.
  bool readable = true;
  std::optional<std::string> type;
};

LevelRecord find_level(const AccessTable& table, std::string_view user,
                       std::optional<std::string_view> layer) {
  std::optional<std::string> rest;
  std::optional<std::string> own;
  const bool readable = for_each_row(table, [&](std::int32_t, const Record& row) {
    if (layer && table.key(row, layer_item) != *layer) return RowVisit::next;
    const auto who = table.key(row, user_item);
    const auto type = std::string(trim(row.text(table.items[type_item])));
    if (who == user) {
      // The user's first own record ends the scan and wins wherever "$REST" stands. With the rows
      // $REST Look, USER1 Browse, $REST None, USER1 gets Browse and another user None.
      own = type;
      return RowVisit::stop;
    }
    if (who == everyone_else) rest = type;
    return RowVisit::next;
  });
  return {readable, own ? own : rest};
}

/// The level that a stored type names, at most `highest`; a bad one is reported.
std::optional<AccessLevel> stored_level(std::string_view type, std::string_view table,
                                        AccessLevel highest) {
  // An unknown name and a level above `highest` are treated alike: Administrator, for instance, is
  // a bad type in the layer table when check_at reads it.
  const auto level = access_level_of(type);
  if (!level || *level > highest) {
    NONFTL("Bad access type %1% found in %2%.", type, table);
    return std::nullopt;
  }
  return level;
}

Result<std::string, AccessStatus> library_location(std::string_view library) {
  auto found = LDREAD(library);
  if (found) return std::move(*found);
  // A name that the catalogue does not give may itself be the location of a workspace. Checks
  // accept that; grants and revokes use catalogue_location, which does not.
  if (WRKEXI(library)) return std::string(library);
  return found.error() == CatalogueStatus::no_catalogue ? AccessStatus::no_catalogue
                                                        : AccessStatus::no_library;
}

LibraryAccess check_at(std::string_view location, AccessScope scope, std::string_view layer,
                       std::string_view user) {
  // A blank user stands for the current one, whose name is used as LIDCUR gives it.
  const auto who = is_blank(user) ? LIDCUR() : upper(trim(user));
  LibraryAccess access;
  {
    // The braces end the life of the library table before the layer table is opened.
    const auto table = open_levels(location, AccessScope::library, TableAccess::read);
    if (!table) return {AccessStatus::no_library_table};
    const auto found = find_level(*table, who, std::nullopt);
    if (!found.readable) return {AccessStatus::no_library_table};
    // Without a record for the user or "$REST" the level stays as LibraryAccess starts it, and the
    // status is no failure.
    if (found.type) {
      const auto level = stored_level(*found.type, library_table, AccessLevel::administrator);
      if (!level) return {AccessStatus::bad_type};
      access.level = *level;
    }
  }
  // An Administrator of the library is not limited by layer records, so the layer table is not
  // even opened.
  if (access.level == AccessLevel::administrator || scope == AccessScope::library) return access;
  const auto table = open_levels(location, AccessScope::layer, TableAccess::read);
  // The library's level goes back along with the failure, because scan_allowed falls back on it.
  if (!table) return {AccessStatus::no_layer_table, access.level};
  const auto found = find_level(*table, who, upper(trim(layer)));
  if (!found.readable) return {AccessStatus::no_layer_table, access.level};
  if (found.type) {
    const auto level = stored_level(*found.type, layer_table, AccessLevel::manager);
    if (!level) return {AccessStatus::bad_type};
    // The layer's record replaces the library's level and may lower it: Manager on the library
    // with Look on the layer gives Look. Without a layer record Manager stands.
    access.level = *level;
  }
  return access;
}

/// The catalogue's location of the library, or the status that the entries answer without one.
template <class Status>
Result<std::string, Status> catalogue_location(std::string_view library) {
  auto found = LDREAD(library);
  if (found) return std::move(*found);
  return found.error() == CatalogueStatus::no_catalogue ? Status::no_catalogue : Status::no_library;
}

/// Whether the value went into the item, perhaps cut to its width.
bool stored(EncodeStatus status) {
  return status == EncodeStatus::ok || status == EncodeStatus::text_cut;
}

/// The records deleted from one table, which a refusal puts back.
struct Deletions {
  RevokeStatus status = RevokeStatus::ok;
  std::vector<std::pair<std::int32_t, Record>> records;
  bool last_was_administrator = false;
  // Counts the Administrator rows met in the scan, whoever they belong to, the deleted ones
  // included.
  std::int32_t administrators = 0;
};

/// Deletes the user's records from one table as `LACRVK` describes, counting Administrators.
Deletions delete_records(const AccessTable& table, bool library_levels, AccessScope scope,
                         std::string_view user, std::optional<std::string_view> layer) {
  Deletions done;
  bool counting_only = false;
  const bool readable = for_each_row(table, [&](std::int32_t number, const Record& row) {
    const bool administrator = table.key(row, type_item) == "ADMINISTRATOR";
    // Counted before the filters, since the rows of other users decide whether the deleted one was
    // the last.
    if (administrator) ++done.administrators;
    if (counting_only || table.key(row, user_item) != user) return RowVisit::next;
    if (layer && table.key(row, layer_item) != *layer) return RowVisit::next;
    if (DABDEL(*table.table, number) != Status::ok) {
      NONFTL("Unable to delete record.");
      done.status = RevokeStatus::not_deleted;
      return RowVisit::stop;
    }
    done.records.emplace_back(number, row);
    done.last_was_administrator = administrator;
    // With both scopes the scan runs to the end and deletes each record of the user; otherwise one
    // record at most goes.
    if (scope == AccessScope::both) return RowVisit::next;
    // The sole Administrator may only be known as such once the rest has been counted.
    counting_only = library_levels && administrator && done.administrators <= 1;
    // If the first row is the user's Administrator record, the count is 1 and the scan goes on
    // without deleting. A second Administrator further down makes it 2 and the deletion stands;
    // without one it stays 1 and revoke_in refuses. Had another come earlier, the count would be 2
    // already and the scan would stop here.
    return counting_only ? RowVisit::next : RowVisit::stop;
  });
  // A scan that broke off leaves the count incomplete, so it is a failure too, and revoke_in
  // restores the rows.
  if (!readable && done.status == RevokeStatus::ok) done.status = RevokeStatus::not_deleted;
  return done;
}

/// Revokes in one table; the number of records deleted, or the status of a refusal.
Result<std::size_t, RevokeStatus> revoke_in(std::string_view location, AccessScope table_scope,
                                            AccessScope scope, std::string_view user,
                                            std::optional<std::string_view> layer) {
  auto table = open_levels(location, table_scope, TableAccess::write);
  if (!table) return RevokeStatus::not_opened;
  auto done = delete_records(*table, table_scope == AccessScope::library, scope, user, layer);
  // This can only be judged after the scan, when the record is already deleted; the refusal
  // therefore goes through the restoring loop below.
  if (done.status == RevokeStatus::ok && done.last_was_administrator && done.administrators == 1) {
    NONFTL("You may not revoke access for the sole administrator.");
    done.status = RevokeStatus::sole_administrator;
  }
  if (done.status != RevokeStatus::ok) {
    for (const auto& [number, row] : done.records) {
      // Each row goes back under its old record number. If one cannot be written, this failure
      // replaces the reason for the refusal.
      if (DABPUT(*table->table, number, row) != Status::ok) return RevokeStatus::not_deleted;
    }
    return done.status;
  }
  if (table->table.close() != Status::ok) return RevokeStatus::not_deleted;
  return done.records.size();
}

/// The record of the user (and layer) in an open table; 0 when there is none, -1 when the table
/// cannot be read.
std::int32_t record_of(const AccessTable& table, std::string_view user,
                       std::optional<std::string_view> layer, std::string& type) {
  // Records are numbered from 1, which leaves 0 free for "none". "$REST" is not consulted here: a
  // grant looks only at the record of the very name it was given.
  std::int32_t record = 0;
  const bool readable = for_each_row(table, [&](std::int32_t number, const Record& row) {
    if (table.key(row, user_item) != user) return RowVisit::next;
    if (layer && table.key(row, layer_item) != *layer) return RowVisit::next;
    record = number;
    type = trim(row.text(table.items[type_item]));
    return RowVisit::stop;
  });
  return readable ? record : -1;
}

}  // namespace

std::string_view access_level_name(AccessLevel level) {
  // A value outside the enumeration throws std::out_of_range, as at() checks the index.
  return level_names.at(static_cast<std::size_t>(level));
}

std::optional<AccessLevel> access_level_of(std::string_view name) {
  // Case and surrounding blanks do not matter: " mANAGER " is looked up as "Manager".
  const auto wanted = capitalised(name);
  for (std::size_t level = 0; level < level_names.size(); ++level) {
    if (level_names[level] == wanted) return static_cast<AccessLevel>(level);
  }
  return std::nullopt;
}

LibraryAccess LACCHK(std::string_view library, AccessScope scope, std::string_view layer,
                     std::string_view user) {
  const auto location = library_location(library);
  if (!location) return {location.error()};
  return check_at(*location, scope, layer, user);
}

bool scan_allowed(std::string_view library, std::string_view layer) {
  auto location = LDREAD(library);
  // A name the catalogue does not give is taken as the location itself, without the workspace test
  // of library_location.
  const std::string where = location ? std::move(*location) : std::string(library);
  // A library without an access table is open to everyone, so this comes before check_at, which
  // would report the missing table as a failure.
  if (!table_exists(access_table(where, library_table))) return true;
  const auto access = check_at(where, AccessScope::layer, layer, "");
  // check_at gives no_layer_table both for a missing table and for one it cannot read. Only the
  // missing one is excused, and the library's level then decides; an unreadable one denies the
  // scan.
  const bool levels_of_library_only = access.status == AccessStatus::no_layer_table &&
                                      !table_exists(access_table(where, layer_table));
  if (access.status != AccessStatus::ok && !levels_of_library_only) return false;
  return access.level != AccessLevel::none;
}

GrantStatus LACGRT(std::string_view library, AccessScope scope, std::string_view layer,
                   AccessLevel level, std::string_view user) {
  if (scope == AccessScope::layer && level == AccessLevel::administrator) {
    NONFTL("You can not assign Administrator access to a layer, only to a library.");
    return GrantStatus::administrator_on_layer;
  }
  const auto location = catalogue_location<GrantStatus>(library);
  if (!location) return location.error();
  auto table = open_levels(*location, scope, TableAccess::write);
  if (!table) return GrantStatus::not_opened;
  const auto who = upper(trim(user));
  const auto on_layer =
      scope == AccessScope::layer ? std::optional(upper(trim(layer))) : std::nullopt;
  std::string type;
  auto record = record_of(*table, who, on_layer, type);
  if (record < 0) return GrantStatus::not_opened;
  if (record > 0) {
    const auto present = stored_level(type, table->name.name, AccessLevel::administrator);
    if (!present) return GrantStatus::bad_type;
    // An equal or higher level overwrites the record. With Browse present, granting Look is
    // refused, while Browse or Manager is written.
    if (level < *present) {
      NONFTL("User %1% already has %2% access; you must use REVOKE before granting lower access.",
             user, type);
      return GrantStatus::lower_than_present;
    }
  } else {
    // A new record goes behind the last one: in a table of 12 records it becomes number 13.
    record = record_count(*table->table) + 1;
  }
  Record row = DABIBF(*table->table);
  // The items are set anew even when a record is replaced. User names are stored in capitals,
  // layer names as the caller wrote them.
  const bool encoded = stored(row.set(table->items[user_item], who)) &&
                       stored(row.set(table->items[type_item], access_level_name(level))) &&
                       (!on_layer || stored(row.set(table->items[layer_item], trim(layer))));
  if (!encoded || DABPUT(*table->table, record, row) != Status::ok) return GrantStatus::not_written;
  // The grant counts only once the table has closed without error.
  return table->table.close() == Status::ok ? GrantStatus::ok : GrantStatus::not_written;
}

RevokeStatus LACRVK(std::string_view library, AccessScope scope, std::string_view layer,
                    std::string_view user) {
  const auto location = catalogue_location<RevokeStatus>(library);
  if (!location) return location.error();
  const auto who = upper(trim(user));
  // Must outlive the calls below, as the layer filter is only a view of this string.
  const auto on_layer = upper(trim(layer));
  std::size_t deleted = 0;
  if (scope != AccessScope::layer) {
    // The library comes first, so a refusal there, as for the sole Administrator, returns before
    // any layer record is touched. The caller's scope goes along with the table's because it
    // decides whether one record or all are deleted.
    const auto done = revoke_in(*location, AccessScope::library, scope, who, std::nullopt);
    if (!done) return done.error();
    deleted += *done;
  }
  if (scope != AccessScope::library) {
    const auto layer_filter =
        scope == AccessScope::layer ? std::optional<std::string_view>(on_layer) : std::nullopt;
    const auto done = revoke_in(*location, AccessScope::layer, scope, who, layer_filter);
    if (!done) return done.error();
    deleted += *done;
  }
  // Finding nothing is an answer of its own only when one table was asked for; with both scopes it
  // is a success.
  return deleted == 0 && scope != AccessScope::both ? RevokeStatus::no_record : RevokeStatus::ok;
}

}  // namespace zor::layers
