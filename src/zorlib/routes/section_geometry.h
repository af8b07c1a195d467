// Where sections lie: the points of one, its share of a range of measures, and whether a route
// shows in a box.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/feature_files.h"
#include "support/result.h"
#include "zorlib/routes/sections.h"

namespace zor {

/// The part of an arc between two positions, thinned as the display asks. A part of no length comes
/// as three points: the spot between the ends of its segment, which give it a direction. A position
/// that is not finite is damage, and `unreadable` as an arc that cannot be read.
Result<LinePortion, RouteStatus> SECPTS(ArcChannel arcs, std::int32_t arc, float from_position,
                                        float to_position);

struct SectionPart {
  float from_position;  ///< The positions are in the section's direction.
  float to_position;
  MeasureRange measures;
};

/// The part of a section that lies between two measures, given in either order. A range must
/// overlap the section; a single measure may lie on its end.
[[nodiscard]] std::optional<SectionPart> EVTSEC(const Section& section, float a, float b);

enum class Visibility { any_part = 0, wholly_inside = 1 };

/// Whether a route shows in `box`. Sections on arcs that are not in `candidates` do not show; one
/// on a candidate arc that cannot be read, or with a position that is not finite, is `unreadable`.
Result<bool, RouteStatus> RTEVIS2(SectionChannel sections, ArcChannel arcs, Bitmap candidates,
                                  std::int32_t route, Visibility mode, const Box& box);

}  // namespace zor
