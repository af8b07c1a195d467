// Selection over map-library layer scans and the layer selection files, which are absent: no
// group is extended, no layer set is read and no layer scan starts. The scan's calls are a table
// that tests fill where a layer must yield its coverages.
//
//   layer_scans().start = [](std::string_view, std::int32_t, std::string_view) { return 0; };
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

struct GroupSelection {
  std::int32_t selected = 0;
  std::int32_t total = 0;
};

/// Extends the current selection of a class to whole groups after an operator; none while absent.
[[nodiscard]] std::optional<GroupSelection> GBYSEL(std::string_view name,
                                                   std::int32_t selection_class,
                                                   std::string_view subclass, std::int32_t op);

/// Reads the layer sets and then the coverage sets of a layer selection file; -1 while absent.
[[nodiscard]] std::int32_t LSLRDF(std::string_view file, std::int32_t mode);
/// The same for the sets of one set number, recorded under another; -1 while absent.
[[nodiscard]] std::int32_t LSLRDFMRG(std::string_view file, std::int32_t mode, std::int32_t from,
                                     std::int32_t to);

struct LayerCounts {
  std::int32_t selected = 0;
  std::int32_t total = 0;
};

struct LayerScans {
  std::function<std::int32_t(std::string_view layer, std::int32_t feature_class,
                             std::string_view subclass)>
      start;
  std::function<std::int32_t(std::string_view layer, std::int32_t feature_class,
                             std::string_view subclass)>
      add;
  /// 0 with the next coverage's path, non-zero at the end.
  std::function<std::int32_t(std::string& coverage)> next;
  std::function<void()> end;
  std::function<void()> cross_tile_mode;
  std::function<void()> map_extent;
  std::function<std::int32_t(std::string_view expression, std::int32_t feature_class,
                             std::string_view subclass, std::int32_t op)>
      preselect;
  std::function<bool()> preselected;
  std::function<LayerCounts(std::string_view layer, std::int32_t feature_class,
                            std::string_view subclass)>
      count;
};

/// The table in use; every call unset at start.
[[nodiscard]] LayerScans& layer_scans();

/// Starts a scan over the coverages of a layer, one for a plain coverage; -1 while absent.
[[nodiscard]] std::int32_t LSLSTA(std::string_view layer, std::int32_t feature_class,
                                  std::string_view subclass);
/// Adds a subclass of the same layer to the scan; -1 while absent.
[[nodiscard]] std::int32_t LSLSTA_ADD(std::string_view layer, std::int32_t feature_class,
                                      std::string_view subclass);
/// 0 with the next coverage of the scan; non-zero at its end, and while absent.
[[nodiscard]] std::int32_t LSLNXT(std::string& coverage);
void LSLEND();
/// The next scan goes through the cross-tile index of the layer.
void LSLCTIMODE();
/// Limits the scan of a tiled library to the tiles of the map extent.
void LIBMAPE_F();
/// Pre-selects the tiles of the scan by an expression; -1 while absent.
[[nodiscard]] std::int32_t LSLEQS(std::string_view expression, std::int32_t feature_class,
                                  std::string_view subclass, std::int32_t op);
/// Whether the scan's current coverage was pre-selected; every one while absent.
[[nodiscard]] bool LSLQSL();
/// Counts the selection of a layer over its coverages; none while absent.
[[nodiscard]] LayerCounts LSLCNT(std::string_view layer, std::int32_t feature_class,
                                 std::string_view subclass);

/// Lists the map-library layer sets of a selection file of code 70001; -1 while absent.
[[nodiscard]] std::int32_t LSLLST(std::string_view file);

}  // namespace zor
