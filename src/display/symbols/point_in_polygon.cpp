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

[[nodiscard]] bool straddles(const Offset& a, const Offset& b) {
  return a.on_line() && b.on_line() && a.above() != b.above();
}

/// The vertices of a ring, read round and round.
struct Ring {
  std::vector<Offset> vertices;
  [[nodiscard]] const Offset& operator[](std::size_t i) const {
    return vertices[i % vertices.size()];
  }
};

/// A ring whose every vertex lies on the ray's line is crossed nowhere: the point is on an edge
/// where two vertices in turn lie either side of it.
[[nodiscard]] PointPlace place_on_line(const Ring& ring) {
  for (std::size_t i = 0; i < ring.vertices.size(); ++i)
    if (straddles(ring[i], ring[i + 1])) return PointPlace::edge;
  return PointPlace::outside;
}

/// What the walk finds from vertex i, which lies off the ray's line, to the next vertex off it.
struct Stretch {
  std::size_t next = 0;
  int crossings = 0;
  std::optional<PointPlace> decided;
};

/// A run of vertices on the line, from i to the first vertex after it, which crosses the ray when
/// the whole run lies above the point and its two ends lie on either side of the line.
[[nodiscard]] Stretch across_run(const Ring& ring, std::size_t i) {
  bool run_above = true;
  std::size_t j = i + 1;
  for (; ring[j].on_line(); ++j) {
    if (straddles(ring[j], ring[j + 1])) return {.decided = PointPlace::edge};
    run_above = run_above && ring[j].above();
  }
  const bool crossed = run_above && (ring[i].dx < 0) != (ring[j].dx < 0);
  return {.next = j, .crossings = crossed ? 1 : 0};
}

/// The edge from i to i + 1, both off the line.
[[nodiscard]] Stretch across_edge(const Ring& ring, std::size_t i) {
  const Offset& a = ring[i];
  const Offset& b = ring[i + 1];
  if ((a.dx < 0) == (b.dx < 0)) return {.next = i + 1};
  bool on_edge = false;
  const auto crossing = crosses(a, b, on_edge);
  if (!crossing) return {.decided = PointPlace::undecided};
  if (on_edge) return {.decided = PointPlace::edge};
  return {.next = i + 1, .crossings = *crossing ? 1 : 0};
}

}  // namespace

PointPlace PNTPLY(std::span<const float> x, std::span<const float> y, float px, float py) {
  std::size_t n = std::min(x.size(), y.size());
  if (n >= 2 && x[n - 1] == x[0] && y[n - 1] == y[0]) --n;
  if (n < 3) return PointPlace::undecided;
  Ring ring{std::vector<Offset>(n)};
  for (std::size_t i = 0; i < n; ++i)
    ring.vertices[i] = {static_cast<double>(x[i]) - px, static_cast<double>(y[i]) - py};
  for (const Offset& v : ring.vertices)
    if (v.dx == 0 && v.dy == 0) return PointPlace::vertex;

  // Walking from a vertex off the ray's line, every run of vertices on it lies between two
  // vertices off it, which decide whether the polygon passes through the run.
  const auto start =
      std::ranges::find_if(ring.vertices, [](const Offset& v) { return !v.on_line(); });
  if (start == ring.vertices.end()) return place_on_line(ring);
  std::ranges::rotate(ring.vertices, start);
  int crossings = 0;
  for (std::size_t i = 0; i < n;) {
    const Stretch stretch = ring[i + 1].on_line() ? across_run(ring, i) : across_edge(ring, i);
    if (stretch.decided) return *stretch.decided;
    crossings += stretch.crossings;
    i = stretch.next;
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
