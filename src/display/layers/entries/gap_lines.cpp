#include "display/layers/entries/gap_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "display/layers/entries/path_shapes.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/symbols/gap_fill.h"
#include "platform/vkbase/messages.h"

namespace zor::layers {
namespace {

using symbols::gapcmn;
using symbols::gapmem;

constexpr double radians_per_degree = 0.017453292;
constexpr double touching = 5e-11;
constexpr std::int32_t chunk_points = 500;
constexpr std::int32_t finished = -1;
/// The candidate boxes `LGPBOX` keeps open at a time; more widen its lines' separation.
constexpr std::size_t candidate_slots = 298;

/// The segment `LGPSEG` has read past the one it gave.
struct LookAhead {
  bool held = false;
  GapSegment segment;
  std::int32_t status = 0;
};

LookAhead& look_ahead() {
  static LookAhead ahead;
  return ahead;
}

void close_stores() { gapmem() = {}; }

[[noreturn]] void sequence_error(double y1, double x1, double y2, double x2) {
  const symbols::GapState& g = gapcmn();
  NONFTL("Error: Point sequence error in GAPNXT. IDPOLY=%1%", g.polygon);
  NONFTL("YSEP=%1% YOFF=%2% COS=%3% SIN=%4%", fmt::format("{:.3f}", g.ysep),
         fmt::format("{:.3f}", g.yoff), fmt::format("{:.3f}", g.cos), fmt::format("{:.3f}", g.sin));
  NONFTL("Y1=%1% X1=%2% Y2=%3% X2=%4%", fmt::format("{:.3f}", y1), fmt::format("{:.3f}", x1),
         fmt::format("{:.3f}", y2), fmt::format("{:.3f}", x2));
  FATAL("(GAPNXT)");
}

/// The first line at or above the height cut so far, on the grid through the page origin; none
/// when the separation is too fine for the height to move on.
std::optional<double> next_line() {
  const symbols::GapState& g = gapcmn();
  const auto origin = drawing::maps::TRNMAP(0, 0, 1);
  const double y0 = g.cos * origin.y - g.sin * origin.x;
  double y = y0 + g.yoff + g.ysep * std::trunc((g.band_start - y0) / g.ysep);
  while (y < g.band_start) {
    if (y + g.ysep == y) return std::nullopt;
    y += g.ysep;
  }
  return y;
}

/// The polygon's points in chunks of at most 500 in display coordinates, each starting at the
/// last point of the one before; the loader's status on failure.
std::int32_t load_chunks(std::int32_t cursor, Box& extent,
                         std::vector<std::vector<Point>>& chunks) {
  PathShape path;
  if (const auto status = SHPPTH(cursor, chunk_points, 0, path); status != 0) return status;
  extent = path.extent;
  std::vector<Point> points = std::move(path.points);
  for (std::int32_t first = 1;;) {
    static_cast<void>(drawing::maps::TRNPRJ_line(points, drawing::maps::Direction::to_display));
    chunks.push_back(std::move(points));
    first += chunk_points - 1;
    if (first >= path.count || SHPPTC(chunk_points, first, points) != 0) break;
  }
  return 0;
}

/// The current map's extent, each side moved out by a step of its seventh digit.
symbols::GapWindow map_window() {
  using drawing::maps::VALMAP;
  using symbols::GAPMAG;
  return {.box = {GAPMAG(VALMAP(9), -1), GAPMAG(VALMAP(10), -1), GAPMAG(VALMAP(11), 1),
                  GAPMAG(VALMAP(12), 1)}};
}

/// An x interval open from the line at `y` up to the line being swept.
struct Candidate {
  double x1 = 0;
  double x2 = 0;
  double y = 0;
};

/// The sweep of `LGPBOX` over the merged segments, line by line.
class BoxSearch {
 public:
  BoxSearch(double a, double b, double separation) : a_(a), b_(b), separation_(separation) {
    best_ = a * b;
    box_ = {0, a, 0, b};
  }

  /// Takes the segments of one line; false when more candidates are open than there are slots.
  bool add_line(double y, std::span<const GapSegment> segments) {
    // A line without segments between closes every candidate.
    if (!open_.empty() && y - line_ > separation_ * 1.5) open_.clear();
    line_ = y;
    std::vector<Candidate> next;
    for (const GapSegment& s : segments) {
      for (const Candidate& c : open_) {
        const double x1 = std::max(c.x1, s.x1);
        const double x2 = std::min(c.x2, s.x2);
        if (x2 > x1) keep(next, {x1, x2, c.y});
      }
      keep(next, {s.x1, s.x2, y});
    }
    for (const Candidate& c : next)
      judge(c, y);
    std::erase_if(next, [this](const Candidate& c) { return value(c.x2 - c.x1) < best_; });
    open_ = std::move(next);
    return open_.size() <= candidate_slots;
  }

  [[nodiscard]] bool found() const { return found_; }
  [[nodiscard]] const std::array<double, 4>& box() const { return box_; }

 private:
  /// The area of the largest box of the aspect that a width allows.
  [[nodiscard]] double value(double width) const { return (width / a_) * (width / a_) * b_ * a_; }

  /// Adds `c` unless an interval as wide and open longer is there.
  static void keep(std::vector<Candidate>& into, Candidate c) {
    for (Candidate& other : into) {
      if (other.x1 == c.x1 && other.x2 == c.x2) {
        other.y = std::min(other.y, c.y);
        return;
      }
    }
    into.push_back(c);
  }

  /// The largest box of the aspect in the candidate from its line up to `y`.
  void judge(const Candidate& c, double y) {
    const double width = std::min(c.x2 - c.x1, (y - c.y) * a_ / b_);
    if (!(width > 0) || value(width) < best_) return;
    best_ = value(width);
    box_ = {c.x1, c.x1 + width, c.y, c.y + width * b_ / a_};
    found_ = true;
  }

  double a_, b_, separation_;
  double best_ = 0;
  double line_ = 0;
  bool found_ = false;
  std::array<double, 4> box_{};
  std::vector<Candidate> open_;
};

}  // namespace

std::int32_t LGPSTA(std::int32_t cursor, double width, double separation, double angle,
                    double offset, float pen, double& xmin) {
  symbols::GAPZER();
  close_stores();
  look_ahead() = {};
  // Lines no distance apart, or strokes of a pen of no width, would never end.
  if (!(separation > 0) || !std::isfinite(separation)) return -1;
  if (!(pen > 0) && pen < width) return -1;
  symbols::GapState& g = gapcmn();
  g.line_width = width, g.ysep = separation, g.yoff = offset, g.pen_width = pen;
  g.cos = std::cos(angle * radians_per_degree);
  g.sin = std::sin(angle * radians_per_degree);
  g.strokes = 1, g.stroke_step = 0;
  if (!(pen >= width)) {
    const double m = std::max(std::abs(g.cos), std::abs(g.sin));
    const double n = std::trunc(width / (m * m * pen * 0.75));
    if (!(n >= 0) || n >= std::numeric_limits<std::int32_t>::max()) return -1;
    g.strokes = static_cast<std::int32_t>(n) + 1;
    g.stroke_step = width / g.strokes;
  }
  PathShape path;
  if (const auto status = SHPPTH(cursor, 2, 0, path); status != 0) return status;
  g.extent = symbols::ROTBX(
      {path.extent.xmin, path.extent.ymin, path.extent.xmax, path.extent.ymax}, g.cos, g.sin);
  g.polygon = cursor;
  g.cursor = 1, g.pair_count = 0;
  g.band_start = g.extent[1] - separation;
  gapmem().created = true;
  xmin = g.extent[0];
  return 0;
}

std::int32_t LGPNXT(std::int32_t cursor, GapSegment& segment) {
  symbols::GapState& g = gapcmn();
  for (;;) {
    if (g.pair_count > g.cursor) {
      const std::vector<double>& fill = gapmem().pairs;
      const auto at = static_cast<std::size_t>(g.cursor - 1) * 2;
      const double y1 = fill[at], x1 = fill[at + 1], y2 = fill[at + 2], x2 = fill[at + 3];
      g.cursor += 2;
      if (y1 != y2) sequence_error(y1, x1, y2, x2);
      segment = {x1, x2, y1};
      return 0;
    }
    const auto y = next_line();
    const double top = g.extent[3] + g.ysep;
    if (!y || !(top > *y)) {
      close_stores();
      return finished;
    }
    g.band_start = top;
    std::int32_t count = 0;
    const auto built =
        LGPBLD(cursor, {*y, top, g.ysep, g.strokes, g.stroke_step, g.cos, g.sin}, count);
    if (built == symbols::gap_no_pairs) continue;
    if (built != 0) {
      close_stores();
      return built;
    }
    symbols::SRTGAP(count);
    g.cursor = 1, g.pair_count = count;
  }
}

std::int32_t LGPBLD(std::int32_t cursor, const symbols::GapBand& band, std::int32_t& count) {
  count = 0;
  Box extent;
  std::vector<std::vector<Point>> chunks;
  if (const auto status = load_chunks(cursor, extent, chunks); status != 0) return status;
  std::vector<PolygonArc> entries(chunks.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i].arc = static_cast<std::int32_t>(i) + 1;
  const auto read = [&chunks](std::int32_t entry) {
    return symbols::GapArc{chunks[static_cast<std::size_t>(std::abs(entry)) - 1], true};
  };
  count = symbols::gap_band(map_window(), extent, entries, read, band, symbols::InnerArcs::kept);
  return count == 0 ? symbols::gap_no_pairs : 0;
}

std::int32_t LGPSEG(std::int32_t cursor, GapSegment& segment) {
  LookAhead& ahead = look_ahead();
  std::int32_t status = 0;
  if (ahead.held) {
    ahead.held = false;
    segment = ahead.segment;
    status = ahead.status;
  } else {
    status = LGPNXT(cursor, segment);
  }
  if (status != 0) return status;
  for (;;) {
    GapSegment next;
    const auto got = LGPNXT(cursor, next);
    if (got != 0 || next.y != segment.y || std::abs(next.x1 - segment.x2) >= touching) {
      ahead = {true, next, got};
      return 0;
    }
    segment.x2 = next.x2;
  }
}

std::int32_t LGPLAB(std::int32_t cursor, Point& label) {
  label = {0, 0};
  PathShape path;
  if (const auto status = SHPPTH(cursor, 2, 0, path); status != 0) return status;
  double xmin = 0;
  if (const auto status =
          LGPSTA(cursor, 0, (path.extent.ymax - path.extent.ymin) / 5, 0, 0, 0, xmin);
      status != 0)
    return status;
  double best = -9.9e9;
  GapSegment longest;
  for (GapSegment s; LGPSEG(cursor, s) == 0;) {
    if (std::abs(s.x2 - s.x1) > best) best = std::abs(s.x2 - s.x1), longest = s;
  }
  if (!(best > 0)) return -1;
  label = {(longest.x1 + longest.x2) / 2, longest.y};
  return 0;
}

std::int32_t LGPBOX(std::int32_t cursor, double a, double b, double separation,
                    std::array<double, 4>& box) {
  box = {0, a, 0, b};
  if (!(a > 0) || !(b > 0)) return -1;
  for (double step = separation;; step += separation) {
    double xmin = 0;
    if (const auto status = LGPSTA(cursor, 0, step, 0, 0, 0, xmin); status != 0) return status;
    BoxSearch search(a, b, step);
    std::vector<GapSegment> line;
    bool roomy = true;
    GapSegment s;
    for (auto status = LGPSEG(cursor, s); roomy; status = LGPSEG(cursor, s)) {
      if (status != 0 || (!line.empty() && s.y != line.front().y)) {
        if (!line.empty()) roomy = search.add_line(line.front().y, line);
        line.clear();
      }
      if (status != 0) break;
      line.push_back(s);
    }
    if (!roomy) continue;
    if (!search.found()) return -1;
    const auto& found = search.box();
    box = {found[0], found[1], found[2], found[3]};
    return 0;
  }
}

}  // namespace zor::layers
