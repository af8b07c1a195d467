// One question about one image file of a known format: its size, bands, bits per sample,
// compression and colour map, for TIFF, Windows bitmap and JPEG images. Each query reads only
// the header, and none says anything: a file that cannot be read gives nothing.
//
//   if (const auto size = tifReadSize(path)) rows = size->rows;
//
// The JPEG queries share one header kept from the last file read, so that asking several
// questions of one file reads it once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "raster/library/image_geometry.h"
#include "raster/tiff/tiff_handle.h"
#include "support/file.h"

namespace zor::raster {

[[nodiscard]] std::optional<ImageSize> jfifReadSize(std::string_view path);
[[nodiscard]] std::optional<std::int32_t> jfifReadDepth(std::string_view path);
[[nodiscard]] std::optional<std::int32_t> jfifReadBands(std::string_view path);
/// "JPEG compression".
[[nodiscard]] std::optional<std::string> jfifCompressionName(std::string_view path);
/// Never a colour map.
[[nodiscard]] std::optional<bool> jfifHasColormap(std::string_view path);

[[nodiscard]] std::optional<ImageSize> bmpReadSize(std::string_view path);
/// Bits of one band.
[[nodiscard]] std::optional<std::int32_t> bmpReadDepth(std::string_view path);
/// 3 for a 24-bit image, else 1.
[[nodiscard]] std::optional<std::int32_t> bmpReadBands(std::string_view path);
/// Empty for no compression, else the run-length form; nothing for any other compression.
[[nodiscard]] std::optional<std::string> bmpCompressionName(std::string_view path);
/// Whether the image has a palette: a one-band image of at most 8 bits has; a three-band one and
/// one of 16 or 32 bits have not.
[[nodiscard]] std::optional<bool> bmpHasColormap(std::string_view path);
/// A bitmap header places nothing.
[[nodiscard]] inline std::optional<World> bmpReadWorld(std::string_view) { return std::nullopt; }

/// ImageLength and ImageWidth of the first directory; nothing when either is missing, is not one
/// SHORT or LONG, is 0, or is beyond a 32-bit signed count.
[[nodiscard]] std::optional<ImageSize> tifReadSize(std::string_view path);
/// SamplesPerPixel, 1 when it is missing; nothing when it is 0 or not one SHORT or LONG.
[[nodiscard]] std::optional<std::int32_t> tifReadBands(std::string_view path);
/// How the first directory's image is compressed: Compression, 1 (none) when it is missing, and
/// T6Options, 0 when it is missing.
struct TiffCompression {
  std::uint32_t method = 1;
  std::uint32_t t6_options = 0;
};
[[nodiscard]] std::optional<TiffCompression> tifReadCompression(std::string_view path);
/// Whether the first directory's compression is LZW; false also when the file cannot be read.
[[nodiscard]] bool tifIsLzw(std::string_view path);

/// Runs `ask` on the first directory of the TIFF at `path`; nothing when the file, its header or
/// the directory cannot be read.
template <class Answer>
[[nodiscard]] std::optional<Answer> with_first_directory(
    std::string_view path,
    const std::function<std::optional<Answer>(TiffHandle&, TiffDirectoryId)>& ask) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  auto tiff = tifOpen(*file, std::uint16_t{42}, TiffMode::read);
  if (!tiff) return std::nullopt;
  const auto first = tifReadDirectory(*tiff);
  std::optional<Answer> answer;
  if (first) answer = ask(*tiff, *first);
  static_cast<void>(tifClose(*tiff, true));
  return answer;
}

}  // namespace zor::raster
