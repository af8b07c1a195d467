/*
 * Builds a stroke from overlapping pieces: a rectangle for each segment, then the joins between
 * neighbours, then caps if the path is open. add_stroke first reduces the points to a path without
 * zero-length steps and works out each segment's direction and sideways offset once, which the
 * joins and caps reuse. The pieces go through Outline, which rounds them to sub-pixels, orients
 * them and appends them to the caller's Edges; filling is left to the caller.
 */
#include "platform/window_system/drawing/stroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zor::window_system {
namespace {

/// Longer mitres than this many half widths are bevelled.
constexpr double mitre_limit = 10;

struct Vector {
  double x = 0;
  double y = 0;
};

Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
Vector operator*(Vector a, double factor) { return {a.x * factor, a.y * factor}; }
double dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y; }

class Outline {
 public:
  Outline(Edges& edges, double half_width) : edges_(edges), half_(half_width) {}

  void ring(std::initializer_list<Vector> corners) {
    std::vector<LongPoint> points;
    points.reserve(corners.size());
    for (const Vector& corner : corners)
      points.push_back(to_subpixels(corner));
    add(points);
  }

  void disc(Vector centre) {
    // About one corner per pixel of circumference: a width of 5 gives ceil(15.7) = 16. Narrow pens
    // still get 8, and widths above 81 stay at 256.
    const int corners =
        std::clamp(static_cast<int>(std::ceil(std::numbers::pi * half_ * 2)), 8, 256);
    std::vector<LongPoint> points;
    points.reserve(static_cast<std::size_t>(corners));
    for (int i = 0; i < corners; ++i) {
      const double angle = 2 * std::numbers::pi * i / corners;
      points.push_back(to_subpixels(centre + Vector{std::cos(angle), std::sin(angle)} * half_));
    }
    add(points);
  }

 private:
  static LongPoint to_subpixels(Vector point) {
    return {std::llround(point.x * subpixel), std::llround(point.y * subpixel)};
  }

  /// Every piece goes the same way round, so that overlaps add up instead of cancelling.
  void add(std::vector<LongPoint>& points) {
    // Twice the signed area by the shoelace sum; its sign tells the direction of the ring.
    // Floating point is used because products of sub-pixel coordinates can overflow 64 bits. A
    // zero area, such as the join of two segments in one straight line, adds no ring.
    long double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const LongPoint& a = points[i];
      const LongPoint& b = points[(i + 1) % points.size()];
      area += static_cast<long double>(a.x) * static_cast<long double>(b.y) -
              static_cast<long double>(b.x) * static_cast<long double>(a.y);
    }
    if (area == 0) return;
    if (area < 0) std::ranges::reverse(points);
    edges_.add_ring(points);
  }

  Edges& edges_;
  double half_;
};

struct Segment {
  Vector from;
  Vector to;
  Vector along;   // unit
  Vector across;  // half the width long, to the left of `along`
};

void add_cap(Outline& outline, const Segment& segment, bool at_start, LineCap cap, double half) {
  const Vector end = at_start ? segment.from : segment.to;
  const Vector outward = segment.along * (at_start ? -half : half);
  switch (cap) {
    case LineCap::flat: return;
    case LineCap::square:
      outline.ring({end + segment.across, end + segment.across + outward,
                    end - segment.across + outward, end - segment.across});
      return;
    case LineCap::round: outline.disc(end); return;
  }
}

// Both sides of the corner get a piece, so the direction of the turn need not be known.
void add_join(Outline& outline, const Segment& in, const Segment& out, LineJoin join, double half) {
  const Vector corner = in.to;
  const auto bevel = [&] {
    outline.ring({corner, corner + in.across, corner + out.across});
    outline.ring({corner, corner - in.across, corner - out.across});
  };
  switch (join) {
    case LineJoin::round: outline.disc(corner); return;
    case LineJoin::bevel: bevel(); return;
    case LineJoin::mitre: {
      const double cosine = dot(in.across, out.across) / (half * half);
      // The point where the two outer edges meet. With half = 2, in.across = (0, 2) and out.across
      // = (2, 0), cosine is 0 and reach is (2, 2), 1.41 half widths long.
      const Vector reach = (in.across + out.across) * (1 / (1 + cosine));
      // When the path doubles back, 1 + cosine is near zero and reach is unusable, so that is
      // tested first. The length limit bevels turns sharper than about 168.5 degrees.
      if (1 + cosine < 1e-9 || std::sqrt(dot(reach, reach)) > mitre_limit * half) {
        bevel();
        return;
      }
      outline.ring({corner, corner + in.across, corner + reach, corner + out.across});
      outline.ring({corner, corner - in.across, corner - reach, corner - out.across});
      return;
    }
  }
}

}  // namespace

void add_stroke(std::span<const LongPoint> points, bool closed, const Pen& pen, Edges& edges) {
  const double half = std::max(pen.width, 1) / 2.0;
  std::vector<Vector> path;
  for (const LongPoint& point : points) {
    const Vector centre{static_cast<double>(point.x) + 0.5, static_cast<double>(point.y) + 0.5};
    // A repeated point would make a segment of zero length, whose direction divides by zero below.
    if (path.empty() || path.back().x != centre.x || path.back().y != centre.y)
      path.push_back(centre);
  }
  // The closing segment is implied, so a last point equal to the first is dropped. One removal is
  // enough, as neighbours already differ.
  if (closed && path.size() > 1 && path.front().x == path.back().x &&
      path.front().y == path.back().y)
    path.pop_back();
  // A path that shrinks to one point adds nothing, not even round caps.
  if (path.size() < 2) return;

  std::vector<Segment> segments;
  const std::size_t count = closed ? path.size() : path.size() - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const Vector from = path[i];
    const Vector to = path[(i + 1) % path.size()];
    const Vector delta = to - from;
    const Vector along = delta * (1 / std::sqrt(dot(delta, delta)));
    segments.push_back({from, to, along, Vector{-along.y, along.x} * half});
  }
  Outline outline(edges, half);
  for (const Segment& segment : segments) {
    outline.ring({segment.from + segment.across, segment.to + segment.across,
                  segment.to - segment.across, segment.from - segment.across});
  }
  for (std::size_t i = 0; i + 1 < segments.size(); ++i)
    add_join(outline, segments[i], segments[i + 1], pen.join, half);
  if (closed) {
    add_join(outline, segments.back(), segments.front(), pen.join, half);
  } else {
    add_cap(outline, segments.front(), true, pen.cap, half);
    add_cap(outline, segments.back(), false, pen.cap, half);
  }
}

}  // namespace zor::window_system
