/*
 * Shrinks the current selection, held in the state that `selcmn` returns, to the features the map
 * window may show. The window is first turned into source coordinates; then the class decides
 * between testing features one by one and asking its bin index. Either way a full set is replaced
 * by the answers, a partial set is intersected with them, and an empty one is left alone. A path
 * that runs to its end also stores the window it used in the shared state.
 */
#include "display/selections/window_restriction.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display/channels/points/spatial_bins.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/selections/box_selection.h"
#include "display/selections/set_maintenance.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections {
namespace {

using channels::BinKind;

/// Beyond this share of the coverage's box the window is not worth narrowing to.
constexpr double worthwhile_share = 0.65;

constexpr std::int32_t node_class = 4;
constexpr std::int32_t annotation_class = 6;
constexpr std::int32_t section_class = 7;
constexpr std::int32_t route_class = 8;
constexpr std::int32_t region_class = 11;

[[nodiscard]] Box map_window() {
  return {maps::VALMAP(23), maps::VALMAP(24), maps::VALMAP(25), maps::VALMAP(26)};
}

[[nodiscard]] double area(const Box& box) { return (box.xmax - box.xmin) * (box.ymax - box.ymin); }

/// The bin index searched for a class: regions and annotation have their own kinds.
[[nodiscard]] BinKind bin_kind(std::int32_t selection_class) {
  switch (selection_class) {
    case region_class: return BinKind::regions;
    case annotation_class: return BinKind::annotation;
    // Any other class number serves unchanged as its bin kind.
    default: return BinKind{selection_class};
  }
}

/// Nodes, sections and routes: each feature of the set tested against the window.
Narrowing narrow_by_tests(std::string_view name, std::int32_t selection_class,
                          std::string_view subclass, bool recorded, const Box& window) {
  auto& state = selcmn();
  if (!channels::has_bins(name, "", BinKind::arcs)) return Narrowing::done;
  const auto extent = BOXGET(name);
  if (!extent) return Narrowing::done;
  auto& counts = state.current.counts;
  switch (BOXCMP(window, *extent)) {
    case BoxRelation::within: return Narrowing::done;
    case BoxRelation::apart: {
      // With no active set the total is not taken from the counts but read from the attribute
      // table, so that 0 selected stands against a real total.
      if (!state.active) {
        const auto table = DABOAT(name, FeatureClass{selection_class}, subclass);
        if (!table) return Narrowing::no_attributes;
        counts.total = record_count(*table);
      }
      counts.selected = 0;
      return Narrowing::done;
    }
    case BoxRelation::overlapping:
      // A window of 80 by 90 over a box of 100 by 100 has a share of 0.72, so the set stays whole;
      // one of 50 by 90 has 0.45 and goes on to the tests.
      if (area(window) / area(*extent) > worthwhile_share) return Narrowing::done;
      break;
  }
  const auto answers = BITCRE();
  // Equal counts mean that every feature is selected, so the answers can be copied over the bitmap
  // instead of being intersected with it.
  if (counts.selected == counts.total) {
    const auto found = SELBX2(name, selection_class, subclass, 2, window, *answers).counts;
    if (!recorded) static_cast<void>(SELCL1(name, selection_class, subclass));
    if (found.selected != found.total) {
      counts = found;
      static_cast<void>(BITCPY(*answers, *state.bitmap));
      state.active = true;
    }
  } else if (counts.selected != 0) {
    const auto found = SELBX2(name, selection_class, subclass, 2, window, *answers).counts;
    if (found.selected != found.total) {
      static_cast<void>(BITAND(*answers, *state.bitmap));
      // The shared bits are not counted: 40 selected and 25 found give 25, though fewer may be in
      // both. Read the number as an upper limit.
      counts.selected = std::min(counts.selected, found.selected);
    }
  }
  state.window = window;
  return Narrowing::done;
}

/// The other classes: what the class's bin index finds in the window.
void narrow_by_bins(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    const Box& window) {
  auto& state = selcmn();
  auto& counts = state.current.counts;
  auto found = channels::BINSL22(name, subclass, bin_kind(selection_class), window);
  const bool narrower = found.count != found.total;
  if (counts.selected == counts.total) {
    // The found bitmap is taken over even when it holds everything; `active` then stays false,
    // which marks the set as unrestricted.
    state.bitmap = std::move(found.selected);
    if (narrower) counts = {found.count, found.total};
    state.active = narrower;
  } else if (counts.selected != 0 && narrower) {
    static_cast<void>(BITAND(*found.selected, *state.bitmap));
    counts.selected = std::min(counts.selected, found.count);
  }
  state.window = window;
}

}  // namespace

bool narrowed_to_current_window() {
  const auto& window = selcmn().window;
  return window && *window == map_window();
}

Narrowing narrow_to_window(std::string_view name, std::int32_t selection_class,
                           std::string_view subclass, bool recorded) {
  const auto units = maps::VALMAP(5);
  if (units != 0 && units != 2) return Narrowing::done;
  const auto shown = map_window();
  std::array<double, 4> box{shown.xmin, shown.ymin, shown.xmax, shown.ymax};
  static_cast<void>(maps::TRNPRJ_box(box, maps::Direction::to_source));
  const Box window{box[0], box[1], box[2], box[3]};
  if (selection_class == node_class || selection_class == section_class ||
      selection_class == route_class) {
    return narrow_by_tests(name, selection_class, subclass, recorded, window);
  }
  narrow_by_bins(name, selection_class, subclass, window);
  return Narrowing::done;
}

}  // namespace zor::drawing::selections
