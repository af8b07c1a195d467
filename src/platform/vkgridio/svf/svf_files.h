// SVF files: sequences of records of signed 16-bit words, read in order (docs/storage.md, "SVF
// files"). The first record is the header of an image, its rows and columns; each further record
// is one row.
//
//   const std::int32_t channel = gopenC("scene.svf");   // negative when it cannot be opened
//   std::int32_t status = 0;  greadC(channel, 2, header, status);   // -1: all words delivered
//   gskipC(channel, status);  gcloseC(channel, status);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zor::gridio {

/// A channel from 1 on, or -1 when the file cannot be opened.
[[nodiscard]] std::int32_t gopenC(std::string_view path);
/// Reads the next record into `out`, at most `count` words of it (and never more than `out`
/// holds). `status` is -1 when `count` words were delivered, else how many were (0 at the end of
/// the file, a short record, a damaged file or a channel that is not open).
void greadC(std::int32_t channel, std::int32_t count, std::span<std::int16_t> out,
            std::int32_t& status);
/// Passes the next record; `status` -1, or 0 as above.
void gskipC(std::int32_t channel, std::int32_t& status);
/// `status` 0, or 1 for a channel that is not open.
void gcloseC(std::int32_t channel, std::int32_t& status);

}  // namespace zor::gridio
