/*
 * Lists either the chosen features alone or, when GBYGET finds a rule, the features of their
 * groups. The grouped path seeds a private selection with the chosen features, widens it by
 * matching item values, draws and lists the result, and lets a destructor put the user's selection
 * back. Drawing, listing and swapping go through one shared set of callbacks, which are tested
 * before use because they may be unset.
 */
#include "display/selections/group_listing.h"

#include <array>
#include <utility>

#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/selections/group_rules.h"
#include "display/selections/layer_keys.h"
#include "display/selections/selection_state.h"
#include "display/selections/sort_orders.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections {
namespace {

/// The drawing routine of each class, by class code; classes without one draw nothing.
constexpr std::array<LayerRoutines::Draw LayerRoutines::*, 12> drawing_routines = {
    nullptr,
    &LayerRoutines::draw_points,
    &LayerRoutines::draw_arcs,
    &LayerRoutines::draw_polygons,
    &LayerRoutines::draw_nodes,
    nullptr,
    &LayerRoutines::draw_annotation,
    &LayerRoutines::draw_sections,
    &LayerRoutines::draw_routes,
    nullptr,
    nullptr,
    &LayerRoutines::draw_regions};

/// Lists the chosen features alone, in sort order when one is active.
std::int32_t list_chosen(std::string_view coverage, std::int32_t selection_class,
                         std::string_view subclass, const ListingArguments& arguments,
                         Bitmap chosen) {
  const auto table = DABOAT(coverage, FeatureClass{selection_class}, subclass);
  if (!table) {
    NONFTL("Error opening feature attribute table");
    return -4;
  }
  // Set after the table check, so the -4 return has nothing to undo; it must be cleared once
  // DABLST2 has taken its records through APSNXT.
  APSLST(APSSEK(coverage, selection_class, subclass).active);
  static_cast<void>(DABLST2(*table, arguments, 0, 0, chosen, APSNXT));
  APSLST(false);
  return 0;
}

/// Draws the layer's selected features: a pass with drawing output off, then one that draws.
void draw_selected(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  const auto at = static_cast<std::size_t>(selection_class);
  // Class 2 picks draw_arcs; 0, negative codes and codes from 12 up pick nothing, as do the null
  // entries such as 5.
  const auto routine =
      selection_class > 0 && at < drawing_routines.size() ? drawing_routines[at] : nullptr;
  PLTHLD(true);
  REMOVE();
  for (int pass = 0; pass < 2; ++pass) {
    // Two separate absences: the class has no routine, or its callback was not set. APPEAR runs in
    // both cases, so the output that REMOVE turned off comes back.
    if (routine != nullptr && layer_routines().*routine) {
      static_cast<void>((layer_routines().*routine)(name, subclass));
    }
    APPEAR();
  }
  PLTHLD(false);
}

/// A private selection state for the listing, and the user's back at the end.
class PrivateSelection {
 public:
  PrivateSelection() {
    SELGAG(1);
    if (const auto& swap = layer_routines().swap_selection) user_file_ = swap("").previous;
    set_number_ = VALSEL(SelectionItem::set_number);
  }
  // A copy would restore the state and delete the scratch file a second time.
  PrivateSelection(const PrivateSelection&) = delete;
  PrivateSelection& operator=(const PrivateSelection&) = delete;
  ~PrivateSelection() {
    SELSTA(set_number_);
    if (const auto& swap = layer_routines().swap_selection) {
      // Swapping the user's file in hands back the name of the private one, which is then deleted;
      // a blank name leaves nothing to delete.
      const auto own = swap(user_file_).previous;
      if (!is_blank(own)) static_cast<void>(VDELET(own));
    }
    SELGAG(0);
  }

 private:
  std::string user_file_;
  std::int32_t set_number_ = 0;
};

}  // namespace

LayerRoutines& layer_routines() {
  static LayerRoutines routines;
  return routines;
}

std::int32_t GBYIDN(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    std::string_view coverage, const ListingArguments& arguments, Bitmap chosen) {
  const auto item = GBYGET(name, selection_class, subclass);
  if (!item) return list_chosen(coverage, selection_class, subclass, arguments, chosen);
  // Made only when a rule exists, and named so that it lives until the function returns; the -1
  // return below restores the user's selection too.
  const PrivateSelection selection;
  const auto& routines = layer_routines();
  if (routines.select) static_cast<void>(routines.select(name, selection_class, subclass, 2, ""));
  SELSTA(VALSEL(SelectionItem::current_set_number));
  if (routines.set_selection) routines.set_selection(coverage, selection_class, subclass, chosen);
  std::string full;
  if (LIBFUL(name, full) != LibraryNameKind::coverage && full.empty()) return -1;
  const bool registered = libkindC(name) == 2;
  // Widens the seed by item value: chosen features with values 12 and 40 bring in the layer's
  // features that hold 12 or 40.
  static_cast<void>(SELKYL(name, selection_class, subclass, 1, coverage, selection_class, subclass,
                           *item, *item));
  // Works on the result of the first match, adding the other parts that share an identifier; with
  // OBJECT__ID as the item, the first match has already done this.
  if (registered && !equal_ignoring_case(*item, "OBJECT__ID")) {
    static_cast<void>(SELKYL(name, selection_class, subclass, 1, name, selection_class, subclass,
                             "OBJECT__ID", "OBJECT__ID"));
  }
  draw_selected(name, selection_class, subclass);
  if (routines.list) static_cast<void>(routines.list(name, selection_class, subclass, arguments));
  return 0;
}

}  // namespace zor::drawing::selections
