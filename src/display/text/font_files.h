// Stroke-font files written from the store: `INIFIL` makes an empty file for fonts 0 to a top
// number, `WTFONT` appends a font of the store to a file under a font number of the file. Files are
// records of 20 big-endian reals (docs/storage.md) on a kernel unit, which stays open afterwards.
// A file that exists and is no font file is never written.
//
//   INIFIL("fnta", 10, 10);          // fonts 0 to 10, 10 records
//   WTFONT("fnta", 10, 0, 3);        // font 0 of the store as font 3 of the file
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::drawing::text {

/// An empty font file of `records` records for fonts 0 to `top`. Errors of routine 176: 1 a top
/// below 0, fewer than one record, a directory past the records, or an existing file that is no
/// font file; 21 no unit free; the unit layer's own.
void INIFIL(std::string_view name, std::int32_t records, std::int32_t top);

/// Writes font `font` of the store into the file as font `number`. Errors of routine 30: 3 no such
/// font number, 21 the font is not defined, 31, 32, 33 a damaged store, 23 no unit free, 4 a
/// number the file's directory does not hold or a file that is no font file; the unit layer's own.
void WTFONT(std::string_view name, std::int32_t records, std::int32_t font, std::int32_t number);

}  // namespace zor::drawing::text
