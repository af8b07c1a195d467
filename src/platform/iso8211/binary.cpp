#include "platform/iso8211/binary.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zor::iso8211 {

void longs123tobytes(std::span<const std::int32_t> values, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + values.size_bytes());
  longs123tobytes(values, std::span(out).subspan(start));
}

namespace {

/// Eight values side by side, each in its own lane.
using EightLongs = std::uint32_t __attribute__((vector_size(8 * sizeof(std::uint32_t))));

}  // namespace

// The many values of a line's addresses go eight at a time, in one step on machines with 256-bit
// registers, which are chosen when the program starts where the machine has them.
[[gnu::target_clones("avx2", "default")]] void longs123tobytes(std::span<const std::int32_t> values,
                                                               std::span<char> out) {
  char* to = out.data();
  std::size_t i = 0;
  if constexpr (std::endian::native != std::endian::big) {
    for (; i + 8 <= values.size(); i += 8) {
      EightLongs lanes;
      std::memcpy(&lanes, &values[i], sizeof lanes);
      // Each lane's bytes in the other order.
      constexpr std::uint32_t middle = 0x00FF0000U;
      lanes = lanes << 24 | (lanes << 8 & middle) | (lanes >> 8 & middle >> 8) | lanes >> 24;
      std::memcpy(to + i * sizeof(std::int32_t), &lanes, sizeof lanes);
    }
  }
  for (; i < values.size(); ++i)
    store(to + i * sizeof(std::int32_t), values[i], std::endian::big);
}

std::string bytes123tohex(std::string_view bytes, int group) {
  constexpr std::string_view digits = "0123456789abcdef";
  constexpr int default_group = 4;
  if (group < 0) group = default_group;

  std::string text;
  int in_group = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += digits[byte >> 4];
    text += digits[byte & 0xf];
    if (group > 0 && ++in_group == group) {
      text += ' ';
      in_group = 0;
    }
  }
  return text;
}

}  // namespace zor::iso8211
