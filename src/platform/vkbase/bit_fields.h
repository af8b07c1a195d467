// Bit fields of option words: a field of `width` bits that starts at bit `position`, bits counted
// from 0 at the low end.
//
//   if (GETMAP(13, options, 1) != 0) shade();
#pragma once

#include <cstdint>

namespace zor {

/// The field's value; 0 for a position outside 0..31 or a width not above 0.
[[nodiscard]] constexpr std::int32_t GETMAP(std::int32_t position, std::int32_t word,
                                            std::int32_t width) {
  if (position < 0 || position > 31 || width <= 0) return 0;
  const auto bits = static_cast<std::uint32_t>(word) >> static_cast<std::uint32_t>(position);
  const std::uint32_t mask = width >= 32 ? ~0U : (1U << static_cast<std::uint32_t>(width)) - 1U;
  return static_cast<std::int32_t>(bits & mask);
}

}  // namespace zor
