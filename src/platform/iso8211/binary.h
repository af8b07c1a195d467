// Binary subfields: two's-complement integers, the most significant byte first on every machine.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/bytes.h"

namespace zor::iso8211 {

enum class MachineOrder { least_significant_first = 0, most_significant_first = 1, other = 2 };

/// How this machine holds an integer. The conversions below give the same bytes whatever it is.
[[nodiscard]] constexpr MachineOrder order123() {
  if (std::endian::native == std::endian::little) return MachineOrder::least_significant_first;
  if (std::endian::native == std::endian::big) return MachineOrder::most_significant_first;
  return MachineOrder::other;
}

[[nodiscard]] inline std::array<char, 4> long123tobytes(std::int32_t value) {
  std::array<char, 4> bytes{};
  store(bytes.data(), value, std::endian::big);
  return bytes;
}

[[nodiscard]] inline std::array<char, 2> short123tobytes(std::int16_t value) {
  std::array<char, 2> bytes{};
  store(bytes.data(), value, std::endian::big);
  return bytes;
}

/// Appends four bytes for each of `values`.
void longs123tobytes(std::span<const std::int32_t> values, std::string& out);
/// The same into `out`, which is as long as their bytes.
void longs123tobytes(std::span<const std::int32_t> values, std::span<char> out);

/// `bytes` holds at least four.
[[nodiscard]] inline std::int32_t bytes123tolong(std::string_view bytes) {
  return load<std::int32_t>(bytes.data(), std::endian::big);
}

/// `bytes` holds at least two.
[[nodiscard]] inline std::int16_t bytes123toshort(std::string_view bytes) {
  return load<std::int16_t>(bytes.data(), std::endian::big);
}

/// Two lower-case digits a byte, and a blank after every `group` bytes (0: none; below 0: 4).
[[nodiscard]] std::string bytes123tohex(std::string_view bytes, int group);

}  // namespace zor::iso8211
