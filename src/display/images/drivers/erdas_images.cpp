/*
 * Opens ERDAS .lan and .gis images for display, as one band, as whole rows or as three bands in
 * red, green and blue. An open checks the header against the file, works out where each band lies
 * within a stored row, installs the read and unpack functions for the depth and gives the file to
 * the record as a StreamSource. It then looks for a companion file beside the image, which
 * supplies colours for .gis and a contrast stretch for .lan; the image opens without one too. The
 * last header parsed is shared by all records and can be fetched afterwards.
 */
#include "display/images/drivers/erdas_images.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "display/images/drivers/stream_rows.h"
#include "display/images/record/allocation.h"
#include "platform/vkbase/messages.h"
#include "raster/information/image_types.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

constexpr std::int32_t little_endian_order = 0x4949;
constexpr std::int32_t big_endian_order = 0x4D4D;
constexpr std::uint64_t statistics_record_bytes = 1152;
// Offset in the trailer file of the first of three colour planes of 256 bytes, so they start at
// bytes 128, 384 and 640.
constexpr std::uint64_t trailer_colours_at = 128;

// Holds the last header parsed for any record until it is replaced or forgotten.
std::optional<raster::ErdasHeader>& saved_header() {
  static std::optional<raster::ErdasHeader> header;
  return header;
}

// Either mark is accepted; band_stretch also takes the second as a sign of little-endian numbers.
bool is_trailer(std::string_view seven) { return seven == "TRAILER" || seven == "TRAIL74"; }

// Bits per sample for a pack type; 0 marks a type that depth_supported refuses.
std::int32_t depth_of(std::int16_t packType) {
  switch (packType) {
    case 0: return 8;
    case 1: return 4;
    case 2: return 16;
    default: return 0;
  }
}

/// The header's sizes checked against the file; false after the message.
bool read_header(ImageRecord& record, File& file, std::string_view path,
                 raster::ErdasHeader& header) {
  std::array<char, raster::erdas_header_bytes> bytes{};
  const auto parsed = file.read_at(0, bytes) == File::Read::ok
                          ? raster::erdasParseHeader(std::string_view(bytes.data(), bytes.size()))
                          : std::nullopt;
  if (!parsed) {
    raster::imgInform(MESSUB("Image file %1% has no Erdas header\n", path));
    return false;
  }
  header = *parsed;
  // Kept before the size check, so the header of a file refused as damaged can still be fetched.
  saved_header() = header;
  // The byte order must be in the record before band_stretch runs, which decodes the statistics
  // with it.
  record.byteOrder = raster::erdas_byte_order(header.form) == std::endian::little
                         ? little_endian_order
                         : big_endian_order;
  if (const auto damage = raster::erdas_damage(path, header, file.size())) {
    raster::imgInform(*damage);
    return false;
  }
  // The counts are narrowed to 32 bits only after erdas_damage has accepted the header.
  record.rows = static_cast<std::int32_t>(header.rows);
  record.columns = static_cast<std::int32_t>(header.columns);
  record.bands = header.bands;
  return true;
}

bool depth_supported(ImageRecord& record, const raster::ErdasHeader& header) {
  record.bitsPerSample = depth_of(header.pack_type);
  if (record.bitsPerSample != 0) return true;
  raster::imgInform(MESSUB("Erdas %1%-Bit data not supported\n", header.pack_type));
  return false;
}

// Gives no message, because a companion that is absent only leaves the image without colours or
// stretch.
std::optional<File> open_file(std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  return std::move(*file);
}

/// The image file itself, which unlike its companions must be there; nothing after the message.
std::optional<File> open_image(std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) {
    raster::imgInform(
        MESSUB("Image file %1% cannot be opened: %2%\n", path, file.error().message()));
    return std::nullopt;
  }
  return std::move(*file);
}

// Builds the number from its most significant byte down, whatever the machine's own order. The
// little-endian bytes 00 00 80 3F are taken from the last to the first, give 0x3F800000 and so
// 1.0.
float real_at(std::span<const char> bytes, std::size_t at, bool little) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<std::uint8_t>(bytes[at + std::size_t(little ? 3 - i : i)]);
  return std::bit_cast<float>(v);
}

// The sample range to spread over the display, and the factor that maps its width to 256 steps.
struct Stretch {
  std::int32_t low = 0, high = 0;
  float scale = 0;
};

/// The stretch of band `band`'s statistics record, or nothing when it holds none.
std::optional<Stretch> band_stretch(File& statistics, std::int32_t band, std::int32_t depth,
                                    std::int32_t byteOrder) {
  std::array<char, 28> bytes{};
  // Bands count from 1 and have one record each, so band 3 starts at byte 2 * 1152 = 2304. A band
  // below 1 would wrap to a huge offset; both opens rule it out first.
  const std::uint64_t at = std::uint64_t(band - 1) * statistics_record_bytes;
  if (statistics.read_at(at, bytes) != File::Read::ok) return std::nullopt;
  const std::string_view start(bytes.data(), 7);
  if (!is_trailer(start)) return std::nullopt;
  // A TRAIL74 record is read as little-endian whatever the image header says; a TRAILER record
  // follows the image's order.
  const bool little = start == "TRAIL74" || byteOrder == little_endian_order;
  const double mean = real_at(bytes, 12, little), sd = real_at(bytes, 24, little);
  const double top = std::ldexp(1.0, depth) - 1;
  // Cuts the limit to the depth's range, 0 to 255 at 8 bits. NaN and infinities become 0 first,
  // since converting them to an integer is undefined.
  const auto bound = [&](double v) {
    return static_cast<std::int32_t>(std::isfinite(v) ? std::clamp(std::trunc(v), 0.0, top) : 0);
  };
  // Two standard deviations on each side of the mean: mean 100 and deviation 20 give 60 to 140 and
  // a scale of 256 / 80 = 3.2. An empty range gets 256, which avoids dividing by zero.
  Stretch s{bound(mean - 2 * sd), bound(mean + 2 * sd), 0};
  s.scale = s.high - s.low >= 1 ? 256.0F / float(s.high - s.low) : 256.0F;
  return s;
}

/// The trailer's colours; without a full trailer the image has none.
bool read_trailer(ImageRecord& record, File& trailer) {
  std::array<char, 7> start{};
  if (trailer.read_at(0, start) != File::Read::ok ||
      !is_trailer(std::string_view(start.data(), start.size())))
    return true;
  ColourTable& t = record.colourTable;
  if (!allocate(t.red, 256) || !allocate(t.green, 256) || !allocate(t.blue, 256)) return false;
  t.count = 256;
  // The file stores green first, then red, then blue; the order of this array is what puts each
  // plane into the right table.
  const std::array planes{&t.green, &t.red, &t.blue};
  for (std::size_t i = 0; i < planes.size(); ++i)
    if (trailer.read_at(trailer_colours_at + 256 * i,
                        std::span<char>(reinterpret_cast<char*>(planes[i]->data()), 256)) !=
        File::Read::ok)
      t.count = 0;
  t.firstEntry = 0;
  t.minValue = 0;
  t.maxValue = t.count - 1;
  return true;
}

void restart(ImageRecord& record) { imgRestartStream(record); }

int open_one(ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t,
             std::int32_t) {
  return imgOpenErdas(record, path, band);
}
int open_three(ImageRecord& record, std::string_view path, std::int32_t red, std::int32_t green,
               std::int32_t blue, std::int32_t, std::int32_t) {
  return imgOpenErdasRgb(record, path, red, green, blue);
}

// A row reader with its unpack functions for 4, 8 and 16 bits, so that each way of opening is one
// constant.
struct Readers {
  ReadRowSlot read;
  RecordSlot four, eight, sixteen;
};
constexpr Readers band_readers{erdasReadBandRow, erdasUnpackBand4, erdasUnpackBand8,
                               erdasUnpackBand16};
constexpr Readers row_readers{erdasReadRow, erdasUnpackRow4, erdasUnpackRow8, erdasUnpackRow16};
constexpr Readers rgb_readers{erdasReadRow, erdasUnpackRgb4, erdasUnpackRgb8, erdasUnpackRgb16};

// Needs bitsPerSample already accepted by depth_supported, as any depth other than 4 or 8 takes
// the 16-bit function.
void install_readers(ImageRecord& record, const Readers& readers) {
  record.readRow = readers.read;
  record.unpack = record.bitsPerSample == 4   ? readers.four
                  : record.bitsPerSample == 8 ? readers.eight
                                              : readers.sixteen;
}

}  // namespace

// Only all-lower or all-upper endings count: "a.lan" and "a.LAN" are lan, "a.Lan" is other.
ErdasFileKind imgErdasFileKind(std::string_view path) {
  const auto end = path.size() >= 4 ? path.substr(path.size() - 4) : std::string_view{};
  if (end == ".gis" || end == ".GIS") return ErdasFileKind::gis;
  if (end == ".lan" || end == ".LAN") return ErdasFileKind::lan;
  return ErdasFileKind::other;
}

// For "scene.lan" this gives "scene.sta" if that exists, otherwise "scene.STA" without checking
// that it exists. For other kinds name is left as it was.
void imgErdasCompanionName(ErdasFileKind kind, std::string_view path, std::string& name) {
  if (kind == ErdasFileKind::other || path.size() < 4) return;
  const std::string stem(path.substr(0, path.size() - 4));
  const bool gis = kind == ErdasFileKind::gis;
  name = stem + (gis ? ".trl" : ".sta");
  std::error_code error;
  if (!std::filesystem::exists(name, error)) name = stem + (gis ? ".TRL" : ".STA");
}

int imgOpenErdas(ImageRecord& record, std::string_view path, std::int32_t band) {
  record.imageType = static_cast<std::int32_t>(raster::ImageType::erdas);
  const ErdasFileKind kind = imgErdasFileKind(path);
  if (kind == ErdasFileKind::other) {
    raster::imgInform("Unknown Erdas File Type\n");
    return -1;
  }
  auto file = open_image(path);
  if (!file) return -1;
  // Band 0 asks for the whole stored row. It goes on as band 1 for the checks, the offset and the
  // statistics, and whole_rows remembers which readers to install.
  const bool whole_rows = band == 0;
  if (whole_rows) band = 1;
  raster::ErdasHeader header;
  if (!read_header(record, *file, path, header)) return -1;
  if (record.bands < band) {
    if (kind == ErdasFileKind::lan) {
      raster::imgInform(MESSUB("Invalid band number, %1% has %2% band(s)\n", path, record.bands));
      return -1;
    }
    (void)raster::imgPrintf("An ERDAS GIS image has only 1 band\n");
    // A .gis image falls back to band 1 where a .lan image is refused.
    band = 1;
  }
  if (band < 1 || !depth_supported(record, header)) return -1;
  // A stored row holds the bands one after another, f bytes each. With f of 100 and three bands
  // the row is 300 bytes and band 2 starts at 100.
  const std::int64_t f = raster::erdas_band_row_bytes(header.pack_type, record.columns);
  record.rowBytes = record.bands * f;
  record.bandOffset = (band - 1) * f;
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes))) return -1;
  install_readers(record, whole_rows ? row_readers : band_readers);
  // Must follow install_readers, which would otherwise overwrite it. It replaces just the reader;
  // the unpack function chosen for 4 bits stays.
  if (record.bitsPerSample == 4 && record.bands == 1) record.readRow = erdasRead4BitRow;
  record.colourTable.count = 0;
  record.colourTable.stretchScale = 0;
  record.driver = std::make_unique<StreamSource>(std::move(*file), raster::erdas_header_bytes);

  std::string companion;
  imgErdasCompanionName(kind, path, companion);
  auto other = open_file(companion);
  // Without a companion the open still succeeds, with no colours and a stretch scale of 0.
  if (!other) return 1;
  if (kind == ErdasFileKind::gis) return read_trailer(record, *other) ? 1 : -1;
  if (const auto s = band_stretch(*other, band, record.bitsPerSample, record.byteOrder)) {
    record.colourTable.stretchLow = s->low;
    record.colourTable.stretchHigh = s->high;
    record.colourTable.stretchScale = s->scale;
  }
  return 1;
}

int imgOpenErdasRgb(ImageRecord& record, std::string_view path, std::int32_t redBand,
                    std::int32_t greenBand, std::int32_t blueBand) {
  record.imageType = static_cast<std::int32_t>(raster::ImageType::erdas);
  const ErdasFileKind kind = imgErdasFileKind(path);
  if (kind != ErdasFileKind::lan) return -1;
  auto file = open_image(path);
  raster::ErdasHeader header;
  if (!file) return -1;
  // A refused header or depth returns refused_file after its message, while a band number out of
  // range returns -1 without one.
  if (!read_header(record, *file, path, header)) return refused_file;
  const std::array bands{redBand, greenBand, blueBand};
  for (const std::int32_t b : bands)
    if (b < 1 || b > record.bands) return -1;
  if (!depth_supported(record, header)) return refused_file;
  const std::int64_t f = raster::erdas_band_row_bytes(header.pack_type, record.columns);
  record.rowBytes = record.bands * f;
  record.redBandOffset = (redBand - 1) * f;
  record.greenBandOffset = (greenBand - 1) * f;
  record.blueBandOffset = (blueBand - 1) * f;
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes))) return -1;
  install_readers(record, rgb_readers);
  ColourTable& t = record.colourTable;
  t.count = 0;
  // Zeroed first, so a band whose statistics are missing keeps scale 0 while the others get
  // theirs.
  t.bandStretchScale = {};
  record.driver = std::make_unique<StreamSource>(std::move(*file), raster::erdas_header_bytes);

  std::string companion;
  imgErdasCompanionName(kind, path, companion);
  auto statistics = open_file(companion);
  if (!statistics) return 1;
  // The index follows the red, green, blue order of bands, not the file's band order: with
  // blueBand 1, element 2 gets the statistics of band 1.
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (const auto s =
            band_stretch(*statistics, bands[i], record.bitsPerSample, record.byteOrder)) {
      t.bandStretchLow[i] = s->low;
      t.bandStretchHigh[i] = s->high;
      t.bandStretchScale[i] = s->scale;
    }
  return 1;
}

// The header is that of the last file parsed, while the colours come from the given record, so
// they match only if that record was opened last. With no saved header it returns -1 and leaves
// both outputs untouched.
int imgSavedErdasHeader(const ImageRecord& record, raster::ErdasHeader& header,
                        ColourTable* colours) {
  if (!saved_header()) return -1;
  header = *saved_header();
  if (colours != nullptr) *colours = record.colourTable;
  return 0;
}

void imgForgetErdasHeader() { saved_header().reset(); }

// The driver also gets startRows here, which the BMP driver leaves unset; readRow and unpack are
// set by each open.
void install_erdas_images() {
  ImageDriver driver;
  driver.open = open_one;
  driver.openRgb = open_three;
  driver.startRows = restart;
  install_image_driver(static_cast<std::int32_t>(raster::ImageType::erdas), driver);
}

}  // namespace zor::images
