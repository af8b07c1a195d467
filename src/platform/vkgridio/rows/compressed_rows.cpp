/*
 * Expands one coded row into 32-bit values, group by group; a header byte before each group makes
 * it either a run of one repeated value or a list of literal values. The room set by
 * UpdateCompBuffer is shared by the whole program and starts at zero, so it must be set before
 * DecompressRow accepts a stream with bytes in it.
 */
#include "platform/vkgridio/rows/compressed_rows.h"

#include <algorithm>

namespace zor::gridio {
namespace {

constexpr std::uint8_t first_run_header = 128;
constexpr std::int64_t shortest_run = 2;

std::int64_t& room() {
  static std::int64_t bytes = 0;
  return bytes;
}

std::int32_t value_at(std::span<const std::uint8_t> data, std::size_t at, std::int32_t width) {
  std::uint32_t v = 0;
  for (std::int32_t i = 0; i < width; ++i)
    v = v << 8 | data[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::int64_t UpdateCompBuffer(std::int64_t bytes) {
  return room() = std::max<std::int64_t>(bytes, 0);
}

std::int32_t DecompressRow(std::span<const std::uint8_t> data, std::int64_t count,
                           std::int32_t columns, std::int32_t width, std::span<std::int32_t> out) {
  if (width < 1 || width > 4 || columns < 0 || count < 0 || count > room() ||
      count > std::ssize(data) || std::ssize(out) < columns)
    return -1;
  const auto n = static_cast<std::size_t>(count);
  const auto w = static_cast<std::size_t>(width);
  std::int64_t filled = 0;
  std::size_t at = 0;
  while (filled < columns) {
    if (at >= n) return -1;
    const std::uint8_t header = data[at++];
    const bool run = header >= first_run_header;
    // A header of 130 is a run of 130 - 128 + 2 = 4 copies of one value; a header of 3 announces 4
    // literal values.
    const std::int64_t length = run ? header - first_run_header + shortest_run : header + 1;
    const std::size_t bytes = run ? w : w * static_cast<std::size_t>(length);
    // Both ends are checked before the group is copied, so it can pass neither the row nor the
    // data. Groups decoded earlier stay in `out` when this returns -1.
    if (filled + length > columns || n - at < bytes) return -1;
    for (std::int64_t k = 0; k < length; ++k)
      out[static_cast<std::size_t>(filled + k)] =
          value_at(data, run ? at : at + w * static_cast<std::size_t>(k), width);
    at += bytes;
    filled += length;
  }
  return columns;
}

}  // namespace zor::gridio
