// Windows bitmap headers and palettes: the 14-byte file header, the information header (the
// 40-byte form, the longer forms read as far as it goes, and the 12-byte form with 16-bit sizes)
// and the palette after it, all little-endian.
//
//   auto file = File::open(path, File::Mode::read);
//   const auto header = bmpReadHeader(*file);
//   const auto palette = header ? bmpReadPalette(*file, *header) : std::nullopt;
//
// A 24-bit image is held in memory as 3 planes of 8 bits, which is also how it is written back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/file.h"
#include "support/status.h"

namespace zor::raster {

/// "BM" as a 16-bit number.
inline constexpr std::uint16_t bmp_type = 0x424D;
inline constexpr int bmp_image_type = 14;
/// The file header and the 40-byte information header.
inline constexpr std::uint32_t bmp_header_bytes = 54;

struct BmpHeader {
  std::uint16_t type = bmp_type;
  std::uint32_t file_size = 0;
  std::uint16_t reserved1 = 0;
  std::uint16_t reserved2 = 0;
  std::uint32_t data_offset = 0;
  std::uint32_t info_size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t data_size = 0;
  std::int32_t x_pixels_per_metre = 0;
  std::int32_t y_pixels_per_metre = 0;
  std::uint32_t colours_used = 0;
  std::uint32_t important_colours = 0;
  /// The rows are stored from the top down: the information header gave the height negated.
  bool top_down = false;
};

/// One palette colour; 12-byte headers store it without `reserved`.
struct BmpColour {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
};

/// The header of `file`. Nothing for a file shorter than its headers, one that does not begin
/// with "BM", an information header shorter than 12 bytes, a negative width, or a height that
/// cannot be negated. A negative height is that of an image stored from the top down: the record
/// holds its size and `top_down`. Fields that a short information header lacks are 0.
[[nodiscard]] std::optional<BmpHeader> bmpReadHeader(File& file);

/// How an image is not what its header says: sizes, planes or a depth that no image has, or plain
/// rows that the file does not hold, or compressed ones of more than `bmp_compressed_pixels`.
enum class BmpDamage { none, header, short_file };
inline constexpr std::int64_t bmp_compressed_pixels = std::int64_t{1} << 28;

/// Where image row `row`, counted from the top, is stored, counted from the file's first row.
[[nodiscard]] std::int64_t bmp_stored_row(const BmpHeader& header, std::int64_t row);

/// The palette entries read for an image of one plane of up to 8 bits: the colours used, at most
/// 256, or 2^bits when none are set; none for other images.
[[nodiscard]] std::uint32_t bmp_palette_entries(const BmpHeader& header);
/// Where the pixels can start at the earliest: after the file and information headers, the
/// bit-field masks that follow a 40-byte header, and the palette.
[[nodiscard]] std::uint64_t bmp_pixels_from(const BmpHeader& header);

/// Whether the image of `header` can be that of a file of `file_size` bytes: width, height and
/// planes from 1, 1, 2, 4, 8, 16 or 32 bits (24 read as 3 planes of 8), pixels that start after
/// the headers and palette (`bmp_pixels_from`), and the rows within.
[[nodiscard]] BmpDamage bmp_damage(const BmpHeader& header, std::uint64_t file_size);
/// What is said of a damaged image file: its header cannot be read, or its file is shorter than
/// the header says.
[[nodiscard]] std::string bmp_damage_text(std::string_view path, BmpDamage damage);

/// The bytes of one palette entry after an information header of that size.
[[nodiscard]] std::uint32_t bmp_palette_entry_bytes(std::uint32_t info_size);

/// `count` palette entries at `offset`, of the size that `info_size` implies. Nothing when the
/// file does not hold them all.
[[nodiscard]] std::optional<std::vector<BmpColour>> bmpReadPalette(File& file, std::uint64_t offset,
                                                                   std::uint32_t count,
                                                                   std::uint32_t info_size);

/// The palette entries that `bmpWriteHeader` makes room for: none for 3 planes, else the colours
/// used when they are set and differ from 2^bits, else 2^bits.
[[nodiscard]] std::uint64_t bmp_written_palette_entries(const BmpHeader& header);

/// Writes the 54 header bytes at offset 0 in the 40-byte form, with the offsets and sizes that
/// follow from the record. Fails for a negative size, more than 32 bits per pixel, or a file whose
/// size does not fit in 32 bits.
[[nodiscard]] Status bmpWriteHeader(File& file, const BmpHeader& header);

/// Writes the entries at `offset` in the 4-byte form.
[[nodiscard]] Status bmpWritePalette(File& file, std::uint64_t offset,
                                     std::span<const BmpColour> entries);

/// Grey levels: two entries are white then black; more run from black to white in equal steps;
/// fewer than two give none.
[[nodiscard]] std::vector<BmpColour> bmpGreyPalette(std::size_t count);

struct BmpIdentity {
  int type = bmp_image_type;
  int bands = 0;
};

/// Type 14 with 3 bands for a 24-bit file that begins with "BM", 1 band for any other; nothing
/// for a file that cannot be read or has another start.
[[nodiscard]] std::optional<BmpIdentity> bmpIdentify(std::string_view path);

/// Reverses the bytes of each element of 2, 4 or 8 bytes; other sizes are left alone.
void bmpSwapInPlace(std::span<char> data, std::size_t element_size);
/// Copies `from` to `to`, reversing each element of 2, 4 or 8 bytes; elements of 1 byte are copied
/// as they are. Fails for other sizes or when `to` is shorter.
[[nodiscard]] Status bmpSwapCopy(std::span<const char> from, std::span<char> to,
                                 std::size_t element_size);

}  // namespace zor::raster
