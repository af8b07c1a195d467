/*
 * Records in the index which features use each segment, and on which side of it they lie. S2FPNT,
 * S2FLIN and S2FPOL all go through claim, which opens a feature list the first time a segment id
 * turns up and hands back the same list afterwards. An id that another source holds already ends
 * the conversion. S2FPOL also returns its outlines, so that they need not be read again.
 */
#include "app/slfbridge/export/segment_index.h"

#include <algorithm>

#include "app/slfbridge/format/failure.h"

namespace zor::slf {
namespace {

[[noreturn]] void fail_for_taken(Id segment, std::string_view routine) {
  fail_in(routine, "Point and Line segments found with ID %1%.  Must be unique.", segment);
}

struct Claim {
  Grouping<FeatureReference>::Key features;
  bool is_new;
};

/// The list of a segment's features, which the first source to name the segment opens. Inlined,
/// as it is asked for every side of every arc.
[[gnu::always_inline]] inline Claim claim(Index& index, Id segment, SegmentSource source,
                                          std::string_view routine) {
  // An existing entry is left untouched, so its source still tells who came first; the key 0
  // merely fills the place until open() supplies one.
  const auto [entry, is_new] = index.segments.try_emplace(segment, SegmentEntry{source, 0});
  if (is_new) {
    entry->features = index.segment_features.open();
  } else if (entry->source != source) {
    fail_for_taken(segment, routine);
  }
  return {entry->features, is_new};
}

}  // namespace

void S2FPNT(Index& index, const Membership& points) {
  for (const Member& point : points.members) {
    const auto [features, is_new] = claim(index, point.user_id, SegmentSource::points, "S2FPNT");
    // Without a join table, a repeated user id leaves the segment with its first feature.
    if (points.is_joined || is_new) {
      index.segment_features.add(features, {point.feature, Side::centre});
    }
  }
}

void S2FLIN(Index& index, const Membership& lines, const ArcIds& arcs) {
  constexpr std::string_view routine = "S2FLIN";
  std::vector<Member> members = lines.members;
  // Brings equal user ids together for runs_of; being stable, it keeps the members of a run in
  // table order.
  std::ranges::stable_sort(members, {}, &Member::user_id);
  for (const auto run : runs_of(members, &Member::user_id)) {
    const Id user_id = run.front().user_id;
    if (index.segments.contains(user_id + arcs.offset) || (!lines.is_joined && run.size() > 1)) {
      fail_for_taken(user_id + arcs.offset, routine);
    }
    for (const Id unique_id : arcs.with_repetitions(user_id)) {
      const auto features = claim(index, unique_id + arcs.offset, arcs.source, routine).features;
      for (const Member& member : run)
        index.segment_features.add(features, {member.feature, Side::centre});
    }
  }
}

Outlines S2FPOL(Index& index, const Membership& areas) {
  const std::string_view routine = areas.is_joined ? "S2FPJN" : "S2FPOL";
  const ArcIds& arcs = index.area_arcs;
  Outlines outlines(arcs.cover, routine);
  for (const Member& member : areas.members) {
    for (const std::int32_t polygon : index.polygons.of(member.user_id)) {
      for (const std::int32_t arc : outlines.of(polygon)) {
        // The sign is direction, not part of the number: arc -7 looks up arc 7 and lies to the
        // left. An id of 0 is tested before the offset is added, as afterwards it would pass for a
        // segment.
        const Id unique_id = arc == 0 ? 0 : arcs.A2UGET(std::abs(Id{arc}));
        if (unique_id == 0) continue;
        index.segment_features.add(
            claim(index, unique_id + arcs.offset, arcs.source, routine).features,
            {member.feature, arc < 0 ? Side::left : Side::right});
      }
    }
  }
  return outlines;
}

}  // namespace zor::slf
