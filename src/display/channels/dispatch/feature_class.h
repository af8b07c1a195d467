// The feature-class codes by which the generic layer addresses a channel.
#pragma once

#include <cstdint>

namespace zor::channels {

/// Nodes and COGO points live in the arc channel. A code outside 1 to 13 has no routine.
enum class FeatureClassCode : std::int32_t {
  arc = 1,
  node = 2,
  point = 3,
  tic = 4,
  annotation = 5,
  link = 6,
  section = 7,
  route = 8,
  polygon = 9,
  table = 10,
  group = 11,
  region = 12,
  cogo_point = 13,
  vertex = 14,
};

}  // namespace zor::channels
