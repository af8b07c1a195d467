#include "display/symbols/line_resampling.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "display/symbols/line_figures.h"
#include "display/symbols/line_work.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::symbols {
namespace {

constexpr std::size_t flush_size = 499;

bool keeps_vertices(LineMode mode) {
  return is_double(mode) || mode == LineMode::markers || mode == LineMode::plain;
}

/// Pattern periods in boundaries.
std::size_t period_of(const LineWork& w) {
  const auto total = static_cast<std::size_t>(std::max(w.total, 0));
  const bool doubled = w.mode == LineMode::braid || w.mode == LineMode::arcs ||
                       w.mode == LineMode::fans || (w.mode == LineMode::zigzag && w.total == 1);
  return doubled ? 2 * total : total;
}

/// Boundaries that end one stretch and start the next are drawn in the later one only by the
/// figures that stand on a boundary; the others need the unit after their last boundary.
std::size_t carry_of(LineMode mode) {
  return mode == LineMode::ticks || mode == LineMode::dots || mode == LineMode::markers ? 1 : 0;
}

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

class Resampler {
 public:
  explicit Resampler(Point start)
      : w_(dlscmn()),
        period_(period_of(w_)),
        carry_(carry_of(w_.mode)),
        points_{start},
        units_{1} {}

  void walk(std::span<const Point> line) {
    const double unit = w_.unit;
    const double close = w_.pen / 100;
    const bool keep = keeps_vertices(w_.mode);
    double walked = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
      const Point from = line[i - 1];
      const Point to = line[i];
      if (from == to) continue;
      const double length = distance(from, to);
      if (walked + length <= unit) {
        walked += length;
      } else {
        const double theta = direction(to.x - from.x, to.y - from.y, std::numbers::pi);
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        double d = unit - walked;
        const std::int32_t boundaries = whole_count((length - d + unit) / unit);
        for (std::int32_t b = 0; b < boundaries; ++b, d += unit) {
          points_.push_back({from.x + d * c, from.y + d * s});
          units_.push_back(count());
          if (points_.size() >= flush_size) flush();
        }
        walked = length - (d - unit);
      }
      if (keep && distance(to, points_.back()) > close) {
        points_.push_back(to);
        if (points_.size() >= flush_size) flush();
      }
    }
  }

  void end(Point last) {
    if (distance(last, points_.back()) > w_.pen / 100) points_.push_back(last);
    if (units_.back() != count()) units_.push_back(-count());
    if (points_.size() > 1) GENOUT(units_, points_);
  }

 private:
  std::int32_t count() const { return static_cast<std::int32_t>(points_.size()); }

  /// Draws the stretch up to a whole number of periods and keeps its last boundary as the start
  /// of the next. Without a boundary to cut at the buffer grows instead.
  void flush() {
    const std::size_t l = units_.size();
    if (l < 2) return;
    std::size_t cut = l;
    std::size_t passed = l;
    if (period_ >= 1 && period_ < l) {
      cut = l / period_ * period_;
      if (cut == l) cut -= period_;
      cut += 1;
      passed = cut - carry_;
    }
    std::vector<std::int32_t> stretch(units_.begin(), units_.begin() + static_cast<long>(passed));
    GENOUT(stretch, points_);
    const std::int32_t first = units_[cut - 1];
    points_.erase(points_.begin(), points_.begin() + first - 1);
    units_.erase(units_.begin(), units_.begin() + static_cast<long>(cut - 1));
    for (std::int32_t& u : units_)
      u -= first - 1;
  }

  const LineWork& w_;
  std::size_t period_;
  std::size_t carry_;
  std::vector<Point> points_;
  std::vector<std::int32_t> units_;
};

}  // namespace

void GENLIN(std::span<const Point> line) {
  if (line.empty()) return;
  const LineWork& w = dlscmn();
  const double units = line_length(line) / w.unit;
  if (!(w.unit >= w.pen) || !(w.unit > 0) || !(units <= most_line_units)) {
    // Every point is a boundary of its own, and the line is one stretch.
    if (line.size() < 2) return;
    std::vector<std::int32_t> boundaries(line.size());
    for (std::size_t i = 0; i < boundaries.size(); ++i)
      boundaries[i] = static_cast<std::int32_t>(i + 1);
    return GENOUT(boundaries, line);
  }
  Resampler resampler(line.front());
  resampler.walk(line);
  resampler.end(line.back());
}

}  // namespace zor::symbols
