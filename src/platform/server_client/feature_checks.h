// The shape rules of server features, which the client applies when asked to verify a feature
// and the server applies again to every feature it stores.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/server_client/records.h"

namespace zor {

/// Where each ring of a polygon's points ends: a ring runs from its first point to the last
/// later return to that point, and the next ring starts after it. Nothing when a ring does not
/// close.
[[nodiscard]] std::vector<std::size_t> ring_ends(std::span<const SystemPoint> points);

/// 0 when the feature is valid for its entity type, `server_code::not_verified` when not:
/// points and centroids of one point; segments of two or more points and lines of two or more
/// without a repeated neighbour; ring lines closed; polygons and donuts of closed rings of four
/// or more points, no two rings sharing a vertex.
[[nodiscard]] std::int32_t verify_feature(const ServerFeature& feature);

/// The envelope of the points; zeros for none.
[[nodiscard]] SystemEnvelope envelope_of(std::span<const SystemPoint> points);

}  // namespace zor
