// A feature record as read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/slfbridge/format/layout.h"

namespace zor::slf {

/// The kind and the directions are whatever characters the file has.
struct Feature {
  std::int32_t id = 0;
  FeatureKind kind{};
  std::string attributes;  ///< Of any length; columns beyond it count as blank.
  std::vector<SegmentUse> segments;
};

}  // namespace zor::slf
