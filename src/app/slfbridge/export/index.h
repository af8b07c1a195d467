// In an SLF file every segment lists its features and every feature its segments. The index has
// both directions ready before the first block is written.
//
// A point's segment id is its user id. An arc's is its unique id plus the offset of its coverage;
// the unique id is the user id, except that each repetition of one gets the next number above the
// largest of the coverage. Feature ids come from the tables and are unique over all three kinds.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/slfbridge/format/id_map.h"
#include "app/slfbridge/format/layout.h"
#include "support/grouping.h"

namespace zor::slf {

/// The coverages of an export, empty where none was given, and the features taken from them.
struct Sources {
  std::string area_cover;
  std::string point_cover;
  std::string line_cover;
  bool points = false;
  bool area_lines = false;
  bool areas = false;
  bool lines = false;

  [[nodiscard]] bool uses_area_arcs() const { return areas || area_lines; }
  [[nodiscard]] std::vector<std::string_view> covers() const;
};

enum class SegmentSource { points, area_arcs, line_arcs };

/// The ids of one coverage's arcs. An arc whose user id is 0 or less has none.
struct ArcIds {
  std::string cover;
  SegmentSource source{};
  Id offset = 0;
  Id largest_user_id = 0;
  IdMap<Id> unique_id_of_arc{};
  IdMap<Id> arc_of_unique_id{};
  std::unordered_map<Id, std::vector<Id>> repetitions{};  ///< The further unique ids of a user id.

  /// The unique id of an arc; 0 for none.
  [[nodiscard]] Id A2UGET(Id arc) const { return unique_id_of_arc.value_or_default(arc); }
  /// The arc that has a unique id; 0 for none.
  [[nodiscard]] Id U2AGET(Id unique_id) const;
  /// `user_id` and the unique ids of the arcs that repeat it.
  [[nodiscard]] std::vector<Id> with_repetitions(Id user_id) const;
};

/// The record numbers of the labels or polygons that carry each positive user id, in table order.
class RecordsById {
 public:
  void reserve(std::size_t records) {
    lists_.reserve(records);
    records_.reserve(records);
  }
  void add(Id user_id, std::int32_t record);
  /// Makes the records readable; nothing is added after.
  void lay_out() { records_.sort(); }

  [[nodiscard]] std::size_t size() const { return lists_.size(); }
  [[nodiscard]] bool contains(Id user_id) const { return lists_.contains(user_id); }
  /// 0 when there are none.
  [[nodiscard]] Id largest_id() const { return largest_id_; }
  /// None for an id that no record carries.
  [[nodiscard]] std::span<const std::int32_t> of(Id user_id) const {
    const auto* list = lists_.find(user_id);
    return list == nullptr ? std::span<const std::int32_t>() : records_[*list];
  }

 private:
  IdMap<Grouping<std::int32_t>::Key> lists_;
  Grouping<std::int32_t> records_;
  Id largest_id_ = 0;
};

enum class Side : char { centre = 'C', left = 'L', right = 'R' };

/// Eight bytes, as there are two for most arcs: a table's ids take at most 33 bits.
struct FeatureReference {
  Id feature : 56;
  Side side : 8;
};
static_assert(sizeof(FeatureReference) == sizeof(Id));

/// A segment of a feature, in eight bytes as there are several for each: segment ids take at most
/// 35 bits.
struct FeatureSegment {
  Direction direction : 8;
  Id segment : 56;
};
static_assert(sizeof(FeatureSegment) == sizeof(Id));

struct SegmentEntry {
  SegmentSource source;
  Grouping<FeatureReference>::Key features;  ///< In `Index::segment_features`.
};

/// The features of a code table's rows, as the index read them.
struct CodeTableFeatures {
  std::string cover;
  FeatureKind kind{};
  std::vector<Id> by_row;  ///< By row number from 1; 0 for a deleted row.
};

/// Each segment's features and each feature's segments are lists laid out in one array.
struct Index {
  RecordsById labels;
  RecordsById polygons;
  ArcIds area_arcs;
  ArcIds line_arcs;
  IdMap<SegmentEntry> segments;
  Grouping<FeatureReference> segment_features;    ///< Lines before areas.
  IdMap<Grouping<FeatureSegment>::Key> features;  ///< Their lists in `feature_segments`.
  Grouping<FeatureSegment> feature_segments;
  std::vector<CodeTableFeatures> code_table_features;  ///< Of the kinds without a join table.

  /// The features that use a segment of `source`. Inlined, as it is asked for every segment written.
  [[nodiscard, gnu::always_inline]] std::span<const FeatureReference> S2FGET(
      Id segment, SegmentSource source) const {
    const SegmentEntry* entry = segments.find(segment);
    if (entry == nullptr || entry->source != source) return {};
    return segment_features[entry->features];
  }
  /// The segments of a feature, in the order in which it runs.
  [[nodiscard]] std::span<const FeatureSegment> F2SGET(Id feature) const {
    const auto* list = features.find(feature);
    return list == nullptr ? std::span<const FeatureSegment>() : feature_segments[*list];
  }
  /// The features of the rows of the code table of `kind` in `cover`, by row number from 1; none
  /// where the features come from a join table.
  [[nodiscard]] std::span<const Id> row_features(std::string_view cover, FeatureKind kind) const;
};

/// Builds the index. Fails for ids that clash and for features that SLF cannot express.
[[nodiscard]] Index NDXINI(const Sources& sources);

}  // namespace zor::slf
