/*
 * Opens uncompressed Windows BMP images for display and reads their rows one window at a time. The
 * open functions check the header, fill the record's sizes, hand the open file to the record as
 * its driver state, size the row buffer and choose an unpack function for the depth. After that
 * imgBmpReadRow finds the stored row, reads just the bytes the window covers and calls the unpack
 * function, which sets sampleRow8 or planes8. The header of the last successful open is also kept
 * outside the records.
 */
#include "display/images/drivers/bmp_images.h"

#include <algorithm>
#include <optional>

#include "display/images/record/allocation.h"
#include "display/images/rows/band_rows.h"
#include "platform/vkbase/messages.h"
#include "raster/bmp/bmp_headers.h"
#include "raster/library/messages.h"
#include "support/file.h"

namespace zor::images {
namespace {

constexpr std::int32_t little_endian_order = 0x4949;
// Caps the header's own count: a header that claims 1000 colours gets 256 read, as many as a
// one-byte sample can select.
constexpr std::uint32_t most_palette_entries = 256;

// Owns the open file for as long as the record holds this state, so row reads need no reopening.
// The header stays with it because bmp_stored_row needs it for every row.
struct BmpState : DriverState {
  explicit BmpState(File f) : file(std::move(f)) {}
  File file;
  std::uint64_t dataOffset = 0;
  std::int32_t planes = 1;
  raster::BmpHeader header;
};

// One header shared by all records, so a later open replaces an earlier one's. It is set only at
// the end of a successful open; a failed open leaves the previous header in place.
std::optional<raster::BmpHeader>& saved_header() {
  static std::optional<raster::BmpHeader> header;
  return header;
}

// Null when the record has no driver state or holds that of another driver.
BmpState* state_of(ImageRecord& record) { return dynamic_cast<BmpState*>(record.driver.get()); }

/// The header of the file, its sizes checked against the file; nothing after the message.
std::optional<raster::BmpHeader> open_header(ImageRecord& record, std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  auto header = raster::bmpReadHeader(*file);
  const auto damage =
      header ? raster::bmp_damage(*header, file->size()) : raster::BmpDamage::header;
  // A header that could not be parsed is reported as header damage too, so this return must come
  // before header is dereferenced below.
  if (damage == raster::BmpDamage::header) {
    raster::imgInform(raster::bmp_damage_text(path, damage));
    return std::nullopt;
  }
  const auto& h = *header;
  // Stored rows are padded to a multiple of four bytes: 5 pixels of 3 planes of 8 bits make 120
  // bits, (120 + 31) / 32 = 4 words, 16 bytes. The 64-bit first factor keeps the whole product in
  // 64 bits.
  const std::int64_t row = (std::int64_t{h.bits} * h.width * h.planes + 31) / 32 * 4;
  // Compressed pixels are refused below with their own message; plain rows must be buffers.
  if (damage == raster::BmpDamage::short_file ||
      (h.compression == 0 && row > std::int64_t{1} << 30)) {
    raster::imgInform(raster::bmp_damage_text(path, raster::BmpDamage::short_file));
    return std::nullopt;
  }
  record.imageType = raster::bmp_image_type;
  record.dataBytes = h.file_size;
  record.byteOrder = little_endian_order;
  record.bitsPerSample = record.sampleBytes = h.bits;
  record.rows = h.height;
  record.columns = h.width;
  record.bands = h.planes;
  record.bandGapBytes = 0;
  record.rowBytes = row;
  // The file moves into the state here, so the local one must not be used below; later reads reach
  // it through state_of.
  auto state = std::make_unique<BmpState>(std::move(*file));
  state->dataOffset = h.data_offset;
  state->planes = h.planes;
  state->header = h;
  record.driver = std::move(state);
  return header;
}

// True means that the message has been given and the open must stop. A multiBand text replaces the
// messages by number and receives the compression as its %1%.
bool refuse_compression(std::uint32_t compression, std::string_view multiBand = {}) {
  if (compression == 0) return false;
  if (!multiBand.empty())
    INFORM(multiBand, compression);
  else if (compression == 1)
    INFORM("BMP files with an 8-Bit RLE compression is not supported");
  else if (compression == 2)
    INFORM("BMP files with an 4-Bit RLE compression is not supported");
  else
    INFORM("BMP Unknown compression %1%", compression);
  return true;
}

/// The window's first byte in a stored row and the bytes from it to the window's last.
std::pair<std::int64_t, std::int64_t> window_bytes(const ImageRecord& record) {
  // A window that starts inside a byte still needs that whole byte. At 1 bit, column 10 and width
  // 7 give first byte 1 and (2 + 7 + 7) / 8 = 2 bytes; at 4 bits, column 3 and width 4 give first
  // byte 1 and 3 bytes.
  const std::int64_t c = record.firstColumn, w = record.windowColumns;
  switch (record.bitsPerSample) {
    case 1: return {c / 8, (c % 8 + w + 7) / 8};
    case 4: return {c / 2, (c % 2 + w + 1) / 2};
    // The depth is per band, so with three bands column 10 and width 5 start at byte 30 and take
    // 15 bytes.
    default: return {c * record.bands, w * record.bands};
  }
}

void unpack_bits(ImageRecord& record) {
  // The row buffer begins at the window's first byte, not at the row's, so only the columns before
  // the window within that byte are skipped: 2 for column 10 at 1 bit.
  const std::int64_t lead =
      record.bitsPerSample == 1 ? record.firstColumn % 8 : record.firstColumn % 2;
  // A negative width counts as zero, and a window wider than the sample buffer is cut to it.
  const std::size_t n =
      std::min<std::size_t>(std::max(record.windowColumns, 0), record.sampleRows8.size());
  for (std::size_t j = 0; j < n; ++j)
    record.sampleRows8[j] = static_cast<std::uint8_t>(
        record.bitsPerSample == 1 ? sample_at<1>(record.rowBuffer, lead + std::int64_t(j), true)
                                  : sample_at<4>(record.rowBuffer, lead + std::int64_t(j), true));
  record.sampleRow8 = record.sampleRows8;
}

// One-byte samples need no copy: sampleRow8 becomes a view of rowBuffer, so the next row read
// overwrites the samples and reallocating the buffer would invalidate them.
void unpack_bytes(ImageRecord& record) {
  const std::size_t n =
      std::min<std::size_t>(std::max(record.windowColumns, 0), record.rowBuffer.size());
  record.sampleRow8 = std::span<std::uint8_t>(record.rowBuffer).first(n);
}

/// One byte of each 24-bit pixel: stored blue, green, red.
void unpack_pixel_byte(ImageRecord& record) {
  const std::size_t n =
      std::min<std::size_t>(std::max(record.windowColumns, 0), record.sampleRows8.size());
  for (std::size_t j = 0; j < n; ++j)
    record.sampleRows8[j] = static_cast<std::uint8_t>(
        sample_at<8>(record.rowBuffer, 3 * std::int64_t(j) + record.bandOffset, true));
  record.sampleRow8 = record.sampleRows8;
}

void unpack_planes(ImageRecord& record) {
  // The offsets are the places of the chosen bands within a pixel's three bytes, so the same band
  // may feed more than one plane.
  const std::array offsets{record.redBandOffset, record.greenBandOffset, record.blueBandOffset};
  for (int b = 0; b < 3; ++b) {
    auto& plane = record.planeBuffers8[b];
    const std::size_t n = std::min<std::size_t>(std::max(record.windowColumns, 0), plane.size());
    for (std::size_t j = 0; j < n; ++j)
      plane[j] = static_cast<std::uint8_t>(
          sample_at<8>(record.rowBuffer, 3 * std::int64_t(j) + offsets[b], true));
    record.planes8[b] = plane;
  }
}

// Needs the state that open_header stored, as it reads through that file. It fills in a missing
// colour count in h itself, so the caller's later copy to the saved header carries the count too.
bool read_palette(ImageRecord& record, raster::BmpHeader& h) {
  ColourTable& t = record.colourTable;
  t.stretchScale = 0;
  if (h.planes > 1) {
    t.count = 0;
    return true;
  }
  // Zero stands for the full palette of the depth: 4 bits give 1 << 4 = 16 entries, 8 bits give
  // 256.
  if (h.colours_used == 0) h.colours_used = 1U << std::min<std::uint16_t>(h.bits, 8);
  const std::uint32_t count = std::min(h.colours_used, most_palette_entries);
  // The palette follows the 14-byte file header and the information header, so an information
  // header of 40 bytes puts it at byte 54.
  auto palette = raster::bmpReadPalette(state_of(record)->file, 14 + std::uint64_t{h.info_size},
                                        count, h.info_size);
  if (!palette || !allocate(t.red, count) || !allocate(t.green, count) || !allocate(t.blue, count))
    return false;
  for (std::uint32_t i = 0; i < count && i < palette->size(); ++i) {
    t.red[i] = (*palette)[i].red;
    t.green[i] = (*palette)[i].green;
    t.blue[i] = (*palette)[i].blue;
  }
  t.count = static_cast<std::int32_t>(count);
  t.firstEntry = 0;
  t.minValue = 0;
  t.maxValue = t.count - 1;
  return true;
}

}  // namespace

int imgBmpReadRow(ImageRecord& record, std::int32_t row) {
  BmpState* state = state_of(record);
  if (state == nullptr || row < 0 || row >= record.rows) return -1;
  const auto [first, length] = window_bytes(record);
  // The buffer was sized for one stored row; a window reaching past it is refused before anything
  // is read.
  if (length < 0 || static_cast<std::size_t>(length) > record.rowBuffer.size()) return -1;
  // With data at byte 54, rows of 16 bytes, stored row 2 and a window starting at byte 3, the read
  // begins at 54 + 32 + 3 = 89. The factors are widened first so that large files do not overflow.
  const std::uint64_t at = state->dataOffset +
                           static_cast<std::uint64_t>(raster::bmp_stored_row(state->header, row)) *
                               static_cast<std::uint64_t>(record.rowBytes) +
                           static_cast<std::uint64_t>(first);
  const auto bytes = std::span<char>(reinterpret_cast<char*>(record.rowBuffer.data()),
                                     static_cast<std::size_t>(length));
  if (state->file.read_at(at, bytes) != File::Read::ok) return -1;
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

int imgOpenBmp(ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t,
               std::int32_t) {
  auto header = open_header(record, path);
  if (!header) return -1;
  raster::BmpHeader& h = *header;
  if (h.planes < band || band < 1) {
    raster::imgInform(MESSUB("Invalid band number, %1% has %2% band(s)\n", path, h.planes));
    return -1;
  }
  // Compressed rows are refused before a buffer is sized: their header's row is held to no file.
  if (refuse_compression(h.compression)) return -1;
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes))) return -1;
  record.readRow = imgBmpReadRow;
  record.bandOffset = 0;
  if (h.bits == 1 || h.bits == 4) {
    record.unpack = unpack_bits;
  } else if (h.bits == 8 && h.planes == 3) {
    record.unpack = unpack_pixel_byte;
    // Pixels are stored blue, green, red, so band 1 (red) is at offset 2 and band 3 (blue) at 0.
    record.bandOffset = 3 - band;
  } else if (h.bits == 8 && h.planes == 1) {
    record.unpack = unpack_bytes;
  } else {
    INFORM("BMP Depth is not supported %1%", h.bits);
    return -1;
  }
  if (!read_palette(record, h)) return -1;
  // Saved only after read_palette, which may have filled in the colour count.
  saved_header() = h;
  return 0;
}

int imgOpenBmpRgb(ImageRecord& record, std::string_view path, std::int32_t red, std::int32_t green,
                  std::int32_t blue, std::int32_t, std::int32_t) {
  auto header = open_header(record, path);
  if (!header) return -1;
  const raster::BmpHeader& h = *header;
  if (h.planes <= 2) {
    raster::imgInform(MESSUB("Not a BMP multi-band image, %1% has %2% band(s)\n", path, h.planes));
    return -1;
  }
  if (h.bits != 8) {
    raster::imgInform(
        MESSUB("A BMP multi-band image, %1% has to be of depth 8, not %2%\n", path, h.bits));
    return -1;
  }
  for (const std::int32_t n : {red, green, blue})
    if (n < 1 || n > h.planes) {
      raster::imgInform(
          MESSUB("Invalid band number %1%, %2% has %3% band(s)\n", n, path, h.planes));
      return -1;
    }
  if (refuse_compression(h.compression, "Invalied BMP multi-band images with compression %1%"))
    return -1;
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes))) return -1;
  record.readRow = imgBmpReadRow;
  record.unpack = unpack_planes;
  record.bandOffset = 0;
  // The same reversal as for one band: bands 1, 2, 3 give offsets 2, 1, 0.
  record.redBandOffset = 3 - red;
  record.greenBandOffset = 3 - green;
  record.blueBandOffset = 3 - blue;
  record.colourTable.count = 0;
  record.colourTable.stretchScale = 0;
  record.colourTable.bandStretchScale = {};
  saved_header() = h;
  return 0;
}

std::optional<raster::BmpHeader> imgSavedBmpHeader() { return saved_header(); }
void imgForgetBmpHeader() { saved_header().reset(); }

// Row reading is not set here, because each open puts its own readRow and unpack into the record.
void install_bmp_images() {
  ImageDriver driver;
  driver.open = imgOpenBmp;
  driver.openRgb = imgOpenBmpRgb;
  install_image_driver(raster::bmp_image_type, driver);
}

}  // namespace zor::images
