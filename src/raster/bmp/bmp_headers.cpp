/*
 * Parses and builds Windows bitmap headers and palettes, and holds the arithmetic that ties the
 * two to the pixel data. Reading starts at bmpReadHeader, whose normalised record (height not
 * negative, 24 bits turned into 3 planes of 8) is what the row, palette and damage functions
 * expect. bmp_damage uses bmp_pixels_from, which in turn uses the palette count and entry size, so
 * these agree on where pixels may begin. Writing goes the other way: bmpWriteHeader derives
 * offsets and sizes from the record and leaves room for a palette that bmpWritePalette stores
 * separately. No state is kept between calls.
 */
#include "raster/bmp/bmp_headers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "support/bytes.h"

namespace zor::raster {

namespace {

constexpr auto order = std::endian::little;
constexpr std::uint32_t file_header_bytes = 14;
constexpr std::uint32_t core_info_bytes = 12;
constexpr std::uint32_t full_info_bytes = 40;
constexpr std::uint32_t max_palette_entries = 256;

/// The 12-byte form: 16-bit width, height, planes and bits.
void unpack_core(ByteReader& in, BmpHeader& header) {
  header.width = in.read<std::uint16_t>();
  header.height = in.read<std::uint16_t>();
  header.planes = in.read<std::uint16_t>();
  header.bits = in.read<std::uint16_t>();
}

/// The 40-byte form and the part of it that a shorter one holds, `info` bytes after the size.
void unpack_info(ByteReader& in, std::uint32_t info, BmpHeader& header) {
  header.width = in.read<std::int32_t>();
  header.height = in.read<std::int32_t>();
  header.planes = in.read<std::uint16_t>();
  header.bits = in.read<std::uint16_t>();
  std::array<std::uint32_t, 6> rest{};
  for (auto& field : rest)
    field = in.read<std::uint32_t>();
  // Fields past the end of a short information header are not the image's.
  const std::uint32_t k = (std::min(info, full_info_bytes) - 16) / 4;
  // `k` counts the whole 4-byte fields that the header holds after its first 16 bytes. A 24-byte
  // header gives (24 - 16) / 4 = 2, so compression and data size are taken and the rest keep their
  // 0; 40 bytes or more give 6.
  if (k >= 2) {
    header.compression = rest[0];
    header.data_size = rest[1];
  }
  if (k >= 4) {
    header.x_pixels_per_metre = static_cast<std::int32_t>(rest[2]);
    header.y_pixels_per_metre = static_cast<std::int32_t>(rest[3]);
  }
  if (k >= 5) header.colours_used = rest[4];
  if (k >= 6) header.important_colours = rest[5];
}

std::optional<std::string> read_bytes(File& file, std::uint64_t offset, std::uint64_t count) {
  // The offset is tested first so that the subtraction cannot wrap, and adding offset and count,
  // which could overflow, is avoided. The test also comes before the allocation, so a count taken
  // from a header never asks for more memory than the file has bytes.
  if (offset > file.size() || count > file.size() - offset) return std::nullopt;
  std::string bytes(count, '\0');
  if (file.read_at(offset, bytes) != File::Read::ok) return std::nullopt;
  return bytes;
}

// Appends the fields in file order without padding, 14 bytes and then 40; the order of the calls
// is the format.
void pack(std::string& record, const BmpHeader& header) {
  ByteWriter out(record, order);
  // The signature goes out as characters, not from `type`: 0x424D written in little-endian order
  // would put the 'M' first.
  out.bytes("BM");
  out.write(header.file_size);
  out.write(header.reserved1);
  out.write(header.reserved2);
  out.write(header.data_offset);
  out.write(header.info_size);
  out.write(header.width);
  out.write(header.height);
  out.write(header.planes);
  out.write(header.bits);
  out.write(header.compression);
  out.write(header.data_size);
  out.write(header.x_pixels_per_metre);
  out.write(header.y_pixels_per_metre);
  out.write(header.colours_used);
  out.write(header.important_colours);
}

}  // namespace

std::optional<BmpHeader> bmpReadHeader(File& file) {
  // Eighteen bytes: the file header and the size field that opens the information header, which
  // decides how much more to read.
  const auto start = read_bytes(file, 0, file_header_bytes + 4);
  if (!start || start->substr(0, 2) != "BM") return std::nullopt;
  ByteReader in(*start, order);
  in.skip(2);
  BmpHeader header;
  header.file_size = in.read<std::uint32_t>();
  in.skip(4);
  header.data_offset = in.read<std::uint32_t>();
  header.info_size = in.read<std::uint32_t>();
  if (header.info_size < core_info_bytes) return std::nullopt;

  // Longer headers are read only as far as their first 40 bytes, but `info_size` keeps the full
  // length, since bmp_pixels_from needs it. The size field has been read already, hence 4 bytes
  // less: 8 for the 12-byte form, 36 for the 40-byte form and beyond.
  const std::uint32_t info = std::min(header.info_size, full_info_bytes);
  const auto body = read_bytes(file, file_header_bytes + 4, info - 4);
  if (!body) return std::nullopt;
  ByteReader fields(*body, order);
  if (header.info_size == core_info_bytes) {
    unpack_core(fields, header);
  } else {
    unpack_info(fields, info, header);
  }
  // The smallest 32-bit integer has no positive counterpart, so it has to be refused before the
  // negation below.
  if (header.width < 0 || header.height == std::numeric_limits<std::int32_t>::min())
    return std::nullopt;
  if (header.height < 0) {
    header.height = -header.height;
    header.top_down = true;
  }
  // The plane count of the file is overwritten here. Bits times planes is still 24, so row sizes
  // computed from the product stay right, and 24 need not appear among the depths that bmp_damage
  // accepts.
  if (header.bits == 24) {
    header.planes = 3;
    header.bits = 8;
  }
  return header;
}

// With 100 rows stored from the bottom up, image row 0 is stored row 99 and row 99 is stored row
// 0. `row` is expected within 0 to height - 1 and is not checked.
std::int64_t bmp_stored_row(const BmpHeader& header, std::int64_t row) {
  return header.top_down ? row : std::int64_t{header.height} - 1 - row;
}

std::uint32_t bmp_palette_entries(const BmpHeader& header) {
  if (header.planes != 1 || header.bits > 8) return 0;
  // With no colours set, 4 bits give 16 entries and 8 bits give 256. A header that claims 1000
  // colours is cut to 256, as many as an 8-bit pixel can index.
  const std::uint32_t full = std::uint32_t{1} << header.bits;
  return header.colours_used == 0 ? full : std::min(header.colours_used, max_palette_entries);
}

std::uint64_t bmp_pixels_from(const BmpHeader& header) {
  constexpr std::uint64_t mask_bytes = 12;
  // Only the 40-byte form has its masks after the header; longer headers carry them inside, where
  // `info_size` counts them already. A 40-byte header with 8 bits and no colours set gives 14 + 40
  // + 256 * 4 = 1078.
  const bool masks = header.compression == 3 && header.info_size == full_info_bytes;
  return std::uint64_t{file_header_bytes} + header.info_size + (masks ? mask_bytes : 0) +
         std::uint64_t{bmp_palette_entries(header)} * bmp_palette_entry_bytes(header.info_size);
}

// The header tests come first because the later steps rely on them: a height of at least 1 makes
// the division possible, and positive sizes allow the cast to unsigned.
BmpDamage bmp_damage(const BmpHeader& header, std::uint64_t file_size) {
  constexpr std::array depths{1, 2, 4, 8, 16, 32};
  if (header.width < 1 || header.height < 1 || header.planes < 1 ||
      std::find(depths.begin(), depths.end(), header.bits) == depths.end())
    return BmpDamage::header;
  // The pixels come after the headers, the bit-field masks and the palette that is read.
  if (header.data_offset < bmp_pixels_from(header)) return BmpDamage::header;
  const std::int64_t width = header.width, height = header.height;
  // Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits are 120 bits, and (120 + 31)
  // / 32 * 4 = 16 bytes.
  const std::int64_t row = (std::int64_t{header.bits} * header.planes * width + 31) / 32 * 4;
  // Bit fields (3) only mask plain pixels.
  if (header.compression != 0 && header.compression != 3)
    return width * height > bmp_compressed_pixels ? BmpDamage::short_file : BmpDamage::none;
  // Dividing the bytes left by the height avoids the product of row and height, which could
  // overflow. The offset is compared first so that the subtraction does not wrap.
  const bool held = header.data_offset <= file_size &&
                    static_cast<std::uint64_t>(row) <=
                        (file_size - header.data_offset) / static_cast<std::uint64_t>(height);
  return held ? BmpDamage::none : BmpDamage::short_file;
}

std::string bmp_damage_text(std::string_view path, BmpDamage damage) {
  // Any value other than `header` gets the second text, `none` included, so ask only once damage
  // was found.
  if (damage == BmpDamage::header)
    return fmt::format("Unable to read the BMP header of {}\n", path);
  return fmt::format("Image file {} is shorter than its header says\n", path);
}

std::uint32_t bmp_palette_entry_bytes(std::uint32_t info_size) {
  return info_size == core_info_bytes ? 3 : 4;
}

std::optional<std::vector<BmpColour>> bmpReadPalette(File& file, std::uint64_t offset,
                                                     std::uint32_t count, std::uint32_t info_size) {
  const std::uint32_t entry = bmp_palette_entry_bytes(info_size);
  // The product is taken in 64 bits, and read_bytes checks it against the file before the vector
  // of `count` colours is allocated.
  const auto bytes = read_bytes(file, offset, std::uint64_t{count} * entry);
  if (!bytes) return std::nullopt;
  ByteReader in(*bytes, order);
  std::vector<BmpColour> palette(count);
  for (auto& colour : palette) {
    colour.blue = in.read<std::uint8_t>();
    colour.green = in.read<std::uint8_t>();
    colour.red = in.read<std::uint8_t>();
    // Entries of 3 bytes have no fourth to read; taking one would shift every colour after it.
    colour.reserved = entry == 4 ? in.read<std::uint8_t>() : 0;
  }
  return palette;
}

// Unlike bmp_palette_entries this neither caps the colours used nor stops at 8 bits: 16 bits with
// none set give 65536 entries. The result is 64 bits wide because 2^32 has to fit.
std::uint64_t bmp_written_palette_entries(const BmpHeader& header) {
  if (header.planes >= 3 || header.bits > 32) return 0;
  const std::uint64_t full = std::uint64_t{1} << header.bits;
  return header.colours_used != 0 && header.colours_used != full ? header.colours_used : full;
}

Status bmpWriteHeader(File& file, const BmpHeader& header) {
  // The limit on bits also keeps the shift by `bits` further down defined.
  if (header.width < 0 || header.height < 0 || header.bits > 32) return Status::failed;
  BmpHeader out = header;
  const bool colour = header.planes >= 3;
  const std::uint64_t entries = bmp_written_palette_entries(header);
  out.type = bmp_type;
  out.reserved1 = out.reserved2 = 0;
  out.info_size = full_info_bytes;
  out.planes = 1;
  out.bits = colour ? 24 : header.bits;
  out.compression = 0;
  out.data_size = 0;
  out.important_colours = 0;
  // A count of 0 stands for the full 2^bits, so a full palette is written as 0 and only a
  // differing count is spelled out.
  out.colours_used = colour || entries == (std::uint64_t{1} << header.bits)
                         ? 0
                         : static_cast<std::uint32_t>(entries);
  const std::uint64_t offset = bmp_header_bytes + 4 * entries;
  const std::uint64_t row_bytes = (std::uint64_t{out.bits} * std::uint64_t(header.width) + 7) / 8;
  // An 8-bit image of 10 by 10 with a full palette starts its pixels at 54 + 4 * 256 = 1078; its
  // rows of 10 bytes are padded to 12, and the file size is 1078 + 120 = 1198.
  const std::uint64_t size = offset + std::uint64_t(header.height) * ((row_bytes + 3) / 4 * 4);
  // Checked while still 64 bits wide, before the casts that would drop the high bits. The offset
  // is part of the size, so one test covers both.
  if (size > std::numeric_limits<std::uint32_t>::max()) return Status::failed;
  out.data_offset = static_cast<std::uint32_t>(offset);
  out.file_size = static_cast<std::uint32_t>(size);
  std::string record;
  pack(record, out);
  return file.write_at(0, record);
}

Status bmpWritePalette(File& file, std::uint64_t offset, std::span<const BmpColour> entries) {
  // An image without a palette succeeds without a write.
  if (entries.empty()) return Status::ok;
  std::string record;
  ByteWriter out(record, order);
  for (const auto& colour : entries) {
    out.write(colour.blue);
    out.write(colour.green);
    out.write(colour.red);
    out.write(colour.reserved);
  }
  return file.write_at(offset, record);
}

std::vector<BmpColour> bmpGreyPalette(std::size_t count) {
  const auto grey = [](std::uint8_t level) { return BmpColour{level, level, level, 0}; };
  if (count < 2) return {};
  if (count == 2) return {grey(255), grey(0)};
  std::vector<BmpColour> palette(count);
  // The ends are set outright: a sum of rounded steps might stop just under 255 and be truncated
  // to 254.
  palette.front() = grey(0);
  palette.back() = grey(255);
  const double step = 255.0 / static_cast<double>(count - 1);
  double level = 0;
  for (std::size_t i = 1; i + 1 < count; ++i) {
    // Four entries give a step of 85 and the levels 0, 85, 170 and 255. Fractions are cut off, and
    // the minimum keeps rounding in the sum from passing 255, which the cast to a byte could not
    // hold.
    level += step;
    palette[i] = grey(static_cast<std::uint8_t>(std::min(255.0, level)));
  }
  return palette;
}

std::optional<BmpIdentity> bmpIdentify(std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  std::string start(std::min<std::uint64_t>(file->size(), 30), '\0');
  if (file->read_at(0, start) != File::Read::ok || start.substr(0, 2) != "BM") {
    return std::nullopt;
  }
  ByteReader in(start, order);
  in.seek(file_header_bytes);
  const auto info = in.read<std::uint32_t>();
  // The bit count follows 16-bit sizes at 14 + 4 + 2 + 2 + 2 = 24, or 32-bit sizes at 14 + 4 + 4 +
  // 4 + 2 = 28. Its low byte is enough to recognise 24.
  in.seek(info == core_info_bytes ? 24 : 28);
  const auto bits = in.read<std::uint8_t>();
  return BmpIdentity{bmp_image_type, bits == 24 ? 3 : 1};
}

void bmpSwapInPlace(std::span<char> data, std::size_t element_size) {
  if (element_size != 2 && element_size != 4 && element_size != 8) return;
  // Only whole elements are reversed: of 10 bytes in elements of 4, the last 2 stay as they are.
  // The swap does not depend on the host's byte order, and a second call restores the data.
  for (std::size_t at = 0; at + element_size <= data.size(); at += element_size) {
    std::reverse(data.begin() + at, data.begin() + at + element_size);
  }
}

Status bmpSwapCopy(std::span<const char> from, std::span<char> to, std::size_t element_size) {
  if (element_size != 1 && element_size != 2 && element_size != 4 && element_size != 8) {
    return Status::failed;
  }
  // Both refusals come before the copy, so a failed call leaves `to` unchanged.
  if (to.size() < from.size()) return Status::failed;
  std::copy(from.begin(), from.end(), to.begin());
  // Limited to the copied bytes, so that what `to` holds beyond them is not swapped.
  bmpSwapInPlace(to.first(from.size()), element_size);
  return Status::ok;
}

}  // namespace zor::raster
