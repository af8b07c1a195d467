/*
 * Merges polygons into connected parts and builds the boundary of each. The members' arcs are
 * sorted by number so that shared ones become neighbours, cancel in pairs and unite their members.
 * The arcs left over are then read, measured and chained into rings. Uniting must be finished
 * before any result is stored, because results are kept at the index that `find` gives for a part.
 */
#include "general/regions/outline.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "general/polygons/disjoint_sets.h"
#include "general/polygons/rings.h"
#include "platform/vkbase/messages.h"

namespace zor::regions {
namespace {

using polygons::ArcSide;
using polygons::Side;

/// An arc of one of the members.
struct RegionArc {
  std::int32_t arc;
  std::uint32_t member;
  Side side;
};

std::vector<RegionArc> arcs_of(PolygonChannel polygons, std::span<const std::int32_t> members) {
  std::vector<RegionArc> all;
  Polygon polygon;
  for (std::uint32_t member = 0; member < members.size(); ++member) {
    if (PALRDR(polygons, members[member], polygon) != FeatureRead::ok) {
      MESRTN("REGPLT");
      FATAL("Cannot read PAL record");
    }
    for (const PolygonArc& entry : polygon.arcs) {
      if (entry.is_separator()) continue;
      // Widened first, because the lowest 32-bit number has no positive counterpart. The sign only
      // tells the side.
      const auto number = static_cast<std::int32_t>(std::abs(std::int64_t{entry.arc}));
      all.push_back({number, member, entry.arc > 0 ? Side::right : Side::left});
    }
  }
  std::ranges::sort(all, {}, [](const RegionArc& one) { return std::tuple{one.arc, one.member}; });
  return all;
}

/// Drops the arcs that two members share, and unites those members.
std::vector<RegionArc> dissolve(std::span<const RegionArc> sorted, polygons::DisjointSets& parts) {
  std::vector<RegionArc> boundary;
  for (const RegionArc& next : sorted) {
    // Sorted arcs 5, 7, 7 and 9, with one 7 from each of members 0 and 1, leave 5 and 9 and unite
    // the two. A polygon listed twice in `members` would cancel its own arcs in the same way.
    if (!boundary.empty() && boundary.back().arc == next.arc) {
      parts.unite(boundary.back().member, next.member);
      boundary.pop_back();
    } else {
      boundary.push_back(next);
    }
  }
  return boundary;
}

}  // namespace

void Outline::append(const Outline& other) {
  polygons.insert(polygons.end(), other.polygons.begin(), other.polygons.end());
  // No separator is added when there is nothing to separate or the other list brings its own.
  if (!arcs.empty() && !other.arcs.empty() && !other.arcs.front().is_separator())
    arcs.emplace_back();
  arcs.insert(arcs.end(), other.arcs.begin(), other.arcs.end());
  measures += other.measures;
}

std::vector<Outline> RXAWT(PolygonChannel polygons, ArcChannel arcs,
                           std::span<const std::int32_t> members) {
  polygons::DisjointSets parts(members.size());
  const std::vector<RegionArc> boundary = dissolve(arcs_of(polygons, members), parts);

  // Both are filled at the index of each part's first member.
  std::vector<Outline> outlines(members.size());
  std::vector<std::vector<ArcSide>> sides(members.size());
  for (std::uint32_t member = 0; member < members.size(); ++member) {
    outlines[parts.find(member)].polygons.push_back(members[member]);
  }
  Arc arc;
  for (const auto& [number, member, side] : boundary) {
    if (ARCRDR(arcs, number, arc) != FeatureRead::ok) FATAL("Cannot read arc for region");
    // An arc with one polygon on both sides stands once in that polygon's list, so it found no
    // partner to cancel with.
    if (arc.left_polygon == arc.right_polygon) continue;
    const polygons::Measures along = polygons::MEASUR(arc.points);
    const polygons::Measures share = side == Side::right ? along : along.reversed();
    outlines[parts.find(member)].measures += share;
    sides[parts.find(member)].push_back({number, arc.from_node, arc.to_node, 0, side, share.area});
  }
  for (std::size_t part = 0; part < members.size(); ++part) {
    // ARCPAL is FATAL without sides, so a part whose arcs all cancelled keeps an empty list.
    // Passing 0, which is not the universe, brings the outer ring to the front.
    if (!sides[part].empty()) outlines[part].arcs = polygons::ARCPAL(0, sides[part]);
  }
  // Members that were united into another's part left their own index without polygons.
  std::erase_if(outlines, [](const Outline& outline) { return outline.polygons.empty(); });
  return outlines;
}

}  // namespace zor::regions
