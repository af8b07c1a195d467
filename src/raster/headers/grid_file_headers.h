// The headers of the grid library's two image files: an SVF image's first record, its rows and
// columns, and a lattice's header (docs/storage.md, "SVF files" and "Lattices"). Both are read
// through the grid library, which opens the file, reads the header and closes it again.
//
//   const auto header = svfReadHeader(path);
//   if (!header || svf_damage(path, *header, file_size)) return Status::failed;
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkgridio/lattices/lattices.h"

namespace zor::raster {

/// The two signed words of an SVF image's first record, as the file holds them.
struct SvfHeader {
  std::int16_t rows = 0;
  std::int16_t columns = 0;
};

/// The first record of the SVF file at `path`; nothing when the file cannot be opened or its
/// first record does not hold both words.
[[nodiscard]] std::optional<SvfHeader> svfReadHeader(std::string_view path);

/// Why the image of `header` cannot be that of the SVF file at `path`, `file_size` bytes long, as
/// the message that refuses it and names the file: rows or columns below 1, or more rows of its
/// columns than the file holds after its first record. Nothing when it can be.
[[nodiscard]] std::optional<std::string> svf_damage(std::string_view path, const SvfHeader& header,
                                                    std::uint64_t file_size);

/// The header of the lattice at `path`; nothing when the grid library refuses it (no lattice, a
/// size out of its range, a number that is not finite, or fewer heights than it says).
[[nodiscard]] std::optional<gridio::LatticeHeader> latticeReadHeader(std::string_view path);

}  // namespace zor::raster
