#include "display/layers/server/ring_merging.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zor::layers::ring_detail {

std::vector<Ring> marked_rings(std::size_t count, std::span<const std::int32_t> separators) {
  // A separator outside the points, or before the one ahead of it, bounds nothing further.
  auto bounded = [count](std::int32_t at) {
    return at < 0 ? std::size_t{0} : std::min(static_cast<std::size_t>(at), count);
  };
  std::vector<Ring> rings;
  std::size_t begin = 0;
  for (const std::int32_t separator : separators) {
    const std::size_t end = std::max(begin, bounded(separator));
    if (rings.empty() || end > begin) rings.push_back({begin, end});
    begin = end;
  }
  if (rings.empty() || count > begin) rings.push_back({begin, count});
  return rings;
}

}  // namespace zor::layers::ring_detail
