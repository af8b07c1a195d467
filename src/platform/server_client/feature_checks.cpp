/*
 * Checks feature geometry against the rules of its entity type and computes bounding boxes, in
 * exact integer system units. Polygons and donuts take the longest path: the flat point list is
 * first cut into rings, then each ring's length is tested, then vertices are compared across
 * rings. The functions keep no state between calls and leave their input unchanged.
 */
#include "platform/server_client/feature_checks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace zor {
namespace {

// Three corners plus the closing point, which repeats the first: A B C A.
constexpr std::size_t least_ring = 4;

// Casting through unsigned bits keeps a negative y from sign-extending over x: (1, -1) gives
// 0x00000001FFFFFFFF. Distinct points therefore never share a key.
std::uint64_t key_of(SystemPoint point) {
  return (std::uint64_t{std::bit_cast<std::uint32_t>(point.x)} << 32U) |
         std::bit_cast<std::uint32_t>(point.y);
}

bool line_without_repeats(std::span<const SystemPoint> points) {
  if (points.size() < 2) return false;
  return std::adjacent_find(points.begin(), points.end()) == points.end();
}

/// Whether two rings share a vertex; a ring may pass through its own vertices again.
bool rings_touch(std::span<const SystemPoint> points, std::span<const std::size_t> ends) {
  std::unordered_map<std::uint64_t, std::size_t> owner;
  std::size_t start = 0;
  for (std::size_t ring = 0; ring < ends.size(); ++ring) {
    for (std::size_t i = start; i < ends[ring]; ++i) {
      // `emplace` leaves an existing entry alone, so `at->second` is the first ring that used the
      // vertex. A ring's closing point meets its own number and passes.
      const auto [at, added] = owner.emplace(key_of(points[i]), ring);
      if (!added && at->second != ring) return true;
    }
    start = ends[ring] + 1;
  }
  return false;
}

std::int32_t verify_polygon(std::span<const SystemPoint> points) {
  const std::vector<std::size_t> ends = ring_ends(points);
  // Empty means either no points or an unclosed ring; both are refused.
  if (ends.empty()) return server_code::not_verified;
  std::size_t start = 0;
  for (const std::size_t end : ends) {
    if (end + 1 - start < least_ring) return server_code::not_verified;
    start = end + 1;
  }
  return rings_touch(points, ends) ? server_code::not_verified : server_code::ok;
}

}  // namespace

std::vector<std::size_t> ring_ends(std::span<const SystemPoint> points) {
  std::vector<std::size_t> ends;
  std::size_t start = 0;
  while (start < points.size()) {
    const auto later = points.subspan(start + 1);
    const auto last = std::find(later.rbegin(), later.rend(), points[start]);
    if (last == later.rend()) return {};
    // `later.rend() - last` is the match's one-based place in `later`, hence its offset from
    // `start`. For A B C A D E F D the ends are 3 and 7.
    const auto end = start + static_cast<std::size_t>(later.rend() - last);
    ends.push_back(end);
    start = end + 1;
  }
  return ends;
}

std::int32_t verify_feature(const ServerFeature& feature) {
  const std::span<const SystemPoint> points = feature.points;
  bool valid = false;
  switch (feature.entity_type) {
    case EntityType::point:
    case EntityType::centroid: valid = points.size() == 1; break;
    case EntityType::segment: valid = points.size() >= 2; break;
    case EntityType::line: valid = line_without_repeats(points); break;
    case EntityType::ring_line:
      valid = points.size() >= least_ring && points.front() == points.back();
      break;
    case EntityType::polygon:
    case EntityType::donut: return verify_polygon(points);
    default: break;
  }
  return valid ? server_code::ok : server_code::not_verified;
}

SystemEnvelope envelope_of(std::span<const SystemPoint> points) {
  if (points.empty()) return {};
  // Seeding from the first point, not zeros, keeps the origin out of the box.
  SystemEnvelope box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const SystemPoint& p : points) {
    box.xmin = std::min(box.xmin, p.x);
    box.ymin = std::min(box.ymin, p.y);
    box.xmax = std::max(box.xmax, p.x);
    box.ymax = std::max(box.ymax, p.y);
  }
  return box;
}

}  // namespace zor
