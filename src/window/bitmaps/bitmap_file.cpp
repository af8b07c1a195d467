#include "window/bitmaps/bitmap_file.h"

#include <cstdint>
#include <vector>

#include "raster/bmp/bmp_headers.h"
#include "support/file.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using raster::BmpHeader;

/// The largest side of a bitmap the window system makes.
constexpr std::int64_t largest_side = 32767;

/// The bits of a pixel as the file stores them; the header reader counts 24 bits as 3 planes.
int stored_bits(const BmpHeader& header) {
  return header.planes == 3 ? 24 : header.planes == 1 ? header.bits : 0;
}

bool readable(const BmpHeader& header) {
  const int bits = stored_bits(header);
  return (bits == 1 || bits == 4 || bits == 8 || bits == 24) && header.compression == 0 &&
         header.width >= 1 && header.height >= 1 && header.width <= largest_side &&
         header.height <= largest_side;
}

/// The palette the header announces: its used count, 2 to the bits when that is 0, none above 8
/// bits; nothing when the count is larger than the bits allow or the file lacks the entries.
std::optional<std::vector<ws::Pixel>> read_palette(File& file, const BmpHeader& header) {
  const int bits = stored_bits(header);
  if (bits > 8) return std::vector<ws::Pixel>{};
  const std::uint32_t most = 1U << bits;
  const std::uint32_t count = header.colours_used == 0 ? most : header.colours_used;
  if (count > most) return std::nullopt;
  const auto entries =
      raster::bmpReadPalette(file, 14 + std::uint64_t{header.info_size}, count, header.info_size);
  if (!entries) return std::nullopt;
  std::vector<ws::Pixel> palette;
  palette.reserve(entries->size());
  for (const raster::BmpColour& entry : *entries)
    palette.push_back(ws::colour_of(entry.red, entry.green, entry.blue));
  return palette;
}

/// Pixel `x` of a stored row; false for an index the palette lacks.
bool pixel_of(std::string_view row, int x, int bits, const std::vector<ws::Pixel>& palette,
              ws::Pixel& pixel) {
  const auto byte = [&row](std::size_t at) { return static_cast<std::uint8_t>(row[at]); };
  const auto ux = static_cast<std::size_t>(x);
  if (bits == 24) {
    pixel = ws::colour_of(byte(3 * ux + 2), byte(3 * ux + 1), byte(3 * ux));
    return true;
  }
  const auto per_byte = static_cast<unsigned>(8 / bits);
  const unsigned shift = 8U - static_cast<unsigned>(bits) * (1U + ux % per_byte);
  const unsigned index =
      (byte(ux / per_byte) >> shift) & ((1U << static_cast<unsigned>(bits)) - 1U);
  if (index >= palette.size()) return false;
  pixel = palette[index];
  return true;
}

}  // namespace

std::optional<BitmapPicture> xl_ReadBitmapFile(const DrawingContext& context,
                                               const std::string& path) {
  auto opened = File::open(path, File::Mode::read);
  if (!opened) return std::nullopt;
  File& file = *opened;
  const auto header = raster::bmpReadHeader(file);
  if (!header || !readable(*header)) return std::nullopt;
  const auto palette = read_palette(file, *header);
  if (!palette) return std::nullopt;
  const int bits = stored_bits(*header);
  const int width = header->width, height = header->height;
  const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  // The rows must lie after the headers and palette and within the file, whatever the header
  // says.
  const std::uint64_t first = header->data_offset;
  if (first < raster::bmp_pixels_from(*header) ||
      first + row_bytes * static_cast<std::uint64_t>(height) > file.size())
    return std::nullopt;
  BitmapPicture picture{.width = width, .height = height};
  if (xl_CreateCompatibleBitmap(width, height, context, picture.bitmap) != 1) return std::nullopt;
  ws::Surface* colour = picture.bitmap->colour_pixels();
  ws::MonoBitmap* mono = picture.bitmap->mono_bits();
  std::string row(static_cast<std::size_t>(row_bytes), '\0');
  for (int stored = 0; stored < height; ++stored) {
    if (file.read_at(first + row_bytes * static_cast<std::uint64_t>(stored), row) != File::Read::ok)
      return std::nullopt;
    const auto y = static_cast<int>(raster::bmp_stored_row(*header, stored));
    for (int x = 0; x < width; ++x) {
      ws::Pixel pixel = 0;
      if (!pixel_of(row, x, bits, *palette, pixel)) return std::nullopt;
      if (colour)
        colour->set(x, y, pixel);
      else if (mono)
        mono->set(x, y, ws::mono_bit_of(pixel));
    }
  }
  return picture;
}

}  // namespace zor::window
