/*
 * Keeps one process-wide table of format drivers and takes a record through open, buffer
 * allocation, row reading and release by calling the slots of the driver for its type. An open
 * resets the record before the driver fills it; later calls find the driver again from
 * `record.imageType`, which is -1 after the reset until the driver's open sets it. Row buffers are
 * vectors paired with spans that the readers use, so each allocation points its span at the new
 * storage and each release empties it. Failures are answered as -1, and what was already allocated
 * stays in the record for imgRelease.
 */
#include "display/images/record/image_record.h"

#include <algorithm>
#include <map>

#include "display/images/record/allocation.h"
#include "platform/vkgridio/ccitt/ccitt_expanders.h"
#include "raster/information/image_types.h"

namespace zor::images {
namespace {

struct DriverTable {
  std::map<std::int32_t, ImageDriver> by_type;
  ImageDriver user_formats;
};

// The table is built on the first call, so drivers may be installed from static initialisers in
// any order.
DriverTable& drivers() {
  static DriverTable table;
  return table;
}

// A found driver may still have null slots, so callers test the slot they need as well as the
// pointer. Types in the user range share one driver, which counts as installed once its `open` is
// set.
const ImageDriver* driver_of(std::int32_t imageType) {
  if (imageType >= raster::first_user_format)
    return drivers().user_formats.open != nullptr ? &drivers().user_formats : nullptr;
  const auto found = drivers().by_type.find(imageType);
  return found == drivers().by_type.end() ? nullptr : &found->second;
}

/// After every open: the value range follows the entries the driver gave.
int finish_open(ImageRecord& record, int status) {
  // Runs for failed opens too. Only -1 and refused_file pass through to the caller; a driver that
  // answers 0 is reported as 1.
  imgCompleteColourRange(record.colourTable);
  return status == -1 || status == refused_file ? status : 1;
}

// The reset comes first, so anything the caller wants in the record must be stored after this
// call.
void prepare_open(ImageRecord& record, std::int32_t kind) {
  imgInitRecord(record);
  record.directColumns = kind == kind_display || kind == kind_plot;
}

/// Which of the 8-, 16- and 32-bit sample widths a depth needs: 0, 1, 2, or -1 above 32 bits.
int width_class(std::int32_t bits) {
  // Zero and negative depths also give 0. A 12-bit depth gives 1, 24 bits gives 2 and 33 bits
  // gives -1.
  if (bits <= 8) return 0;
  if (bits <= 16) return 1;
  if (bits <= 32) return 2;
  return -1;
}

// Negative counts become 0, since a plain cast would turn -1 into an enormous size.
std::size_t count_of(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// An empty optional marks an unknown code, which differs from a valid size of 0. With 800 output
// and 500 window columns, 'p' gives 800.
std::optional<std::size_t> index_count(const ImageRecord& record, char sizeCode) {
  switch (sizeCode) {
    case 's': return count_of(record.outputColumns);
    case 'i': return count_of(record.windowColumns);
    case 'p': return count_of(std::max(record.outputColumns, record.windowColumns));
    default: return std::nullopt;
  }
}

/// Keeps the facsimile expanders writing where the record's rows are: window samples, or with a
/// column map values of output columns.
void set_ccitt_target(ImageRecord& record, std::int32_t first, std::int32_t columns,
                      std::int32_t outputColumns, bool mapped) {
  // Deeper images leave the expanders' settings untouched.
  if (record.bitsPerSample != 1) return;
  const std::span<std::int32_t> index = mapped ? record.indexRow : std::span<std::int32_t>{};
  const std::span<const std::int32_t> map =
      mapped ? std::span<const std::int32_t>(record.columnMap) : std::span<const std::int32_t>{};
  // Both expanders get the same target because the compression in use is not looked at here. They
  // are given the record's current buffers, so the target has to be set again once those are
  // reallocated.
  gridio::set_g3_globals(first, columns, outputColumns, record.rowBuffer, record.sampleRow8, index,
                         map);
  gridio::set_g4_globals(first, columns, outputColumns, record.rowBuffer, record.sampleRow8, index,
                         map);
}

void release_colour_arrays(ColourTable& table) {
  // A count of 0 stands for no arrays, which makes a second call harmless.
  if (table.count == 0) return;
  release(table.red);
  release(table.green);
  release(table.blue);
  release(table.deviceValues);
  table.count = 0;
}

}  // namespace

// A second install for a type replaces the first. A type from first_user_format on stored here
// would not be found, as driver_of looks such types up in `user_formats`.
void install_image_driver(std::int32_t imageType, const ImageDriver& driver) {
  drivers().by_type[imageType] = driver;
}

void install_user_format_driver(const ImageDriver& driver) { drivers().user_formats = driver; }

// Frees the old buffers and closes the old stream, but does not call the driver's close slot; an
// open record needs imgClose first.
void imgInitRecord(ImageRecord& record) { record = ImageRecord{}; }

int imgOpen(ImageRecord& record, std::string_view path, std::int32_t imageType, std::int32_t band,
            std::int32_t kind, std::string_view remapText, std::string_view colourText) {
  prepare_open(record, kind);
  // Stored before the driver runs, so that its open can read both texts from the record.
  record.remapText = remapText;
  record.colourText = colourText;
  const ImageDriver* driver = driver_of(imageType);
  if (driver == nullptr || driver->open == nullptr) return -1;
  return finish_open(record, driver->open(record, path, band, kind, imageType));
}

int imgOpenRgb(ImageRecord& record, std::string_view path, std::int32_t imageType,
               std::int32_t redBand, std::int32_t greenBand, std::int32_t blueBand,
               std::int32_t kind, std::string_view remapText, std::string_view colourText) {
  prepare_open(record, kind);
  record.remapText = remapText;
  record.colourText = colourText;
  const ImageDriver* driver = driver_of(imageType);
  if (driver == nullptr || driver->openRgb == nullptr) return -1;
  return finish_open(record,
                     driver->openRgb(record, path, redBand, greenBand, blueBand, kind, imageType));
}

// The driver's slot runs first, while the stream and the driver state still exist. The image type
// is kept, so imgRelease after imgClose calls the slot again, and a close slot must bear a second
// call.
void imgClose(ImageRecord& record) {
  const ImageDriver* driver = driver_of(record.imageType);
  if (driver != nullptr && driver->close != nullptr) driver->close(record);
  record.file.reset();
  record.driver.reset();
  record.gridState.reset();
}

void imgRelease(ImageRecord& record) {
  imgClose(record);
  release(record.sampleRows8);
  release(record.sampleRows16);
  release(record.sampleRows32);
  record.sampleRow8 = {};
  record.sampleRow16 = {};
  record.sampleRow32 = {};
  for (int b = 0; b < 3; ++b) {
    release(record.planeBuffers8[b]);
    release(record.planeBuffers16[b]);
    release(record.planeBuffers32[b]);
    release(record.bandIndexBuffers[b]);
    release(record.bandRemap.remaps[b].table);
    record.planes8[b] = {};
    record.planes16[b] = {};
    record.planes32[b] = {};
    record.bandIndexRows[b] = {};
  }
  release(record.rowBuffer);
  release(record.workBuffer);
  release(record.latticeRow);
  release(record.svfRow);
  release_colour_arrays(record.colourTable);
  release(record.indexRowBuffer);
  release(record.outputRowBuffer);
  record.indexRow = {};
  record.outputRow = {};
  release(record.columnMap);
  release(record.rowMap);
  release(record.pixelTable);
  if (record.windowImage) (void)window::image_free(record.windowImage);
  release(record.packedRow);
  release(record.blockRows);
  record.blockRowCount = 0;
}

int imgAllocGridState(ImageRecord& record) {
  try {
    // The new state is built before the old one is dropped, so a failure leaves the earlier state
    // attached.
    record.gridState = std::make_unique<GridWindowState>();
    return 1;
  } catch (const std::bad_alloc&) {
    raster::imgInform("Unable to allocate memory");
    return -1;
  }
}

// The channel number travels as the band of the open. The explicit close is needed because
// destroying the record does not call the driver's close slot.
int imgImageSize(std::int32_t channel, ImageSize& size) {
  ImageRecord record;
  if (imgOpen(record, "", graphics_file_image, channel, kind_display) == -1) return -1;
  size = {record.rows, record.columns};
  imgClose(record);
  return 1;
}

int imgAllocSampleRows(ImageRecord& record) {
  // Widened before multiplying: 3 bands of 1,000,000,000 columns exceed 32 bits.
  const std::size_t n = count_of(std::int64_t{record.bands} * record.columns);
  switch (width_class(record.bitsPerSample)) {
    case 0:
      if (!allocate(record.sampleRows8, n)) return -1;
      record.sampleRow8 = record.sampleRows8;
      // Bilevel images fall in this width class, so this is the one case that sets the expanders.
      // They get the whole row, unmapped, until imgStartRows narrows them to the window.
      set_ccitt_target(record, 0, record.columns, 0, false);
      return 1;
    case 1:
      if (!allocate(record.sampleRows16, n)) return -1;
      record.sampleRow16 = record.sampleRows16;
      return 1;
    case 2:
      if (!allocate(record.sampleRows32, n)) return -1;
      record.sampleRow32 = record.sampleRows32;
      return 1;
    default: return -1;
  }
}

int imgAllocPlaneRows(ImageRecord& record) {
  const std::size_t n = count_of(record.columns);
  const int width = width_class(record.bitsPerSample);
  if (width < 0) return -1;
  for (int b = 0; b < 3; ++b) {
    if (width == 0) {
      if (!allocate(record.planeBuffers8[b], n)) return -1;
      record.planes8[b] = record.planeBuffers8[b];
    } else if (width == 1) {
      if (!allocate(record.planeBuffers16[b], n)) return -1;
      record.planes16[b] = record.planeBuffers16[b];
    } else {
      if (!allocate(record.planeBuffers32[b], n)) return -1;
      record.planes32[b] = record.planeBuffers32[b];
    }
  }
  return 1;
}

int imgAllocIndexRows(ImageRecord& record, char sizeCode) {
  const auto n = index_count(record, sizeCode);
  if (!n || !allocate(record.indexRowBuffer, *n) || !allocate(record.outputRowBuffer, *n))
    return -1;
  record.indexRow = record.indexRowBuffer;
  record.outputRow = record.outputRowBuffer;
  return 1;
}

int imgAllocIndexRowsRgb(ImageRecord& record, char sizeCode) {
  const auto n = index_count(record, sizeCode);
  if (!n) return -1;
  for (int b = 0; b < 3; ++b) {
    if (!allocate(record.bandIndexBuffers[b], *n)) return -1;
    record.bandIndexRows[b] = record.bandIndexBuffers[b];
  }
  if (!allocate(record.outputRowBuffer, *n)) return -1;
  record.outputRow = record.outputRowBuffer;
  return 1;
}

int imgAllocPlotRow(ImageRecord& record) {
  return allocate(record.packedRow, count_of(std::int64_t{record.outputColumns} * 4)) ? 1 : -1;
}

void imgStartRows(ImageRecord& record) {
  // Cleared before the driver's startRows, which may then set positions that a later reset would
  // wipe out.
  record.reader = ReaderState{};
  // With `directColumns` set, the index row and column map are handed over here, so both must be
  // ready before this call.
  set_ccitt_target(record, record.firstColumn, record.windowColumns, record.outputColumns,
                   record.directColumns);
  const ImageDriver* driver = driver_of(record.imageType);
  if (driver != nullptr && driver->startRows != nullptr) driver->startRows(record);
}

void imgStopResampling(ImageRecord& record) {
  record.directColumns = false;
  set_ccitt_target(record, record.firstColumn, record.windowColumns, 0, false);
  const ImageDriver* driver = driver_of(record.imageType);
  if (driver != nullptr && driver->stopResampling != nullptr) driver->stopResampling(record);
}

// The expanders get their mapped target at the next imgStartRows, which reads this flag.
void imgStartResampling(ImageRecord& record) { record.directColumns = true; }

int imgUseRunReader(ImageRecord& record) {
  const ImageDriver* driver = driver_of(record.imageType);
  return driver != nullptr && driver->useRunReader != nullptr ? driver->useRunReader(record) : -1;
}

int imgCanReadRuns(ImageRecord& record) {
  const ImageDriver* driver = driver_of(record.imageType);
  return driver != nullptr && driver->canReadRuns != nullptr ? driver->canReadRuns(record) : 0;
}

int imgDriverWindow(ImageRecord& record) {
  const ImageDriver* driver = driver_of(record.imageType);
  // A driver without this slot has no use for the window, so that counts as success.
  if (driver == nullptr || driver->setWindow == nullptr) return 1;
  return driver->setWindow(record) == -1 ? -1 : 1;
}

int imgSetColourTable(ImageRecord& record, const ColourTable& table) {
  // `table` must not be the record's own colour table, which is emptied before the copy. If the
  // copy fails, the earlier colours are already gone.
  release_colour_arrays(record.colourTable);
  return imgCopyColourTable(table, record.colourTable);
}

int imgSetBandRemap(ImageRecord& record, const BandRemap& remap) {
  // Old tables go before the copy, so `remap` must not refer to the record's own remaps.
  for (Remap& r : record.bandRemap.remaps)
    release(r.table);
  if (!remap.singleBand) {
    release_colour_arrays(record.colourTable);
    imgInitColourTable(record.colourTable);
  }
  try {
    record.bandRemap = remap;
  } catch (const std::bad_alloc&) {
    raster::imgInform("Unable to allocate memory");
    return -1;
  }
  // The copy brings all three tables; those that will not be used are dropped again. A single-band
  // remap keeps at most the first, and that one only when it is enabled.
  const int used = remap.singleBand ? 1 : 3;
  for (int b = 0; b < 3; ++b) {
    Remap& r = record.bandRemap.remaps[b];
    if (b >= used || !r.enabled) release(r.table);
  }
  return 1;
}

}  // namespace zor::images
