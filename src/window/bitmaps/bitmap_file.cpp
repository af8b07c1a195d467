#include "window/bitmaps/bitmap_file.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "support/bytes.h"
#include "support/file.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr std::size_t file_header_size = 14;
constexpr std::uint32_t info_header_size = 40;
/// The largest side of a bitmap the window system makes.
constexpr std::int64_t largest_side = 32767;

struct Header {
  std::uint32_t pixel_offset = 0;
  std::uint32_t info_size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
};

std::optional<Header> read_header(ByteReader& in) {
  if (in.bytes(2) != "BM") return std::nullopt;
  Header header;
  in.skip(8);  // the file size and two reserved words: the bytes themselves count
  header.pixel_offset = in.read<std::uint32_t>();
  header.info_size = in.read<std::uint32_t>();
  header.width = in.read<std::int32_t>();
  header.height = in.read<std::int32_t>();
  header.planes = in.read<std::uint16_t>();
  header.bits = in.read<std::uint16_t>();
  header.compression = in.read<std::uint32_t>();
  in.skip(12);  // image size and resolutions
  header.colours_used = in.read<std::uint32_t>();
  in.skip(4);
  if (!in.ok() || header.info_size < info_header_size || header.planes != 1 ||
      header.compression != 0)
    return std::nullopt;
  const bool depth_read =
      header.bits == 1 || header.bits == 4 || header.bits == 8 || header.bits == 24;
  const std::int64_t height = header.height < 0 ? -std::int64_t{header.height} : header.height;
  if (!depth_read || header.width < 1 || height < 1 || header.width > largest_side ||
      height > largest_side)
    return std::nullopt;
  return header;
}

/// The palette the header announces, read from after the information header.
std::optional<std::vector<ws::Pixel>> read_palette(ByteReader& in, const Header& header) {
  if (header.bits > 8) return std::vector<ws::Pixel>{};
  const std::uint32_t most = 1U << header.bits;
  const std::uint32_t count = header.colours_used == 0 ? most : header.colours_used;
  if (count > most) return std::nullopt;
  in.seek(file_header_size + header.info_size);
  if (!in.holds(count, 4)) return std::nullopt;
  std::vector<ws::Pixel> palette(count);
  for (ws::Pixel& entry : palette) {
    const auto blue = in.read<std::uint8_t>(), green = in.read<std::uint8_t>(),
               red = in.read<std::uint8_t>();
    in.skip(1);
    entry = ws::colour_of(red, green, blue);
  }
  return palette;
}

/// Pixel `x` of a row; false for an index the palette lacks.
bool pixel_of(std::string_view row, int x, const Header& header,
              const std::vector<ws::Pixel>& palette, ws::Pixel& pixel) {
  const auto byte = [&row](std::size_t at) { return static_cast<std::uint8_t>(row[at]); };
  const auto ux = static_cast<std::size_t>(x);
  if (header.bits == 24) {
    pixel = ws::colour_of(byte(3 * ux + 2), byte(3 * ux + 1), byte(3 * ux));
    return true;
  }
  const unsigned per_byte = 8U / header.bits;
  const unsigned shift = 8U - header.bits * (1U + ux % per_byte);
  const unsigned index = (byte(ux / per_byte) >> shift) & ((1U << header.bits) - 1U);
  if (index >= palette.size()) return false;
  pixel = palette[index];
  return true;
}

}  // namespace

std::optional<BitmapPicture> read_bitmap_bytes(const DrawingContext& context,
                                               std::string_view bytes) {
  ByteReader in(bytes, std::endian::little);
  const auto header = read_header(in);
  if (!header) return std::nullopt;
  const auto palette = read_palette(in, *header);
  if (!palette) return std::nullopt;
  const int width = header->width;
  const int height = header->height < 0 ? -header->height : header->height;
  const std::size_t row_bytes = (static_cast<std::size_t>(width) * header->bits + 31) / 32 * 4;
  in.seek(header->pixel_offset);
  if (!in.ok() || header->pixel_offset < file_header_size + header->info_size ||
      !in.holds(height, row_bytes))
    return std::nullopt;
  BitmapPicture picture{.width = width, .height = height};
  if (xl_CreateCompatibleBitmap(width, height, context, picture.bitmap) != 1) return std::nullopt;
  ws::Surface* colour = picture.bitmap->colour_pixels();
  ws::MonoBitmap* mono = picture.bitmap->mono_bits();
  for (int stored = 0; stored < height; ++stored) {
    const std::string_view row = in.bytes(row_bytes);
    const int y = header->height < 0 ? stored : height - 1 - stored;
    for (int x = 0; x < width; ++x) {
      ws::Pixel pixel = 0;
      if (!pixel_of(row, x, *header, *palette, pixel)) return std::nullopt;
      if (colour)
        colour->set(x, y, pixel);
      else if (mono)
        mono->set(x, y, ws::mono_bit_of(pixel));
    }
  }
  return picture;
}

std::optional<BitmapPicture> xl_ReadBitmapFile(const DrawingContext& context,
                                               const std::string& path) {
  const auto bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  return read_bitmap_bytes(context, *bytes);
}

}  // namespace zor::window
