// A hash of a place for the tables that find coincident points by their exact coordinates.
#pragma once

#include <bit>
#include <cstdint>

namespace zor {

/// Mixes the bits of both coordinates; the two zeros, which compare equal, hash alike.
[[nodiscard]] constexpr std::uint64_t hash_of_coordinates(double x, double y) {
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value + 0.0); };
  std::uint64_t hash = (bits(x) * 0x9E37'79B9'7F4A'7C15U) ^ bits(y);
  hash *= 0xBF58'476D'1CE4'E5B9U;
  return hash ^ (hash >> 31);
}

}  // namespace zor
