#include "display/symbols/point_in_polygon.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "display/kernel/viewing.h"

namespace zor::symbols {
namespace {

struct Offset {
  double dx = 0;
  double dy = 0;
  [[nodiscard]] bool on_line() const { return dx == 0; }
  [[nodiscard]] bool above() const { return dy > 0; }
};

/// Whether the upward ray crosses the edge a-b, whose ends lie strictly either side of it;
/// nothing when the point is on the edge or the values are too large to decide.
[[nodiscard]] std::optional<bool> crosses(const Offset& a, const Offset& b, bool& on_edge) {
  if (a.above() && b.above()) return true;
  if (!a.above() && !b.above()) {
    on_edge = a.dy == 0 && b.dy == 0;
    return false;
  }
  const double rise = b.dy - a.dy;
  const double run = b.dx - a.dx;
  if (std::abs(a.dx) > 1e20 || std::abs(rise) > 1e20 || std::abs(10 * rise * a.dx) > 1e20 ||
      std::abs(run) <= 1e-20)
    return std::nullopt;
  const double h = 10 * a.dy - 10 * rise * a.dx / run;
  on_edge = h == 0;
  return h > 0;
}

}  // namespace

PointPlace PNTPLY(std::span<const float> x, std::span<const float> y, float px, float py) {
  std::size_t n = std::min(x.size(), y.size());
  if (n >= 2 && x[n - 1] == x[0] && y[n - 1] == y[0]) --n;
  if (n < 3) return PointPlace::undecided;
  std::vector<Offset> p(n);
  for (std::size_t i = 0; i < n; ++i)
    p[i] = {static_cast<double>(x[i]) - px, static_cast<double>(y[i]) - py};
  for (const Offset& v : p)
    if (v.dx == 0 && v.dy == 0) return PointPlace::vertex;

  // Walking from a vertex off the ray's line, every run of vertices on it lies between two
  // vertices off it, which decide whether the polygon passes through the run.
  const auto start = std::find_if(p.begin(), p.end(), [](const Offset& v) { return !v.on_line(); });
  const auto straddles = [](const Offset& a, const Offset& b) {
    return a.on_line() && b.on_line() && a.above() != b.above();
  };
  if (start == p.end()) {
    for (std::size_t i = 0; i < n; ++i)
      if (straddles(p[i], p[(i + 1) % n])) return PointPlace::edge;
    return PointPlace::outside;
  }
  const std::size_t k = static_cast<std::size_t>(start - p.begin());
  int crossings = 0;
  std::size_t i = 0;
  while (i < n) {
    const Offset& a = p[(k + i) % n];
    std::size_t j = i + 1;
    if (p[(k + j) % n].on_line()) {
      // A run on the line: from a to the first vertex after it.
      bool run_above = true;
      for (; p[(k + j) % n].on_line(); ++j) {
        const Offset& v = p[(k + j) % n];
        if (straddles(v, p[(k + j + 1) % n])) return PointPlace::edge;
        run_above = run_above && v.above();
      }
      const Offset& b = p[(k + j) % n];
      if (run_above && (a.dx < 0) != (b.dx < 0)) ++crossings;
    } else {
      const Offset& b = p[(k + j) % n];
      if ((a.dx < 0) != (b.dx < 0)) {
        bool on_edge = false;
        const auto crossing = crosses(a, b, on_edge);
        if (!crossing) return PointPlace::undecided;
        if (on_edge) return PointPlace::edge;
        crossings += *crossing ? 1 : 0;
      }
    }
    i = j;
  }
  return crossings % 2 == 1 ? PointPlace::inside : PointPlace::outside;
}

void TRAN3(std::span<const float> x, std::span<const float> y, std::span<float> out) {
  const std::size_t n = std::min({x.size(), y.size(), out.size() / 2});
  std::vector<float> points(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    points[2 * i] = x[i];
    points[2 * i + 1] = y[i];
  }
  drawing::TRAN4(points, out.first(2 * n));
}

}  // namespace zor::symbols
