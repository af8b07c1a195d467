// How tables are named, and the names of the attribute tables of a coverage.
//
//   const TableName coverage = DABZOR("maps/roads");            // .../maps/dabl, ZOR, ROADS
//   const TableName arcs = DABNAM(coverage, TableKind::arc);    // .../maps/dabl, ZOR, ROADS.AAT
//   const TableName codes = coverage.with_extension("ACODE");   // .../maps/dabl, ZOR, ROADS.ACODE
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/call_slots.h"
#include "platform/vkfeat/layout/feature_class.h"

namespace zor {

inline constexpr int max_table_name_length = 32;
inline constexpr std::string_view default_table_user = "ZOR";

/// Whether a table can be called this: 1 to 32 characters, none of them a control character, "/"
/// or "!".
[[nodiscard]] bool is_valid_table_name(std::string_view name);

/// A table and where it is kept. The letter case of `user` and `name` never matters.
struct TableName {
  std::string directory = {};  ///< The "dabl" directory of the table's workspace.
  std::string user = std::string(default_table_user);
  std::string name = {};

  /// Another table in the same place.
  [[nodiscard]] TableName sibling(std::string_view other_name) const;
  /// The table in the same place that is named `name` + "." + `extension`. A point that begins
  /// `extension` is not doubled.
  [[nodiscard]] TableName with_extension(std::string_view extension) const;

  /// The part of `name` before its last point, and the part after it (empty without a point).
  [[nodiscard]] std::string_view stem() const;
  [[nodiscard]] std::string_view extension() const;

  friend bool operator==(const TableName&, const TableName&) = default;
};

/// Resolves the specification of a table in a managed database; nothing when it names none.
inline FeatSlot<1, std::optional<TableName>(std::string_view specification)> managed_table_slot;

/// Splits a table specification: "TABLE", "workspace/TABLE", "workspace!TABLE" (a blank workspace
/// is the current one) or "directory!user!TABLE". One that holds "@" is first offered to FEAT slot
/// 1. The directory comes back absolute, user and name in upper case.
[[nodiscard]] TableName DABPTH(std::string_view specification);

/// The place of a coverage's tables; `name` is the prefix that their names share.
[[nodiscard]] TableName DABZOR(std::string_view cover);

/// "directory!user!TABLE", which `DABPTH` takes back.
[[nodiscard]] std::string DABFUL(const TableName& table);
/// `DABFUL` as the system hands it back to a user: the directory as `as_handed_back` gives it,
/// user and table in lower case.
[[nodiscard]] std::string handed_back_name(const TableName& table);

/// The tables that `DABNAM` and `ATTEXI` know. Polygons and points share the name "PAT"; the
/// value table of a grid is "VAT".
enum class TableKind { polygon = 1, arc = 2, point = 3, turn = 10, address = 11, value = 17 };

/// Names a table of the coverage for which `DABZOR` gave `coverage`.
[[nodiscard]] TableName DABNAM(const TableName& coverage, TableKind kind);

/// Names the attribute table of a feature class: "ROADS.AAT", "ROADS.RATBUS". The subclass counts
/// only for classes that have subclasses. The name is empty for a class without a table.
[[nodiscard]] TableName DABCOV(const TableName& coverage, FeatureClass feature_class,
                               std::string_view subclass = {});

/// The file in the coverage's directory that holds the rows of that table: "aat.adf", "bus.rat".
/// Empty for a class without a table and for a subclass that cannot be part of a file name. Tics
/// of double precision are in "dbltic.adf" instead.
[[nodiscard]] std::string attribute_file_name(FeatureClass feature_class,
                                              std::string_view subclass = {});

struct TableClass {
  FeatureClass feature_class = FeatureClass::table;
  std::string subclass = {};
};

/// The reverse of `DABCOV`, going by the extension alone: "PAT" gives polygons. Nothing for any
/// other table.
[[nodiscard]] std::optional<TableClass> class_of_table(const TableName& table);

enum class IdentifierItem { internal_number = 1, user_id = 2 };

/// The item "PREFIX#" or "PREFIX-ID" of a coverage or subclass, as tables keep it.
[[nodiscard]] std::string FATITM(std::string_view prefix, IdentifierItem kind);

[[nodiscard]] inline TableName dabpthC(std::string_view specification) {
  return DABPTH(specification);
}
[[nodiscard]] inline TableName dabzorC(std::string_view cover) { return DABZOR(cover); }
[[nodiscard]] inline TableName dabnamC(const TableName& coverage, TableKind kind) {
  return DABNAM(coverage, kind);
}
[[nodiscard]] inline TableName dabcovC(const TableName& coverage, FeatureClass feature_class,
                                       std::string_view subclass = {}) {
  return DABCOV(coverage, feature_class, subclass);
}

}  // namespace zor
