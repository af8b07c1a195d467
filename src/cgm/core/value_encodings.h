// What the three encodings' value decoders share, and the decoder of each encoding, which
// `cgx_read_values` and `cgx_read_string` choose by the metafile's encoding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "cgm/core/context.h"
#include "cgm/core/values.h"

namespace zor::cgm {

namespace value_encoding {
inline constexpr int escape = 27;
inline constexpr int end_of_data = -1000000;  // a character byte that is no parameter byte
inline constexpr std::int64_t int_max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t int_min = std::numeric_limits<std::int32_t>::min();

inline std::int64_t saturate(std::int64_t value) { return std::clamp(value, int_min, int_max); }

// Accumulates one more group of digits, held inside the 32-bit range.
inline std::int64_t shift_in(std::int64_t value, int base, int digit) {
  return saturate(value * base + digit);
}

inline bool valid_width(int width) { return width >= 1 && width <= 32; }

inline float sign_extend(std::uint32_t field, int width) {
  if (width >= 32) return static_cast<float>(static_cast<std::int32_t>(field));
  const std::uint32_t sign = 1U << (width - 1);
  const auto value = static_cast<std::int64_t>(field ^ sign) - static_cast<std::int64_t>(sign);
  return static_cast<float>(value);
}
}  // namespace value_encoding

[[nodiscard]] int cgx_read_binary_values(cgx_context& context, ParameterType type,
                                         std::span<float> values);
[[nodiscard]] int cgx_read_binary_string(cgx_context& context, std::size_t capacity,
                                         std::string* characters);
[[nodiscard]] int cgx_read_character_values(cgx_context& context, ParameterType type,
                                            std::span<float> values);
[[nodiscard]] int cgx_read_character_string(cgx_context& context, std::size_t capacity,
                                            std::string* characters);
[[nodiscard]] int cgx_read_text_values(cgx_context& context, ParameterType type,
                                       std::span<float> values);
[[nodiscard]] int cgx_read_text_string(cgx_context& context, std::size_t capacity,
                                       std::string* characters);

}  // namespace zor::cgm
