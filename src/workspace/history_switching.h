// Switching the history of a coverage's feature classes on and off, and telling whether it is on
// for a class, a coverage, a library layer or a whole library. A class keeps history while every
// record of its attribute table carries the item "create__id" and the table has its history table;
// its features' history lies in the history forms of its feature files, beside them.
//
//   if (qlh_coverage_state(cover) == history_off && qlh_enable(cover) != 0) ... // the message is out
#pragma once

#include <string_view>

#include "platform/vkfeat/layout/feature_class.h"

namespace zor {

// History states; any other negative value is one of the failures below.
inline constexpr int history_on = 1;
inline constexpr int history_off = 0;
inline constexpr int history_mixed = -97;  ///< the classes, layers or tables disagree

// Failures.
namespace history_failure {
inline constexpr int not_opened = -33;  ///< a table for its state
inline constexpr int history_table_not_made = -35;
inline constexpr int no_coverage = -38;
inline constexpr int item_not_added = -39;
inline constexpr int table_not_opened = -40;
inline constexpr int file_not_made = -92;
inline constexpr int item_not_dropped = -94;
inline constexpr int file_not_dropped = -95;  ///< or the history table not erased
}  // namespace history_failure

/// Switches history on: the history files of every point, arc, polygon, annotation and region
/// class whose history is off, then "create__id" and the history table for every class with an
/// attribute table, and the outside polygon as the first record of a polygon history.
/// Tics, links and annotation without a subclass have no history.
[[nodiscard]] int qlh_enable(std::string_view cover);

/// Gives a class's attribute table "create__id" and its history table. `cover` names a table for
/// `FeatureClass::table`. An item added here is dropped again when the history table cannot be
/// made.
[[nodiscard]] int qlh_add_item(std::string_view cover, FeatureClass feature_class,
                               std::string_view subclass);

/// Switches history off: erases the history tables and files, and with `drop_items` the
/// "create__id" items.
[[nodiscard]] int qlh_disable_with(std::string_view cover, bool drop_items);
[[nodiscard]] inline int qlh_disable(std::string_view cover) {
  return qlh_disable_with(cover, true);
}

/// Erases a class's history table, and with `drop_item` its "create__id".
[[nodiscard]] int qlh_drop_item(std::string_view cover, FeatureClass feature_class,
                                std::string_view subclass, bool drop_item = true);

/// `history_on` when the class's table has "create__id" and its history table; -33 when the
/// table does not open.
[[nodiscard]] int qlh_class_state(std::string_view cover, FeatureClass feature_class,
                                  std::string_view subclass);

/// The state all classes of the coverage share (off without any), -97 when they differ, -38
/// without a coverage.
[[nodiscard]] int qlh_coverage_state(std::string_view cover);

/// The state shared by the layer's coverage in the library and the one in the current tiling's
/// first tile. Without a tiling there is no such tile: -38.
[[nodiscard]] int qlh_layer_state(std::string_view library_directory, std::string_view library,
                                  std::string_view layer);

/// The state shared by every layer of the library and every table of the workspaces in its
/// "dabltabs"; -40 when a directory or a table list cannot be read.
[[nodiscard]] int qlh_library_state(std::string_view library_directory, std::string_view library);

namespace seed_failure {
inline constexpr int table_not_opened = -2;
inline constexpr int history_table_not_opened = -3;
inline constexpr int file_not_opened = -4;
inline constexpr int history_file_not_opened = -5;
inline constexpr int record_not_written = -7;
}  // namespace seed_failure

/// Starts an empty polygon history of `historical` with the outside polygon of `cover`: its
/// centroid, its attributes with "create__id", "lock__id" and the coverage's number item 0, and its
/// polygon without arcs or box. Nothing when the history has records already.
[[nodiscard]] int qlh_seed_polygons(std::string_view cover, std::string_view historical);

}  // namespace zor
