// Which points, arcs or polygons make up the features of one kind. A join table says so row by row.
// Without one, each row of the code table is a feature of the one member whose user id is its own.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/slfbridge/export/index.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::slf {

struct Member {
  Id user_id;
  Id feature;
  double sequence = 0;   ///< SEQ#, which orders the members of a feature.
  char direction = ' ';  ///< The first letter of SEGDIR.
};

/// Rows that name no existing member are left out.
struct Membership {
  bool is_joined = false;
  bool has_directions = false;
  std::vector<Member> members;  ///< In table order.
  /// Without a join table, the feature of every row of the code table by its number from 1, 0 for
  /// a deleted row: the feature blocks take them from here rather than decode them again.
  std::vector<Id> row_features{};
};

/// Of the points or the polygons in `existing`.
[[nodiscard]] Membership read_membership(std::string_view cover, const RecordsById& existing,
                                         FeatureKind kind);
[[nodiscard]] Membership read_membership(const ArcIds& arcs);

/// The runs of `members` that agree in `key`.
[[nodiscard]] std::vector<std::span<const Member>> runs_of(std::span<const Member> members,
                                                           Id Member::*key);

/// Reads the outlines of the area coverage's polygons, each once: both directions of the index
/// ask for them.
class Outlines {
 public:
  Outlines(std::string_view cover, std::string_view routine);

  /// The arcs of the polygon's rings, with 0 between two rings, and negative where a ring runs
  /// against the arc. Valid until the next call.
  [[nodiscard]] std::span<const std::int32_t> of(std::int32_t polygon);

 private:
  struct Place {
    std::uint32_t first;
    std::uint32_t size;
  };

  std::string_view cover_;
  std::string_view routine_;
  Owned<PolygonChannel> file_;
  Polygon outline_;
  std::vector<std::int32_t> arcs_;  ///< Of every outline read, one after another.
  IdMap<Place> places_;             ///< In `arcs_`, by polygon.
};

}  // namespace zor::slf
