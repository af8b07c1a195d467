/*
 * Both kinds of file go the same way: the open call reads the header, sizes a row buffer, fills
 * the colour table and puts a row reader and an unpacker in the record. The reader later fetches
 * one row into the typed buffer and calls the unpacker, which writes the window's columns as
 * samples that index the colour table. SVF rows come in file order, so they must be asked for in
 * ascending order, while lattice rows may be asked for in any. The last header of each kind is
 * kept in one place shared by all records, until it is forgotten.
 */
#include "display/images/drivers/grid_file_images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "display/images/record/allocation.h"
#include "display/symbols/colour_map.h"
#include "platform/vkgridio/svf/svf_files.h"
#include "raster/information/image_types.h"

namespace zor::images {
namespace {

/// What `greadC` says when it delivered every word asked for.
constexpr std::int32_t all_words = -1;

struct Saved {
  std::optional<std::uint32_t> svf;
  std::optional<gridio::LatticeHeader> lattice;
};
Saved& saved() {
  static Saved s;
  return s;
}

/// The lattice's span of heights, and the factor from it to 0..255.
struct LatticeState : DriverState {
  double zMinimum = 0, zMaximum = 0, factor = 0;
};

// Limits a wanted count to the room there is. A negative count gives 0 before the conversion to an
// unsigned type, which would otherwise make it huge: 300 wanted with room for 256 gives 256, and
// -5 gives 0.
std::size_t held(std::int64_t n, std::size_t room) {
  return n > 0 ? std::min(static_cast<std::size_t>(n), room) : 0;
}

// Sizes the three channels and sets the range so that sample v picks entry v; the caller fills in
// the colours. On failure the count and range stay as they were.
bool fill_table(ColourTable& t, std::size_t n) {
  if (!allocate(t.red, n) || !allocate(t.green, n) || !allocate(t.blue, n)) return false;
  t.count = static_cast<std::int32_t>(n);
  t.firstEntry = 0;
  t.minValue = 0;
  t.maxValue = t.count - 1;
  t.stretchScale = 0;
  return true;
}

// Cuts the window out of the stored row. With 100 cells stored, first column 90 and a window of
// 20, only the last 10 are unpacked.
void unpack_svf(ImageRecord& record) {
  const auto first = static_cast<std::size_t>(std::max(record.firstColumn, 0));
  const std::size_t stored = first < record.svfRow.size() ? record.svfRow.size() - first : 0;
  const std::size_t n = held(record.windowColumns, std::min(record.sampleRows16.size(), stored));
  // The upper bits of a value are dropped, so 19 (0x13) picks entry 3.
  for (std::size_t j = 0; j < n; ++j)
    record.sampleRows16[j] = static_cast<std::uint16_t>(record.svfRow[first + j] & 0xF);
  record.sampleRow16 = std::span<std::uint16_t>(record.sampleRows16).first(n);
}

void unpack_lattice(ImageRecord& record) {
  // Null when the record's driver state is not a lattice's; every sample then becomes 0.
  const auto* state = dynamic_cast<const LatticeState*>(record.driver.get());
  const auto first = static_cast<std::size_t>(std::max(record.firstColumn, 0));
  const std::size_t stored =
      first < record.latticeRow.size() ? record.latticeRow.size() - first : 0;
  const std::size_t n = held(record.windowColumns, std::min(record.sampleRows32.size(), stored));
  // With heights from 100 to 200 the factor is 2.55, so a height of 150 gives 127.5, cut to grey
  // 127.
  for (std::size_t j = 0; j < n; ++j) {
    const double z = record.latticeRow[first + j];
    std::uint32_t v = 0;
    // Not a number and heights outside the span fail both comparisons' negation: they stay 0.
    if (state != nullptr && z >= state->zMinimum && z <= state->zMaximum)
      v = static_cast<std::uint32_t>(std::trunc((z - state->zMinimum) * state->factor)) & 0xFFU;
    record.sampleRows32[j] = v;
  }
  record.sampleRow32 = std::span<std::uint32_t>(record.sampleRows32).first(n);
}

// Handle 0 stands for no open file, so closing twice, or after a failed open, does nothing.
void close_svf(ImageRecord& record) {
  std::int32_t status = 0;
  if (record.handle > 0) gridio::gcloseC(record.handle, status);
  record.handle = 0;
}

// The driver state, not the handle, tells that a lattice is open. Dropping it here makes a second
// close do nothing.
void close_lattice(ImageRecord& record) {
  std::int32_t status = 0;
  if (record.driver != nullptr) gridio::latclsC(record.handle, status);
  record.driver.reset();
}

int open_svf(ImageRecord& record, std::string_view path, std::int32_t, std::int32_t kind,
             std::int32_t) {
  return imgOpenSvf(record, path, kind);
}
int open_lattice(ImageRecord& record, std::string_view path, std::int32_t, std::int32_t kind,
                 std::int32_t) {
  return imgOpenLattice(record, path, kind);
}

}  // namespace

int imgOpenSvf(ImageRecord& record, std::string_view path, std::int32_t) {
  record.imageType = static_cast<std::int32_t>(raster::ImageType::svf);
  record.handle = gridio::gopenC(path);
  if (record.handle < 0) {
    record.handle = 0;
    return -1;
  }
  std::array<std::int16_t, 2> header{};
  std::int32_t status = 0;
  gridio::greadC(record.handle, 2, header, status);
  if (status != all_words) return -1;
  // Rows 200 and columns 300 pack to 0x00C8012C. The casts to 16 unsigned bits keep a negative
  // column count from spilling ones into the rows. The word is kept before the size check, so the
  // header of a refused file can still be asked for.
  saved().svf = static_cast<std::uint32_t>(static_cast<std::uint16_t>(header[0])) << 16 |
                static_cast<std::uint16_t>(header[1]);
  if (header[0] < 1 || header[1] < 1) return -1;
  record.rows = header[0];
  record.columns = header[1];
  record.bitsPerSample = 16;
  record.rowBytes = 2 * std::int64_t{record.columns};
  if (!allocate(record.svfRow, static_cast<std::size_t>(record.columns))) return -1;
  record.readRow = svfReadRow;
  record.unpack = unpack_svf;
  ColourTable& t = record.colourTable;
  if (!fill_table(t, symbols::named_colours.size())) return -1;
  for (std::size_t i = 0; i < symbols::named_colours.size(); ++i) {
    t.red[i] = static_cast<std::uint8_t>(symbols::named_colours[i].red);
    t.green[i] = static_cast<std::uint8_t>(symbols::named_colours[i].green);
    t.blue[i] = static_cast<std::uint8_t>(symbols::named_colours[i].blue);
  }
  return 1;
}

// Skips forward to the wanted row: with row 2 next and row 5 asked for, rows 2, 3 and 4 are
// skipped and row 6 is next afterwards.
int svfReadRow(ImageRecord& record, std::int32_t row) {
  std::int32_t status = all_words;
  for (; record.reader.nextRow < row && status == all_words; ++record.reader.nextRow)
    gridio::gskipC(record.handle, status);
  if (status == all_words) gridio::greadC(record.handle, record.columns, record.svfRow, status);
  // Every read of this library that delivers all its words says -1; anything else failed.
  if (status != all_words) return -1;
  ++record.reader.nextRow;
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

int imgOpenLattice(ImageRecord& record, std::string_view path, std::int32_t) {
  record.imageType = static_cast<std::int32_t>(raster::ImageType::lattice);
  std::int32_t handle = 0, kind = 0, status = 0;
  gridio::latopnC(path, handle, kind, status);
  if (status != 0) return -1;
  record.handle = handle;
  auto state = std::make_unique<LatticeState>();
  // Stored before the header is read, so that close_lattice still closes the file when a later
  // step fails.
  record.driver = std::move(state);
  gridio::LatticeHeader h;
  gridio::lathdrC(handle, h, status);
  if (status != 0) return -1;
  saved().lattice = h;
  auto* lattice = dynamic_cast<LatticeState*>(record.driver.get());
  lattice->zMinimum = h.zMinimum;
  lattice->zMaximum = h.zMaximum;
  // A flat lattice has no span to divide: every height in it shows as the least.
  lattice->factor = h.zMaximum > h.zMinimum ? 255.0 / (h.zMaximum - h.zMinimum) : 0.0;
  record.rows = h.rows;
  record.columns = h.columns;
  record.bitsPerSample = 32;
  record.rowBytes = 4 * std::int64_t{h.columns};
  if (!allocate(record.latticeRow, static_cast<std::size_t>(h.columns))) return -1;
  record.readRow = latticeReadRow;
  record.unpack = unpack_lattice;
  ColourTable& t = record.colourTable;
  // Entry i is grey i, so the sample is itself the shade.
  if (!fill_table(t, 256)) return -1;
  for (std::size_t i = 0; i < 256; ++i)
    t.red[i] = t.green[i] = t.blue[i] = static_cast<std::uint8_t>(i);
  return 1;
}

int latticeReadRow(ImageRecord& record, std::int32_t row) {
  // The library reads any row where it lies, so the rows before it need not pass.
  std::int32_t status = 0;
  gridio::latrdC(record.handle, row, record.latticeRow, status);
  if (status != 0) return -1;
  record.reader.nextRow = row + 1;
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

// The word belongs to the last SVF file opened by any record, the colours to the record passed in;
// they match only if that record made the last open.
int imgSavedSvfHeader(const ImageRecord& record, std::uint32_t& word, ColourTable* colours) {
  if (!saved().svf) return -1;
  word = *saved().svf;
  if (colours != nullptr) *colours = record.colourTable;
  return 0;
}

int imgSavedLatticeHeader(const ImageRecord& record, gridio::LatticeHeader& header,
                          ColourTable* colours) {
  if (!saved().lattice) return -1;
  header = *saved().lattice;
  if (colours != nullptr) *colours = record.colourTable;
  return 0;
}

void imgForgetGridFileHeaders() { saved() = {}; }

// Row readers and unpackers are not registered here, as each open puts its own in the record.
void install_grid_file_images() {
  ImageDriver svf;
  svf.open = open_svf;
  svf.close = close_svf;
  install_image_driver(static_cast<std::int32_t>(raster::ImageType::svf), svf);
  ImageDriver lattice;
  lattice.open = open_lattice;
  lattice.close = close_lattice;
  install_image_driver(static_cast<std::int32_t>(raster::ImageType::lattice), lattice);
}

}  // namespace zor::images
