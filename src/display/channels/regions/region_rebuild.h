// Keeping regions in step with edits of the polygons and arcs they are made of: a region whose
// members were replaced is written again under a new number with the replacements as members, and
// the old one is marked deleted.
//
//   RGTUDN(channel);                             // every region touched since the channel looked
//   const auto done = RGTSPT(channel, 4, row, 1);  // region 4 alone; result 2 when replaced
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/records.h"

namespace zor::channels {

struct RegionChannelRecord;

/// Whether the polygons and arcs carry the stamps the channel last saw.
[[nodiscard]] bool regions_in_step(const RegionChannelRecord& record);

struct RegionRebuild {
  std::int32_t stamp = 0;   ///< 32010 when anything could have changed
  std::int32_t result = 0;  ///< 2 when the region was replaced
};
/// Brings region `number` in step: when a member was replaced, deletes it and appends a region
/// of the replacements with `row` as its attributes and `carried` as its word.
RegionRebuild RGTSPT(std::int32_t channel, std::int32_t number, std::span<char> row,
                     std::int32_t carried);

/// The outline of a region of polygons: the arcs that separate a member from a non-member,
/// grouped into connected pieces. Each piece gives its rings, the outer ring first and each
/// further ring after a (0, 0, 0) entry; entries are (signed arc, node where the step begins, 0)
/// and a (0, 0, 0) entry also separates one piece from the next. Area, perimeter, centroid and box
/// are those of what the rings enclose, in map units, the area positive for a region.
struct RegionBoundary {
  std::vector<PolygonArc> entries;
  double area = 0;
  double perimeter = 0;
  double centroid_x = 0;
  double centroid_y = 0;
  Box box{9.9e15, 9.9e15, -9.9e15, -9.9e15};
  /// 0; -1 no polygons; -5 an arc or node that cannot be resolved; -6 arcs that do not close
  /// into rings
  std::int32_t status = 0;
};
[[nodiscard]] RegionBoundary RGTBPL(std::int32_t channel, std::int32_t number);

/// Rebuilds every region whose members changed since the channel last looked; a region that
/// `regions` marks hands its mark on to the regions written in its place.
void RGTUDS(std::int32_t channel, std::optional<Bitmap> regions);
inline void RGTUDN(std::int32_t channel) { RGTUDS(channel, std::nullopt); }

/// Rebuilds the live regions of cross-reference entries `first` to `last` whose member polygons
/// were written at or after `transaction`.
void RGTUDT(std::int32_t channel, std::int32_t transaction, std::int32_t first, std::int32_t last);

}  // namespace zor::channels
