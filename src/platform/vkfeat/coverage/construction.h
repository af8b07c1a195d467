// The coverage under construction, for importers that add features one by one. There is one at a
// time, which is why the PUT calls name none. Nothing is snapped, weeded or split.
//
//   if (COVCRE(cover) != Status::ok || !PUTLIN(id, points)) ...
//   if (COVCLS() != Status::ok || EXTCOV(cover) != Status::ok) ...
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/vkfeat/features/feature_files.h"

namespace zor {

/// Gives a coverage that `CCREAT` has made empty arc and label files, and makes it the one under
/// construction.
Status COVCRE(std::string_view cover);

/// Appends one arc of 1 to 500 points, without nodes or polygons, and returns its number.
Result<std::int32_t> PUTLIN(std::int32_t user_id, std::span<const Point> points);

/// Appends a point feature and returns its number.
Result<std::int32_t> PUTPNT(std::int32_t user_id, Point point);

/// Appends the label of a polygon and returns its number.
Result<std::int32_t> PUTLAB(std::int32_t user_id, std::int32_t polygon, Point point);

/// The channel of the arcs under construction, on which each can be read as soon as it is put.
[[nodiscard]] ArcChannel COVINF();

/// Ends the construction. Fails when anything that was put has not reached its file.
Status COVCLS();

}  // namespace zor
