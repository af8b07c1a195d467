/*
 * Works on whole tables through the directory that lists them: lookups open that list with a
 * shared lock, while erasing and renaming in place take an exclusive one. Copying goes through
 * open tables instead, and a move between workspaces is a copy followed by an erase. Steps that
 * could leave half a result are guarded by a rollback, which is committed only once the last step
 * has succeeded. Damage checks build a message first, and the functions that answer with a bool
 * print it.
 */
#include "platform/vkfeat/tables/catalog.h"

#include <unistd.h>

#include <filesystem>

#include <fmt/format.h>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/stored_table.h"
#include "platform/vkfeat/tables/table_directory.h"
#include "support/rollback.h"
#include "support/text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using Lock = TableDirectory::Lock;

// The copy must be complete before the source goes. If the source cannot be erased, the copy is
// erased again, so that the table does not end up in both workspaces. The source is erased with
// its external rows kept, so a row file in a coverage stays there.
Status move_to_other_workspace(const TableName& from, const TableName& to) {
  if (CPYDAB(from, to) != CopyTableStatus::ok) return Status::failed;
  Rollback erase_copy([&] { static_cast<void>(DABERS(to)); });
  if (DABERS(from) != Status::ok) return Status::failed;
  erase_copy.commit();
  return Status::ok;
}

/// `path`, a file of the workspace whose table directory is `tables`, named from the workspace.
std::string in_workspace(const TableName& tables, const std::string& path) {
  // The workspace is the parent of the table directory: with tables in /w/dabl, the path
  // /w/roads/aat.adf becomes roads/aat.adf.
  const fs::path workspace = fs::path(visible_path(tables.directory)).parent_path();
  return fs::path(visible_path(path)).lexically_relative(workspace).string();
}

/// The message that names `damaged`, a file of the workspace whose table directory is `tables`.
std::optional<std::string> unreadable(const TableName& tables,
                                      const std::optional<std::string>& damaged) {
  if (!damaged) return std::nullopt;
  return MESSUB("%1% of the workspace cannot be read.", in_workspace(tables, *damaged));
}

/// Says the message, if there is one.
bool say(const std::optional<std::string>& message) {
  if (message) NONFTL("%1%", *message);
  return message.has_value();
}

/// Whether something, even an unreadable file, has this name.
bool is_there(const std::string& path) {
  std::error_code ignored;
  // Only a definite "not found" counts as absent. A file whose status cannot be read gives another
  // type and so counts as there.
  return fs::status(path, ignored).type() != fs::file_type::not_found;
}

}  // namespace

Status CREIFT(std::string_view cover) { return TableDirectory::create(DABZOR(cover).directory); }

bool WRKEXI(std::string_view workspace) {
  return TableDirectory::exists(fs::path(ANAME(workspace, PathCode::workspace)) /
                                table_directory_name);
}

TableExistence DABEXF(const TableName& table) {
  const auto directory = TableDirectory::open(table.directory, Lock::shared);
  const auto entry = directory ? directory->find_table(table.name) : std::nullopt;
  if (!entry) return TableExistence::none;
  return entry->external ? TableExistence::external : TableExistence::internal;
}

std::optional<std::string> DABLOC(const TableName& table) {
  const auto directory = TableDirectory::open(table.directory, Lock::shared);
  return directory ? directory->table_rows(table.name) : std::nullopt;
}

std::optional<std::string> table_damage(const TableName& table) {
  return unreadable(table, StoredTable::open_or_diagnose(table, TableAccess::read).damaged);
}

std::optional<std::string> table_damage(const TableName& table, const std::string& rows,
                                        UnlistedRows unlisted) {
  // Damage in the table itself is reported first; the checks below only compare the list with the
  // row file, and have nothing to compare when either is absent.
  if (auto damage = table_damage(table)) return damage;
  if (!is_there(rows) || !TableDirectory::exists(table.directory)) return std::nullopt;
  const auto directory = TableDirectory::open(table.directory, Lock::shared);
  if (!directory) return std::nullopt;
  // This asks for the entry, not the table, because an external table whose row file is gone
  // counts as not existing, yet its entry is what leads to the broken link.
  const auto entry = directory->find_entry(table.name);
  if (!entry && unlisted == UnlistedRows::expected) return std::nullopt;
  if (!entry) {
    return MESSUB("%1% of the workspace holds the rows of %2%, which %3% does not list.",
                  in_workspace(table, rows), table.name, in_workspace(table, DABBD0(table)));
  }
  // A link that leads to no file, while the rows are where they belong, is what is damaged.
  const TablePaths paths = directory->paths(*entry);
  const auto linked = paths.rows(entry->external);
  if (linked && is_there(*linked)) return std::nullopt;
  return unreadable(table, paths.data());
}

bool is_damaged_table(const TableName& table) { return say(table_damage(table)); }

bool is_damaged_table(const TableName& table, const std::string& rows) {
  return say(table_damage(table, rows));
}

bool is_damaged_table_list(const TableName& table) {
  return say(unreadable(table, TableDirectory::damaged_list(table.directory)));
}

TableName DABTMP(const TableName& neighbour) {
  static unsigned serial = 0;
  TableName name;
  do {
    // The serial grows with each try and is kept between calls, so process 4711 gets XX4711_1,
    // then XX4711_2, even if no table was made under the first name.
    name = neighbour.sibling(fmt::format("XX{}_{}", ::getpid(), ++serial));
  } while (table_exists(name));
  return name;
}

Status DABERS(const TableName& table, ExternalData data) {
  auto directory = TableDirectory::open(table.directory, Lock::exclusive);
  const auto entry = directory ? directory->find_entry(table.name) : std::nullopt;
  if (!entry) return Status::failed;
  // The path of the rows is taken while the entry is still listed, since it is needed after the
  // erase. The listing goes first: if that fails, the row file is left untouched.
  const auto rows = directory->paths(*entry).rows(entry->external);
  if (StoredTable::erase(*directory, *entry) != Status::ok) return Status::failed;
  std::error_code error;
  if (rows && data == ExternalData::erase) {
    fs::remove(deletions_path(*rows), error);
    fs::remove(*rows, error);
  }
  return status_of(!error);
}

Status DABRNF(const TableName& from, const TableName& to) {
  std::error_code ignored;
  // Compares the directories themselves, so two spellings of one path count as the same workspace.
  // An error also gives false and leads to the move, which fails if the source cannot be opened.
  if (!fs::equivalent(from.directory, to.directory, ignored)) {
    return move_to_other_workspace(from, to);
  }
  const std::string new_name = upper(trim(to.name));
  auto directory = TableDirectory::open(from.directory, Lock::exclusive);
  auto entry = directory ? directory->find_table(from.name) : std::nullopt;
  if (!entry || !is_valid_table_name(new_name)) return Status::failed;
  // A listed name blocks the rename only while it has rows. A leftover entry without rows is
  // erased to free the name.
  if (const auto old = directory->find_entry(new_name)) {
    if (directory->has_rows(*old) || StoredTable::erase(*directory, *old) != Status::ok) {
      return Status::failed;
    }
  }
  // The number of the entry stays as it was, and the table's files are named by that number, so
  // only the list has to change.
  entry->name = new_name;
  return directory->store(*entry);
}

CopyTableStatus CPYDAB(const TableName& from, const TableName& to) {
  const Table source = DABOPN(from);
  if (!source) return CopyTableStatus::failed;
  Table target = DABDEF(to, *source);
  if (!target) return table_exists(to) ? CopyTableStatus::target_exists : CopyTableStatus::failed;
  // Set up only after the target was created, so that a table which already had this name is never
  // erased. Closing is part of the condition because a copy that fails on closing is not complete
  // either.
  Rollback erase_target([&] { static_cast<void>(DABERS(to)); });
  if (DABCPY(*source, *target) != Status::ok || DABXCP(*source, *target) != Status::ok ||
      target.close() != Status::ok) {
    return CopyTableStatus::failed;
  }
  erase_target.commit();
  return CopyTableStatus::ok;
}

AddItemStatus additC(const TableName& table, const ItemDefinition& item) {
  Table opened = DABOPN(table, TableAccess::update);
  const AddItemStatus added = DABADI(*opened, item);
  return opened.close() == Status::ok ? added : AddItemStatus::write_failed;
}

Status dropitC(const TableName& table, std::string_view item) {
  Table opened = DABOPN(table, TableAccess::update);
  if (!opened) return Status::failed;
  const Status dropped = drop_item(*opened, item);
  // A failure on closing overrides a successful drop.
  return opened.close() == Status::ok ? dropped : Status::failed;
}

std::optional<std::vector<CoverageTable>> dabmatC(const TableName& coverage) {
  const auto directory = TableDirectory::open(coverage.directory, Lock::shared);
  if (!directory) return std::nullopt;
  std::vector<CoverageTable> tables;
  for (const DirectoryEntry& entry : directory->entries_of_coverage(coverage.name)) {
    if (!directory->has_rows(entry)) continue;
    TableName table = coverage.sibling(entry.name);
    // A user's own table, such as ROADS.RATES, is told from a subclass's by being internal.
    const bool is_attribute_table = entry.external && class_of_table(table).has_value();
    // The name is moved only here, after the class was worked out from it.
    tables.push_back({std::move(table), is_attribute_table});
  }
  return tables;
}

std::string DABBD0(const TableName& table) {
  return fs::path(table.directory) / directory_file_name;
}

std::optional<std::vector<DirectoryEntry>> DABOD0(std::string_view directory_file) {
  const auto directory = TableDirectory::open(fs::path(directory_file).parent_path(), Lock::shared);
  if (!directory) return std::nullopt;
  // The entries are copied out because the directory object ends with this call.
  return std::vector(directory->entries().begin(), directory->entries().end());
}

std::optional<DirectoryEntry> IRDDIR(std::span<const DirectoryEntry> directory, int number) {
  // Numbers start at 1: of three entries, number 3 is directory[2], while 0 and 4 give nothing.
  if (number < 1 || number > std::ssize(directory)) return std::nullopt;
  return directory[number - 1];
}

}  // namespace zor
