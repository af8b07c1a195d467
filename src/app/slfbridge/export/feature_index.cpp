/*
 * Turns table rows into lists of directed segments, one list to a feature, kept in
 * `feature_segments` and found through `features`. Rows are first gathered by feature; then points
 * keep their ids as segments, lines go through a search for a chain of nodes, and areas walk the
 * outlines of their polygons. The check of lines and areas for a taken id sees only what was
 * stored before, which is why the order of the calls matters.
 */
#include "app/slfbridge/export/feature_index.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include "app/slfbridge/export/arc_chain.h"
#include "app/slfbridge/format/failure.h"

namespace zor::slf {
namespace {

using Uses = std::vector<SegmentUse>;

/// Calls `visit` with the members of each feature. Without a join table every row is a feature of
/// its own.
template <class Visit>
void for_each_feature(Membership& membership, Visit visit) {
  auto& members = membership.members;
  if (!membership.is_joined) {
    for (const Member& row : members)
      visit(std::span<const Member>(&row, 1));
    return;
  }
  // Brings the rows of a feature together so that they form one run. Rows equal in feature and
  // sequence keep their table order.
  std::ranges::stable_sort(members, {},
                           [](const Member& row) { return std::pair(row.feature, row.sequence); });
  for (const auto run : runs_of(members, &Member::feature))
    visit(run);
}

/// Gives `feature` its segments, in place of any it had.
void set_segments(Index& index, Id feature, std::span<const SegmentUse> uses) {
  const auto list = index.feature_segments.open();
  for (const SegmentUse& use : uses)
    index.feature_segments.add(list, {use.direction, use.segment});
  index.features[feature] = list;
}

void check_size(std::string_view routine, std::string_view kind, Id feature, std::size_t segments) {
  if (segments <= most_segments_per_feature) return;
  NONFTL("%1% feature %2% has %3% segments.  SLF only permits 999 segments ", kind, feature,
         segments);
  fail_in(routine, "per feature.  Please fix this and try again.");
}

/// The arcs of a line in table order, by their unique ids, with the directions that the table
/// gives.
Uses listed_arcs(std::span<const Member> members, const ArcIds& arcs) {
  Uses uses;
  for (const Member& member : members) {
    for (const Id id : arcs.with_repetitions(member.user_id)) {
      uses.push_back({Direction{member.direction}, id});
    }
  }
  return uses;
}

// Puts the arcs in the order and directions in which their nodes join; nothing when they form no
// chain. The ids must still be without the coverage offset, since U2AGET looks the arcs up by
// them.
std::optional<Uses> chained(const Uses& uses, const ArcIds& arcs, ArcChannel file) {
  std::vector<ChainLink> links;
  Arc arc;
  for (const SegmentUse& use : uses) {
    const auto number = static_cast<std::int32_t>(arcs.U2AGET(use.segment));
    // A lone arc has no neighbour to join, so the file is not read for it.
    if (uses.size() > 1 && ARCRDR(file, number, arc) != FeatureRead::ok) {
      fail_in("F2SLIN", "Unable to read ARC file for coverage %1%.", arcs.cover);
    }
    links.push_back({use.segment, arc.from_node, arc.to_node});
  }
  if (CGCHAN(links) == Chain::broken) return std::nullopt;
  Uses chain;
  for (const ChainLink& link : links) {
    // A negative id marks an arc that runs backwards: -12 becomes segment 12, reversed.
    chain.push_back({link.arc < 0 ? Direction::reversed : Direction::forward, std::abs(link.arc)});
  }
  return chain;
}

// Runs only after chaining has failed. Returning means that the order and directions of the join
// table stand as they are.
void check_stated_directions(const Uses& uses, Id feature, bool has_directions) {
  if (!has_directions) {
    fail_in("F2SLIN", "Line feature %1% is disjoint.  All its segments must be contiguous.",
            feature);
  }
  const auto blank = std::ranges::find(uses, Direction{' '}, &SegmentUse::direction);
  if (blank != uses.end())
    fail_in("F2SLIN", "Line segment %1% has no direction info.", blank->segment);
}

struct DirectionPair {
  Direction forward;
  Direction reversed;
};
constexpr DirectionPair ring_goes_on{Direction::forward, Direction::reversed};
constexpr DirectionPair polygon_begins{Direction::polygon_forward, Direction::polygon_reversed};
constexpr DirectionPair island_begins{Direction::island_forward, Direction::island_reversed};

/// The segments of one feature, added to the index as they are found.
struct SegmentList {
  Grouping<FeatureSegment>& segments;
  Grouping<FeatureSegment>::Key key;
  std::size_t size = 0;

  void add(Direction direction, Id segment) {
    segments.add(key, {direction, segment});
    ++size;
  }
};

/// Adds the rings of one polygon, each against the order and the sense of its outline. False when
/// an arc had to be left out.
bool add_rings(SegmentList& list, std::span<const std::int32_t> outline, const ArcIds& arcs) {
  bool is_complete = true;
  // The first polygon of a feature starts without a mark; a later one is marked on its first
  // segment, and so is each further ring, as an island. For the outline 5, -7, 0, 9 of a first
  // polygon, with ids for all arcs, the list gets arc 7 forward, arc 5 reversed, then arc 9 island
  // reversed.
  DirectionPair next = list.size == 0 ? ring_goes_on : polygon_begins;
  while (!outline.empty()) {
    const std::span ring(outline.begin(), std::ranges::find(outline, 0));
    for (const std::int32_t arc : ring | std::views::reverse) {
      const Id unique_id = arcs.A2UGET(std::abs(Id{arc}));
      is_complete = is_complete && unique_id != 0;
      // `next` is left alone here, so a pending polygon or island mark passes to the next arc that
      // is added.
      if (unique_id == 0) continue;
      list.add(arc < 0 ? next.forward : next.reversed, unique_id + arcs.offset);
      next = ring_goes_on;
    }
    next = island_begins;
    // Steps over the ring and the zero after it; the last ring may have none, and the minimum
    // keeps the step within the outline.
    outline = outline.subspan(std::min(ring.size() + 1, outline.size()));
  }
  return is_complete;
}

}  // namespace

void F2SPNT(Index& index, Membership points) {
  for_each_feature(points, [&](std::span<const Member> members) {
    const Id feature = members.front().feature;
    // Rows without a positive id make no feature.
    if (feature <= 0) return;
    check_size("F2SPNT", "Point", feature, members.size());
    Uses uses;
    for (const Member& point : members)
      uses.push_back({Direction::forward, point.user_id});
    set_segments(index, feature, uses);
  });
}

void F2SLIN(Index& index, Membership lines, const ArcIds& arcs) {
  constexpr std::string_view routine = "F2SLIN";
  const auto file = ARCOPN(arcs.cover);
  if (!file) fail_in(routine, "Unable to open ARC file for coverage %1%.", arcs.cover);
  for_each_feature(lines, [&](std::span<const Member> members) {
    const Id feature = members.front().feature;
    Uses uses = lines.is_joined ? listed_arcs(members, arcs) : Uses{{Direction::forward, feature}};
    check_size(routine, "Line", feature, uses.size());
    // Has to come before `set_segments`, which would replace the list of the earlier feature
    // without a word.
    if (index.features.contains(feature)) {
      fail_in(routine, "Point and Line features found with ID %1%.  Must be unique.", feature);
    }
    if (auto chain = chained(uses, arcs, *file)) {
      uses = *std::move(chain);
    } else {
      check_stated_directions(uses, feature, lines.has_directions);
    }
    // The offset goes on last, because the arcs are looked up by their ids without it.
    for (SegmentUse& use : uses)
      use.segment += arcs.offset;
    set_segments(index, feature, uses);
  });
}

void F2SPOL(Index& index, Membership areas, Outlines& outlines) {
  const std::string_view routine = areas.is_joined ? "F2SPJN" : "F2SPOL";
  index.features.reserve(index.features.size() + areas.members.size());
  for_each_feature(areas, [&](std::span<const Member> members) {
    const Id feature = members.front().feature;
    if (index.features.contains(feature)) {
      fail_in(routine, "Poly and Line features found with ID %1%.  Must be unique.", feature);
    }
    // The segments go straight into the index: a list too long fails the conversion anyway.
    SegmentList list{index.feature_segments, index.feature_segments.open()};
    bool is_complete = true;
    for (const Member& member : members) {
      for (const std::int32_t polygon : index.polygons.of(member.user_id)) {
        // The call stands before `&&` so that the rings of later polygons are still added once one
        // was incomplete.
        is_complete = add_rings(list, outlines.of(polygon), index.area_arcs) && is_complete;
      }
    }
    if (!is_complete) {
      WARN("Polygon feature %1% is incomplete: arcs without a positive ID are left out.", feature);
    }
    check_size(routine, "Polygon", feature, list.size);
    index.features[feature] = list.key;
  });
}

}  // namespace zor::slf
