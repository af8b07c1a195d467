/*
 * Opens raw band images and sets the record up so that shared row functions can read and unpack
 * them. Both open functions first run open_layout, which reads the header, checks it against the
 * file's real size and leaves the file at the first data byte. They then choose readers by layout
 * and bit depth, settle stretches and colours from the files beside the image, and size the row
 * buffer. A stretch scale of 0 means that no stretch has been set, so the scales are cleared
 * before the stretch functions run. The header last read is kept in one static.
 */
#include "display/images/drivers/standard_images.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "display/images/colours/value_mapping.h"
#include "display/images/record/allocation.h"
#include "display/images/rows/band_rows.h"
#include "platform/vkbase/messages.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

using raster::StandardHeader;
using raster::StandardLayout;

constexpr std::int32_t little_endian_order = 0x4949;
constexpr std::int64_t largest_row = std::numeric_limits<std::int32_t>::max();

std::optional<StandardHeader>& saved_header() {
  static std::optional<StandardHeader> header;
  return header;
}

// Callers name Slot themselves, because a nullptr argument would not deduce to the same type as
// the functions beside it.
template <class Slot>
Slot by_bits(std::int32_t bits, Slot one, Slot four, Slot eight, Slot sixteen, Slot thirty_two) {
  switch (bits) {
    case 1: return one;
    case 4: return four;
    case 8: return eight;
    case 16: return sixteen;
    case 32: return thirty_two;
    default: return nullptr;
  }
}

/// Bytes of one band row of `columns` samples, or nothing for a depth the layouts do not have.
std::optional<std::int64_t> band_row_bytes(std::int32_t bits, std::int64_t columns) {
  // Partial bytes round up: 10 one-bit columns take 2 bytes, 5 four-bit columns take 3.
  switch (bits) {
    case 1: return (columns + 7) / 8;
    case 4: return (columns + 1) / 2;
    case 8: return columns;
    case 16: return 2 * columns;
    case 32: return 4 * columns;
    default: return std::nullopt;
  }
}

struct Layout {
  StandardHeader header;
  StandardLayout layout = StandardLayout::none;
  std::int64_t bandRow = 0;  ///< f: bytes of one band's row
};

std::nullopt_t cannot_open(std::string_view path, const std::error_code& error) {
  raster::imgInform(MESSUB("Image file %1% cannot be opened: %2%\n", path, error.message()));
  return std::nullopt;
}

/// Reads the header, opens the file at its data and sets the record's sizes; nothing after the
/// message where the header, the file or its sizes cannot be used.
std::optional<Layout> open_layout(ImageRecord& record, std::string_view path,
                                  std::int32_t imageType) {
  record.imageType = imageType;
  auto header = raster::bil_header_or_fault(path);
  if (!header) {
    raster::imgInform(header.error());
    return std::nullopt;
  }
  // Saved before the checks that follow, so the snapshot changes even when the open is then
  // refused.
  saved_header() = *header;
  if (imageType != static_cast<std::int32_t>(StandardLayout::bil) &&
      imageType != static_cast<std::int32_t>(StandardLayout::bip) &&
      imageType != static_cast<std::int32_t>(StandardLayout::bsq))
    return std::nullopt;
  Layout l{*header, static_cast<StandardLayout>(imageType), 0};
  const StandardHeader& h = l.header;
  if (const auto damage = raster::bil_damage(path, h)) {
    raster::imgInform(*damage);
    return std::nullopt;
  }
  const auto f = band_row_bytes(h.bits, h.columns);
  if (!f) {
    raster::imgInform(MESSUB("Standard %1%-Bit data not supported\n", h.bits));
    return std::nullopt;
  }
  l.bandRow = *f;
  // A header may pad the band row but not shrink it: 100 columns of 16 bits need 200 bytes, so 256
  // is accepted and 150 is refused.
  if (h.band_row_bytes != 0) {
    if (h.band_row_bytes < l.bandRow) {
      INFORM("Inconsistent value for BANDROWBYTES in header");
      return std::nullopt;
    }
    l.bandRow = h.band_row_bytes;
  }
  // A band sequential row holds one band, while the other layouts hold all of them: 3 bands of 200
  // bytes make a row of 600.
  record.rowBytes = l.layout == StandardLayout::bsq ? l.bandRow : h.bands * l.bandRow;
  if (h.total_row_bytes != 0) {
    if (h.total_row_bytes < record.rowBytes) {
      INFORM("Inconsistent value for TOTALROWBYTES in header");
      return std::nullopt;
    }
    record.rowBytes = h.total_row_bytes;
  }
  // The rows the header promises must be in the file, and one row must be a buffer we can hold.
  const std::int64_t planes = l.layout == StandardLayout::bsq ? h.bands : 1;
  // Gaps count only between planes: 3 planes of 50 rows of 100 bytes with gaps of 10 need 15020
  // bytes after the skipped ones.
  const std::int64_t needed =
      h.skip_bytes + planes * (record.rowBytes * h.rows) + (planes - 1) * h.band_gap_bytes;
  std::error_code error;
  const auto size = std::filesystem::file_size(std::string(path), error);
  if (error) return cannot_open(path, error);
  // The product with planes is the buffer that a three-band sequential read needs. A negative
  // total turns into a huge unsigned number and is refused by the same comparison.
  if (record.rowBytes * planes > largest_row || static_cast<std::uintmax_t>(needed) > size) {
    raster::imgInform(MESSUB("Image file %1% is shorter than its header says\n", path));
    return std::nullopt;
  }
  record.file.reset(std::fopen(std::string(path).c_str(), "rb"));
  // seek_forward moves relative to the current position, so the file has to stand at the first
  // data byte when this function returns.
  if (!record.file || fseeko(record.file.get(), h.skip_bytes, SEEK_SET) != 0)
    return cannot_open(path, std::error_code(errno, std::generic_category()));
  record.byteOrder = h.byte_order == std::endian::little ? little_endian_order : 0x4D4D;
  record.rows = h.rows;
  record.columns = h.columns;
  record.bitsPerSample = h.bits;
  record.bands = h.bands;
  record.bandGapBytes = h.band_gap_bytes;
  return l;
}

bool seek_forward(ImageRecord& record, std::int64_t bytes) {
  return fseeko(record.file.get(), bytes, SEEK_CUR) == 0;
}

/// The 257-entry grey table behind a deep stretch: value v at entry v + 1.
bool deep_grey_table(ColourTable& table) {
  const auto ramp = imgGreyTable();
  if (!ramp) return false;
  table.red = ramp->red;
  table.green = ramp->green;
  table.blue = ramp->blue;
  table.count = 257;
  // Entry 0 is kept for special and outside values, which is why 256 greys need 257 entries.
  table.firstEntry = 1;
  table.specialEntry = table.outsideEntry = 0;
  table.minValue = 0;
  table.maxValue = 255;
  return true;
}

// For 16 bits the scale is 256 / 65536, so the largest value, 65535, comes to about 255.996 and
// stays below 256. The 64-bit shift is needed for a depth of 32.
float full_range_scale(std::int32_t bits) {
  return 256.0f / static_cast<float>(std::int64_t{1} << bits);
}

const raster::BandStatistics* statistics_of(const raster::StandardStatistics* all, int band) {
  if (all == nullptr || band < 0 || band >= raster::statistics_bands) return nullptr;
  return &(*all)[band];
}

}  // namespace

// Limits come from the first source that exists: the file's own stretch, then the mean plus and
// minus two deviations, then the minimum and maximum. A mean of 100.5 with a deviation of 20 gives
// 60 and 140 after truncation, and a scale of 256 / 80 = 3.2.
std::optional<BandStretch> standard_stretch(const raster::BandStatistics& band, std::int32_t bits) {
  if (!band.present) return std::nullopt;
  const double top = static_cast<double>((std::int64_t{1} << std::min(bits, 32)) - 1);
  double low = band.minimum, high = band.maximum;
  if (band.has_stretch()) {
    low = band.stretch_low;
    high = band.stretch_high;
  } else if (band.deviation >= 0) {
    low = std::trunc(band.mean - 2 * band.deviation);
    high = std::trunc(band.mean + 2 * band.deviation);
  }
  // A statistics file can hold "nan" where a number belongs: such statistics stretch nothing.
  if (std::isnan(low) || std::isnan(high)) return std::nullopt;
  BandStretch s;
  // Clamped to the depth's range and to what a signed 32-bit integer holds: at 8 bits, limits of
  // -20 and 300 become 0 and 255. Converting only after the NaN test and the clamp keeps the cast
  // defined.
  s.low = static_cast<std::int32_t>(std::clamp(low, 0.0, std::min(top, 2147483647.0)));
  s.high = static_cast<std::int32_t>(std::clamp(high, 0.0, std::min(top, 2147483647.0)));
  // Equal or reversed limits would divide by zero or turn the scale negative, so they get the
  // fixed factor 256.
  s.scale = s.high - s.low > 0 ? 256.0f / static_cast<float>(s.high - s.low) : 256.0f;
  return s;
}

namespace {

/// The stretch of band `band` from the statistics file, if the file gives one.
std::optional<BandStretch> statistics_stretch(
    const std::optional<raster::StandardStatistics>& stats, std::int32_t band, std::int32_t bits) {
  if (!stats) return std::nullopt;
  const auto* s = statistics_of(&*stats, band);
  if (s == nullptr) return std::nullopt;
  return standard_stretch(*s, bits);
}

/// The stretch over every value of `bits` bits.
BandStretch full_range_stretch(std::int32_t bits) {
  BandStretch s;
  s.scale = full_range_scale(bits);
  s.low = 0;
  s.high = static_cast<std::int32_t>((std::int64_t{1} << bits) - 1);
  return s;
}

/// Settles the layout of a single band read: a one-bit pixel file is read by lines. False, with
/// the message where the band is not in the file.
bool settle_band_layout(Layout& l, std::string_view path, std::int32_t band) {
  const StandardHeader& h = l.header;
  // With one band, a row by pixel and a row by line hold the same bits, so the line reader serves.
  // Several one-bit bands by pixel have no unpacker and are refused without a message.
  if (l.layout == StandardLayout::bip && h.bits == 1) {
    if (h.bands != 1) return false;
    l.layout = StandardLayout::bil;
  }
  if (band < 1 || h.bands < band) {
    raster::imgInform(MESSUB("Invalid band number, %1% has %2% band(s)\n", path, h.bands));
    return false;
  }
  return true;
}

// In the pixel layout a band's samples lie scattered through the row, so it has its own reader and
// unpackers. Its slot for one bit is null, which is why settle_band_layout must run first.
void set_band_readers(ImageRecord& record, StandardLayout layout, std::int32_t bits) {
  const bool pixels = layout == StandardLayout::bip;
  record.readRow = pixels ? imgReadRow : imgReadBandRow;
  record.unpack = pixels ? by_bits<RecordSlot>(bits, nullptr, imgUnpackPixBand4, imgUnpackPixBand8,
                                               imgUnpackPixBand16, imgUnpackPixBand32)
                         : by_bits<RecordSlot>(bits, imgUnpackBand1, imgUnpackBand4, imgUnpackBand8,
                                               imgUnpackBand16, imgUnpackBand32);
}

/// The colour file of a single-band image as the record's table and lookup; false without one.
bool read_colour_file(ImageRecord& record, std::string_view path, std::int32_t bits) {
  auto colours = raster::bilReadColorsByName(path);
  if (!colours || colours->red.empty()) return false;
  ColourTable& t = record.colourTable;
  t.count = static_cast<std::int32_t>(colours->red.size());
  t.specialEntry = t.outsideEntry = t.firstEntry = 0;
  t.minValue = colours->minimum;
  t.maxValue = colours->maximum;
  t.red = std::move(colours->red);
  t.green = std::move(colours->green);
  t.blue = std::move(colours->blue);
  record.colourLookup = bits <= 8    ? imgLookupWindow8
                        : bits <= 16 ? imgLookupWindow16
                                     : imgLookupWindow32;
  return true;
}

/// The grey stretch of one band: from the statistics file, none for one bit, and over the full
/// range through the deep grey table for deep samples without colours.
bool set_grey_stretch(ImageRecord& record, std::string_view path, std::int32_t band,
                      std::int32_t bits, bool has_colours) {
  ColourTable& t = record.colourTable;
  // The caller has set stretchScale to 0, and it stays 0 when no statistics apply; the test
  // further down relies on that.
  if (const auto stretch = statistics_stretch(raster::bilReadStatsByName(path), band, bits)) {
    t.stretchLow = stretch->low;
    t.stretchHigh = stretch->high;
    t.stretchScale = stretch->scale;
  }
  if (bits == 1) {
    t.stretchScale = 0;
    t.stretchLow = 0;
    t.stretchHigh = 1;
  }
  // Shallow samples and coloured images are finished here; a colour table already read must not be
  // replaced by the grey one.
  if (bits <= 8 || has_colours) return true;
  if (t.stretchScale == 0) {
    const BandStretch full = full_range_stretch(bits);
    t.stretchScale = full.scale;
    t.stretchLow = full.low;
    t.stretchHigh = full.high;
  }
  record.deepStretch = bits <= 16 ? imgStretchDeep16 : imgStretchDeep32;
  if (!deep_grey_table(t)) return false;
  record.colourLookup = bits <= 16 ? imgLookupWindow16 : imgLookupWindow32;
  return true;
}

/// Moves the file to band `band` and sets where its samples lie in a row.
bool seek_band(ImageRecord& record, const Layout& l, std::int32_t band) {
  const std::int64_t b = band - 1;
  // Only the line and sequential layouts move the file. For band 3 with rows of 100 bytes, 50 rows
  // and gaps of 10, the sequential case moves 2 * 5010 = 10020 bytes. In the pixel layout the
  // offset counts samples, not bytes.
  switch (l.layout) {
    case StandardLayout::bil:
      record.bandOffset = b * l.bandRow;
      return seek_forward(record, record.bandOffset);
    case StandardLayout::bsq:
      if (!seek_forward(record, b * (record.rowBytes * l.header.rows + l.header.band_gap_bytes)))
        return false;
      record.bandOffset = b * record.rowBytes;
      return true;
    default: record.bandOffset = b; return true;
  }
}

void set_rgb_readers(ImageRecord& record, StandardLayout layout, std::int32_t bits) {
  // A sequential image keeps its bands in separate planes and so has its own reader, but in the
  // buffer its band rows stand one after another as in the line layout, and both share the line
  // unpackers.
  record.readRow = layout == StandardLayout::bsq ? imgReadBsqRow : imgReadRow;
  record.unpack = layout == StandardLayout::bip
                      ? by_bits<RecordSlot>(bits, nullptr, imgUnpackRgbPix4, imgUnpackRgbPix8,
                                            imgUnpackRgbPix16, imgUnpackRgbPix32)
                      : by_bits<RecordSlot>(bits, nullptr, imgUnpackRgbLine4, imgUnpackRgbLine8,
                                            imgUnpackRgbLine16, imgUnpackRgbLine32);
}

/// The stretch of each of the three bands from the statistics file, over the full range for
/// deep samples without one.
void set_rgb_stretches(ColourTable& t, std::string_view path,
                       const std::array<std::int32_t, 3>& bands, std::int32_t bits) {
  const auto stats = raster::bilReadStatsByName(path);
  for (int k = 0; k < 3; ++k) {
    if (const auto stretch = statistics_stretch(stats, bands[k], bits)) {
      t.bandStretchLow[k] = stretch->low;
      t.bandStretchHigh[k] = stretch->high;
      t.bandStretchScale[k] = stretch->scale;
    }
    if (bits > 8 && t.bandStretchScale[k] == 0) {
      const BandStretch full = full_range_stretch(bits);
      t.bandStretchScale[k] = full.scale;
      t.bandStretchLow[k] = full.low;
      t.bandStretchHigh[k] = full.high;
    }
  }
}

/// The planes index the arrays with the stretched values themselves: value v shows as v.
bool identity_planes(ColourTable& t) {
  if (!allocate(t.red, 256)) return false;
  for (int v = 0; v < 256; ++v)
    t.red[v] = static_cast<std::uint8_t>(v);
  t.green = t.red;
  t.blue = t.red;
  t.count = 256;
  t.minValue = 0;
  t.maxValue = 255;
  return true;
}

/// Where band n's samples lie in the row buffer.
std::int64_t rgb_band_offset(const ImageRecord& record, const Layout& l, std::int32_t n) {
  const std::int64_t i = n - 1;
  // Band 3 of a line-interleaved image with band rows of 200 bytes starts at 400; the sequential
  // case steps by the full row, padding included, and the pixel case by samples.
  if (l.layout == StandardLayout::bil) return i * l.bandRow;
  if (l.layout == StandardLayout::bsq) return i * record.rowBytes;
  return i;
}

}  // namespace

int imgOpenStandard(ImageRecord& record, std::string_view path, std::int32_t band,
                    std::int32_t /*kind*/, std::int32_t imageType) {
  if (band == 0) return -1;
  auto l = open_layout(record, path, imageType);
  // settle_band_layout can change the layout, so it comes before the readers are chosen.
  if (!l || !settle_band_layout(*l, path, band)) return -1;
  const std::int32_t bits = l->header.bits;
  set_band_readers(record, l->layout, bits);
  ColourTable& t = record.colourTable;
  t.count = 0;
  t.stretchScale = 0;
  // The colour file is looked for only when the image has exactly one band. The result decides
  // whether deep samples get the grey table.
  const bool has_colours = l->header.bands == 1 && read_colour_file(record, path, bits);
  if (!set_grey_stretch(record, path, band, bits, has_colours)) return -1;
  if (!seek_band(record, *l, band)) return -1;
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes))) return -1;
  return 1;
}

int imgOpenStandardRgb(ImageRecord& record, std::string_view path, std::int32_t red,
                       std::int32_t green, std::int32_t blue, std::int32_t /*kind*/,
                       std::int32_t imageType) {
  auto l = open_layout(record, path, imageType);
  if (!l) return refused_file;
  if (l->header.bands == 1) return -1;
  const StandardHeader& h = l->header;
  if (h.bits == 1) return -1;
  for (const std::int32_t n : {red, green, blue})
    if (n < 1 || n > h.bands) return -1;
  set_rgb_readers(record, l->layout, h.bits);
  ColourTable& t = record.colourTable;
  t.count = 0;
  t.stretchScale = 0;
  t.bandStretchScale = {};
  set_rgb_stretches(t, path, {red, green, blue}, h.bits);
  if (h.bits > 8) {
    record.deepStretch = h.bits <= 16 ? imgStretchDeepRgb16 : imgStretchDeepRgb32;
    if (!identity_planes(t)) return -1;
  }
  record.redBandOffset = rgb_band_offset(record, *l, red);
  record.greenBandOffset = rgb_band_offset(record, *l, green);
  record.blueBandOffset = rgb_band_offset(record, *l, blue);
  // The sequential buffer holds one row of every band in the image, not just the three shown: 7
  // bands of 100 bytes take 700.
  const std::int64_t buffer =
      l->layout == StandardLayout::bsq ? record.rowBytes * h.bands : record.rowBytes;
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(buffer))) return -1;
  return 1;
}

std::optional<StandardHeader> imgSavedStandardHeader() { return saved_header(); }
void imgForgetStandardHeader() { saved_header().reset(); }

void install_standard_images() {
  ImageDriver driver;
  driver.open = imgOpenStandard;
  driver.openRgb = imgOpenStandardRgb;
  driver.startRows = imgResetFilePosition;
  // One driver serves the three types, and the layout is recovered from the image type passed to
  // the open function.
  for (const auto layout : {StandardLayout::bil, StandardLayout::bip, StandardLayout::bsq})
    install_image_driver(static_cast<std::int32_t>(layout), driver);
}

}  // namespace zor::images
