#include "harness/sealed_records.h"

#include <bit>

namespace zor::test {
namespace {

/// A little-endian number of `size` bytes at `at`; 0 past the end.
std::uint64_t little(std::string_view bytes, std::uint64_t at, std::size_t size) {
  if (at > bytes.size() || bytes.size() - at < size) return 0;
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < size; ++i)
    v |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return v;
}

/// From h = 1, each 64-bit word w taken in as h = rotl((h xor w) * 0x9E3779B97F4A7C15, 29): the
/// seed, the length, every whole little-endian word of the bytes and each byte left over; the two
/// halves of h xor'ed.
std::uint32_t checksum(std::uint64_t seed, std::string_view bytes) {
  std::uint64_t h = 1;
  const auto take = [&](std::uint64_t w) { h = std::rotl((h ^ w) * 0x9E3779B97F4A7C15U, 29); };
  take(seed);
  take(bytes.size());
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8)
    take(little(bytes, at, 8));
  for (; at < bytes.size(); ++at)
    take(static_cast<unsigned char>(bytes[at]));
  return static_cast<std::uint32_t>(h ^ (h >> 32U));
}

}  // namespace

std::string double_bytes(double value) {
  std::string bytes(8, '\0');
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(bits >> (8 * i));
  return bytes;
}

bool rewrite_sealed(std::string& bytes, std::int32_t number, std::string_view from,
                    std::string_view to) {
  if (number < 1 || from.size() != to.size()) return false;
  const std::uint64_t index = little(bytes, 16, 8);
  const std::uint64_t offset = little(bytes, index + 8 * static_cast<std::uint64_t>(number - 1), 8);
  const std::uint64_t length = little(bytes, offset, 4);
  if (offset == 0 || offset + 8 > bytes.size() || bytes.size() - offset - 8 < length) return false;
  const auto seed = static_cast<std::uint64_t>(number);
  const std::string_view record = std::string_view(bytes).substr(offset + 8, length);
  if (checksum(seed, record) != little(bytes, offset + 4, 4)) return false;
  const std::size_t at = record.find(from);
  if (at == std::string_view::npos) return false;
  bytes.replace(offset + 8 + at, from.size(), to);
  const std::uint32_t sealed = checksum(seed, std::string_view(bytes).substr(offset + 8, length));
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + 4 + i] = static_cast<char>(sealed >> (8 * i));
  return true;
}

}  // namespace zor::test
