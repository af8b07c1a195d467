/*
 * Fills the routine table that the group listing of the selections calls through, so that listing
 * reaches layer drawing, listing and selection without naming these functions. The entries are
 * plain functions or lambdas without captures that adapt one signature to another, so nothing here
 * keeps state between calls. Installing again writes the same entries.
 */
#include "display/layers/library_drawing/group_routines.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "display/annotation/annotation_drawing.h"
#include "display/layers/library_drawing/layer_drawing.h"
#include "display/layers/library_drawing/layer_selection.h"
#include "display/routes/route_drawing.h"
#include "display/selections/group_listing.h"
#include "platform/vkbase/bitmaps.h"

namespace zor::layers {
namespace {

namespace selections = drawing::selections;

std::int32_t list_layer(std::string_view layer, std::int32_t selection_class,
                        std::string_view subclass, const selections::ListingArguments& arguments) {
  return LLISTI({.layer = layer,
                 .feature_class = selection_class,
                 .subclass = subclass,
                 .listing = arguments});
}

selections::SwappedSelection swap_selection(std::string_view file) {
  auto swapped = SELSWP(file);
  // The status enum goes out as its integer value, and the previous selection is moved out of the
  // local result.
  return {static_cast<std::int32_t>(swapped.status), std::move(swapped.previous)};
}

}  // namespace

void install_group_routines() {
  // Bound by reference because the assignments must land in the shared table; a copy would be lost
  // on return.
  auto& routines = selections::layer_routines();
  // The drawing entries share one signature, so those for points, arcs, polygons and nodes receive
  // a subclass and drop it.
  routines.draw_points = [](std::string_view layer, std::string_view) {
    return LDWPNT(layer, FeatureMode::symbols);
  };
  routines.draw_arcs = [](std::string_view layer, std::string_view) {
    return LDWARC(layer, FeatureMode::symbols);
  };
  routines.draw_polygons = [](std::string_view layer, std::string_view) { return LDWPOL(layer); };
  routines.draw_nodes = [](std::string_view layer, std::string_view) {
    return LDWNOD(layer, 0, {});
  };
  // The empty braces pass value-initialized drawing settings; the section and route entries do the
  // same with their symbols.
  routines.draw_annotation = [](std::string_view layer, std::string_view subclass) {
    return LANTXT(layer, subclass, {});
  };
  routines.draw_sections = [](std::string_view layer, std::string_view subclass) {
    return LDWSLN(layer, subclass, {});
  };
  routines.draw_routes = [](std::string_view layer, std::string_view subclass) {
    return LDWRLN(layer, subclass, {});
  };
  routines.draw_regions = [](std::string_view layer, std::string_view subclass) {
    return LDWREG(layer, subclass);
  };
  routines.list = list_layer;
  routines.swap_selection = swap_selection;
  routines.set_selection = [](std::string_view coverage, std::int32_t selection_class,
                              std::string_view subclass, Bitmap chosen) {
    // The fourth argument is fixed at 0, and no status goes back to the caller.
    SELSET(coverage, selection_class, subclass, 0, chosen);
  };
  routines.select = [](std::string_view layer, std::int32_t selection_class,
                       std::string_view subclass, std::int32_t op, std::string_view expression) {
    return LEQSEL(layer, selection_class, subclass, op, expression);
  };
}

}  // namespace zor::layers
