// The fast path of display acceleration: canvases repainted from the captured features instead of
// the coverages. A redraw finds, through the window queries of the display lists, the features
// that meet what a canvas shows and replays their command blocks through the window layer, scaled
// from the capture grid to the canvas's pixels; features below the drawing tolerance are skipped
// and short steps thinned out, so a zoomed-out view of a dense coverage draws a fraction of it.
//
//   MarkCanvasesForRedraw();                       // the view changed
//   DrawDisplayWindow(1, VGKMAPEXT(), true);       // repaint canvas 1
#pragma once

#include <array>
#include <cstdint>

#include "display/display_lists/display_list.h"

namespace zor::drawing::display_lists {

/// What a redraw needs to place grid units on a canvas's pixels.
struct GridView {
  double w = 0;     ///< point-list units per grid unit: Q / graphics factor
  double gfac = 1;  ///< the canvas's graphics factor
  double cx0 = 0;   ///< the grid x of the view's left edge
  double cy0 = 0;   ///< the grid y of the view's bottom edge
  double px0 = 0;   ///< the view's left edge in pixels
  double py1 = 0;   ///< the pixel row of the view's top edge
  double px1 = 0;   ///< the view's right edge in pixels
  double py0 = 0;   ///< the pixel row of the view's bottom edge
};

/// Redraws display window n (canvas n) of every shown capture list for the world rectangle (x min,
/// y min, x max, y max) the canvas shows, clearing it first when asked.
void DrawDisplayWindow(int n, const std::array<double, 4>& world, bool clear);
/// Draws the features of the tree on every canvas that shows display lists.
void DrawFeatureTree(const FeatureTree& tree, std::int32_t draw_class);
/// Draws one captured feature on every such canvas; nothing when it is not captured.
void DrawSingleFeature(std::string_view name, std::int32_t draw_class, std::string_view second_name,
                       std::int32_t record);
/// Redraws the current capture list on every canvas when `value` (a feature end's status) is 0.
void cap_clist_draw(int value);

/// Marks the canvases whose window queries the next redraw recomputes.
void MarkCanvasesForRedraw();
/// Clears every mark, then marks as `MarkCanvasesForRedraw` does.
void ResetRedrawMarks();
/// Whether canvas n is marked; none without marks.
[[nodiscard]] bool redraw_marked(int n);
/// Runs the window query of display window n on every captured coverage.
void UpdateWindowQueries(int n, const std::array<double, 4>& world);

/// The drawing tolerance in hundredths of a pixel (100 at start); answers it.
std::int32_t SetDrawTolerance(std::int32_t value);
[[nodiscard]] std::int32_t GetDrawTolerance();

/// The tree of display window n of the list; none with its message.
[[nodiscard]] const FeatureTree* InitTraverseFeatures(const DisplayList* list, int n);
/// Replays every drawn feature of the tree.
void DrawFeatureCommands(const GridView& view, const FeatureTree& tree, std::int32_t draw_class);

}  // namespace zor::drawing::display_lists
