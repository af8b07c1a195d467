/*
 * Opens JPEG images through the raster library's decoder and connects them to the image record.
 * Both open functions go through open_decoder, which gives the record its driver state, sizes, row
 * buffer and row reader, and then choose an unpack function and set up the colour table. Each row
 * read decodes the window into the row buffer and lets that unpack function point the record's
 * sample views into it, so the views last only until the next row. The header of the last
 * successful open is kept in one static shared by all records.
 */
#include "display/images/drivers/jfif_images.h"

#include <algorithm>
#include <optional>

#include "display/images/record/allocation.h"
#include "raster/jfif/jfif_images.h"
#include "raster/library/messages.h"
#include "support/file.h"

namespace zor::images {
namespace {

constexpr std::int32_t jfif_type = 15;

std::optional<raster::JfifHeader>& saved_header() {
  static std::optional<raster::JfifHeader> header;
  return header;
}

// The destructor body runs before the file member goes, so the decoder is closed while its file is
// still open.
struct JfifState : DriverState {
  explicit JfifState(File f) : file(std::move(f)) {}
  ~JfifState() override { (void)raster::jfifClose(); }
  File file;
};

/// Opens the decoder on the file for `band` (0 all components) and sets the record's sizes.
std::optional<raster::JfifHeader> open_decoder(ImageRecord& record, std::string_view path,
                                               std::int32_t band) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  auto state = std::make_unique<JfifState>(std::move(*file));
  const auto header = raster::jfifOpen(state->file, band);
  // The record takes the state even when the header is refused below, so the decoder is closed
  // with the record's driver.
  record.driver = std::move(state);
  if (!header || header->width < 1 || header->height < 1 || header->components < 1)
    return std::nullopt;
  record.imageType = jfif_type;
  record.dataBytes = 0;
  record.byteOrder = 0;
  record.bitsPerSample = record.sampleBytes = header->bits;
  record.rows = header->height;
  record.columns = header->width;
  record.bands = header->components;
  record.bandGapBytes = 0;
  // Leaves room for every component, even when only one band is decoded.
  record.rowBytes = std::int64_t{header->width} * header->components;
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes))) return std::nullopt;
  record.readRow = imgJfifReadRow;
  return header;
}

void unpack_component(ImageRecord& record) {
  const std::size_t n =
      std::min<std::size_t>(std::max(record.windowColumns, 0), record.rowBuffer.size());
  record.sampleRow8 = std::span<std::uint8_t>(record.rowBuffer).first(n);
}

/// The decoded window stands band after band.
void unpack_components(ImageRecord& record) {
  const auto w = static_cast<std::size_t>(std::max(record.windowColumns, 0));
  const std::array offsets{record.redBandOffset, record.greenBandOffset, record.blueBandOffset};
  for (int b = 0; b < 3; ++b) {
    // Offsets count planes here: a window of 100 columns puts plane 2 at byte 200. A plane that
    // would run past the buffer becomes an empty span.
    const auto at = static_cast<std::size_t>(offsets[b]) * w;
    record.planes8[b] = at + w <= record.rowBuffer.size()
                            ? std::span<std::uint8_t>(record.rowBuffer).subspan(at, w)
                            : std::span<std::uint8_t>{};
  }
}

}  // namespace

int imgJfifReadRow(ImageRecord& record, std::int32_t row) {
  if (raster::jfifReadRows(record.rowBuffer, row, record.firstColumn, record.windowColumns) !=
      Status::ok)
    return -1;
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

void imgCloseJfif(ImageRecord& record) { record.driver.reset(); }

int imgOpenJfif(ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t,
                std::int32_t) {
  // Band 0 would ask the decoder for all components, which this single-band path does not unpack.
  if (band < 1) return -1;
  const auto header = open_decoder(record, path, band);
  if (!header) return -1;
  record.bandOffset = band - 1;
  if (header->components < band) {
    raster::imgInform(
        MESSUB("Invalid band number, %1% has %2% band(s)\n", path, header->components));
    return -1;
  }
  record.unpack = unpack_component;
  ColourTable& t = record.colourTable;
  t.stretchScale = 0;
  // A depth of 8 gives 256 grey entries, 0 to 255; the clamp keeps the count within what a byte
  // can number.
  const std::int32_t count = 1 << std::clamp(header->bits, 1, 8);
  if (!allocate(t.red, static_cast<std::size_t>(count))) return -1;
  for (std::int32_t i = 0; i < count; ++i)
    t.red[i] = static_cast<std::uint8_t>(i);
  t.green = t.red;
  t.blue = t.red;
  t.count = count;
  t.firstEntry = 0;
  t.minValue = 0;
  t.maxValue = count - 1;
  // Stored last, so a refused open leaves the earlier snapshot in place.
  saved_header() = header;
  return 0;
}

int imgOpenJfifRgb(ImageRecord& record, std::string_view path, std::int32_t red, std::int32_t green,
                   std::int32_t blue, std::int32_t, std::int32_t) {
  const auto header = open_decoder(record, path, 0);
  // A stream the decoder refuses is refused in one band as well.
  if (!header) return refused_file;
  if (header->components != 3) {
    raster::imgInform(
        MESSUB("Not a JFIF multi-band image, %1% has %2% band(s)\n", path, header->components));
    return -1;
  }
  if (header->bits != 8) {
    raster::imgInform(
        MESSUB("A JFIF multi-band image, %1% has to be of depth 8, not %2%\n", path, header->bits));
    return -1;
  }
  // The same component may serve several colours; only the range is checked.
  for (const std::int32_t n : {red, green, blue})
    if (n < 1 || n > header->components) {
      raster::imgInform(
          MESSUB("Invalid band number %1%, %2% has %3% band(s)\n", n, path, header->components));
      return -1;
    }
  record.unpack = unpack_components;
  record.bandOffset = 0;
  // Plane numbers from 0, not byte offsets; unpack_components multiplies them by the window width.
  record.redBandOffset = red - 1;
  record.greenBandOffset = green - 1;
  record.blueBandOffset = blue - 1;
  record.colourTable.count = 0;
  record.colourTable.stretchScale = 0;
  record.colourTable.bandStretchScale = {};
  saved_header() = header;
  return 0;
}

std::optional<raster::JfifHeader> imgSavedJfifHeader() { return saved_header(); }
void imgForgetJfifHeader() { saved_header().reset(); }

void install_jfif_images() {
  ImageDriver driver;
  driver.open = imgOpenJfif;
  driver.openRgb = imgOpenJfifRgb;
  driver.close = imgCloseJfif;
  install_image_driver(jfif_type, driver);
}

}  // namespace zor::images
