// The display list of one captured coverage: it owns the coverage's captured features through the
// record-number index, finds them by area through the quadtree, and keeps for each canvas (display
// window n for canvas n) the features that met the canvas's last window, so that a redraw walks
// only those.
//
//   auto list = CreateDisplayList({0, 0, 1600, 2000}, 20);
//   (void)InsertFeature(*list, std::move(node));
//   (void)WindowQuery(*list, 1, window);   // list->windows[0].features holds what meets it
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/display_lists/quadtree.h"
#include "display/display_lists/record_index.h"

namespace zor::drawing::display_lists {

/// What a display window of a new list shows: nothing of the grid.
inline constexpr GridRect no_window{-1, -1, 0, 0};

struct DisplayWindow {
  GridRect rect = no_window;
  FeatureTree features;
};

struct DisplayList {
  Quad root;
  RecordIndex index;
  std::vector<DisplayWindow> windows;  ///< entry n - 1 for canvas n
};

/// A list over the root rectangle with `windows` display windows; none with its message for fewer
/// than one.
[[nodiscard]] std::unique_ptr<DisplayList> CreateDisplayList(const GridRect& root, int windows);
/// Takes the feature (drawn): indexed, in the quadtree, and in every window tree its box meets.
/// False when its number is held already or the quadtree failed. A box outside the root is
/// indexed but reached by no window query.
[[nodiscard]] bool InsertFeature(DisplayList& list, std::unique_ptr<FeatureNode> feature);
/// Removes and frees the feature; an absent number is reported and succeeds.
[[nodiscard]] bool DeleteFeature(DisplayList& list, std::int32_t record);
/// Renumbers a feature; true when the old number is absent. A new number that another feature
/// holds is refused (false) and the feature keeps its old number.
[[nodiscard]] bool ChangeRecno(DisplayList& list, std::int32_t old_record, std::int32_t new_record);
/// Sets the feature's drawn flag.
[[nodiscard]] bool SelectFeature(DisplayList& list, std::int32_t record);
void SetAllSelections(DisplayList& list, std::int32_t value);
/// Makes display window n (from 1) hold the features that meet `rect`; an unchanged rectangle
/// keeps the window's tree.
[[nodiscard]] bool WindowQuery(DisplayList& list, int n, const GridRect& rect);
/// A tree of the one feature; empty when it is absent.
[[nodiscard]] FeatureTree CreateSingleFeatureTree(const DisplayList& list, std::int32_t record);

}  // namespace zor::drawing::display_lists
