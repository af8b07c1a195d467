// The fixed headers of three raster formats that need nothing more to be sized and placed: Sun
// raster (32 bytes, big-endian), Impell run-length images (4 bytes, big-endian) and ERDAS LAN and
// GIS images (128 bytes, little-endian after "HEAD74", big-endian after "HEADER").
//
//   const auto header = erdasReadHeader(path);
//   if (!header) return Status::failed;
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/bytes.h"

namespace zor::raster {

inline constexpr std::size_t sun_header_bytes = 32;
inline constexpr std::size_t impell_header_bytes = 4;
inline constexpr std::size_t erdas_header_bytes = 128;

/// No field is checked here; the image is `height` rows of `width` columns.
struct SunHeader {
  std::uint32_t magic = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 0;
  std::uint32_t length = 0;
  std::uint32_t type = 0;
  std::uint32_t map_type = 0;
  std::uint32_t map_length = 0;
};

struct ImpellHeader {
  std::uint16_t rows = 0;
  std::uint16_t columns = 0;
};

/// The two forms differ in byte order and in which of size and start are reals.
enum class ErdasForm { head74, header };

struct ErdasHeader {
  ErdasForm form = ErdasForm::head74;
  /// The bytes as they stand in the file; fields not listed below are kept from here.
  std::array<char, erdas_header_bytes> bytes{};
  std::int16_t pack_type = 0;
  std::int16_t bands = 0;
  /// Integers in the "HEAD74" form, reals in the "HEADER" form: both are held exactly.
  double columns = 0;
  double rows = 0;
  /// Reals in the "HEAD74" form, integers in the "HEADER" form.
  double x_start = 0;
  double y_start = 0;
  std::int16_t map_type = 0;
  std::int16_t classes = 0;
  std::int16_t area_unit = 0;
  float area_per_cell = 0;
  float map_x = 0;
  float map_y = 0;
  float cell_width = 0;
  float cell_height = 0;
};

/// The first 32 bytes of the file at `path`; nothing when it cannot be read or is shorter.
[[nodiscard]] std::optional<SunHeader> sunReadHeader(std::string_view path);

/// The first 4 bytes of the file at `path`; nothing when it cannot be read or is shorter.
[[nodiscard]] std::optional<ImpellHeader> impellReadHeader(std::string_view path);

/// Why the Sun raster of `header` cannot be the image of the file at `path`, `file_size` bytes
/// long, as the message that refuses it and names the file: no rows or columns, more than 32-bit
/// signed counts of them, a depth other than 1, 8, 16, 24 or 32 bits, or pixels that the file
/// cannot hold after its header and colour map (three bytes of a run stream stand for at most
/// 256 bytes of pixels). Nothing when it can be.
[[nodiscard]] std::optional<std::string> sun_damage(std::string_view path, const SunHeader& header,
                                                    std::uint64_t file_size);

/// Why the Impell image of `header` cannot be that of the file at `path`, `file_size` bytes long:
/// no rows or no columns, or more rows than the file holds after its header, each row taking at
/// least its 2-byte count of runs.
[[nodiscard]] std::optional<std::string> impell_damage(std::string_view path,
                                                       const ImpellHeader& header,
                                                       std::uint64_t file_size);

/// The first 128 bytes of the file at `path`; nothing when it cannot be read, is shorter, or
/// begins with neither form's text.
[[nodiscard]] std::optional<ErdasHeader> erdasReadHeader(std::string_view path);

/// The fields of a 128-byte header by its form; nothing for fewer bytes or another start.
[[nodiscard]] std::optional<ErdasHeader> erdasParseHeader(std::string_view bytes);

/// Bytes of one band's row by pack type: 8 bits (0), 4 bits (1), else 16 bits.
[[nodiscard]] std::int64_t erdas_band_row_bytes(std::int16_t pack_type, std::int64_t columns);

/// Why the image of `header` cannot be that of the file at `path`, `file_size` bytes long, as the
/// message that refuses it and names the file: rows, columns or bands below 1 or past 32-bit
/// counts (rows and columns count whole), a map type that places the image with a corner or cell
/// size that places none (not finite, or a cell size of 0), or rows that the file does not hold
/// after its header. Nothing when it can be.
[[nodiscard]] std::optional<std::string> erdas_damage(std::string_view path,
                                                      const ErdasHeader& header,
                                                      std::uint64_t file_size);

/// The byte order of a header's form: little-endian for "HEAD74", big-endian for "HEADER".
[[nodiscard]] std::endian erdas_byte_order(ErdasForm form);

/// The 128 bytes of `header` in the "HEAD74" form, as a file holds them; nothing when the size
/// does not fit its 32-bit integers.
[[nodiscard]] std::optional<std::string> erdasHeaderToFile(const ErdasHeader& header);

}  // namespace zor::raster
