// The attribute tables of a coverage. Record n describes feature n. The rows lie in the coverage's
// own directory and the definitions in its workspace's table directory.
//
//   auto table = DABCAT(cover, FeatureClass::arc);
//   if (!table || DABADI(*table, {"DATA", ItemType::character, 30, 30}) != AddItemStatus::ok) ...
#pragma once

#include <string_view>
#include <vector>

#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table.h"
#include "support/status.h"

namespace zor {

/// The items that every attribute table of the class begins with, positions set. The coverage's
/// precision decides the width of the real ones. Empty for a class without a table, and when there
/// is no such coverage.
///
///   arc                      FNODE# TNODE# LPOLY# RPOLY# LENGTH C# C-ID
///   point, polygon           AREA PERIMETER C# C-ID
///   node                     ARC# C# C-ID
///   region                   AREA PERIMETER S# S-ID
///   section                  ROUTELINK# ARCLINK# F-MEAS T-MEAS F-POS T-POS S# S-ID
///   route, annotation        S# S-ID
///   tic                      IDTIC XTIC YTIC
///   boundary                 XMIN YMIN XMAX YMAX
[[nodiscard]] std::vector<ItemDefinition> standard_items(std::string_view cover,
                                                         FeatureClass feature_class,
                                                         std::string_view subclass = {});

/// Creates an attribute table with its standard items and no rows, open for writing, in place of
/// any that the coverage had. The TIC and BND tables show the tics and the extent already stored.
/// Refused, with the damage said, where `attribute_table_damage` finds the old table damaged.
[[nodiscard]] Table DABCAT(std::string_view cover, FeatureClass feature_class,
                           std::string_view subclass = {});

/// Opens an attribute table.
[[nodiscard]] Table DABOAT(std::string_view cover, FeatureClass feature_class,
                           std::string_view subclass = {}, TableAccess access = TableAccess::read);

/// What keeps the attribute table from being read, as `table_damage` tells with the file of its
/// rows in the coverage; the rows of the tables of tics and of the boundary are features of the
/// coverage, which are there without them. Nothing for a table that can be read or is not there.
[[nodiscard]] std::optional<std::string> attribute_table_damage(std::string_view cover,
                                                                FeatureClass feature_class,
                                                                std::string_view subclass = {});
/// Whether `attribute_table_damage` finds damage, which it then says with NONFTL.
[[nodiscard]] bool is_damaged_attribute_table(std::string_view cover, FeatureClass feature_class,
                                              std::string_view subclass = {});

/// Whether the attribute table exists. Points and polygons share one, so both answer alike.
[[nodiscard]] bool DABEAT(std::string_view cover, FeatureClass feature_class,
                          std::string_view subclass = {});

/// Whether the coverage has this table, telling polygons from points: the first row of a polygon
/// table is the universe polygon, which has an area or a perimeter.
[[nodiscard]] bool ATTEXI(std::string_view cover, TableKind kind);

/// Gives coverage `to` a copy of an attribute table of `from`, in place of its own, with "FROM#"
/// and "FROM-ID" renamed. Fails when `from` has no such table.
Status copy_attribute_table(std::string_view from, std::string_view to, FeatureClass feature_class,
                            std::string_view subclass = {});

/// To be called once the directory of coverage `from` has been renamed `to`, within one workspace:
/// every table FROM.EXT becomes TO.EXT, replacing a table of that name, with its identifier items
/// renamed. Other tables of `to` stay. Fails while a table of `from` is open.
Status rename_coverage_tables(std::string_view from, std::string_view to);

/// Erases every table named COVER.EXT; the coverage's own directory is left alone and need not
/// exist. Having no tables is no failure.
Status KLDABL(std::string_view cover);

[[nodiscard]] inline Table dabcatC(std::string_view cover, FeatureClass feature_class,
                                   std::string_view subclass = {}) {
  return DABCAT(cover, feature_class, subclass);
}
[[nodiscard]] inline Table daboatC(std::string_view cover, FeatureClass feature_class,
                                   std::string_view subclass = {},
                                   TableAccess access = TableAccess::read) {
  return DABOAT(cover, feature_class, subclass, access);
}
[[nodiscard]] inline bool dabeatC(std::string_view cover, FeatureClass feature_class,
                                  std::string_view subclass = {}) {
  return DABEAT(cover, feature_class, subclass);
}
inline Status kldablC(std::string_view cover) { return KLDABL(cover); }

}  // namespace zor
