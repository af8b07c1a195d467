// The write side of the TIFF layer: on a handle opened for writing, directories are created,
// entries set and values and data blocks written at once, each in an area reserved behind the
// last; `tifClose` then writes the header and the directories, sorted by tag. A written file has
// the host's byte order.
//
//   auto tiff = tifOpen(file, tiff_magic, TiffMode::write);
//   const auto directory = tifCreateDirectory(*tiff, 12);
//   tifWriteTag(*tiff, *directory, 256, TiffType::short_, -1, width, 1, TiffAccess::entry);
//   tifClose(*tiff, true);
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "raster/tiff/tiff_handle.h"

namespace zor::raster {

/// A directory with room for `capacity` entries, in an area reserved for it.
[[nodiscard]] std::optional<TiffDirectoryId> tifCreateDirectory(TiffHandle& tiff,
                                                                std::size_t capacity);

/// Sets the count and value of `tag`, keeping the type of an entry that exists. Fails for a full
/// directory, with "no more room for new tags\n".
[[nodiscard]] Status tifSetEntry(TiffHandle& tiff, TiffDirectoryId directory, std::uint16_t tag,
                                 TiffType type, std::uint32_t count, std::uint32_t value);

/// Writes a tag's values or data, `data` in host order:
/// - `entry`: the first 32-bit word of `data` as the entry's value; the result is `count`;
/// - `values` with `select` -1: `count` values in an area of their own; the result is `count`;
/// - `values` with `select` from 0: value number `select` of an existing array; the result is 1;
/// - `bytes`: `count` bytes of a block, appended to the last block written for this tag;
/// - `strip`: `count` bytes of strip `select` of a LONG offset array, its offset stored there.
/// The results of the last two are the bytes written; 0 means nothing was written.
[[nodiscard]] std::uint32_t tifWriteTag(TiffHandle& tiff, TiffDirectoryId directory,
                                        std::uint16_t tag, TiffType type, std::int64_t select,
                                        std::span<const char> data, std::uint32_t count,
                                        TiffAccess access);

}  // namespace zor::raster
