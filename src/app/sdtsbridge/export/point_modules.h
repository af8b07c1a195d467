// The modules of points other than nodes and annotation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/export/job.h"
#include "support/status.h"

namespace zor::sdts {

/// The entity points, NE01: the labels of the point coverage. Their attributes are APNE, or the
/// module of an earlier transfer to which they are related.
Status exp_ne01(ExportJob& job);

/// The tics, NP01, and their ids, APNP.
Status exp_np01(ExportJob& job);

/// The area points, NA01: the labels of the polygons.
Status exp_na01(ExportJob& job);

struct PointPlace {
  std::int32_t label = 0;  ///< 0 when no point claims the position.
  std::int32_t polygon = 0;
};

/// The positions 1 to `count` as the coverage's PRF file fills them. Nothing when that cannot be
/// read.
[[nodiscard]] std::optional<std::vector<PointPlace>> points_by_position(
    std::string_view point_cover, std::int32_t count);

}  // namespace zor::sdts
