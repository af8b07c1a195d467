#include "raster/queries/format_queries.h"

#include <functional>
#include <limits>
#include <memory>

#include "raster/bmp/bmp_headers.h"
#include "raster/jfif/jfif_images.h"
#include "raster/library/messages.h"
#include "raster/tiff/tiff_handle.h"

namespace zor::raster {

namespace {

/// The longest path that the JPEG header cache keeps; longer ones are read every time.
constexpr std::size_t cached_path_limit = 255;

struct JfifHeaderCache {
  std::string path;
  JfifHeader header;
};

JfifHeaderCache& jfif_cache() {
  static JfifHeaderCache cache;
  return cache;
}

/// The header of the JPEG at `path`, from the cache when it was the last one read. A failed read
/// leaves the cache as it was.
std::optional<JfifHeader> jfif_header(std::string_view path) {
  auto& cache = jfif_cache();
  if (!cache.path.empty() && cache.path == path) return cache.header;
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  const auto header = jfifReadHeader(*file);
  if (!header) return std::nullopt;
  if (path.size() <= cached_path_limit) cache = {std::string(path), *header};
  return header;
}

/// The header of an image that can be as it says; nothing, after saying why, when it is damaged.
std::optional<BmpHeader> bmp_header(std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  auto header = bmpReadHeader(*file);
  const BmpDamage damage = header ? bmp_damage(*header, file->size()) : BmpDamage::header;
  if (damage == BmpDamage::none) return header;
  imgInform(bmp_damage_text(path, damage));
  return std::nullopt;
}

enum : std::uint16_t { image_width = 256, image_length = 257, compression = 259, t6_options = 293 };
enum : std::uint16_t { samples_per_pixel = 277 };
constexpr std::uint32_t lzw = 5;

}  // namespace

std::optional<ImageSize> jfifReadSize(std::string_view path) {
  const auto header = jfif_header(path);
  if (!header) return std::nullopt;
  return ImageSize{header->height, header->width};
}

std::optional<std::int32_t> jfifReadDepth(std::string_view path) {
  const auto header = jfif_header(path);
  return header ? std::optional(header->bits) : std::nullopt;
}

std::optional<std::int32_t> jfifReadBands(std::string_view path) {
  const auto header = jfif_header(path);
  return header ? std::optional(header->components) : std::nullopt;
}

std::optional<std::string> jfifCompressionName(std::string_view path) {
  return jfif_header(path) ? std::optional<std::string>("JPEG compression") : std::nullopt;
}

std::optional<bool> jfifHasColormap(std::string_view path) {
  return jfif_header(path) ? std::optional(false) : std::nullopt;
}

std::optional<ImageSize> bmpReadSize(std::string_view path) {
  const auto header = bmp_header(path);
  if (!header) return std::nullopt;
  return ImageSize{header->height, header->width};
}

std::optional<std::int32_t> bmpReadDepth(std::string_view path) {
  const auto header = bmp_header(path);
  return header ? std::optional<std::int32_t>(header->bits) : std::nullopt;
}

std::optional<std::int32_t> bmpReadBands(std::string_view path) {
  const auto header = bmp_header(path);
  return header ? std::optional<std::int32_t>(header->planes) : std::nullopt;
}

std::optional<std::string> bmpCompressionName(std::string_view path) {
  const auto header = bmp_header(path);
  if (!header) return std::nullopt;
  if (header->compression == 0) return std::string();
  if (header->compression == 1 && header->bits == 8) return "Run-Length Encoding 8-bits";
  if (header->compression == 2 && header->bits == 4) return "Run-Length Encoding 4-bits";
  return std::nullopt;
}

std::optional<bool> bmpHasColormap(std::string_view path) {
  const auto header = bmp_header(path);
  if (!header || (header->planes != 1 && header->planes != 3)) return std::nullopt;
  // Pixels of 16 or 32 bits hold their colours themselves: only shallower ones index a palette.
  return header->planes == 1 && header->bits <= 8;
}

std::optional<ImageSize> tifReadSize(std::string_view path) {
  return with_first_directory<ImageSize>(
      path, [](TiffHandle& tiff, TiffDirectoryId first) -> std::optional<ImageSize> {
        const auto rows = tifReadCount(tiff, first, image_length).value;
        const auto columns = tifReadCount(tiff, first, image_width).value;
        constexpr std::uint32_t largest = std::numeric_limits<std::int32_t>::max();
        // An image of no rows or columns is as damaged as one too large to count.
        if (!rows || !columns || *rows == 0 || *columns == 0 || *rows > largest ||
            *columns > largest) {
          return std::nullopt;
        }
        return ImageSize{std::int32_t(*rows), std::int32_t(*columns)};
      });
}

std::optional<std::int32_t> tifReadBands(std::string_view path) {
  return with_first_directory<std::int32_t>(
      path, [](TiffHandle& tiff, TiffDirectoryId first) -> std::optional<std::int32_t> {
        const auto bands = tifReadCount(tiff, first, samples_per_pixel);
        if (!bands.present) return 1;
        // A pixel of no samples, or of more than a SHORT counts, is damage.
        if (!bands.value || *bands.value == 0 || *bands.value > 0xFFFF) return std::nullopt;
        return std::int32_t(*bands.value);
      });
}

std::optional<TiffCompression> tifReadCompression(std::string_view path) {
  return with_first_directory<TiffCompression>(path, [](TiffHandle& tiff, TiffDirectoryId first) {
    TiffCompression found;
    if (const auto method = tifReadTag(tiff, first, compression)) found.method = method->value;
    if (const auto options = tifReadTag(tiff, first, t6_options)) found.t6_options = options->value;
    return std::optional(found);
  });
}

bool tifIsLzw(std::string_view path) {
  const auto found = tifReadCompression(path);
  return found && found->method == lzw;
}

}  // namespace zor::raster
