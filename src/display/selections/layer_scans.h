// Layer scans: one layer walked step by step so that code written for coverages works on any
// layer. A coverage or table is one step; a map-library layer gives each tile's coverage in turn.
// For a tiled layer whose selection is a key list, the scan carries the layer's selection into each
// tile before the caller sees it, and the tile's selection back into the key list afterwards,
// merged at the end by the scan's selection operator.
//
//   lslsetopC(1);   lslstaC(name, 2, "", 1);
//   for (std::string tile; lslnxtC(tile) == 0;) selselC(tile, 2, "", SelectOperator::add, expr);
//   lslendC();      // commits the keys that the steps selected
//
// One scan is active at a time; starting one ends the active one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/selections/layer_lists.h"
#include "platform/vkbase/bitmaps.h"

namespace zor::drawing::selections {

/// Where the steps of a scan come from, numbered as the module stores them.
enum class StepSource : std::int32_t {
  none = 0,
  table = 1,  ///< A table, or a managed-database table without an object index.
  coverage = 2,
  plain_library = 3,      ///< A library without a database part: "library.layer".
  indexed_library = 4,    ///< A managed library layer with an OBJECT__ID cross-tile index.
  unindexed_library = 5,  ///< One without.
  registered_layer = 6,   ///< Registered with the managed database.
  indexed_table = 7,      ///< A managed-database table with an object__id index.
};
[[nodiscard]] constexpr bool is_tiled(StepSource kind) {
  return kind >= StepSource::plain_library && kind <= StepSource::registered_layer;
}

/// A scan's selection operator.
enum class ScanOperator : std::int32_t {
  none = 0,
  add = 1,
  reselect = 2,
  invert = 3,
  unselect = 4,
  replace = 5,
  all = 6,
  nothing = 7,
};

/// One layer of the scan: the first is the one started, more come from `lslsta_addC`.
struct LayerScanChannel {
  StepSource kind = StepSource::none;
  std::int32_t list = -1;
  std::int32_t cross_tile = 0;
  int capture = -1;
  std::int32_t count = 0;         ///< Selected in the step once the layer's keys were carried in.
  std::int32_t record_count = 0;  ///< Of the class in the step.
  Owned<Bitmap> step;
  Owned<Bitmap> full_tiles;
  bool changed = false;
  bool capture_failed = false;  ///< A key conversion failed: the list stays as it was.
  ObjectIndex object;
  std::string name;
  std::int32_t selection_class = 0;
  std::string subclass;
  std::int32_t access = 1;
};

struct LayerScanState {
  bool active = false;
  bool at_end = false;
  bool first_call = false;
  bool list_backed = false;
  ScanOperator op = ScanOperator::none;
  bool box_set = false;
  std::array<double, 4> box{};
  Owned<Bitmap> tiles;
  std::int32_t tile_count = 0;
  std::string step;
  std::int32_t tile_lock = 0;
  bool cross_tile_mode = false;
  std::vector<std::string> lock_mode_zero;
  bool tile_selection = true;  ///< A tile's own selection is dropped once captured.
  std::vector<LayerScanChannel> channels;
};
[[nodiscard]] LayerScanState& layer_scan();

/// Starts a scan: 0; -1 no such coverage, table or class; -10 a list lookup failed; -11 memory;
/// -12 the cross-tile index does not open; or the library scan's negative codes.
[[nodiscard]] std::int32_t lslstaC(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t access);
[[nodiscard]] inline std::int32_t lslsta_readC(std::string_view name, std::int32_t selection_class,
                                               std::string_view subclass) {
  return lslstaC(name, selection_class, subclass, 1);
}
/// Adds a managed library layer to the active scan: 0 (also when it is not added), 1 for a
/// coverage, or a failure as `lslstaC`.
[[nodiscard]] std::int32_t lslsta_addC(std::string_view name, std::int32_t selection_class,
                                       std::string_view subclass);
/// The next step's name (lower case): 0, or 1 at the end and on a failure that ends the scan.
[[nodiscard]] std::int32_t lslnxt2C(std::int32_t outside_selection, std::int32_t not_present,
                                    std::int32_t force, std::string& name);
[[nodiscard]] inline std::int32_t lslnxtC(std::string& name) { return lslnxt2C(0, 0, 0, name); }
/// Ends the scan, committing its selection when it reached its end.
void lslendC();
/// 1 when the current step counts as selected.
[[nodiscard]] std::int32_t lslqslC();
/// Arms the cross-tile mode for the next scan.
void lslctimodeC();
/// A managed library layer's lock mode, 0 or 1: 0, -1 or -11.
[[nodiscard]] std::int32_t lslsetlockmodeC(std::string_view name, std::int32_t mode);
[[nodiscard]] std::int32_t lslgetlockmodeC(std::string_view name);
/// Limits a library scan to the map extent.
void lslmapeC();

/// Sets the scan's operator; also the box for the tile pre-selection.
[[nodiscard]] std::int32_t lsleqsC(std::string_view expression, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t op);
[[nodiscard]] std::int32_t lslkysC(std::int32_t selection_class, std::string_view subclass,
                                   std::string_view item, std::int32_t key_channel,
                                   std::string_view key_item, Bitmap key_bitmap, std::int32_t op);
void lslbxsC(const std::array<double, 4>& box, std::int32_t op);
void lslsetopC(std::int32_t value);
std::int32_t lslselstaC(std::int32_t set_number);

/// Capture of the current step: 1 when a channel changed.
std::int32_t S_LSL_CaptureTile();
/// Merge at the end of the scan: 0, or the failing status.
std::int32_t S_LSL_Commit();

// What the scans and the selection steps share.

/// The first call's tile restrictions of a library scan: false when the scan ends at once.
[[nodiscard]] bool restrict_tiles();
/// The first call on a one-table scan: false when it ends at once.
[[nodiscard]] bool restrict_table();
/// The layer's list in the current set, found or made: the index, -10 or -11.
[[nodiscard]] std::int32_t current_list(std::string_view name, std::int32_t selection_class,
                                        std::string_view subclass, std::int32_t set_number);
/// Locks a tile with up to 60 attempts while messages are off: the handle, or 0.
[[nodiscard]] std::int32_t lock_tile(std::string_view tile, std::int32_t access);
void release_tile_lock();
/// Whether a name is a coverage that has the class: 1, 0 without the class, -1 no coverage.
[[nodiscard]] std::int32_t coverage_has_class(std::string_view name, std::int32_t selection_class,
                                              std::string_view subclass);
/// The number of features of a class in a coverage, or records of a table; -1 when unknown.
[[nodiscard]] std::int32_t class_record_count(std::string_view name, std::int32_t selection_class,
                                              std::string_view subclass);
/// "database@library@directory!user!table", lower case, or nothing when the name is no
/// managed-database table.
[[nodiscard]] std::optional<std::string> managed_table_name(std::string_view name);

}  // namespace zor::drawing::selections
