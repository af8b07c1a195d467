/*
 * Opens ADRG images and reads cells from their tiles, for one band or for three bands shown as
 * red, green and blue. Opening fills in the record's size, extent and grid state, then attaches an
 * AdrgState holding the tile index and the file position of the first tile. Row reads go through a
 * cache of 64 rows, while block reads go straight to the file. Both end in imgAdrgReadRect, which
 * splits a rectangle along tile borders and fetches the parts. Reads therefore need a successful
 * open, and row reads also need the cache that opening allocates for kinds other than display.
 */
#include "display/images/drivers/adrg_images.h"

#include <sys/types.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "display/images/drivers/grid_images.h"
#include "raster/adrg/general_information.h"
#include "raster/information/image_information.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

constexpr std::int64_t tile_cells = adrg_tile_cells;
// A cell takes one byte per plane, and a stored tile holds its three planes one after the other.
constexpr std::int64_t plane_bytes = tile_cells * tile_cells;
constexpr std::int64_t tile_bytes = 3 * plane_bytes;
// Blocks are read whole and a rectangle past the last row is refused, so this number has to divide
// the image height; a divisor of the tile side does so for any image.
constexpr std::int32_t cache_rows = 64;
constexpr std::size_t leader_bytes = 24;

// What an open image needs between reads, owned by the record through its driver pointer.
struct AdrgState final : DriverState {
  // One number per tile position, row by row: 0 for a position with no stored tile, otherwise the
  // tile's place in the file counted from 1.
  std::vector<std::uint16_t> tileIndex;
  std::int32_t tilesAcross = 0, tilesDown = 0;
  std::int64_t dataStart = 0;
  /// Three planes of `cache_rows` rows of `columns` bytes, and the rows handed out.
  std::array<std::vector<std::uint8_t>, 3> cache, cacheRows;
  // Zero means nothing is held, since a real block ends at 64 or later.
  std::int32_t cachedEnd = 0;                      ///< the cached block holds the 64 rows before it
  std::array<CellBlock<std::uint8_t>, 3> scratch;  ///< block planes not shown or not yet placed
  std::vector<std::uint8_t> tileRows;
};

// Gives null when the record has no driver state or holds that of another driver, which the
// reading routines use as their test for an open image.
AdrgState* state_of(ImageRecord& record) { return dynamic_cast<AdrgState*>(record.driver.get()); }

// Callers pass numbers already known to be non-negative; a negative one would turn into a huge
// size.
std::size_t at(std::int64_t n) { return static_cast<std::size_t>(n); }

/// A decimal field of `text`; nothing when it is not all digits (blanks before them allowed).
std::optional<std::int64_t> decimal(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // All the remaining text must be used up, so "  12" gives 12 but "12 " gives nothing.
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

bool read_exact(std::FILE* file, std::span<char> bytes) {
  return std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool seek_to(std::FILE* file, std::int64_t offset) {
  // off_t may be narrower than 64 bits, so the offset is checked before the cast can cut it.
  return offset >= 0 && offset <= std::numeric_limits<off_t>::max() &&
         fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

/// A record leader's numbers: record length (0 when it is too long for its field), base address
/// of the field area, and the sizes of a directory entry's parts.
struct RecordHead {
  std::int64_t length = 0, base = 0, lengthSize = 0, positionSize = 0, tagSize = 0;
};
std::optional<RecordHead> read_head(std::FILE* file) {
  std::array<char, leader_bytes> leader{};
  if (!read_exact(file, leader)) return std::nullopt;
  const std::string_view text(leader.data(), leader.size());
  const auto length = decimal(text.substr(0, 5));
  const auto base = decimal(text.substr(12, 5));
  const auto lengthSize = decimal(text.substr(20, 1));
  const auto positionSize = decimal(text.substr(21, 1));
  const auto tagSize = decimal(text.substr(23, 1));
  // The directory follows the leader, so the field area cannot begin before byte 24, and a record
  // with a stated length must reach at least to its field area.
  if (!length || !base || !lengthSize || !positionSize || !tagSize ||
      *base < std::int64_t{leader_bytes} || (*length != 0 && *length < *base))
    return std::nullopt;
  RecordHead head{*length, *base, *lengthSize, *positionSize, *tagSize};
  // A sum of at least 3 keeps the later division by the entry size away from zero and leaves room
  // for a three-letter tag.
  if (head.lengthSize + head.positionSize + head.tagSize < 3) return std::nullopt;
  return head;
}

/// After the image record's directory, past its PAD field: where the first tile starts.
std::optional<std::int64_t> tile_data_start(std::FILE* file) {
  const auto first = read_head(file);
  // The second record is found by skipping the first by its length, so a first record with length
  // 0 cannot be passed.
  if (!first || first->length == 0 || !seek_to(file, first->length)) return std::nullopt;
  const auto head = read_head(file);
  if (!head) return std::nullopt;
  const std::int64_t entrySize = head->lengthSize + head->positionSize + head->tagSize;
  // Whole entries only: a base of 73 with 12-byte entries leaves 49 bytes, which makes 4 entries,
  // and the odd byte is dropped by the division.
  const std::int64_t entries = (head->base - std::int64_t{leader_bytes}) / entrySize;
  std::string entry(at(entrySize), ' ');
  std::int64_t pad = 0;
  // Every entry is read even after a match; with no PAD entry the padding stays 0.
  for (std::int64_t k = 0; k < entries; ++k) {
    if (!read_exact(file, entry)) return std::nullopt;
    if (entry.starts_with("PAD")) {
      const auto n = decimal(std::string_view(entry).substr(3, 9));
      if (!n) return std::nullopt;
      pad = *n;
    }
  }
  const std::int64_t start =
      first->length + std::int64_t{leader_bytes} + entries * entrySize + pad + 7;
  // A start beyond the end of the file is refused, and a failed ftello gives -1, which is refused
  // by the same comparison. The file is left at its end, which does no harm because each tile read
  // seeks first.
  if (fseeko(file, 0, SEEK_END) != 0 || start > ftello(file)) return std::nullopt;
  return start;
}

/// Extent, tiles and grid state shared by both opens; 1 or -1 after its message.
int open_common(ImageRecord& record, std::string_view path, std::int32_t kind) {
  imgGridLibraryInit();
  const std::string name(path);
  if (!raster::adrgFileKind(path)) return -1;
  const auto box = raster::imgboxC(adrg_image_type, path);
  if (!box) {
    INFORM("Unable to get image extent for %1%", name);
    return -1;
  }
  const auto general = raster::adrgReadGeneral(path);
  if (!general) {
    INFORM("Unable to get general info. for image %1%", name);
    return -1;
  }
  // The largest tile count whose product with the tile side still fits a 32-bit column or row
  // number.
  constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max() / tile_cells;
  if (general->tile_columns < 1 || general->tile_rows < 1 || general->tile_columns > most ||
      general->tile_rows > most) {
    INFORM("ADRG image %1% has %2% x %3% tiles", name, general->tile_columns, general->tile_rows);
    return -1;
  }
  // The grid state must exist before the reference to it is taken below.
  if (imgAllocGridState(record) == -1) return -1;
  record.imageType = adrg_image_type;
  record.columns = general->tile_columns * adrg_tile_cells;
  record.rows = general->tile_rows * adrg_tile_cells;
  record.bitsPerSample = 8;
  GridWindowState& g = *record.gridState;
  g.extent = {(*box)[0], (*box)[1], (*box)[2], (*box)[3]};
  g.blockColumns = g.blockRows = adrg_tile_cells;
  g.layerHeader.type = gridio::CellType::integer;
  g.layerHeader.columns = record.columns;
  g.layerHeader.rows = record.rows;
  g.layerHeader.blockColumns = g.layerHeader.blockRows = adrg_tile_cells;
  // Cells are square, so the smaller of the two sizes is taken: an extent 10 wide and 8 high over
  // 100 by 100 cells gives 0.08.
  g.cellX = g.cellY = std::min((g.extent.xmax - g.extent.xmin) / record.columns,
                               (g.extent.ymax - g.extent.ymin) / record.rows);
  g.layerHeader.cellX = g.layerHeader.cellY = g.cellX;
  g.layerHeader.extent = g.extent;
  ColourTable& colours = record.colourTable;
  // With no entries lookup_window leaves the samples alone, and the zero scale below does the same
  // for the stretch routines, so the bytes pass through as they are.
  colours.count = 0;
  colours.red.clear();
  colours.green.clear();
  colours.blue.clear();
  colours.minValue = colours.stretchLow = 0;
  colours.maxValue = colours.stretchHigh = 255;
  colours.stretchScale = 0;
  // Comes after the size is set, because the tile grid is worked out from record.columns and
  // record.rows.
  if (imgAdrgOpenData(record, path, general->tile_index) == -1) return -1;
  (void)kind;
  return 1;
}

/// The tile cache of plot drawing; 1 or -1.
int allocate_cache(ImageRecord& record) {
  // Needs the state that open_common attaches, as the pointer is not tested here.
  AdrgState& state = *state_of(record);
  try {
    for (std::size_t p = 0; p < 3; ++p) {
      // Rows are as wide as the whole image, not the window, so a window of any width within the
      // image fits.
      state.cache[p].assign(at(std::int64_t{cache_rows} * record.columns), 0);
      state.cacheRows[p].assign(at(record.columns), 0);
    }
  } catch (const std::bad_alloc&) {
    raster::imgInform("Unable to allocate memory");
    return -1;
  }
  state.cachedEnd = 0;
  return 1;
}

/// The cached block holding `row`, read when it is not the one held; 1 or -1.
int cache_block(ImageRecord& record, std::int32_t row) {
  AdrgState* state = state_of(record);
  if (state == nullptr || state->cache[0].empty() || row < 0 || row >= record.rows) return -1;
  // Rounds down to a block border: row 130 gives start 128, and the block's end mark is 192.
  const std::int32_t start = row / cache_rows * cache_rows;
  if (state->cachedEnd == start + cache_rows) return 1;
  // Cleared before reading, so a read that fails halfway does not leave a partly overwritten block
  // marked as held.
  state->cachedEnd = 0;
  const AdrgPlanes planes{state->cache[0], state->cache[1], state->cache[2]};
  // The window's first column lands at the start of each cache row. The mark records rows only, so
  // the window's columns must stay the same while a block is held.
  if (imgAdrgReadRect(record, record.firstColumn, start, record.windowColumns, cache_rows, planes,
                      record.columns) == -1)
    return -1;
  state->cachedEnd = start + cache_rows;
  return 1;
}

// Copies the window's part of a cached row, because the later mapping stages change sample rows in
// place and would otherwise alter the cache. Each target has its own buffer, so one plane can
// serve two colours. cache_block must have succeeded for this row first.
std::span<std::uint8_t> cached_row(ImageRecord& record, std::int64_t plane, std::int32_t row,
                                   std::size_t target) {
  AdrgState& state = *state_of(record);
  const auto source =
      std::span<const std::uint8_t>(state.cache[at(plane)])
          .subspan(at(std::int64_t{row % cache_rows} * record.columns), at(record.windowColumns));
  auto& out = state.cacheRows[target];
  std::copy(source.begin(), source.end(), out.begin());
  return std::span<std::uint8_t>(out).first(source.size());
}

int open_adrg(ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t kind,
              std::int32_t /*imageType*/) {
  return imgOpenAdrg(record, path, band, kind);
}

int open_adrg_rgb(ImageRecord& record, std::string_view path, std::int32_t red, std::int32_t green,
                  std::int32_t blue, std::int32_t kind, std::int32_t /*imageType*/) {
  return imgOpenAdrgRgb(record, path, red, green, blue, kind);
}

void close_adrg(ImageRecord& record) { (void)imgCloseAdrg(record); }

// Every read delivers three planes, so a plane that nobody shows still needs somewhere to go.
std::array<CellBlock<std::uint8_t>*, 3> scratch_planes(AdrgState& state) {
  return {&state.scratch[0], &state.scratch[1], &state.scratch[2]};
}

std::array<std::int64_t, 3> band_offsets(const ImageRecord& record) {
  return {record.redBandOffset, record.greenBandOffset, record.blueBandOffset};
}

/// Block rectangle reads: the three planes into `targets` (rows of `columns` bytes).
int read_block(ImageRecord& record, std::int32_t column, std::int32_t row, std::int32_t columns,
               std::int32_t rows, std::array<CellBlock<std::uint8_t>*, 3> targets) {
  // Tested before the cell count is computed, since a negative number would become a huge size.
  if (columns < 1 || rows < 1) return -1;
  AdrgPlanes planes;
  for (std::size_t p = 0; p < 3; ++p) {
    CellBlock<std::uint8_t>& block = *targets[p];
    try {
      block.cells.resize(at(std::int64_t{rows} * columns));
    } catch (const std::bad_alloc&) {
      return -1;
    }
    block.rows = rows;
    block.columns = columns;
    // The view is taken after the resize, which may move the cells.
    planes[p] = block.cells;
  }
  // The column and row given count from the window's corner, so the window's origin is added. The
  // rows are packed, with the stride equal to the width.
  return imgAdrgReadRect(record, record.firstColumn + column, record.firstRow + row, columns, rows,
                         planes, columns);
}

/// Rows r0..r1, columns c0..c1 of a tile, landing at `into` of planes of rows of `stride`.
struct TilePart {
  std::int64_t r0 = 0, r1 = 0, c0 = 0, c1 = 0, into = 0, stride = 0;
};

/// The part of stored tile `tile` (0: none, zeros) in all three planes; 1, or -1 when the file
/// does not hold it.
int read_tile_part(ImageRecord& record, AdrgState& state, std::int64_t tile, const TilePart& part,
                   const AdrgPlanes& planes) {
  const std::int64_t width = part.c1 - part.c0 + 1;
  for (std::size_t p = 0; p < 3; ++p) {
    const auto plane = planes[p];
    // No file access is needed for a position without a stored tile; its part of the target must
    // still be cleared, as the buffer may hold earlier cells.
    if (tile == 0) {
      for (std::int64_t k = 0; k <= part.r1 - part.r0; ++k)
        std::fill_n(plane.begin() + part.into + k * part.stride, width, std::uint8_t{0});
      continue;
    }
    // One read covers everything from the part's first cell to its last, including the cells
    // between its rows. Rows 2 to 4 with width 10 take two full tile rows plus 10 bytes.
    state.tileRows.resize(at((part.r1 - part.r0) * tile_cells + width));
    // Tile numbers count from 1. For tile 3 and plane 1 the offset skips two whole tiles, one
    // plane, r0 tile rows and c0 cells.
    const std::int64_t offset = state.dataStart + (tile - 1) * tile_bytes +
                                static_cast<std::int64_t>(p) * plane_bytes + part.r0 * tile_cells +
                                part.c0;
    if (!seek_to(record.file.get(), offset) ||
        std::fread(state.tileRows.data(), 1, state.tileRows.size(), record.file.get()) !=
            state.tileRows.size())
      return -1;
    // In the buffer rows lie a tile side apart, in the target a stride apart.
    for (std::int64_t k = 0; k <= part.r1 - part.r0; ++k)
      std::copy_n(state.tileRows.begin() + k * tile_cells, width,
                  plane.begin() + part.into + k * part.stride);
  }
  return 1;
}

}  // namespace

int imgOpenAdrg(ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t kind) {
  // Band 0 is accepted for kind 0 alone and then reads the first plane, as band 1 does.
  if ((band == 0 && kind != 0) || band < 0 || band > 3) return -1;
  record.bandOffset = band > 0 ? band - 1 : 0;
  if (open_common(record, path, kind) == -1) return -1;
  record.bands = 1;
  record.readRow = imgAdrgReadRow;
  // The cache is for row reads, so a display open does without it.
  if (kind != kind_display && allocate_cache(record) == -1) return -1;
  return 1;
}

int imgOpenAdrgRgb(ImageRecord& record, std::string_view path, std::int32_t redBand,
                   std::int32_t greenBand, std::int32_t blueBand, std::int32_t kind) {
  const std::array<std::int32_t, 3> bands{redBand, greenBand, blueBand};
  // Each band must be 1 to 3, but they may repeat, for example 1, 1, 1 to show one band in grey.
  if (std::any_of(bands.begin(), bands.end(), [](std::int32_t b) { return b < 1 || b > 3; }))
    return -1;
  record.redBandOffset = redBand - 1;
  record.greenBandOffset = greenBand - 1;
  record.blueBandOffset = blueBand - 1;
  if (open_common(record, path, kind) == -1) return -1;
  record.bands = 3;
  record.readRow = imgAdrgReadRowRgb;
  GridWindowState& g = *record.gridState;
  for (std::size_t b = 0; b < 3; ++b) {
    // All three bands share the extent and cell size, so each gets a copy of the one layer header
    // that open_common filled in.
    g.bandHeaders[b] = g.layerHeader;
    g.bandStatistics[b] = {0.0, 255.0, 0, 0, 0.0};
    record.colourTable.bandStretchLow[b] = 0;
    record.colourTable.bandStretchHigh[b] = 255;
    // A zero scale makes apply_stretch return at once, so the planes keep their bytes.
    record.colourTable.bandStretchScale[b] = 0;
  }
  if (kind == kind_display) return 1;
  return allocate_cache(record);
}

int imgCloseAdrg(ImageRecord& record) {
  record.file.reset();
  // A state belonging to another driver is left in place; the file is closed either way.
  if (state_of(record) != nullptr) record.driver.reset();
  return 0;
}

int imgAdrgOpenData(ImageRecord& record, std::string_view path, bool tileIndex) {
  // Built aside and moved into the record at the very end, so a failed open does not attach a
  // half-filled state.
  auto state = std::make_unique<AdrgState>();
  state->tilesAcross = record.columns / adrg_tile_cells;
  state->tilesDown = record.rows / adrg_tile_cells;
  const std::int64_t tiles = std::int64_t{state->tilesAcross} * state->tilesDown;
  try {
    state->tileIndex.assign(at(tiles), 0);
  } catch (const std::bad_alloc&) {
    raster::imgInform("Unable to allocate memory for TIM");
    return -1;
  }
  if (tileIndex) {
    auto layout = raster::adrgReadLayout(path, state->tilesDown, state->tilesAcross);
    // A layout of another size would make the lookup by tile position read the wrong element or
    // run past the end.
    if (!layout || std::ssize(*layout) != tiles) {
      raster::imgInform("Can not read TIM data");
      return -1;
    }
    state->tileIndex = std::move(*layout);
  } else {
    // Without an index the tiles are taken to be stored in reading order, so position 0 is tile 1
    // and position 1 is tile 2.
    for (std::int64_t i = 0; i < tiles; ++i)
      state->tileIndex[at(i)] = static_cast<std::uint16_t>(std::min<std::int64_t>(i + 1, 0xFFFF));
  }
  record.file.reset(std::fopen(std::string(path).c_str(), "rb"));
  if (!record.file) {
    raster::imgInform(" Can not open image data file");
    return -1;
  }
  const auto start = tile_data_start(record.file.get());
  if (!start) {
    raster::imgInform(" Can not open image data file");
    return -1;
  }
  state->dataStart = *start;
  record.driver = std::move(state);
  return 1;
}

int imgAdrgReadRect(ImageRecord& record, std::int32_t column, std::int32_t row,
                    std::int32_t columns, std::int32_t rows, const AdrgPlanes& planes,
                    std::int32_t stride) {
  AdrgState* state = state_of(record);
  if (state == nullptr || !record.file) return -1;
  // Only whole tiles can be read, so the limits are rounded down to the tile grid.
  const std::int64_t allColumns = record.columns / tile_cells * tile_cells;
  const std::int64_t allRows = record.rows / tile_cells * tile_cells;
  // Summed in 64 bits, so a large column and width cannot overflow before they are checked.
  const std::int64_t lastColumn = std::int64_t{column} + columns - 1;
  const std::int64_t lastRow = std::int64_t{row} + rows - 1;
  if (column < 0 || row < 0 || columns < 1 || rows < 1 || lastColumn >= allColumns ||
      lastRow >= allRows || stride < columns)
    return -1;
  // The last row needs no full stride: 3 rows of 40 columns with stride 100 need 240 bytes.
  const std::int64_t needed = (std::int64_t{rows} - 1) * stride + columns;
  if (std::any_of(planes.begin(), planes.end(),
                  [&](const auto& plane) { return std::ssize(plane) < needed; }))
    return -1;
  // Walks the tiles the rectangle touches. With tile side T, 5 rows from row T - 2 take rows T - 2
  // to T - 1 of the first tile row, then rows 0 to 2 of the next, whose part lands 2 strides into
  // the target.
  for (std::int64_t i = row / tile_cells; i <= lastRow / tile_cells; ++i) {
    const std::int64_t r0 = std::max<std::int64_t>(row, i * tile_cells) - i * tile_cells;
    const std::int64_t r1 = std::min(lastRow, i * tile_cells + tile_cells - 1) - i * tile_cells;
    for (std::int64_t j = column / tile_cells; j <= lastColumn / tile_cells; ++j) {
      const std::int64_t c0 = std::max<std::int64_t>(column, j * tile_cells) - j * tile_cells;
      const std::int64_t c1 =
          std::min(lastColumn, j * tile_cells + tile_cells - 1) - j * tile_cells;
      const std::int64_t into =
          (i * tile_cells + r0 - row) * stride + (j * tile_cells + c0 - column);
      const TilePart part{r0, r1, c0, c1, into, stride};
      // A failure here ends the read at once, and parts already copied stay in the planes.
      if (read_tile_part(record, *state, state->tileIndex[at(j + state->tilesAcross * i)], part,
                         planes) == -1)
        return -1;
    }
  }
  return 1;
}

int imgAdrgReadRow(ImageRecord& record, std::int32_t row) {
  if (cache_block(record, row) == -1) return -1;
  record.sampleRow8 = cached_row(record, record.bandOffset, row, 0);
  // Success gives the row number, which can be 0, so callers have to test for -1.
  return row;
}

int imgAdrgReadRowRgb(ImageRecord& record, std::int32_t row) {
  if (cache_block(record, row) == -1) return -1;
  const auto offsets = band_offsets(record);
  // Each colour gets its own copy, even when two of them show the same plane.
  for (std::size_t b = 0; b < 3; ++b)
    record.planes8[b] = cached_row(record, offsets[b], row, b);
  return 0;
}

int imgReadAdrgBlock(ImageRecord& record, std::int32_t column, std::int32_t row,
                     std::int32_t columns, std::int32_t rows) {
  AdrgState* state = state_of(record);
  if (state == nullptr || !record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  auto targets = scratch_planes(*state);
  // The shown band is read straight into the grid state's block, which saves a copy; the other two
  // planes go to scratch.
  targets[at(record.bandOffset)] = &g.sampleBlock8;
  return read_block(record, column, row, columns, rows, targets);
}

int imgReadAdrgBlockRgb(ImageRecord& record, std::int32_t column, std::int32_t row,
                        std::int32_t columns, std::int32_t rows) {
  AdrgState* state = state_of(record);
  if (state == nullptr || !record.gridState) return -1;
  GridWindowState& g = *record.gridState;
  auto targets = scratch_planes(*state);
  // All three planes go to scratch and are copied afterwards, because colours may share a plane:
  // bands 1, 1, 2 copy plane 0 twice and plane 1 once.
  if (read_block(record, column, row, columns, rows, targets) == -1) return -1;
  const auto offsets = band_offsets(record);
  for (std::size_t b = 0; b < 3; ++b) {
    const CellBlock<std::uint8_t>& plane = state->scratch[at(offsets[b])];
    CellBlock<std::uint8_t>& band = g.bandSampleBlocks8[b];
    band.rows = plane.rows;
    band.columns = plane.columns;
    band.cells.assign(plane.cells.begin(), plane.cells.end());
  }
  return 1;
}

// Makes the opens and the close reachable through the image type. Row reads are reached through
// the record's readRow slot, which each open sets.
void install_adrg_images() {
  ImageDriver driver;
  driver.open = open_adrg;
  driver.openRgb = open_adrg_rgb;
  driver.close = close_adrg;
  install_image_driver(adrg_image_type, driver);
}

}  // namespace zor::images
