/*
 * Opens Sun rasters and Impell run-length images and registers their drivers. An open reads the
 * header, checks it against the file's size, fills in the record's geometry and row buffer, picks
 * the reader and unpacker, and last moves the open file into a StreamSource that the record owns.
 * No pixel is read here: rows come later through record.readRow, once startRows has put the stream
 * at the first pixel. The latest header of either format is also kept in one static shared by all
 * records, which the saved-header and run-reader functions consult.
 */
#include "display/images/drivers/sun_images.h"

#include <optional>
#include <string>

#include "display/images/drivers/stream_rows.h"
#include "display/images/record/allocation.h"
#include "platform/vkbase/messages.h"
#include "raster/information/image_types.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

// One slot per format, so opening a Sun raster leaves the Impell header in place. An empty slot
// means no header of that format was read since the last imgForgetSunHeaders.
struct Saved {
  std::optional<raster::SunHeader> sun;
  std::optional<raster::ImpellHeader> impell;
};
Saved& saved() {
  static Saved headers;
  return headers;
}

std::optional<File> open_file(std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  return std::move(*file);
}

RecordSlot sun_unpacker(std::uint32_t depth) {
  switch (depth) {
    case 1: return sunUnpack1;
    case 8: return sunUnpack8;
    case 16: return sunUnpack16;
    case 24: return sunUnpack24;
    case 32: return sunUnpack32;
    default: return nullptr;
  }
}

/// Whether a header passed its check against the file; false after the check's message.
bool passes(const std::optional<std::string>& damage) {
  if (damage) raster::imgInform(*damage);
  return !damage;
}

// The map holds all reds, then all greens, then all blues, n bytes each: a map_length of 768 gives
// n = 256 and planes 0, 256 and 512 bytes past the header. A failed read returns before `count` is
// set, so the table keeps the 0 the caller gave it.
bool read_sun_map(ImageRecord& record, File& file, const raster::SunHeader& h) {
  ColourTable& t = record.colourTable;
  const std::size_t n = h.map_length / 3;
  if (!allocate(t.red, n) || !allocate(t.green, n) || !allocate(t.blue, n)) return false;
  for (auto* plane : {&t.red, &t.green, &t.blue}) {
    const auto at = raster::sun_header_bytes + (plane == &t.red     ? 0
                                                : plane == &t.green ? n
                                                                    : 2 * n);
    if (file.read_at(at, std::span<char>(reinterpret_cast<char*>(plane->data()), n)) !=
        File::Read::ok)
      return false;
  }
  t.count = static_cast<std::int32_t>(n);
  t.firstEntry = 0;
  t.minValue = 0;
  t.maxValue = t.count - 1;
  return true;
}

void restart(ImageRecord& record) { imgRestartStream(record); }

int open_sun(ImageRecord& record, std::string_view path, std::int32_t, std::int32_t kind,
             std::int32_t) {
  return imgOpenSun(record, path, kind);
}
int open_impell(ImageRecord& record, std::string_view path, std::int32_t, std::int32_t kind,
                std::int32_t) {
  return imgOpenImpell(record, path, kind);
}

}  // namespace

int imgOpenSun(ImageRecord& record, std::string_view path, std::int32_t) {
  record.imageType = static_cast<std::int32_t>(raster::ImageType::sun_raster);
  auto file = open_file(path);
  const auto header = file ? raster::sunReadHeader(path) : std::nullopt;
  if (!header) return -1;
  const raster::SunHeader& h = *header;
  // Kept as soon as it is read, so a raster refused further down also replaces the earlier header.
  saved().sun = h;
  const RecordSlot unpack = sun_unpacker(h.depth);
  if (unpack == nullptr) {
    raster::imgInform(MESSUB("SUNRASTER %1%-Bit data not supported\n", h.depth));
    return -1;
  }
  if (h.type > 2) {
    raster::imgInform(MESSUB("SUNRASTER type %1% not supported\n", h.type));
    return -1;
  }
  if (h.map_type == 2 || h.map_type > 2 || !passes(raster::sun_damage(path, h, file->size())))
    return -1;
  record.rows = static_cast<std::int32_t>(h.height);
  record.columns = static_cast<std::int32_t>(h.width);
  record.bitsPerSample = static_cast<std::int32_t>(h.depth);
  // Rows are padded to 16 bits. 3 pixels of 24 bits fill 9 bytes and give (72 + 15) / 8 = 10; 9
  // pixels of 1 bit give 24 / 8 = 3, which / 2 * 2 turns into 2. The product is taken in 64 bits
  // so that a wide row does not wrap.
  record.rowBytes = (std::int64_t{h.width} * h.depth + 15) / 8 / 2 * 2;
  if (!allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes))) return -1;
  record.dataBytes = h.type == 0 ? record.rowBytes * record.rows : std::int64_t{h.length};
  record.readRow = h.type == 2 ? sunReadRunRow : sunReadRow;
  record.unpack = unpack;
  record.colourTable.count = 0;
  record.colourTable.stretchScale = 0;
  // Has to run before `file` is moved away below. The pixel offset there counts the whole
  // map_length, even when no map is read or the length is not a multiple of 3.
  if (h.map_type == 1 && h.map_length >= 3 && !read_sun_map(record, *file, h)) return -1;
  record.driver = std::make_unique<StreamSource>(
      std::move(*file), raster::sun_header_bytes + std::uint64_t{h.map_length});
  return 1;
}

int imgOpenImpell(ImageRecord& record, std::string_view path, std::int32_t) {
  record.imageType = static_cast<std::int32_t>(raster::ImageType::rlc);
  auto file = open_file(path);
  const auto header = file ? raster::impellReadHeader(path) : std::nullopt;
  if (!header) return -1;
  saved().impell = *header;
  if (!passes(raster::impell_damage(path, *header, file->size()))) return -1;
  record.rows = header->rows;
  record.columns = header->columns;
  record.bitsPerSample = 1;
  if (!allocate(record.rowBuffer, 2 * std::size_t{header->columns})) return -1;
  record.readRow = impellReadRow;
  record.unpack = nullptr;
  record.colourTable.count = 0;
  record.colourTable.stretchScale = 0;
  record.driver = std::make_unique<StreamSource>(std::move(*file), raster::impell_header_bytes);
  return 1;
}

// Asks for the shared header as well as the record's type, so after imgForgetSunHeaders it gives 0
// even for an open Impell image.
int imgImpellCanReadRuns(const ImageRecord& record) {
  return saved().impell && record.imageType == static_cast<std::int32_t>(raster::ImageType::rlc)
             ? 1
             : 0;
}

int imgImpellUseRunReader(ImageRecord& record) {
  if (imgImpellCanReadRuns(record) == 0) return -1;
  auto* source = dynamic_cast<StreamSource*>(record.driver.get());
  if (source == nullptr) return -1;
  source->runReader = impellReadRuns;
  record.unpack = nullptr;
  return 1;
}

// The header comes from the shared state but the colours from `record`, so the two belong together
// only if `record` was the last Sun raster read.
int imgSavedSunHeader(const ImageRecord& record, raster::SunHeader& header, ColourTable* colours) {
  if (!saved().sun) return -1;
  header = *saved().sun;
  if (colours != nullptr) *colours = record.colourTable;
  return 0;
}

int imgSavedImpellHeader(const ImageRecord& record, std::uint32_t& word, ColourTable* colours) {
  if (!saved().impell) return -1;
  // 512 rows of 640 columns give 0x02000280.
  word = (std::uint32_t{saved().impell->rows} << 16) | saved().impell->columns;
  if (colours != nullptr) *colours = record.colourTable;
  return 0;
}

void imgForgetSunHeaders() { saved() = {}; }

// One ImageDriver serves both formats. Sun is installed before the two run hooks are set, so it is
// handed over without them; keep that order.
void install_sun_images() {
  ImageDriver driver;
  driver.startRows = restart;
  driver.open = open_sun;
  install_image_driver(static_cast<std::int32_t>(raster::ImageType::sun_raster), driver);
  driver.open = open_impell;
  driver.useRunReader = imgImpellUseRunReader;
  driver.canReadRuns = [](ImageRecord& record) { return imgImpellCanReadRuns(record); };
  install_image_driver(static_cast<std::int32_t>(raster::ImageType::rlc), driver);
}

}  // namespace zor::images
