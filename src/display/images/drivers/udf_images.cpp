/*
 * Connects the user-defined raster formats to the display's image record. An open finds the
 * format's driver by type code, lets it describe the file, then sizes the row buffer and fills the
 * record with the row reader, unpack routine and stretch that later drawing uses. The description
 * of the latest opened image is also kept in one place shared by all records, from which
 * imgSavedUdfHeader() answers until imgForgetUdfHeader() clears it. install_udf_images() registers
 * the open and close adapters and has to run before the display can reach these formats through
 * its driver.
 */
#include "display/images/drivers/udf_images.h"

#include <cmath>
#include <limits>
#include <optional>

#include "display/images/record/allocation.h"
#include "display/images/rows/band_rows.h"
#include "platform/vkbase/messages.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

constexpr std::int32_t little_endian_order = 0x4949;
// Bounds both the bytes of a row over its bands and the upper end of a default stretch, so that
// each fits a signed 32-bit integer.
constexpr std::int64_t largest_row = std::numeric_limits<std::int32_t>::max();

// One description for the whole process, built at the first call. It is empty until an open stores
// into it and after a reset.
std::optional<raster::UdfImageInfo>& saved() {
  static std::optional<raster::UdfImageInfo> info;
  return info;
}

/// Bytes of one band's row by depth; nothing for a depth the display does not read.
std::optional<std::int64_t> band_row_bytes(std::int32_t bits, std::int64_t columns) {
  switch (bits) {
    // Packed depths round up to whole bytes: 10 columns of 1 bit take (10 + 7) / 8 = 2 bytes, and
    // 5 columns of 4 bits take (5 + 1) / 2 = 3.
    case 1: return (columns + 7) / 8;
    case 4: return (columns + 1) / 2;
    case 8: return columns;
    case 16: return 2 * columns;
    case 32: return 4 * columns;
    default: return std::nullopt;
  }
}

// Picks the routine for a depth. The default stands for 32, which holds because both opens call
// take_sizes() first and that refuses depths outside 1, 4, 8, 16 and 32.
template <class Slot>
Slot by_bits(std::int32_t bits, Slot one, Slot four, Slot eight, Slot sixteen, Slot thirty_two) {
  switch (bits) {
    case 1: return one;
    case 4: return four;
    case 8: return eight;
    case 16: return sixteen;
    default: return thirty_two;
  }
}

/// Sizes from the info and the row buffer of `bands` x f bytes; false after the message.
bool take_sizes(ImageRecord& record, const raster::UdfImageInfo& info, std::int64_t& f) {
  record.byteOrder = little_endian_order;
  record.rows = info.rows;
  record.columns = info.columns;
  record.bitsPerSample = info.bits;
  record.bands = info.bands;
  const auto bytes = band_row_bytes(info.bits, info.columns);
  if (!bytes) {
    raster::imgInform(MESSUB("UDF %1%-Bit data not supported\n", info.bits));
    return false;
  }
  f = *bytes;
  // The product is formed in 64 bits and checked before the buffer is allocated, and an image
  // without rows, columns or bands stops here too.
  if (info.rows < 1 || info.columns < 1 || info.bands < 1 || f * info.bands > largest_row)
    return false;
  record.rowBytes = f * record.bands;
  record.bandOffset = 0;
  return allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes));
}

// Fills the table with an identity ramp, entry i being grey i, so that a sample stretched into 0
// to 255 can serve directly as an index.
bool grey_table(ColourTable& t) {
  if (!allocate(t.red, 256) || !allocate(t.green, 256) || !allocate(t.blue, 256)) return false;
  for (std::size_t i = 0; i < 256; ++i)
    t.red[i] = t.green[i] = t.blue[i] = static_cast<std::uint8_t>(i);
  t.count = 256;
  t.firstEntry = 0;
  t.minValue = 0;
  t.maxValue = 255;
  return true;
}

/// The stretch that brings deep samples into a byte when the format gives none.
void default_stretch(std::int32_t bits, std::int32_t& low, std::int32_t& high, float& scale) {
  // A scale other than zero came from the format and is kept together with its low and high.
  if (scale != 0) return;
  // For 16 bits the scale is 256 / 65536 = 0.00390625, which takes the highest sample, 65535, to
  // just under 256.
  scale = static_cast<float>(256.0 / std::ldexp(1.0, bits));
  low = 0;
  // For 16 bits this is 65535. For 32 bits, 2^32 - 1 would not fit the signed result, so it is
  // held at 2147483647.
  high = static_cast<std::int32_t>(std::min<double>(std::ldexp(1.0, bits) - 1, largest_row));
}

int open_udf(ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t kind,
             std::int32_t imageType) {
  return imgOpenUdf(record, path, band, kind, imageType);
}
int open_udf_rgb(ImageRecord& record, std::string_view path, std::int32_t red, std::int32_t green,
                 std::int32_t blue, std::int32_t kind, std::int32_t imageType) {
  return imgOpenUdfRgb(record, path, red, green, blue, kind, imageType);
}
// The driver slot returns nothing, so the status of the close is dropped here; callers that need
// it use imgCloseUdf().
void close_udf(ImageRecord& record) { (void)imgCloseUdf(record); }

}  // namespace

int imgOpenUdf(ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t,
               std::int32_t imageType) {
  // Band 0 is what the three-band open passes to the format's open along with its three bands, so
  // it cannot name a single band.
  if (band == 0) return -1;
  // Set before the lookup because imgCloseUdf() finds the driver again through this field.
  record.imageType = imageType;
  const raster::UdfDriver* driver = raster::imgUdfByCode(imageType);
  raster::UdfImageInfo info;
  if (driver == nullptr || driver->open(path, band, 0, 0, 0, info) != Status::ok) return -1;
  // Stored ahead of the checks below, so the description stays available even when one of them
  // turns the image down.
  saved() = info;
  if (info.bits == 1 && info.bands > 1) return -1;
  if (info.bands < band) {
    raster::imgInform(MESSUB("Invalid band number, %1% has %2% band(s)\n", path, info.bands));
    return -1;
  }
  std::int64_t f = 0;
  if (!take_sizes(record, info, f)) return -1;
  record.readRow = imgReadUdfRow;
  record.unpack = by_bits(info.bits, imgUnpackUdf1, imgUnpackUdf4, imgUnpackUdf8, imgUnpackUdf16,
                          imgUnpackUdf32);
  ColourTable& t = record.colourTable;
  // The formats' descriptions carry a colour count and range but no colours: their rows are
  // samples to be stretched, never classes of a table.
  t.count = 0;
  t.stretchScale = static_cast<float>(info.stretch_scale);
  t.stretchLow = info.stretch_low;
  t.stretchHigh = info.stretch_high;
  // Deep samples swap the plain unpack routine chosen above for a stretching one and get the grey
  // ramp, which raises the table's count from 0 to 256.
  if (info.bits > 8) {
    default_stretch(info.bits, t.stretchLow, t.stretchHigh, t.stretchScale);
    record.unpack = info.bits == 16 ? imgUnpackUdfStretch16 : imgUnpackUdfStretch32;
    if (!grey_table(t)) return -1;
  }
  return 1;
}

int imgOpenUdfRgb(ImageRecord& record, std::string_view path, std::int32_t redBand,
                  std::int32_t greenBand, std::int32_t blueBand, std::int32_t,
                  std::int32_t imageType) {
  record.imageType = imageType;
  const raster::UdfDriver* driver = raster::imgUdfByCode(imageType);
  raster::UdfImageInfo info;
  if (driver == nullptr) return -1;
  // The formats' opens refuse the file, never the bands chosen.
  if (driver->open(path, 0, redBand, greenBand, blueBand, info) != Status::ok) return refused_file;
  // A single-band file answers -1 rather than refused_file, and -1 is the answer after which the
  // display entries try again in one band.
  if (info.bands < 2) return -1;
  saved() = info;
  if (info.bits == 1) return -1;
  std::int64_t f = 0;
  if (!take_sizes(record, info, f)) return -1;
  record.readRow = imgReadUdfRow;
  // The 1-bit slot only fills the argument list, as that depth has already been turned away.
  record.unpack = by_bits(info.bits, imgUnpackRgbLine4, imgUnpackRgbLine4, imgUnpackRgbLine8,
                          imgUnpackRgbLine16, imgUnpackRgbLine32);
  record.redBandOffset = 0;
  // The bands of a row lie one after another, f bytes apart: 100 columns of 16 bits give f = 200
  // and offsets 0, 200 and 400.
  record.greenBandOffset = f;
  record.blueBandOffset = 2 * f;
  ColourTable& t = record.colourTable;
  t.count = 0;
  t.stretchScale = 0;
  for (std::size_t b = 0; b < 3; ++b) {
    t.bandStretchLow[b] = info.band_stretch_lows[b];
    t.bandStretchHigh[b] = info.band_stretch_highs[b];
    t.bandStretchScale[b] = static_cast<float>(info.band_stretch_scales[b]);
  }
  if (info.bits > 8) {
    // Each band is judged by its own scale, so a format may supply a stretch for one band and
    // leave another to the default.
    for (std::size_t b = 0; b < 3; ++b)
      default_stretch(info.bits, t.bandStretchLow[b], t.bandStretchHigh[b], t.bandStretchScale[b]);
    record.unpack = info.bits == 16 ? imgUnpackRgbLineStretch16 : imgUnpackRgbLineStretch32;
    if (!grey_table(t)) return -1;
  }
  return 1;
}

int imgCloseUdf(const ImageRecord& record) {
  const raster::UdfDriver* driver = raster::imgUdfByCode(record.imageType);
  if (driver == nullptr || driver->close == nullptr) return -1;
  return driver->close() == Status::ok ? 0 : -1;
}

int imgSavedUdfHeader(const ImageRecord& record, raster::UdfImageInfo& info, ColourTable* colours) {
  if (!saved()) return -1;
  // The description is that of the latest open, while the colours come from the record passed in;
  // the two belong together only if that record was the last one opened.
  info = *saved();
  if (colours != nullptr) *colours = record.colourTable;
  return 0;
}

void imgForgetUdfHeader() { saved().reset(); }

void install_udf_images() {
  ImageDriver driver;
  driver.open = open_udf;
  driver.openRgb = open_udf_rgb;
  driver.close = close_udf;
  install_user_format_driver(driver);
}

}  // namespace zor::images
