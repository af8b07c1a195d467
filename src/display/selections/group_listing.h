// The group listing: the features that share the groups of some chosen features are selected,
// drawn and listed in a private selection state, so that the user's selection stays as it was.
// Without a rule the chosen features alone are listed. The drawing and listing routines and the
// swap of the selection state belong to the layers; they are reached through `layer_routines`,
// whose unset members are absent.
//
//   layer_routines().list = [](std::string_view layer, ...) { ... };
//   GBYIDN("roads", 2, "", tile, arguments, chosen);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/tables/record_listing.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::drawing::selections {

/// What the caller hands unchanged to the listing routines.
using ListingArguments = RecordListing;

struct SwappedSelection {
  std::int32_t status = 0;  ///< 0, -1 the file does not open, -2 it is no scratch selection file.
  std::string previous;     ///< The scratch file that was current, blank when none.
};

/// The layers' routines that the group listing calls.
struct LayerRoutines {
  using Draw = std::function<std::int32_t(std::string_view layer, std::string_view subclass)>;
  /// The selected features of a layer, tile by tile: label points, arcs, polygons, nodes,
  /// annotation, sections, routes and regions.
  Draw draw_points, draw_arcs, draw_polygons, draw_nodes, draw_annotation, draw_sections,
      draw_routes, draw_regions;
  /// Lists the selected features of a layer under break handling.
  std::function<std::int32_t(std::string_view layer, std::int32_t selection_class,
                             std::string_view subclass, const ListingArguments& arguments)>
      list;
  /// Makes a scratch selection file current, a blank name a fresh, empty selection state.
  std::function<SwappedSelection(std::string_view file)> swap_selection;
  /// Makes a bitmap the selection of a coverage's class under the current set number.
  std::function<void(std::string_view coverage, std::int32_t selection_class,
                     std::string_view subclass, Bitmap chosen)>
      set_selection;
  /// Selects by an expression over every tile of a layer.
  std::function<std::int32_t(std::string_view layer, std::int32_t selection_class,
                             std::string_view subclass, std::int32_t op,
                             std::string_view expression)>
      select;
};
[[nodiscard]] LayerRoutines& layer_routines();

/// Selects, draws and lists the groups of the features `chosen` of `coverage` (the layer's tile
/// that holds them): 0, -4 without a rule when the class's table does not open, or the failure of
/// the rule's lookup or of resolving the layer.
[[nodiscard]] std::int32_t GBYIDN(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::string_view coverage,
                                  const ListingArguments& arguments, Bitmap chosen);

}  // namespace zor::drawing::selections
