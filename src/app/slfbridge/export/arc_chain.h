// Puts the arcs of a line into the order in which they follow each other.
#pragma once

#include <cstdint>
#include <span>

namespace zor::slf {

struct ChainLink {
  std::int64_t arc;  ///< Negated when the arc is turned round.
  std::int32_t from_node;
  std::int32_t to_node;

  friend bool operator==(const ChainLink&, const ChainLink&) = default;
};

enum class Chain { broken, open, ring };

/// Orders and turns `links` so that each begins where the one before ends. An open chain starts
/// with whichever of its end arcs stands first, a ring with the first arc. When they form no one
/// chain their order is unspecified. The time is quadratic.
[[nodiscard]] Chain CGCHAN(std::span<ChainLink> links);

}  // namespace zor::slf
