/*
 * Repaints canvases by replaying captured command blocks, with one mark per canvas deciding
 * whether its window queries run again first. The queries bring the feature trees of that display
 * window up to date; view_of then works out the scale and origin of the current canvas, and
 * DrawFeatureCommands hands each feature that is large enough to a FeatureReplay of its own. The
 * marks and the tolerance live in one shared state, and the marks exist only once ResetRedrawMarks
 * has run.
 */
#include "display/display_lists/redraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/workstation.h"
#include "display/maps/canvases.h"
#include "display/maps/composition.h"

namespace zor::drawing::display_lists {
namespace {

struct RedrawState {
  std::optional<std::vector<bool>> marks;  ///< by canvas number, 0 unused
  std::int32_t tolerance = 100;
};

RedrawState& redraw_state() {
  static RedrawState state;
  return state;
}

/// The most points of a polyline or polygon that a replay draws.
constexpr std::size_t most_replayed_points = 5010;

double graphics_factor() {
  const auto& read = workstation().graphics_factor;
  const float gfac = read ? read() : 0.0F;
  // view_of divides by this factor, so an unset call, a zero or a value that is not finite counts
  // as 1.
  return gfac == 0.0F || !std::isfinite(gfac) ? 1.0 : gfac;
}

// Drops the fraction toward zero, so 2.7 gives 2 and -2.7 gives -2. The clamp comes before the
// cast because converting a double beyond the 32-bit range is undefined.
std::int32_t truncated(double value) {
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

std::array<double, 4> grid_of(const std::array<double, 4>& world) {
  const CaptureFrame& frame = captures().frame;
  return {(world[0] - frame.extent[0]) * frame.scale, (world[1] - frame.extent[1]) * frame.scale,
          (world[2] - frame.extent[0]) * frame.scale, (world[3] - frame.extent[1]) * frame.scale};
}

/// The placement of the world rectangle on the current canvas; none when it has no size.
std::optional<GridView> view_of(const std::array<double, 4>& world) {
  const Workstation& station = workstation();
  const auto canvas = station.current_canvas ? station.current_canvas() : std::nullopt;
  if (!canvas || !station.to_pixel) return std::nullopt;
  const auto low = station.to_pixel(*canvas, world[0], world[1]);
  const auto high = station.to_pixel(*canvas, world[2], world[3]);
  if (!low || !high) return std::nullopt;
  const auto g = grid_of(world);
  const double pw = high->x - low->x, ph = low->y - high->y;
  const double gw = g[2] - g[0], gh = g[3] - g[1];
  // Written as negated comparisons so that a NaN is refused as well as a zero or negative size.
  if (!(pw > 0) || !(ph > 0) || !(gw > 0) || !(gh > 0)) return std::nullopt;
  // Takes the smaller of the two scales so that the whole rectangle fits. With 1000 by 500 pixels
  // for 2000 by 2000 grid units, 2 is at least 1, so q is 500 / 2000 = 0.25 pixels per grid unit.
  const double q = pw / ph >= gw / gh ? ph / gh : pw / gw;
  const double gfac = graphics_factor();
  return GridView{.w = q / gfac,
                  .gfac = gfac,
                  .cx0 = g[0],
                  .cy0 = g[1],
                  .px0 = static_cast<double>(low->x),
                  .py1 = static_cast<double>(high->y),
                  .px1 = static_cast<double>(high->x),
                  .py0 = static_cast<double>(low->y)};
}

bool is_point_class(std::int32_t draw_class) { return draw_class == 1 || draw_class == 4; }

/// One feature's replay: its tolerances and placement, then its commands.
class FeatureReplay {
 public:
  // Here p and q are the step limits from DrawFeatureCommands, in grid units; the pixel scale is
  // q_. The view is held by reference and must outlive the replay.
  FeatureReplay(const GridView& view, const FeatureNode& feature, double p, double q)
      : view_(view), q_(view.w * view.gfac), small_(feature.size < p) {
    if (feature.anchor == Anchor::scaled) {
      s_ = p;
      t_ = q;
      return;
    }
    const GridRect& box = feature.box;
    const bool centre = feature.anchor == Anchor::centre;
    anchor_x_ = centre ? (std::int64_t{box.x_min} + box.x_max) / 2.0 : box.x_min;
    anchor_y_ = centre ? (std::int64_t{box.y_min} + box.y_max) / 2.0 : box.y_min;
    fixed_ = true;
    s_ = view.w * p;
    t_ = view.w * q;
  }

  // Reads the block as a stream of commands: the first word is skipped, and a 0 code or the end of
  // the block finishes it. A one-value command takes 2 words, a segment 5, a polyline or polygon 2
  // plus two per point, and an unrecognised code is stepped over as 1.
  void run(std::span<const std::int32_t> block) {
    std::size_t at = 1;
    const auto word = [&](std::size_t i) { return at + i < block.size() ? block[at + i] : 0; };
    while (at < block.size() && block[at] != 0) {
      const std::int32_t code = block[at];
      if (has_one_value(code)) {
        attribute(code, word(1));
        at += 2;
      } else if (code == static_cast<std::int32_t>(Command::segment)) {
        if (at + 4 >= block.size()) return;
        segment(word(1), word(2), word(3), word(4));
        at += 5;
      } else if (code == static_cast<std::int32_t>(Command::polyline) ||
                 code == static_cast<std::int32_t>(Command::polygon)) {
        const std::int64_t n = word(1);
        const std::size_t data = at + 2;
        // The count is held in 64 bits so that doubling it cannot overflow. A negative count, or
        // one that claims more coordinates than remain, ends the replay.
        if (n < 0 || static_cast<std::size_t>(2 * n) > block.size() - std::min(data, block.size()))
          return;
        points(code == static_cast<std::int32_t>(Command::polygon),
               block.subspan(data, static_cast<std::size_t>(2 * n)));
        at = data + static_cast<std::size_t>(2 * n);
      } else {
        at += 1;
      }
    }
  }

 private:
  /// A grid point's place on the canvas in pixels, y from the bottom edge the view is drawn from.
  [[nodiscard]] std::array<float, 2> pixel(double x, double y) const {
    if (!fixed_)
      return {static_cast<float>(truncated(q_ * (x - view_.cx0)) + view_.px0),
              static_cast<float>(truncated(q_ * (y - view_.cy0)) + view_.py1)};
    // A fixed-size feature keeps its captured size about its anchor's scaled place.
    const double ax = truncated(q_ * (anchor_x_ - view_.cx0)) + view_.px0;
    const double ay = truncated(q_ * (anchor_y_ - view_.cy0)) + view_.py1;
    // Only the anchor is scaled, and offsets from it are added as they are. With q_ 0.25 and the
    // view's edges at 0, an anchor at 100 lands at 25 and a point at 110 lands at 35, not 27.
    return {static_cast<float>(truncated(x - anchor_x_ + ax)),
            static_cast<float>(truncated(y - anchor_y_ + ay))};
  }

  void attribute(std::int32_t code, std::int32_t value) const {
    const Workstation& station = workstation();
    const auto pixel_value = static_cast<std::uint32_t>(value);
    switch (static_cast<Command>(code)) {
      case Command::line_color: station.set_line_color(pixel_value); break;
      case Command::fill_color:
      case Command::fill_pattern: station.set_fill_color(pixel_value); break;
      case Command::line_width: station.set_line_width(value == 0 ? 1 : value); break;
      case Command::line_cap: station.set_line_cap(value); break;
      case Command::line_join: station.set_line_join(value); break;
      default: break;
    }
  }

  [[nodiscard]] bool steps_over(std::int64_t dx, std::int64_t dy) const {
    return static_cast<double>(std::llabs(dx)) >= t_ || static_cast<double>(std::llabs(dy)) >= t_;
  }

  // Joins the short steps of a small feature instead of losing them. With t_ 2.83 and steps 0 to
  // 2, 2 to 4 and 4 to 6 along x, the first is drawn, the second is dropped because 4 is just 2
  // from the remembered end, and the third is drawn from 2 to 6. A dropped step leaves the
  // remembered end where it was.
  void segment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    std::int64_t from_x = x1, from_y = y1;
    if (s_ > 1) {
      const std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
      if (!small_) {
        // In reals: the square of a step across the whole grid is beyond any integer.
        const auto fx = static_cast<double>(dx), fy = static_cast<double>(dy);
        if (!steps_over(dx, dy) || fx * fx + fy * fy < s_) return;
      } else if (remembered_ && !steps_over(dx, dy)) {
        if (!steps_over(x2 - remembered_x_, y2 - remembered_y_)) return;
        from_x = remembered_x_;
        from_y = remembered_y_;
      }
      remembered_ = true;
      remembered_x_ = x2;
      remembered_y_ = y2;
    }
    const auto a = pixel(static_cast<double>(from_x), static_cast<double>(from_y));
    const auto b = pixel(x2, y2);
    const std::array<float, 4> line{a[0], a[1], b[0], b[1]};
    workstation().draw_lines(line, true);
  }

  // Each point is measured from the last kept one, so short moves add up: with a step of 4, x
  // values 0, 3 and 5 at one height keep 0 and 5.
  void points(bool polygon, std::span<const std::int32_t> xy) {
    const double step = polygon ? t_ : s_;
    kept_.clear();
    std::int64_t last_x = 0, last_y = 0;
    for (std::size_t i = 0; i + 1 < xy.size() && kept_.size() < 2 * most_replayed_points; i += 2) {
      const std::int32_t x = xy[i], y = xy[i + 1];
      const bool keep = s_ <= 1 || i == 0 || static_cast<double>(std::llabs(x - last_x)) >= step ||
                        static_cast<double>(std::llabs(y - last_y)) >= step;
      if (!keep) continue;
      last_x = x;
      last_y = y;
      const auto p = pixel(x, y);
      kept_.insert(kept_.end(), p.begin(), p.end());
    }
    if (kept_.empty()) return;
    if (polygon)
      workstation().fill_polygon(kept_);
    else
      workstation().draw_lines(kept_, true);
  }

  const GridView& view_;
  double q_;
  bool small_;
  double s_ = 0, t_ = 0;
  bool fixed_ = false;
  double anchor_x_ = 0, anchor_y_ = 0;
  bool remembered_ = false;
  std::int64_t remembered_x_ = 0, remembered_y_ = 0;
  std::vector<float> kept_;
};

void draw_tree_on_current(const std::array<double, 4>& world, const FeatureTree& tree,
                          std::int32_t draw_class) {
  if (const auto view = view_of(world)) DrawFeatureCommands(*view, tree, draw_class);
}

/// Consumes canvas n's mark, recomputing its queries.
void serve_mark(int n, const std::array<double, 4>& world) {
  // Passing this test also proves that the marks exist and n is in range, which the unchecked
  // write below relies on. The mark is cleared last, so it stays set if a query throws.
  if (!redraw_marked(n)) return;
  UpdateWindowQueries(n, world);
  (*redraw_state().marks)[static_cast<std::size_t>(n)] = false;
}

}  // namespace

std::int32_t SetDrawTolerance(std::int32_t value) { return redraw_state().tolerance = value; }
std::int32_t GetDrawTolerance() { return redraw_state().tolerance; }

bool redraw_marked(int n) {
  const auto& marks = redraw_state().marks;
  return marks && n >= 1 && static_cast<std::size_t>(n) < marks->size() &&
         (*marks)[static_cast<std::size_t>(n)];
}

// Adds marks and takes none away. The current and drawing canvases are noted before the loop,
// which calls CANKUR on the canvases it tests, and are put back after it.
void MarkCanvasesForRedraw() {
  auto& marks = redraw_state().marks;
  if (!marks) return;
  const int current = maps::VALCAN(2);
  const int drawing = maps::VALCAN(3);
  const bool all = maps::VALCAN(4) != 1 && drawing != 0;
  const int slots = maps::VALCAN(1);
  for (int i = all ? 1 : current; i <= (all ? slots : current); ++i) {
    if (i < 1 || static_cast<std::size_t>(i) >= marks->size()) continue;
    if (maps::CANKUR(i) == maps::Status::ok && maps::VALCAN(6) == 1)
      (*marks)[static_cast<std::size_t>(i)] = true;
  }
  (void)maps::CANKUR(current);
  maps::CANDRW(drawing);
}

void ResetRedrawMarks() {
  redraw_state().marks = std::vector<bool>(static_cast<std::size_t>(maps::VALCAN(1)) + 1, false);
  MarkCanvasesForRedraw();
}

// Lists are queried whatever their display flag, unlike the drawing in DrawDisplayWindow, which
// passes over those not shown.
void UpdateWindowQueries(int n, const std::array<double, 4>& world) {
  const auto g = grid_of(world);
  // The rectangle is filled y before x, so each pair of the world order is swapped here.
  const GridRect rect{truncated(g[1]), truncated(g[0]), truncated(g[3]), truncated(g[2])};
  for (CaptureList& list : captures().lists)
    for (CapturedCoverage& coverage : list.coverages)
      if (coverage.display_list) (void)WindowQuery(*coverage.display_list, n, rect);
}

const FeatureTree* InitTraverseFeatures(const DisplayList* list, int n) {
  if (!list) {
    ErrorMessage("InitTraverseFeatures: display list is NULL");
    return nullptr;
  }
  if (n < 1 || n > static_cast<int>(list->windows.size())) {
    ErrorMessage("InitTraverseFeatures: displayWindow out of bounds");
    return nullptr;
  }
  // Window numbers start at 1 and the vector at 0. The pointer leads into the list itself, so it
  // is good only while the list and its windows stay in place.
  return &list->windows[static_cast<std::size_t>(n - 1)].features;
}

// The number n picks the mark and the trees, while placement and drawing go to the current canvas,
// so canvas n has to be current already. A changed world rectangle needs a mark first; without one
// the trees of the last query are drawn at the new placement.
void DrawDisplayWindow(int n, const std::array<double, 4>& world, bool clear) {
  if (n < 1 || n > maps::VALCAN(1)) {
    ErrorMessage("InitTraverseFeatures: displayWindow out of bounds");
    return;
  }
  serve_mark(n, world);
  const auto view = view_of(world);
  if (!view) return;
  if (clear) {
    const auto& station = workstation();
    station.clear_rect(truncated(view->px0), truncated(view->py1), truncated(view->px1),
                       truncated(view->py0));
  }
  for (const CaptureList& list : captures().lists) {
    if (list.display != 1) continue;
    for (const CapturedCoverage& coverage : list.coverages) {
      const FeatureTree* tree = InitTraverseFeatures(coverage.display_list.get(), n);
      if (!tree) return;
      DrawFeatureCommands(*view, *tree, list.draw_class);
    }
  }
}

void DrawFeatureCommands(const GridView& view, const FeatureTree& tree, std::int32_t draw_class) {
  const double q = view.w * view.gfac;
  double p = 0, t = 0;
  if (!is_point_class(draw_class)) {
    if (q >= 0.5) {
      p = t = 1;
    } else {
      // With a tolerance of 100 and q 0.25, p is 4 grid units, which is one pixel, and t is the
      // side of a square whose diagonal is p, about 2.83.
      p = std::max(1.0, GetDrawTolerance() / 100.0 / q);
      t = std::max(1.0, std::sqrt(p * p / 2));
    }
  }
  for (const auto& [record, feature] : tree) {
    if (feature->drawn == 0) continue;
    const GridRect& box = feature->box;
    // A box must fall short of t in both directions to be skipped, so a long thin feature stays.
    // Point classes are exempt, and their limits of 0 switch off the thinning too.
    if (!is_point_class(draw_class) && std::int64_t{box.x_max} - box.x_min < t &&
        std::int64_t{box.y_max} - box.y_min < t)
      continue;
    FeatureReplay(view, *feature, p, t).run(feature->block);
  }
}

void DrawFeatureTree(const FeatureTree& tree, std::int32_t draw_class) {
  const int current = maps::VALCAN(2);
  const int drawing = maps::VALCAN(3);
  maps::CANDRW(0);
  for (int i = 1; i <= maps::VALCAN(1); ++i) {
    // The canvas has to be current before its extent is read, because view_of measures the current
    // canvas.
    if (maps::CANKUR(i) != maps::Status::ok || maps::VALCAN(6) != 1) continue;
    const auto world = maps::VGKMAPEXT();
    serve_mark(i, world);
    draw_tree_on_current(world, tree, draw_class);
  }
  maps::CANDRW(drawing);
  (void)maps::CANKUR(current);
}

void DrawSingleFeature(std::string_view name, std::int32_t draw_class, std::string_view second_name,
                       std::int32_t record) {
  const CapturedCoverage* coverage = find_coverage(name, draw_class, second_name);
  if (!coverage || !coverage->display_list) return;
  const FeatureTree tree = CreateSingleFeatureTree(*coverage->display_list, record);
  if (!tree.empty()) DrawFeatureTree(tree, draw_class);
}

void cap_clist_draw(int value) {
  const CaptureList* list = captures().cursor;
  if (value != 0 || !list) return;
  for (const CapturedCoverage& coverage : list->coverages) {
    if (!coverage.display_list) continue;
    FeatureTree tree;
    // The tree is built from the whole index, not from a window query, so features outside the
    // view are offered for replay as well. It borrows the features and must not outlive the index.
    coverage.display_list->index.for_each(
        [&tree](FeatureNode& feature) { (void)FeatureTreeInsert(tree, &feature); });
    DrawFeatureTree(tree, list->draw_class);
  }
}

}  // namespace zor::drawing::display_lists
