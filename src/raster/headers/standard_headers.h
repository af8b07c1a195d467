// The text files beside a raw band image in the band-interleaved layouts (by line, by pixel, and
// band sequential): the ".hdr" header with size, depth, layout, byte order and map placement, the
// ".clr" colour file and the ".stx" statistics file.
//
//   const auto header = bilReadHeader("scene.bil");        // reads scene.hdr, else scene.HDR
//   const auto colours = bilReadColorsByName("scene.bil");
//
// Companion names replace the last four characters of the image path (a dot and a three-letter
// extension). Readers say nothing; their callers report.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"
#include "support/status.h"

namespace zor::raster {

enum class StandardLayout : int { none = -1, bil = 8, bip = 9, bsq = 11 };

/// Bands 1 to 10 have statistics; entry 0 is written but never read.
inline constexpr int statistics_bands = 11;

struct BandStatistics {
  bool present = false;
  float minimum = 0;
  float maximum = 0;
  float mean = -1;
  float deviation = -1;
  float stretch_low = 0;
  float stretch_high = -1;

  /// A stretch pair counts only when it is in order.
  [[nodiscard]] bool has_stretch() const { return stretch_low < stretch_high; }
};

using StandardStatistics = std::array<BandStatistics, statistics_bands>;

struct StandardHeader {
  std::endian byte_order = std::endian::little;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t bands = 1;
  std::int32_t bits = 8;
  StandardLayout layout = StandardLayout::none;
  std::int32_t skip_bytes = 0;
  /// Whether both ULXMAP and ULYMAP were given.
  bool placed = false;
  float ulx = 0;
  float uly = 0;
  float xdim = 1;
  float ydim = 1;
  std::int32_t band_row_bytes = 0;
  std::int32_t total_row_bytes = 0;
  std::int32_t band_gap_bytes = 0;
  StandardStatistics statistics{};
};

/// The colours of values `minimum` to `maximum`, entry `value - minimum + offset` of each array.
struct StandardColours {
  std::vector<std::uint8_t> red, green, blue;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
};

/// The image path with its last four characters replaced by `extension` (".hdr"); nothing for a
/// path of fewer than four characters.
[[nodiscard]] std::optional<std::string> bil_companion(std::string_view path,
                                                       std::string_view extension);

/// The header of the image at `path`, its defaults where the ".hdr" is silent. Nothing when the
/// header is missing, a keyword holds bytes no keyword has, or a value does not scan.
[[nodiscard]] std::optional<StandardHeader> bilReadHeader(std::string_view path);
/// As `bilReadHeader`, or the message that refuses the image and names the file: no header
/// beside the image, one that cannot be read, a keyword of bytes other than printable letters, or
/// a keyword of it whose value does not read or is missing.
[[nodiscard]] Result<StandardHeader, std::string> bil_header_or_fault(std::string_view path);

/// Why the image at `path` cannot be as `header` says, as the message that refuses it and names
/// the file: rows, columns or bands below 1, negative skips, gaps or row lengths, corners or cell
/// sizes that place no image (not finite, or a cell size of 0), or fewer bytes in the image file,
/// when there is one, than its rows of every band take. Nothing when it can be.
[[nodiscard]] std::optional<std::string> bil_damage(std::string_view path,
                                                    const StandardHeader& header);

/// The colour file beside the image at `path`. Nothing as well when a value of the file lies
/// beyond what a pixel of the image can hold, two to the power of the depth of its header (8 bits
/// without one), so that no table is larger than the image can use.
[[nodiscard]] std::optional<StandardColours> bilReadColorsByName(std::string_view path);

/// Whether `bilReadColorsByName` would find a table, answered from the file's lines alone.
[[nodiscard]] bool bilHasColorsByName(std::string_view path);

/// The colour file at `path`, entries before `offset` 0 and entries without a colour line 30.
/// Nothing when it has no colour line or more entries than a 32-bit count holds.
[[nodiscard]] std::optional<StandardColours> bilReadColors(std::string_view path,
                                                           std::int32_t offset);

[[nodiscard]] std::optional<StandardStatistics> bilReadStatsByName(std::string_view path);
/// Unusable lines are skipped: a minimum or maximum that is not a finite number makes a line
/// unusable, and a mean, deviation or stretch that is not counts as not given.
[[nodiscard]] std::optional<StandardStatistics> bilReadStats(std::string_view path);

/// Fails for a layout or byte order that the file cannot name, leaving what was written.
[[nodiscard]] Status bilWriteHeader(std::string_view path, const StandardHeader& header);

/// Writes one line for each value from minimum to maximum, entry `value - minimum`.
[[nodiscard]] Status bilWriteColorsByName(std::string_view path, const StandardColours& colours);
[[nodiscard]] Status bilWriteColors(std::string_view path, const StandardColours& colours);

/// Writes one line for each band that has statistics.
[[nodiscard]] Status bilWriteStatsByName(std::string_view path,
                                         const StandardStatistics& statistics);
[[nodiscard]] Status bilWriteStats(std::string_view path, const StandardStatistics& statistics);

}  // namespace zor::raster
