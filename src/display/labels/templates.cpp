/*
 * Keeps a process-wide list of named grids and answers whether a shape can go on the page without
 * meeting cells already taken. Defining a template sizes its grid within a cell budget; marking,
 * clearing and testing then turn page points into cell indices and visit only the cells near the
 * shape's box. A shape takes the cells holding its vertices and those whose centres it covers, and
 * tests use the same two rules. The fit search repeats the shifted test on growing rings, and its
 * marking form then puts a moved copy of the shape. Statuses are passed up through these layers by
 * adding 100 or 1000, so the inner cause can still be read.
 */
#include "display/labels/templates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "display/symbols/point_in_polygon.h"

namespace zor::drawing::labels {
namespace {

constexpr std::size_t most_name_characters = 30;
// One more than a definition accepts, so an overlong name is still too long after the cut and is
// refused with 2 instead of being shortened unnoticed.
constexpr std::size_t most_shim_characters = 31;
constexpr std::string_view mask_name = "TEMPLATE1";

struct Template {
  std::string name;
  float xlo = 0, ylo = 0, xhi = 0, yhi = 0;
  TemplateGrid grid;
  /// One bit buffer a row, empty while the row is wholly free.
  std::vector<std::vector<std::uint8_t>> rows;
};

// The mask flag is kept apart from the list: emptying the list leaves the flag as it was, and
// shifted tests then return 3 until templates are defined again.
struct Templates {
  std::vector<Template> list;
  bool mask = false;
};

Templates& templates() {
  static Templates t;
  return t;
}

// The first match in order of definition wins, and an empty name matches the first template there
// is. The pointer is good only until the list grows or loses an entry.
[[nodiscard]] Template* find(std::string_view name) {
  for (Template& t : templates().list)
    if (t.name.starts_with(name)) return &t;
  return nullptr;
}

/// The whole part of a float held to the 32-bit range; NaN is 0.
[[nodiscard]] std::int32_t held(float v) {
  // NaN fails every comparison below and converting it to an integer is undefined, so it is taken
  // out first.
  if (!(v == v)) return 0;
  constexpr auto low = static_cast<float>(std::numeric_limits<std::int32_t>::min());
  // The largest 32-bit integer rounds up to 2147483648 as a float, hence the >= below: a float
  // equal to it no longer fits the integer.
  constexpr auto high = static_cast<float>(std::numeric_limits<std::int32_t>::max());
  if (v <= low) return std::numeric_limits<std::int32_t>::min();
  if (v >= high) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

/// Offsets above minus two cells and below one cell give 0.
[[nodiscard]] std::int32_t cell_index(float v, float lo, float size) {
  // The conversion cuts toward zero and negative results then move up by one: with cells of size 1
  // from 0, 2.7 gives 2, -1.5 gives 0 and -2.5 gives -1.
  const std::int32_t t = held((v - lo) / size);
  return t >= 0 ? t : t + 1;
}

struct Bounds {
  float xlo = 0, ylo = 0, xhi = 0, yhi = 0;
};

[[nodiscard]] Bounds bounds(Shape x, Shape y, float dx, float dy) {
  // The closing point repeats the first and is left out. The shape must have passed shape_status,
  // since x[0] is read unchecked.
  const std::size_t n = x.size() - 1;
  Bounds b{x[0], y[0], x[0], y[0]};
  for (std::size_t i = 1; i < n; ++i) {
    b.xlo = std::min(b.xlo, x[i]);
    b.xhi = std::max(b.xhi, x[i]);
    b.ylo = std::min(b.ylo, y[i]);
    b.yhi = std::max(b.yhi, y[i]);
  }
  return {b.xlo + dx, b.ylo + dy, b.xhi + dx, b.yhi + dy};
}

// Boxes that merely touch are not apart, and a comparison with NaN does not make them so either.
[[nodiscard]] bool apart(const Bounds& b, const Template& t) {
  return b.xlo > t.xhi || b.xhi < t.xlo || b.ylo > t.yhi || b.yhi < t.ylo;
}

/// The rows and columns a box can reach, one cell beyond it each way, within the grid.
struct Range {
  std::int32_t row_low = 0, row_high = -1, column_low = 0, column_high = -1;
};

[[nodiscard]] Range range_of(const Bounds& b, const Template& t) {
  const TemplateGrid& g = t.grid;
  const auto low = [](std::int32_t i) {
    // The extreme values that held() gives for far-off points are caught before the step of one,
    // which would overflow.
    return i == std::numeric_limits<std::int32_t>::min() ? 0 : std::max(0, i - 1);
  };
  const auto high = [](std::int32_t i, std::int32_t count) {
    return i == std::numeric_limits<std::int32_t>::max() ? count - 1 : std::min(count - 1, i + 1);
  };
  return {low(cell_index(b.ylo, t.ylo, g.cell_height)),
          high(cell_index(b.yhi, t.ylo, g.cell_height), g.rows),
          low(cell_index(b.xlo, t.xlo, g.cell_width)),
          high(cell_index(b.xhi, t.xlo, g.cell_width), g.columns)};
}

[[nodiscard]] bool bit(const Template& t, std::int32_t row, std::int32_t column) {
  const auto& r = t.rows[static_cast<std::size_t>(row)];
  // A row without a buffer is wholly free, so it must be answered before the buffer is indexed.
  if (r.empty()) return false;
  return ((r[static_cast<std::size_t>(column / 8)] >> (column % 8)) & 1U) != 0;
}

// The row must already have its buffer: callers run make_row first or skip empty rows.
void set_bit(Template& t, std::int32_t row, std::int32_t column, bool on) {
  auto& r = t.rows[static_cast<std::size_t>(row)];
  auto& byte = r[static_cast<std::size_t>(column / 8)];
  // Eight columns share a byte, lowest bit first: column 13 is bit 5 of byte 1, mask 32.
  const auto mask = static_cast<std::uint8_t>(1U << static_cast<unsigned>(column % 8));
  byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

/// Gives the row its buffer; false when there is no memory for it.
[[nodiscard]] bool make_row(Template& t, std::int32_t row) {
  auto& r = t.rows[static_cast<std::size_t>(row)];
  if (!r.empty()) return true;
  try {
    // The extra byte holds the columns left over by the division: 22 columns need 22 / 8 + 1 = 3
    // bytes.
    r.assign(static_cast<std::size_t>(t.grid.columns) / 8 + 1, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

[[nodiscard]] bool inside_grid(const Template& t, std::int32_t row, std::int32_t column) {
  return row >= 0 && row < t.grid.rows && column >= 0 && column < t.grid.columns;
}

[[nodiscard]] float centre_x(const Template& t, std::int32_t column) {
  return t.xlo + t.grid.cell_width / 2 + static_cast<float>(column) * t.grid.cell_width;
}
[[nodiscard]] float centre_y(const Template& t, std::int32_t row) {
  return t.ylo + t.grid.cell_height / 2 + static_cast<float>(row) * t.grid.cell_height;
}

/// Whether a point lies in the shape or on its outline. Most shapes are level rectangles (text
/// boxes at angle 0), whose answer is their box's, edges included; others ask the polygon test.
class Cover {
 public:
  // Keeps views of the caller's points, not copies, so it must not outlive them. The closing point
  // is dropped, and x and y must have the same length for the rest to pair up.
  Cover(Shape x, Shape y) : x_(x.first(x.size() - 1)), y_(y.first(x.size() - 1)) {
    // Four corners with sides along the axes, whether the first side is upright or level. Corners
    // 0 and 2 are then opposite and give the box, in whichever direction the outline runs.
    level_ =
        x_.size() == 4 && ((x_[0] == x_[1] && y_[1] == y_[2] && x_[2] == x_[3] && y_[3] == y_[0]) ||
                           (y_[0] == y_[1] && x_[1] == x_[2] && y_[2] == y_[3] && x_[3] == x_[0]));
    if (level_) {
      xlo_ = std::min(x_[0], x_[2]);
      xhi_ = std::max(x_[0], x_[2]);
      ylo_ = std::min(y_[0], y_[2]);
      yhi_ = std::max(y_[0], y_[2]);
    }
  }
  [[nodiscard]] bool operator()(float px, float py) const {
    if (level_) return px >= xlo_ && px <= xhi_ && py >= ylo_ && py <= yhi_;
    return symbols::PNTPLY(x_, y_, px, py) != symbols::PointPlace::outside;
  }

 private:
  Shape x_;
  Shape y_;
  bool level_ = false;
  float xlo_ = 0, xhi_ = 0, ylo_ = 0, yhi_ = 0;
};

/// 1 fewer than four points, 2 not closed, else 0.
[[nodiscard]] std::int32_t shape_status(Shape x, Shape y) {
  if (x.size() < 4 || y.size() < x.size()) return 1;
  const std::size_t n = x.size() - 1;
  if (x[n] != x[0] || y[n] != y[0]) return 2;
  return 0;
}

[[nodiscard]] std::int32_t mark_box(bool mark, std::string_view name, Shape x, Shape y) {
  if (const std::int32_t s = shape_status(x, y); s != 0) return s;
  Template* t = find(name);
  if (t == nullptr) return 3;
  // y may be longer than x; it is cut here because Cover drops the last element of each.
  y = y.first(x.size());
  const Bounds b = bounds(x, y, 0, 0);
  if (apart(b, *t)) return 0;
  const Range r = range_of(b, *t);
  // Vertices are marked on their own because a small or thin shape may cover no cell centre and
  // would otherwise leave no trace. A vertex off the grid is passed over.
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const std::int32_t row = cell_index(y[i], t->ylo, t->grid.cell_height);
    const std::int32_t column = cell_index(x[i], t->xlo, t->grid.cell_width);
    if (!inside_grid(*t, row, column)) continue;
    if (mark && !make_row(*t, row)) return 4;
    if (!t->rows[static_cast<std::size_t>(row)].empty()) set_bit(*t, row, column, mark);
  }
  const Cover covers(x, y);
  for (std::int32_t row = r.row_low; row <= r.row_high; ++row) {
    if (mark && !make_row(*t, row)) return 4;
    // Only clearing gets here with an empty row, whose cells are free already. Clearing never
    // allocates, and it keeps the buffers of rows it empties.
    if (t->rows[static_cast<std::size_t>(row)].empty()) continue;
    for (std::int32_t column = r.column_low; column <= r.column_high; ++column)
      if (covers(centre_x(*t, column), centre_y(*t, row))) set_bit(*t, row, column, mark);
  }
  return 0;
}

/// Whether the shifted shape meets an occupied cell, or a vertex lies off the grid.
[[nodiscard]] bool blocked(const Template& t, Shape x, Shape y, float dx, float dy) {
  const Range r = range_of(bounds(x, y, dx, dy), t);
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const std::int32_t row = cell_index(y[i] + dy, t.ylo, t.grid.cell_height);
    const std::int32_t column = cell_index(x[i] + dx, t.xlo, t.grid.cell_width);
    // A vertex exactly on the high edge counts as off the grid: with 10 columns of width 1 from 0,
    // x = 10 gives column 10, past the last one, 9.
    if (!inside_grid(t, row, column) || bit(t, row, column)) return true;
  }
  // The shape stays where it is and the cell centres are moved back by the shift instead, which
  // saves a moved copy for each trial.
  const Cover covers(x, y);
  for (std::int32_t row = r.row_low; row <= r.row_high; ++row) {
    if (t.rows[static_cast<std::size_t>(row)].empty()) continue;
    for (std::int32_t column = r.column_low; column <= r.column_high; ++column)
      if (bit(t, row, column) && covers(centre_x(t, column) - dx, centre_y(t, row) - dy))
        return true;
  }
  return false;
}

// Gives 5 for a shape that meets an occupied mask cell and also for one with a vertex off the
// mask's grid, so the mask has to span the area being tested.
[[nodiscard]] std::int32_t mask_test(Shape x, Shape y, float dx, float dy) {
  if (!templates().mask) return 0;
  const Template* mask = find(mask_name);
  if (mask == nullptr) return 3;
  return blocked(*mask, x, y, dx, dy) ? 5 : 0;
}

// The number of cells of size c in the area: 11 by 8.5 at 0.5 gives 94 / 0.25 = 376. Below one
// cell the result is 0, which a definition refuses with 10; NaN gives 0 too, and huge counts are
// held to the 64-bit maximum.
[[nodiscard]] std::int64_t budget_of(float w, float h, float c) {
  const double cells = std::trunc(static_cast<double>(w * h + 1)) / static_cast<double>(c * c);
  if (!(cells < 9.0e18)) return cells > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
  return static_cast<std::int64_t>(cells);
}

}  // namespace

std::string_view shim_name(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  name = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
  return name.substr(0, std::min(name.size(), most_shim_characters));
}

void ovp_tmpl_init() { templates().list.clear(); }

TemplateGrid ovp_tmpl_grid(double width, double height, float& cell, std::int64_t budget) {
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  const float s = std::sqrt(w * h / static_cast<float>(budget));
  // The budget would need cells larger than asked for, so the size becomes twice the needed one:
  // 10 by 10 with cell 1 and budget 25 needs 2, takes 4, and ends as 2 by 2 cells of size 5.
  if (s > cell) cell = 2 * s;
  TemplateGrid g;
  g.columns = held(w / cell);
  // The count was cut to a whole number, so the cells are stretched to fill the width exactly.
  g.cell_width = w / static_cast<float>(g.columns);
  g.rows = held(h / cell);
  g.cell_height = h / static_cast<float>(g.rows);
  // Takes away a column while cells are taller than wide, otherwise a row, which keeps them near
  // square. The product is formed in 64 bits because it may pass the 32-bit range.
  while (static_cast<std::int64_t>(g.columns) * g.rows > budget) {
    if (g.cell_height > g.cell_width) {
      --g.columns;
      g.cell_width = w / static_cast<float>(g.columns);
    } else {
      --g.rows;
      g.cell_height = h / static_cast<float>(g.rows);
    }
  }
  return g;
}

std::int32_t ovp_tmpl_define(std::string_view name, float xlo, float ylo, float xhi, float yhi,
                             float cell) {
  if (name.empty()) return 1;
  if (name.size() > most_name_characters) return 2;
  // Also refuses a name that begins an existing one: LAB after LABELS fails, while LABELS2 after
  // LABELS is accepted. A template's full name therefore finds that template and not an earlier
  // one.
  if (find(name) != nullptr) return 3;
  // Written as negated comparisons so that NaN is refused as well.
  if (!(cell > 0)) return 4;
  if (!(xhi > xlo)) return 5;
  if (!(yhi > ylo)) return 6;
  const float w = xhi - xlo;
  const float h = yhi - ylo;
  const float most = std::sqrt(2147483647.0F);
  float c = cell;
  if ((w + 1) / c > most) c = (w + 1) / most;
  if ((h + 1) / c > most) c = (h + 1) / most;
  const std::int64_t budget = budget_of(w, h, c);
  if (budget <= 0) return 10;
  Template t{.name = std::string(name), .xlo = xlo, .ylo = ylo, .xhi = xhi, .yhi = yhi};
  t.grid = ovp_tmpl_grid(w, h, c, budget);
  try {
    t.rows.resize(static_cast<std::size_t>(std::max(0, t.grid.rows)));
    templates().list.push_back(std::move(t));
  } catch (const std::bad_alloc&) {
    return 9;
  }
  return 0;
}

std::int32_t ovp_tmpl_put(std::string_view name, Shape x, Shape y) {
  return mark_box(true, name, x, y);
}

std::int32_t ovp_tmpl_clear(std::string_view name, Shape x, Shape y) {
  return mark_box(false, name, x, y);
}

std::int32_t ovp_tmpl_test_shifted(std::string_view name, Shape x, Shape y, float dx, float dy) {
  if (const std::int32_t s = shape_status(x, y); s != 0) return s;
  const Template* t = find(name);
  if (t == nullptr) return 3;
  y = y.first(x.size());
  const Bounds b = bounds(x, y, dx, dy);
  if (apart(b, *t)) return 4;
  // A shape that only partly leaves the extent gives 5, not 4, which lets the fit search go on and
  // try to bring it inside.
  if (b.xlo < t->xlo || b.ylo < t->ylo || b.xhi > t->xhi || b.yhi > t->yhi) return 5;
  if (blocked(*t, x, y, dx, dy)) return 5;
  return mask_test(x, y, dx, dy);
}

maps::TemplateFit ovp_tmpl_fit(std::string_view name, float distance, float step, Shape x,
                               Shape y) {
  if (const std::int32_t s = shape_status(x, y); s != 0) return {s};
  if (find(name) == nullptr) return {3};
  if (!(distance > 0) || !std::isfinite(distance)) return {4};
  if (step > distance) return {5};
  if (!(step > 0) || !std::isfinite(step)) return {6};
  const std::int32_t unshifted = ovp_tmpl_test_shifted(name, x, y, 0, 0);
  if (unshifted == 0) return {0, 0, 0};
  // Only 5 is worth a search. A shape wholly outside the extent ends here with 104, and a missing
  // mask template with 103.
  if (unshifted != 5) return {100 + unshifted};
  // With step 0.1 and distance 0.25 the rings are 0.1 and 0.2, at most 16 trials. The first free
  // shift is taken, so inner rings win, and on a ring the smallest angle.
  for (float r = step; r <= distance;) {
    // Steps of 45 degrees in radians; the limit lies just under a full turn, so the first
    // direction is not tried twice.
    for (float a = 0; a < 6.283F; a += 0.7853982F) {
      const float dx = r * std::cos(a);
      const float dy = r * std::sin(a);
      if (ovp_tmpl_test_shifted(name, x, y, dx, dy) == 0) return {0, dx, dy};
    }
    const float next = r + step;
    if (next == r) break;  // the step no longer moves the radius
    r = next;
  }
  return {7};
}

maps::TemplateFit ovp_tmpl_fit_put(std::string_view name, float distance, float step, Shape x,
                                   Shape y) {
  maps::TemplateFit fit = ovp_tmpl_fit(name, distance, step, x, y);
  if (fit.status != 0) return fit;
  std::int32_t marked = 0;
  if (fit.dx == 0 && fit.dy == 0) {
    marked = ovp_tmpl_put(name, x, y);
  } else {
    try {
      // Marking takes no shift, so the points are copied and moved. The first and last points move
      // alike, which keeps the shape closed.
      std::vector<float> xs(x.begin(), x.end());
      std::vector<float> ys(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(x.size()));
      for (float& v : xs)
        v += static_cast<float>(fit.dx);
      for (float& v : ys)
        v += static_cast<float>(fit.dy);
      marked = ovp_tmpl_put(name, xs, ys);
    } catch (const std::bad_alloc&) {
      marked = 4;
    }
  }
  // The shift found stays in the result: running out of memory while marking gives 1004 with dx
  // and dy still set.
  if (marked != 0) fit.status = 1000 + marked;
  return fit;
}

std::int32_t ovp_tmpl_reset(std::string_view name) {
  Template* t = find(name);
  if (t == nullptr) return 1;
  // Swapping with an empty vector gives the memory back, where clear() would keep it. Empty rows
  // read as free, and the grid itself is untouched.
  for (auto& row : t->rows)
    std::vector<std::uint8_t>().swap(row);
  return 0;
}

std::int32_t ovp_tmpl_reset_all() {
  for (const Template& t : templates().list)
    if (const std::int32_t s = OVPRSE(t.name); s != 0) return 100 + s;
  return 0;
}

std::int32_t ovp_tmpl_delete(std::string_view name) {
  auto& list = templates().list;
  // Matches by prefix as find does, so a short name can delete a longer-named template; erase
  // needs the iterator.
  const auto at = std::find_if(list.begin(), list.end(),
                               [name](const Template& t) { return t.name.starts_with(name); });
  if (at == list.end()) return 1;
  list.erase(at);
  return 0;
}

std::int32_t ovp_tmpl_delete_all() {
  templates().list.clear();
  return 0;
}

void ovp_set_flag(std::int32_t flag) { templates().mask = flag != 0; }

std::vector<Cell> occupied_cells(std::string_view name) {
  std::vector<Cell> cells;
  const Template* t = find(name);
  if (t == nullptr) return cells;
  for (std::int32_t row = 0; row < t->grid.rows; ++row)
    for (std::int32_t column = 0; column < t->grid.columns; ++column)
      if (bit(*t, row, column)) cells.push_back({row, column});
  return cells;
}

std::optional<TemplateGrid> template_grid(std::string_view name) {
  const Template* t = find(name);
  if (t == nullptr) return std::nullopt;
  return t->grid;
}

}  // namespace zor::drawing::labels
