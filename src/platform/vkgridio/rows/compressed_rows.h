// Compressed rows of the images that graphics files carry: a row of colour indexes coded as runs
// and literal groups of values of one to four bytes (docs/storage.md, "Compressed image rows").
//
//   UpdateCompBuffer(2 * columns + 4);
//   if (DecompressRow(bytes, bytes.size(), columns, 1, row) < 0) fail;
#pragma once

#include <cstdint>
#include <span>

namespace zor::gridio {

/// Sets how many bytes a compressed row may hold at most; the room.
std::int64_t UpdateCompBuffer(std::int64_t bytes);

/// Decodes the first `count` bytes of `data`, values of `width` bytes (1 to 4, big-endian),
/// into `columns` values of `out`: the number of values, or -1 when the stream holds more bytes
/// than the room, ends before the row does, or codes more values than the row has.
[[nodiscard]] std::int32_t DecompressRow(std::span<const std::uint8_t> data, std::int64_t count,
                                         std::int32_t columns, std::int32_t width,
                                         std::span<std::int32_t> out);

}  // namespace zor::gridio
