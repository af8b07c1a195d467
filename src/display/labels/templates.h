// Overposting templates: named grids of cells laid over rectangles of the page, each cell free or
// occupied, that keep labels and symbols from being drawn over one another. A shape is a closed
// polygon of page points (the last point repeats the first, at least four points); it can be
// marked, cleared, tested at a shift, or moved to the nearest free shift and marked there.
//
//   (void)OVPDEF("LABELS", 0, 0, 11, 8.5, 0.05);
//   if (OVPPTR("LABELS", xs, ys, 0, 0) == 0) (void)OVPPUT("LABELS", xs, ys);
//
// Names match by prefix: a given name finds the first template whose name begins with it. A row's
// cells cost one bit each and only once a cell of the row is first marked. Statuses are numbers
// that callers keep and pass on: 0 is success, the others are listed with each operation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "display/maps/label_calls.h"

namespace zor::drawing::labels {

using Shape = std::span<const float>;

/// Empties the template list.
void ovp_tmpl_init();
/// 1 no name, 2 a name over 30 characters, 3 the name is taken, 4 cell size not above 0, 5 high x
/// not above low x, 6 high y not above low y, 8 or 9 no memory, 10 no cell in the budget. The
/// cell may grow so that neither direction has more than about 46341 cells.
[[nodiscard]] std::int32_t ovp_tmpl_define(std::string_view name, float xlo, float ylo, float xhi,
                                           float yhi, float cell);
/// Marks (or clears) the cells the shape covers: 1 fewer than 4 points, 2 not closed, 3 no such
/// template, 4 no memory (the cells marked so far stay). A shape apart from the extent is 0.
[[nodiscard]] std::int32_t ovp_tmpl_put(std::string_view name, Shape x, Shape y);
[[nodiscard]] std::int32_t ovp_tmpl_clear(std::string_view name, Shape x, Shape y);
/// Whether the shape moved by (dx, dy) fits: 1 to 3 as for marking, or when the option is on and
/// the mask template is missing; 4 wholly outside the extent; 5 crossing its edge or an occupied
/// cell. Nothing is marked.
[[nodiscard]] std::int32_t ovp_tmpl_test_shifted(std::string_view name, Shape x, Shape y, float dx,
                                                 float dy);
/// The nearest shift at which the shape fits, on rings of `step` out to `distance`, eight
/// directions a ring from +x counter-clockwise: 1 to 3 as above, 4 distance not above 0 or not
/// finite, 5 step above the distance, 6 step not above 0 or not finite, 7 nowhere, 100 + s when
/// the unshifted test fails with s other than 5.
[[nodiscard]] maps::TemplateFit ovp_tmpl_fit(std::string_view name, float distance, float step,
                                             Shape x, Shape y);
/// As fit, then the shape is marked at the shift; 1000 + s when marking fails with s.
[[nodiscard]] maps::TemplateFit ovp_tmpl_fit_put(std::string_view name, float distance, float step,
                                                 Shape x, Shape y);
/// Frees every cell: 1 no such template.
[[nodiscard]] std::int32_t ovp_tmpl_reset(std::string_view name);
/// Each template in turn; 100 + s of the first that fails.
[[nodiscard]] std::int32_t ovp_tmpl_reset_all();
[[nodiscard]] std::int32_t ovp_tmpl_delete(std::string_view name);
[[nodiscard]] std::int32_t ovp_tmpl_delete_all();
/// On, every shifted test also asks the mask template "TEMPLATE1" to be free there.
void ovp_set_flag(std::int32_t flag);

/// The grid a template of that size gets: cell width and height, columns and rows.
struct TemplateGrid {
  float cell_width = 0;
  float cell_height = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};
/// The grid of w by h within `budget` cells of at least `cell`, which may grow.
[[nodiscard]] TemplateGrid ovp_tmpl_grid(double width, double height, float& cell,
                                         std::int64_t budget);
/// The occupied cells of a template as (row, column), lowest row first; for inspection.
struct Cell {
  std::int32_t row = 0;
  std::int32_t column = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
[[nodiscard]] std::vector<Cell> occupied_cells(std::string_view name);
/// The grid of a template; nothing when there is none of that name.
[[nodiscard]] std::optional<TemplateGrid> template_grid(std::string_view name);

/// The same operations in their other form, as the map display and the option files name them:
/// the name is cut at its trailing blanks and to 31 characters.
[[nodiscard]] std::string_view shim_name(std::string_view name);
inline void OVPINT() { ovp_tmpl_init(); }
[[nodiscard]] inline std::int32_t OVPRSA() { return ovp_tmpl_reset_all(); }
[[nodiscard]] inline std::int32_t OVPRSE(std::string_view name) {
  return ovp_tmpl_reset(shim_name(name));
}
[[nodiscard]] inline std::int32_t OVPDLA() { return ovp_tmpl_delete_all(); }
[[nodiscard]] inline std::int32_t OVPDEL(std::string_view name) {
  return ovp_tmpl_delete(shim_name(name));
}
[[nodiscard]] inline std::int32_t OVPDEF(std::string_view name, float xlo, float ylo, float xhi,
                                         float yhi, float cell) {
  return ovp_tmpl_define(shim_name(name), xlo, ylo, xhi, yhi, cell);
}
[[nodiscard]] inline std::int32_t OVPPUT(std::string_view name, Shape x, Shape y) {
  return ovp_tmpl_put(shim_name(name), x, y);
}
[[nodiscard]] inline std::int32_t OVPCLR(std::string_view name, Shape x, Shape y) {
  return ovp_tmpl_clear(shim_name(name), x, y);
}
[[nodiscard]] inline std::int32_t OVPPTR(std::string_view name, Shape x, Shape y, float dx,
                                         float dy) {
  return ovp_tmpl_test_shifted(shim_name(name), x, y, dx, dy);
}
[[nodiscard]] inline maps::TemplateFit OVPFIT(std::string_view name, float distance, float step,
                                              Shape x, Shape y) {
  return ovp_tmpl_fit(shim_name(name), distance, step, x, y);
}
[[nodiscard]] inline maps::TemplateFit OVPFTM(std::string_view name, float distance, float step,
                                              Shape x, Shape y) {
  return ovp_tmpl_fit_put(shim_name(name), distance, step, x, y);
}
inline void OVPFLG(std::int32_t flag) { ovp_set_flag(flag); }

}  // namespace zor::drawing::labels
