/*
 * Shades polygons on one or several canvases and prepares the line table for batch drawing. CPOLY2
 * projects the points where needed, then has shade_on_canvas convert them to page units and draw
 * the symbol's layers. On the second and later canvases the plot hold is up, so the plot receives
 * the polygon once; CPOLY2 lowers the hold after the last canvas. CLNBAT sets flags in the shared
 * line table that stand until its next call.
 */
#include "display/labels/canvas_drawing.h"

#include <algorithm>
#include <vector>

#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/maps/canvases.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/shade_drawing.h"
#include "display/symbols/shade_symbols.h"
#include "platform/vkfeat/features/geometry.h"
#include "project/definition/state.h"

namespace zor::drawing::labels {
namespace {

[[nodiscard]] bool display_projection() {
  return project::VALPRJ(project::Side::input, project::SideItem::active_projection) != -1;
}

/// A layer as shade drawing takes it: sizes by the symbol scale, the current pen for none.
[[nodiscard]] symbols::ShadeWords scaled_layer(maps::ShadeLayer layer) {
  // The layer is a copy, so scaling it leaves the shared table's row unchanged for the next
  // polygon.
  const float s = maps::SYMSCL(maps::cshcmn().scale);
  for (float* v :
       {&layer.size[0], &layer.size[1], &layer.separation[0], &layer.separation[1],
        &layer.offset[0], &layer.offset[1], &layer.displacement[0], &layer.displacement[1]})
    *v *= s;
  if (layer.pen_width <= 0) layer.pen_width = PENGET();
  return symbols::shade_words(layer);
}

/// The polygon on the current canvas; `held` tells whether this call raised the plot hold.
void shade_on_canvas(std::span<const double> x, std::span<const double> y, bool hold, bool& held) {
  if (hold && !held) {
    PLTHLD(true);
    held = true;
  }
  const std::size_t n = std::min(x.size(), y.size());
  std::vector<float> xs(n);
  std::vector<float> ys(n);
  const bool page_units = static_cast<int>(maps::VALMAP(5)) == 1;
  for (std::size_t i = 0; i < n; ++i) {
    const maps::PagePoint p =
        page_units ? maps::PagePoint{x[i], y[i]} : maps::TRNPGE(x[i], y[i], 0);
    xs[i] = static_cast<float>(p.x);
    ys[i] = static_cast<float>(p.y);
  }
  const std::vector<int> rows = maps::shade_rows_of(static_cast<int>(maps::VALCSH(1)));
  // Leaving before GRPBEG avoids an empty group. A hold raised above stays up here, and CPOLY2
  // lowers it through `held`.
  if (rows.empty()) return;
  GRPBEG();
  for (const int row : rows) {
    const symbols::ShadeWords words =
        scaled_layer(maps::cshcmn().rows[static_cast<std::size_t>(row)]);
    (void)symbols::CSHDRW(xs, ys, symbols::shade_layer(words));
  }
  GRPEND();
}

}  // namespace

void CPOLY2(std::span<double> x, std::span<double> y) {
  if (maps::VALCSH(1) <= 0) return;
  const auto units = static_cast<int>(maps::VALMAP(5));
  if ((units <= 0 || units == 2) && display_projection()) {
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
      Point p{x[i], y[i]};
      (void)maps::TRNPRJ_point(p, maps::Direction::to_display);
      x[i] = p.x;
      y[i] = p.y;
    }
  }
  const std::int32_t kept_canvas = maps::VALCAN(2);
  const std::int32_t kept_drawing = maps::VALCAN(3);
  bool held = false;
  if (maps::VALCAN(4) != 1 && kept_drawing != 0) {
    maps::CANDRW(0);
    bool first = true;
    for (int canvas = 1; canvas <= maps::VALCAN(1); ++canvas) {
      // CANKUR goes first so that VALCAN(6) is asked with this canvas current. A skipped canvas
      // does not clear `first`: if canvas 1 is passed over, canvas 2 is drawn without the hold and
      // canvas 3 with it.
      if (maps::CANKUR(canvas) != maps::Status::ok || maps::VALCAN(6) != 1) continue;
      shade_on_canvas(x, y, !first, held);
      first = false;
    }
    (void)maps::CANKUR(kept_canvas);
    maps::CANDRW(kept_drawing);
  } else {
    shade_on_canvas(x, y, false, held);
  }
  if (held) PLTHLD(false);
}

void CLNBAT(bool on) {
  maps::LineTable& t = maps::clncmn();
  t.batch = on;
  // Cleared at both the start and the end, so that no symbol or pen remembered from one side of
  // the boundary is reused on the other.
  t.cached_symbol = 0;
  t.pen_sent = false;
  if (!on) {
    t.project_points = true;
    t.every_canvas = true;
    t.group_output = true;
    return;
  }
  t.cached_units = static_cast<std::int32_t>(maps::VALMAP(5));
  // Reads cached_units, so it has to follow the line that sets it. The test matches the one in
  // CPOLY2.
  t.project_points = display_projection() && (t.cached_units == 2 || t.cached_units <= 0);
  t.every_canvas = maps::VALCAN(3) != 0 && maps::VALCAN(4) > 1;
  t.group_output = VALOF(121) == 1;
}

}  // namespace zor::drawing::labels
