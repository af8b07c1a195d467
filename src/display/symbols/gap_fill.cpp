/*
 * Cuts a polygon's boundary with parallel scan lines and collects the crossings, which when sorted
 * pair up into the ends of the fill segments. GAPINI, or gap_begin alone, sets up the state that
 * gapcmn holds; GAPBLD then reads the polygon and passes its ring to gap_band. There the arcs are
 * clipped to the window if need be, turned into the fill frame and cut by GAPCUT, which appends to
 * the storage in gapmem. Runs along the window's edge close the clipped boundary and are cut
 * likewise. SRTGAP must come last, because crossings arrive arc by arc. State and storage are
 * shared by the whole process, so one fill runs at a time.
 */
#include "display/symbols/gap_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/line_editing.h"

namespace zor::symbols {
namespace {

constexpr double radians_per_degree = 0.017453292;
// Right-hand end of the ray in count_ray, standing for no limit in x.
constexpr double far = 9.999e35;
/// No pen is so fine against its line that a line takes more strokes than this.
constexpr double most_strokes = 10000;
/// No band holds more scan lines than this.
constexpr double most_lines = 10'000'000;

// The lower-left limit becomes the origin of the window frame, so only the upper right corner has
// to be turned to find the box.
GapWindow current_window() {
  using drawing::maps::VALMAP;
  const auto low = drawing::maps::TRNMAP(VALMAP(17), VALMAP(18), 1);
  const auto high = drawing::maps::TRNMAP(VALMAP(19), VALMAP(20), 1);
  const double theta = VALMAP(6) * radians_per_degree;
  GapWindow w{.origin = {low.x, low.y}, .cos = std::cos(theta), .sin = std::sin(theta)};
  const Point top = w.into({high.x, high.y});
  // The lower values are 0 moved out to -1e-6. The tests against the box are strict, so without
  // this widening a point exactly on a limit would count as outside.
  w.box = {GAPMAG(0, -1), GAPMAG(0, -1), GAPMAG(top.x, 1), GAPMAG(top.y, 1)};
  return w;
}

// A turn about the display origin without any shift, so the scan lines of different polygons share
// one set of positions. At 90 degrees (cos 0, sin 1) the point (0, 1) becomes (1, 0).
Point into_fill(Point p, double cos, double sin) {
  return {sin * p.y + cos * p.x, -sin * p.x + cos * p.y};
}

/// Thins the arc's points by the line settings' weeding.
void weed(std::vector<Point>& points) {
  using drawing::maps::VALCLN;
  if (VALCLN(12) != 1 || !(VALCLN(11) > 0)) return;
  const double tolerance = drawing::maps::TRNDIS(VALCLN(11));
  // Method 2 thins in place and returns how many points remain at the front; otherwise REDUCE
  // returns the indices of the points to keep.
  if (static_cast<int>(VALCLN(30)) == 2) {
    points.resize(REDBND(points, tolerance));
    return;
  }
  std::vector<Point> kept;
  for (const std::size_t i : REDUCE(points, tolerance))
    kept.push_back(points[i]);
  points = std::move(kept);
}

/// The edge runs from crossing to crossing clockwise round the window, with the corners between.
class EdgeRuns {
 public:
  // Both lists belong to the caller and run in parallel. They are reordered and lengthened by
  // `runs`, so an instance is good for one call.
  EdgeRuns(const GapWindow& window, std::vector<std::int32_t>& sides, std::vector<Point>& points)
      : w_(window), sides_(sides), points_(points) {}

  /// The runs, each a part of its own, in the window frame.
  std::vector<std::vector<Point>> runs(bool first_inside) {
    // A run must start where the boundary leaves the window: clockwise from there to the next
    // crossing, the edge lies inside a polygon that is on the right of its ring. If the ring began
    // outside, its first crossing is an entry, so it is moved behind the others and the list
    // starts at index 1.
    std::size_t s = 0;
    if (!first_inside) {
      sides_.push_back(sides_[0]);
      points_.push_back(points_[0]);
      s = 1;
    }
    // Sorting loses track of which crossing was an exit, so the first exit is remembered by its
    // coordinates and looked up afterwards.
    const Point remembered = points_[s];
    order(s);
    std::size_t f = s;
    while (f < points_.size() && !(points_[f] == remembered))
      ++f;
    // Crossings sorted before the remembered exit are repeated at the end, which makes the circuit
    // start at that exit. With entry E sorted before exit X, the list E, X becomes E, X, E and is
    // read from X, giving the run X to E.
    for (std::size_t i = s; i < f && i < points_.size(); ++i) {
      sides_.push_back(sides_[i]);
      points_.push_back(points_[i]);
    }
    s = f;
    std::vector<std::vector<Point>> found;
    // An unpaired last crossing opens no run.
    for (std::size_t i = s; i + 1 < points_.size(); i += 2)
      found.push_back(run(i));
    return found;
  }

 private:
  /// Clockwise from the window's top-left: by side, and along a side towards its end corner.
  void order(std::size_t s) {
    // Indices are sorted rather than values, so that sides and points can be rearranged by the
    // same order.
    std::vector<std::size_t> index(points_.size() - s);
    for (std::size_t i = 0; i < index.size(); ++i)
      index[i] = s + i;
    std::ranges::stable_sort(index, [&](std::size_t a, std::size_t b) {
      if (sides_[a] != sides_[b]) return sides_[a] < sides_[b];
      return distance_to_end(a) > distance_to_end(b);
    });
    std::vector<std::int32_t> sides;
    std::vector<Point> points;
    for (const std::size_t i : index) {
      sides.push_back(sides_[i]);
      points.push_back(points_[i]);
    }
    std::ranges::copy(sides, sides_.begin() + static_cast<std::ptrdiff_t>(s));
    std::ranges::copy(points, points_.begin() + static_cast<std::ptrdiff_t>(s));
  }
  // Side 1 goes up the left, 2 along the top, 3 down the right and 4 back along the bottom. A
  // smaller distance to the end corner therefore means further clockwise.
  [[nodiscard]] double distance_to_end(std::size_t i) const {
    const Point c = w_.corner(sides_[i]);
    return GAPSQR(points_[i].x, points_[i].y, c.x, c.y);
  }

  [[nodiscard]] std::vector<Point> run(std::size_t i) const {
    std::int32_t a = sides_[i];
    std::int32_t b = sides_[i + 1];
    std::vector<Point> points{points_[i]};
    // Without a corner between them, the two crossings are joined directly: same side, and the
    // second not behind the first.
    const bool straight = a == b && !(distance_to_end(i + 1) > distance_to_end(i));
    if (!straight) {
      // Adding 4 carries the count past the bottom side. From side 3 to side 1, b becomes 5 and
      // corners 3 and 4 are added; from side 2 back to an earlier point of side 2, b becomes 6 and
      // all four corners are.
      if (b <= a) b += 4;
      for (std::int32_t k = a; k < b; ++k)
        points.push_back(w_.corner(k));
    }
    points.push_back(points_[i + 1]);
    return points;
  }

  const GapWindow& w_;
  std::vector<std::int32_t>& sides_;
  std::vector<Point>& points_;
};

/// What one build carries from arc to arc.
struct Build {
  GapWindow window;
  bool clipping = false;
  std::vector<std::int32_t> sides;
  std::vector<Point> crossings;
  // Arcs of the current ring that reached the window; a ring separator resets it.
  std::size_t ring_arcs = 0;
  std::size_t crossing_arcs = 0;
  // 1 or 0, carried from the end of one arc to the start of the next within a ring.
  int inside = 0;
  // Belongs to the ring that gives the first stored crossing, and tells EdgeRuns whether that
  // crossing is an exit.
  bool first_inside = false;
  std::int32_t ray_crossings = 0;
};

/// Counts the crossings of the ray along the window's bottom edge to the right, while no window
/// crossing is stored.
void count_ray(Build& b, const std::vector<Point>& points, const Box& box) {
  // The ray starts at the window's lower-left corner. An odd count puts that corner inside the
  // polygon, which gap_band needs to know only if the boundary never crosses the window; hence the
  // early return once a crossing is stored.
  const double wly = b.window.box[1];
  if (!b.sides.empty() || (box.ymax - wly) * (wly - box.ymin) < 0) return;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    if ((points[i + 1].y - wly) * (wly - points[i].y) > 0 &&
        GAPYIX(b.window.box[0], far, points[i], points[i + 1], wly))
      ++b.ray_crossings;
  }
}

/// The arc's parts inside the window, in the map frame; none when it misses the window.
std::optional<GapParts> clip_arc(Build& b, std::vector<Point> points) {
  for (Point& p : points)
    p = b.window.into(p);
  Box box;
  for (const Point& p : points)
    box.xmin = std::min(box.xmin, p.x), box.xmax = std::max(box.xmax, p.x),
    box.ymin = std::min(box.ymin, p.y), box.ymax = std::max(box.ymax, p.y);
  // Must precede the test for a miss: an arc wholly to the right of the window still crosses the
  // ray.
  count_ray(b, points, box);
  const auto& w = b.window.box;
  if (w[0] > box.xmax || w[2] < box.xmin || w[1] > box.ymax || w[3] < box.ymin) return std::nullopt;
  // Only the first arc of a ring to reach the window sets the flag from its starting point. Later
  // arcs rely on GAPLIN's result, and an arc that misses the window leaves the flag as it was.
  if (++b.ring_arcs == 1) {
    const Point& p = points.front();
    b.inside = (w[0] < p.x && p.x < w[2] && w[1] < p.y && p.y < w[3]) ? 1 : 0;
    if (b.crossing_arcs == 0) b.first_inside = b.inside == 1;
  }
  GapParts line{std::move(points)};
  // Replaces the points by the parts inside and leaves `b.inside` as it stands at the arc's end.
  const WindowCrossings found = GAPLIN(w, line, b.inside);
  if (!found.sides.empty()) ++b.crossing_arcs;
  b.sides.insert(b.sides.end(), found.sides.begin(), found.sides.end());
  b.crossings.insert(b.crossings.end(), found.points.begin(), found.points.end());
  for (Point& p : line.points)
    p = b.window.back(p);
  return line;
}

// Takes points in the window frame. They go back to the display frame first, since the fill frame
// is turned about the display origin and not the window's corner.
void cut_part(const std::vector<Point>& points, const GapWindow& w, const GapBand& band) {
  GapParts part;
  for (const Point& p : points)
    part.points.push_back(into_fill(w.back(p), band.cos, band.sin));
  part.ends.push_back(part.points.size());
  GAPCUT(band.y_start, band.y_end, part, band.ysep, band.strokes, band.stroke_step);
}

/// The crossings of the segment with the window's sides (1 left, 2 top, 3 right, 4 bottom),
/// nearest to `a` first, each toggling the inside flag.
std::vector<std::pair<std::int32_t, Point>> window_crossings(const std::array<double, 4>& window,
                                                             Point a, Point b, int& inside,
                                                             std::size_t& parts) {
  std::vector<std::pair<std::int32_t, Point>> here;
  const auto cross = [&](std::int32_t side, std::optional<Point> at) {
    if (!at) return;
    here.emplace_back(side, *at);
    GAPTGL(inside, parts);
  };
  // The lower end counts and the upper does not, so a vertex on a side is counted once when the
  // line passes through: with the side at 5, 3 to 5 gives nothing and 5 to 7 gives one. A segment
  // parallel to the side gives none, which also keeps GAPXIY and GAPYIX from dividing by zero.
  const auto spans = [](double u, double v, double at) {
    return (u <= at && at < v) || (v <= at && at < u);
  };
  if (spans(a.x, b.x, window[0])) cross(1, GAPXIY(window[1], window[3], a, b, window[0]));
  if (spans(a.y, b.y, window[3])) cross(2, GAPYIX(window[0], window[2], a, b, window[3]));
  if (spans(a.x, b.x, window[2])) cross(3, GAPXIY(window[1], window[3], a, b, window[2]));
  if (spans(a.y, b.y, window[1])) cross(4, GAPYIX(window[0], window[2], a, b, window[1]));
  // Crossings are found in the order of the sides, but GAPLIN needs them in the order of the
  // segment.
  if (here.size() == 2 && GAPSQR(a.x, a.y, here[1].second.x, here[1].second.y) <
                              GAPSQR(a.x, a.y, here[0].second.x, here[0].second.y))
    std::swap(here[0], here[1]);
  return here;
}

// `count` is a whole number held as a double, and the strokes of a line lie at y, y + stroke_step
// and so on upwards.
struct ScanLines {
  double y_start = 0;
  double ysep = 0;
  double count = 0;
  std::int32_t strokes = 1;
  double stroke_step = 0;
};

/// Appends the (y, x) of every crossing of each stroke of each scan line with the part's segments.
void cut_with_lines(const ScanLines& lines, std::span<const Point> p) {
  // minmax needs at least one point.
  if (p.empty()) return;
  std::vector<double>& pairs = gapmem().pairs;
  const auto [lowest, highest] = std::ranges::minmax(p, {}, [](const Point& q) { return q.y; });
  // A line starting just below the part may still reach into it with its upper strokes, so the
  // range begins one separation lower.
  const double lo = lowest.y - lines.ysep;
  const double hi = highest.y + lines.ysep;
  for (double k = 0; k < lines.count; ++k) {
    // Computed from k instead of summed up, so rounding does not build up and a given stroke has
    // exactly the same y in all parts. SRTGAP depends on that to bring the crossings of one stroke
    // together.
    const double y = lines.y_start + k * lines.ysep;
    if (y < lo) continue;
    if (y >= hi) break;
    for (std::int32_t t = 0; t < lines.strokes; ++t) {
      const double yy = y + t * lines.stroke_step;
      for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const Point a = p[i];
        const Point b = p[i + 1];
        // Half-open, so a vertex shared by two segments is not counted twice where the line passes
        // through, and level segments drop out before the division by a.y - b.y.
        if (!((a.y <= yy && yy < b.y) || (b.y <= yy && yy < a.y))) continue;
        pairs.push_back(yy);
        // From (0, 0) to (4, 2) at yy = 0.5 this gives 0 - (-4)(-0.5)/(-2) = 1.
        pairs.push_back(a.x - (a.x - b.x) * (a.y - yy) / (a.y - b.y));
      }
    }
  }
}

}  // namespace

GapState& gapcmn() {
  static GapState state;
  return state;
}

GapStorage& gapmem() {
  static GapStorage storage;
  return storage;
}

void GAPZER() {
  static bool done = false;
  if (done) return;
  done = true;
  gapmem() = {};
}

int GAPINI(ArcChannel arcs, std::optional<PolygonChannel> polygons, std::int32_t number,
           double line_width, double ysep, double angle, double yoff, float pen_width,
           double& first) {
  // A separation of no length would never end a band.
  if (!(ysep > 0) || !std::isfinite(ysep)) return gap_refused;
  GAPZER();
  // GAPZER empties the storages on its first call only, so a new fill clears them here.
  gapmem() = {};
  GapState& g = gapcmn();
  g.arc_channel = arcs;
  g.polygon_channel = polygons;
  g.line_width = line_width, g.ysep = ysep, g.yoff = yoff, g.pen_width = pen_width;
  g.cos = std::cos(angle * radians_per_degree);
  g.sin = std::sin(angle * radians_per_degree);
  g.strokes = 1, g.stroke_step = 0;
  // A pen at least as wide as the line, within one percent, draws it in a single stroke.
  if (!(pen_width * 1.01F >= line_width)) {
    // m * m falls from 1 along an axis to 0.5 at 45 degrees, so slanted lines get closer strokes.
    // Along an axis, a line of 0.05 with a pen of 0.01 has s = 0.0075 and n = 6, hence 7 strokes
    // about 0.00714 apart.
    const double m = std::max(std::abs(g.cos), std::abs(g.sin));
    const double s = m * m * pen_width * 0.75;
    // A pen of no width gives one stroke.
    const double n = s > 0 ? std::trunc(line_width / s) : 0;
    // Outside this range the single stroke set above stays. The added stroke keeps the final step
    // below s.
    if (n >= 1 && n < most_strokes) {
      g.strokes = static_cast<std::int32_t>(static_cast<float>(n) + 1.0F);
      g.stroke_step = line_width / g.strokes;
    }
  }
  std::array<double, 4> extent{};
  g.arc_mode = !polygons;
  if (!polygons) {
    Arc arc;
    if (const FeatureRead read = ARCRDR(arcs, number, arc); read != FeatureRead::ok)
      return static_cast<int>(read);
    // An arc whose ends differ encloses nothing: the call ends with 0 before gap_begin, so `first`
    // keeps the caller's value.
    if (!(arc.points.front() == arc.points.back())) return 0;
    const Box box = BOXFD2(arc.points);
    extent = {box.xmin, box.ymin, box.xmax, box.ymax};
  } else {
    Polygon polygon;
    if (const FeatureRead read = PALRDR(*polygons, number, polygon); read != FeatureRead::ok)
      return static_cast<int>(read);
    extent = {polygon.box.xmin, polygon.box.ymin, polygon.box.xmax, polygon.box.ymax};
  }
  first = gap_begin(extent, number);
  return 0;
}

double gap_begin(const std::array<double, 4>& extent, std::int32_t number) {
  GapState& g = gapcmn();
  g.extent = ROTBX(extent, g.cos, g.sin);
  g.polygon = number;
  g.cursor = 1, g.pair_count = 0;
  // One separation below the lowest y of the turned extent: 9.8 for a lower y of 10 and a
  // separation of 0.2.
  g.band_start = g.extent[1] - g.ysep;
  gapmem().created = true;
  return g.extent[0];
}

std::int32_t GAPPOL() { return gapcmn().polygon; }

GapWindow GapWindow::of_limits() { return current_window(); }

Point GapWindow::corner(std::int32_t k) const {
  // EdgeRuns counts on past 4, so 5 is corner 1 again.
  switch ((k - 1) % 4 + 1) {
    case 1: return {box[0], box[3]};
    case 2: return {box[2], box[3]};
    case 3: return {box[2], box[1]};
    default: return {box[0], box[1]};
  }
}

int GAPBLD(ArcChannel arcs, PolygonChannel polygons, double y_start, double y_end, double ysep,
           std::int32_t strokes, double stroke_step, double cos, double sin,
           std::int32_t& pair_count) {
  GapStorage& store = gapmem();
  // Cleared before the read, so a failed one leaves no pairs of an earlier band behind.
  store.pairs.clear(), store.sides.clear(), store.crossings.clear();
  Polygon polygon;
  if (const FeatureRead read = PALRDR(polygons, GAPPOL(), polygon); read != FeatureRead::ok)
    return static_cast<int>(read);
  const auto read = [arcs](std::int32_t entry) {
    Arc arc;
    // The sign of an entry gives only its direction; the arc's number is the absolute value.
    if (ARCRDR(arcs, std::abs(entry), arc) != FeatureRead::ok) FATAL("CANNOT READ ARC (GAPBLD)");
    GapArc got{std::move(arc.points), arc.left_polygon != arc.right_polygon};
    (void)drawing::maps::TRNPRJ_line(got.points, drawing::maps::Direction::to_display);
    // Weeding comes before the reversal, so an arc is thinned in its stored direction and looks
    // the same from the polygons on either side.
    weed(got.points);
    if (entry < 0) GAPREV(got.points);
    return got;
  };
  pair_count = gap_band(GapWindow::of_limits(), polygon.box, polygon.arcs, read,
                        {y_start, y_end, ysep, strokes, stroke_step, cos, sin}, InnerArcs::skipped);
  return pair_count == 0 ? gap_no_pairs : 0;
}

std::int32_t gap_band(const GapWindow& window, const Box& polygon_box,
                      std::span<const PolygonArc> entries, const GapArcReader& read,
                      const GapBand& band, InnerArcs inner) {
  GapStorage& store = gapmem();
  store.pairs.clear(), store.sides.clear(), store.crossings.clear();
  Build b{.window = window};
  std::vector<Point> corners{{polygon_box.xmin, polygon_box.ymin},
                             {polygon_box.xmax, polygon_box.ymax}};
  (void)drawing::maps::TRNPRJ_line(corners, drawing::maps::Direction::to_display);
  const Point low = b.window.into(corners.front());
  const Point high = b.window.into(corners.back());
  const auto& w = b.window.box;
  // When the polygon's box lies within the window, no arc is clipped, no crossing is stored and
  // the ray is not counted, so the edge adds nothing below.
  b.clipping =
      BOXCMP(Box{w[0], w[1], w[2], w[3]}, Box{low.x, low.y, high.x, high.y}) != BoxRelation::within;
  for (const PolygonArc& entry : entries) {
    if (entry.is_separator()) {
      b.ring_arcs = 0;
      continue;
    }
    GapArc arc = read(entry.arc);
    // While clipping, an arc with the polygon on both sides is dropped even for `kept`: its window
    // crossings would be paired in EdgeRuns as if the polygon ended there.
    if (!arc.bounds && (b.clipping || inner == InnerArcs::skipped)) continue;
    GapParts line{arc.points};
    if (b.clipping) {
      auto clipped = clip_arc(b, std::move(arc.points));
      if (!clipped) continue;
      line = std::move(*clipped);
    } else {
      // Unclipped, the whole arc is one part.
      line.ends.push_back(line.points.size());
    }
    for (Point& p : line.points)
      p = into_fill(p, band.cos, band.sin);
    GAPCUT(band.y_start, band.y_end, line, band.ysep, band.strokes, band.stroke_step);
  }
  if (b.sides.empty() && b.ray_crossings % 2 == 1) {
    // The window lies inside the polygon and no boundary crosses it: the window is filled.
    const std::vector<Point> whole{
        {w[0], w[1]}, {w[0], w[3]}, {w[2], w[3]}, {w[2], w[1]}, {w[0], w[1]}};
    // The first corner is repeated because GAPCUT does not close a part itself.
    cut_part(whole, b.window, band);
  } else if (!b.sides.empty()) {
    EdgeRuns edges(b.window, b.sides, b.crossings);
    for (const std::vector<Point>& run : edges.runs(b.first_inside))
      cut_part(run, b.window, band);
  }
  // Taken after the runs, so the list is in their order and includes the crossings they repeated.
  for (std::size_t i = 0; i < b.crossings.size(); ++i) {
    store.sides.push_back(b.sides[i]);
    store.crossings.push_back(b.crossings[i].x);
    store.crossings.push_back(b.crossings[i].y);
  }
  const auto count = static_cast<std::int32_t>(store.pairs.size() / 2);
  gapcmn().pair_count = count;
  return count;
}

void SRTGAP(std::int32_t n) {
  std::vector<double>& pairs = gapmem().pairs;
  // A negative n sorts nothing, and one beyond the stored pairs sorts them all.
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0)), pairs.size() / 2);
  std::vector<std::pair<double, double>> sorted(count);
  for (std::size_t i = 0; i < count; ++i)
    sorted[i] = {pairs[2 * i], pairs[2 * i + 1]};
  // By y, then x: (2, 5), (1, 3), (2, 1), (1, 0) becomes (1, 0), (1, 3), (2, 1), (2, 5), so
  // neighbours are the two ends of a segment.
  std::ranges::sort(sorted);
  for (std::size_t i = 0; i < count; ++i)
    pairs[2 * i] = sorted[i].first, pairs[2 * i + 1] = sorted[i].second;
}

std::array<double, 4> ROTBX(const std::array<double, 4>& extent, double cos, double sin) {
  std::array<double, 4> box = extent;
  (void)drawing::maps::TRNPRJ_box(box, drawing::maps::Direction::to_display);
  // All four corners are needed, as the turn decides which are extreme. At 90 degrees a projected
  // box (0, 0, 2, 1) becomes (0, -2, 1, 0).
  const std::array<Point, 4> corners{
      {{box[0], box[1]}, {box[0], box[3]}, {box[2], box[1]}, {box[2], box[3]}}};
  std::array<double, 4> out{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const double x = corners[i].x * cos + corners[i].y * sin;
    const double y = corners[i].y * cos - corners[i].x * sin;
    if (i == 0) {
      out = {x, y, x, y};
      continue;
    }
    out = {std::min(out[0], x), std::min(out[1], y), std::max(out[2], x), std::max(out[3], y)};
  }
  return out;
}

// Walks the segments and collects the inside points in `out`, while `p` still refers to the old
// ones; `line` is replaced only at the end. In a window from 0 to 10 both ways, the line (5, 5),
// (15, 5) starting inside becomes (5, 5), (10, 5) with ends 0, 2 and one crossing on side 3.
WindowCrossings GAPLIN(const std::array<double, 4>& window, GapParts& line, int& inside) {
  WindowCrossings found;
  std::vector<Point> out;
  std::vector<std::size_t> ends{0};
  std::size_t parts = inside == 1 ? 1 : 0;
  const std::vector<Point>& p = line.points;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const auto here = window_crossings(window, p[i], p[i + 1], inside, parts);
    // `inside` already describes the segment's end here. The starting point is kept if the segment
    // stayed inside, or if its one crossing led out; after an entry the part begins at the
    // crossing instead.
    if ((inside == 1 && here.empty()) || (inside == 0 && here.size() == 1)) out.push_back(p[i]);
    for (const auto& [side, at] : here) {
      out.push_back(at);
      found.sides.push_back(side);
      found.points.push_back(at);
    }
    // Being outside after a crossing means a part has just ended, also when the segment cut
    // straight through.
    if (inside == 0 && !here.empty()) ends.push_back(out.size());
  }
  // An arc ending inside closes its last part with its own end point, and the flag stays 1 for the
  // next arc.
  if (inside == 1 && !p.empty()) {
    out.push_back(p.back());
    ends.push_back(out.size());
  }
  line.points = std::move(out);
  line.ends = std::move(ends);
  return found;
}

void GAPCUT(double y_start, double y_end, const GapParts& line, double ysep, std::int32_t strokes,
            double stroke_step) {
  if (!(ysep > 0)) return;
  // Both ends count: from 0 to 1 by 0.25 gives 1.25 / 0.25 = 5 lines.
  const double count = std::trunc((y_end - y_start + ysep) / ysep);
  // A band with more lines than the limit is not cut at all, nor is one whose count is not a
  // number.
  if (!(count > 0) || count > most_lines) return;
  const ScanLines lines{y_start, ysep, count, strokes, stroke_step};
  for (std::size_t part = 1; part < line.ends.size(); ++part) {
    cut_with_lines(
        lines,
        std::span(line.points).subspan(line.ends[part - 1], line.ends[part] - line.ends[part - 1]));
  }
}

void GAPREV(std::span<Point> points) { std::ranges::reverse(points); }

// The distance itself, not its square.
double GAPSQR(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// Needs a.x and b.x to differ, which the span test in window_crossings ensures.
std::optional<Point> GAPXIY(double low, double high, Point a, Point b, double at) {
  const double y = a.y + (at - a.x) * (b.y - a.y) / (b.x - a.x);
  if (low < y && y < high) return Point{at, y};
  return std::nullopt;
}

// Needs a.y and b.y to differ; the callers test that the segment passes `at` first.
std::optional<Point> GAPYIX(double low, double high, Point a, Point b, double at) {
  const double x = a.x + (at - a.y) * (b.x - a.x) / (b.y - a.y);
  if (low < x && x < high) return Point{x, at};
  return std::nullopt;
}

// An entry opens a further part, while leaving only clears the flag.
void GAPTGL(int& inside, std::size_t& parts) {
  if (inside == 1) {
    inside = 0;
    return;
  }
  ++parts;
  inside = 1;
}

double GAPMAG(double v, int k) {
  int e = -6;
  if (v != 0 && std::isfinite(v)) {
    const auto l = static_cast<float>(std::log10(std::abs(v)));
    // Below 1 the logarithm is lowered by one before truncation to find the leading digit's place.
    // 250 gives 2 - 6 = -4 and a step of 0.0001; 0.05 gives -2 - 6 = -8 and a step of 0.00000001.
    e = static_cast<int>(std::trunc(l < 0 ? l - 1 : l)) - 6;
  }
  return v + k * std::pow(10.0, e);
}

}  // namespace zor::symbols
