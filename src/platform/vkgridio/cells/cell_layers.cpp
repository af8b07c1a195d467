/*
 * Reads raster layers, each a directory holding a header, an indexed data file and optional
 * statistics, and serves their cells resampled to one common window. Opening a layer checks its
 * header and block index and puts it in a table whose positions are the handles; WindowSet then
 * fixes the grid that the row and rectangle readers answer in. A read maps the centre of each
 * window cell to a layer row and column, fetches the words through the layer's one-block cache and
 * converts them to the type asked for. The window and the table are process-wide and unlocked, so
 * calls must come one at a time.
 */
#include "platform/vkgridio/cells/cell_layers.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "support/file.h"

namespace zor::gridio {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view header_file = "cell.hdr";
constexpr std::string_view statistics_file = "cell.sta";
constexpr std::string_view data_file = "cell.dat";
constexpr std::string_view stack_file = "stack.lst";
constexpr std::string_view old_stack_file = "stack";  ///< the same, in a pre-7.0 workspace
constexpr std::string_view data_magic = "ZGRIDDAT";
// An entry is eight bytes of offset followed by four of length, both low byte first; read_index
// relies on this layout.
constexpr std::size_t index_entry = 12;
// The two limits also keep the 32-bit arithmetic on sides in range, such as `columns +
// blockColumns - 1` when blocks are counted.
constexpr std::int32_t largest_side = std::int32_t{1} << 20;
constexpr std::int32_t largest_block = 4096;
// Marks a missing cell in byte rows, so the values a byte row can carry are 0 to 254.
constexpr std::int32_t no_data_byte = 255;

fs::path in_layer(std::string_view name, std::string_view file) {
  return fs::path(std::string(name)) / std::string(file);
}

// Nothing is returned only when the file cannot be opened; an empty file gives an empty string,
// which lets a stack without members differ from no stack.
std::optional<std::string> whole_text(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Accepts a word only when the whole of it is the number: "12" parses, "12x" does not. from_chars
// ignores the locale, so a decimal point reads the same everywhere.
template <class T>
bool parse(std::string_view word, T& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc{} && end == word.data() + word.size();
}

// The words are views into `line`, so the text behind it must outlive them. A carriage return
// counts as a blank, so files with CRLF line ends read alike.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const auto start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    const auto end = std::min(line.find_first_of(" \t\r\n", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

/// The words of each "KEY value..." line by key.
std::map<std::string, std::vector<std::string_view>, std::less<>> keyed_lines(
    std::string_view text) {
  // The transparent comparison lets callers look a key up by string_view. The values are views
  // into `text`, which must stay alive while the map is used.
  std::map<std::string, std::vector<std::string_view>, std::less<>> lines;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = std::min(text.find('\n', at), text.size());
    auto words = words_of(text.substr(at, end - at));
    if (!words.empty()) {
      const std::string key(words.front());
      words.erase(words.begin());
      // A key that comes again replaces the words of its earlier line.
      lines[key] = std::move(words);
    }
    at = end + 1;
  }
  return lines;
}

/// Whether `low` to `high` spans `cells` cells of `size`, within half a cell: readers size the
/// layer's rows by its extent, the data by its columns and rows.
bool spans(double low, double high, std::int32_t cells, double size) {
  // For 10 cells of size 30 the extent may measure from 285 to 315.
  return std::isfinite(low) && std::isfinite(high) &&
         std::abs(high - low - cells * size) <= size / 2;
}

// Everything later that divides by a block side or cell size, or sizes a buffer from the header,
// relies on this check. The `> 0` tests also refuse NaN.
bool plausible(const CellLayerHeader& h) {
  const auto side = [](std::int32_t n, std::int32_t most) { return n >= 1 && n <= most; };
  return side(h.columns, largest_side) && side(h.rows, largest_side) &&
         side(h.blockColumns, largest_block) && side(h.blockRows, largest_block) && h.cellX > 0 &&
         h.cellY > 0 && std::isfinite(h.cellX) && std::isfinite(h.cellY) &&
         spans(h.extent.xmin, h.extent.xmax, h.columns, h.cellX) &&
         spans(h.extent.ymin, h.extent.ymax, h.rows, h.cellY);
}

struct Window {
  bool set = false;
  CellBox box;
  double cell = 0;
  std::int32_t columns = 0, rows = 0;
  std::uint64_t generation = 0;  ///< Counts the windows set, so that layers know theirs.
};
Window& window() {
  static Window w;
  return w;
}

// Putting the bytes together by shifts makes the result independent of the machine's byte order,
// and the unsigned cast stops bytes above 127 from spreading their sign. The caller must see to it
// that `at + 4` lies within `bytes`.
std::uint32_t little_word(std::span<const char> bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return v;
}

/// One open layer: its header, its data file with the block index, and the block last read. A
/// block stored by values is decoded a row at a time as it is asked for, since a drawing at a
/// coarser scale takes only some of its rows; one stored by runs is decoded whole.
struct Layer {
  std::string name;
  CellLayerHeader header;
  File data;
  // Offsets and lengths run in parallel, one entry a block, with blocks numbered from left to
  // right and then from top to bottom.
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> lengths;
  // The block that `stored`, and `cells` for runs, now hold; -1 when their contents belong to no
  // usable block.
  std::int64_t cachedBlock = -1;
  std::vector<std::uint32_t> cells;  ///< of a block of runs; of a block of values, one row's
  std::vector<char> stored;          ///< the bytes of the block last read
  std::int32_t depth = 32;
  std::int32_t io = io_by_values;
  /// The layer column under each column of the window of `columnsOf`, -1 outside the layer.
  std::vector<std::int32_t> windowColumns;
  // The window generation `windowColumns` was made for. 0 matches no window that has been set, as
  // the first WindowSet already moves the count to 1.
  std::uint64_t columnsOf = 0;

  // Rounds up, so a partly filled block at the right edge counts: 1000 columns in blocks of 256
  // make 1255 / 256 = 4 blocks. Blocks at the edge are still stored at full size.
  std::int64_t blocks_across() const {
    return (header.columns + header.blockColumns - 1) / header.blockColumns;
  }
  std::int64_t block_count() const {
    return blocks_across() * ((header.rows + header.blockRows - 1) / header.blockRows);
  }
  /// Reads block `b`, decoding runs; false for a damaged block.
  bool load(std::int64_t b);
  /// The stored words of layer row `row` from `column` to the right edge of its block, or
  /// nothing for a damaged block.
  std::optional<std::span<const std::uint32_t>> words_from(std::int32_t column, std::int32_t row) {
    // With 1000 columns and blocks of 256 by 256, row 300 and column 700 lie in block 1 * 4 + 2 =
    // 6. There `inside` is 700 - 512 = 188, `count` is 256 - 188 = 68 and `at` is 44 * 256 + 188 =
    // 11452.
    const std::int64_t b =
        (row / header.blockRows) * blocks_across() + column / header.blockColumns;
    if (b != cachedBlock && !load(b)) return std::nullopt;
    const auto inside = static_cast<std::size_t>(column % header.blockColumns);
    // Counts to the edge of the block, not of the layer, so in the last block across the words can
    // run into padding that callers have to cut off.
    const auto count = static_cast<std::size_t>(header.blockColumns) - inside;
    const std::size_t at =
        static_cast<std::size_t>(row % header.blockRows) * std::size_t(header.blockColumns) +
        inside;
    if (header.storage == CellStorage::runs)
      return std::span<const std::uint32_t>(cells).subspan(at, count);
    // For values, `cells` holds just this piece of a row and the next call overwrites it, so a
    // returned span must be used up before words_from is called again on the layer. load has
    // already made sure that `stored` holds exactly four bytes for each cell of the block.
    cells.resize(count);
    const std::span<const char> bytes(stored);
    for (std::size_t k = 0; k < count; ++k)
      cells[k] = little_word(bytes, 4 * (at + k));
    return std::span<const std::uint32_t>(cells);
  }
};

bool Layer::load(std::int64_t b) {
  // The cache is disowned before its buffers are touched and claimed again only at the end.
  // Without this, a read failing halfway would leave the old block number on top of overwritten
  // bytes.
  cachedBlock = -1;
  if (b < 0 || b >= std::ssize(offsets)) return false;
  const auto bu = static_cast<std::size_t>(b);
  const std::size_t n = std::size_t(header.blockColumns) * std::size_t(header.blockRows);
  const std::size_t plain = 4 * n;
  // The longest valid block of runs has one run a cell, 6 bytes for each against 4 plain, so twice
  // the plain size admits every valid block while bounding the buffer.
  if (lengths[bu] > plain * 2) return false;
  // The bytes and cells of the block before are overwritten, not cleared: every cell is set.
  stored.resize(lengths[bu]);
  const std::span<const char> bytes(stored);
  if (data.read_at(offsets[bu], stored) != File::Read::ok) return false;
  if (header.storage == CellStorage::values) {
    // A block of values has just one possible length, so an index entry of length 0 is refused
    // here; for runs the first pass of the loop below refuses it.
    if (bytes.size() != plain) return false;
  } else {
    cells.resize(n);
    // Runs of (count: 2 bytes, value: 4 bytes), each block row made up exactly.
    std::size_t at = 0, filled = 0;
    const auto width = static_cast<std::size_t>(header.blockColumns);
    while (filled < n) {
      if (at + 6 > bytes.size()) return false;
      // The count is stored low byte first: bytes 0x2C and 0x01 give 44 + 256 = 300.
      const std::size_t count = static_cast<unsigned char>(bytes[at]) |
                                std::size_t{static_cast<unsigned char>(bytes[at + 1])} << 8;
      const std::uint32_t value = little_word(bytes, at + 2);
      at += 6;
      // A run may not cross into the next block row: with a width of 4 and 3 cells filled, a count
      // of 2 gives 3 + 2 > 4 and fails. As `n` is a multiple of the width, this also keeps the
      // fill below inside `cells`.
      if (count == 0 || filled % width + count > width) return false;
      std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(filled), count, value);
      filled += count;
    }
    // Bytes left over after the last cell mean that the runs and the indexed length disagree, so
    // the block counts as damaged.
    if (at != bytes.size()) return false;
  }
  cachedBlock = b;
  return true;
}

// Layers are held by pointer so that their addresses stay put when the table grows. A null entry
// is a closed handle waiting to be used again.
std::vector<std::unique_ptr<Layer>>& layers() {
  static std::vector<std::unique_ptr<Layer>> open;
  return open;
}

// Gives null for a negative handle, one past the table and one already closed, so callers need
// only test the pointer. The pointer holds until CellLyrClose is called for that handle.
Layer* layer_of(std::int32_t handle) {
  auto& all = layers();
  if (handle < 0 || handle >= std::ssize(all)) return nullptr;
  return all[static_cast<std::size_t>(handle)].get();
}

/// Whether the blocks' bytes lie after the index and apart: a block stored once and named by
/// many entries would let a small file claim any number of cells.
bool blocks_apart(const Layer& layer, std::uint64_t index_end) {
  // Once sorted by offset, each range need only be compared with the end of the one before. With
  // an index ending at 32, ranges (32, 100) and (132, 50) pass, but (120, 50) after the first
  // fails because 120 < 132. Entries of length 0 take no bytes and are left out.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  for (std::size_t b = 0; b < layer.offsets.size(); ++b)
    if (layer.lengths[b] > 0) ranges.emplace_back(layer.offsets[b], layer.lengths[b]);
  std::ranges::sort(ranges);
  std::uint64_t end = index_end;
  for (const auto& [offset, length] : ranges) {
    if (offset < end) return false;
    // The sum cannot wrap, since read_index has already held each range within the size of the
    // file.
    end = offset + length;
  }
  return true;
}

/// Reads the block index of the data file; false when it does not fit the header or the file, or
/// when blocks share their bytes.
bool read_index(Layer& layer) {
  // The test that follows divides what is left of the file after the magic: a file of 50 bytes has
  // room for (50 - 8) / 12 = 3 entries. Taking the smaller of the two sizes keeps a file shorter
  // than the magic from wrapping below zero.
  const std::int64_t blocks = layer.block_count();
  // The index is read only when the file can hold it, so that a header cannot ask for more.
  if (static_cast<std::uint64_t>(blocks) >
      (layer.data.size() - std::min<std::uint64_t>(layer.data.size(), data_magic.size())) /
          index_entry)
    return false;
  std::vector<char> index(data_magic.size() + static_cast<std::size_t>(blocks) * index_entry);
  if (layer.data.read_at(0, index) != File::Read::ok ||
      std::string_view(index.data(), data_magic.size()) != data_magic)
    return false;
  const std::uint64_t size = layer.data.size();
  for (std::int64_t b = 0; b < blocks; ++b) {
    const std::size_t at = data_magic.size() + static_cast<std::size_t>(b) * index_entry;
    const std::uint64_t offset = little_word(index, at) | std::uint64_t{little_word(index, at + 4)}
                                                              << 32;
    const std::uint32_t length = little_word(index, at + 8);
    // Compares by subtraction, because `offset + length` could wrap for a huge offset and seem to
    // fit.
    if (offset > size || length > size - offset) return false;
    layer.offsets.push_back(offset);
    layer.lengths.push_back(length);
  }
  return blocks_apart(layer, index.size());
}

/// The layer row under window row `row`, or nothing outside the layer.
std::optional<std::int32_t> layer_row(const CellLayerHeader& h, std::int32_t row) {
  // Rows count downwards from the top edge, and the centre of the window cell decides. With the
  // window top at 100 and cells of 10, row 2 has y = 75; in a layer with its top at 120 and cells
  // of 20 that gives 45 / 20 = 2.25, so row 2.
  const Window& w = window();
  const double y = w.box.ymax - (row + 0.5) * w.cell;
  const double r = std::floor((h.extent.ymax - y) / h.cellY);
  // The range is tested on the double before the cast, and in negated form so that NaN also counts
  // as outside.
  if (!(r >= 0 && r < h.rows)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

/// The layer column under each window column, -1 outside the layer, made once a window.
const std::vector<std::int32_t>& window_columns(Layer& layer) {
  const Window& w = window();
  // The generation changes with every window set or cleared, so a column map made for an earlier
  // window is not taken for this one even when the widths agree.
  if (layer.columnsOf == w.generation && std::ssize(layer.windowColumns) == w.columns)
    return layer.windowColumns;
  const CellLayerHeader& h = layer.header;
  layer.windowColumns.resize(static_cast<std::size_t>(w.columns));
  for (std::int32_t j = 0; j < w.columns; ++j) {
    const double x = w.box.xmin + (j + 0.5) * w.cell;
    // floor matters left of the layer: a centre a quarter of a cell outside gives -0.25 and so -1,
    // where a plain cast would give 0 and repeat the first column.
    const double c = std::floor((x - h.extent.xmin) / h.cellX);
    layer.windowColumns[static_cast<std::size_t>(j)] =
        c >= 0 && c < h.columns ? static_cast<std::int32_t>(c) : -1;
  }
  layer.columnsOf = w.generation;
  return layer.windowColumns;
}

/// Calls `put(j - first, word)` for each cell of window columns first .. first + count - 1 of row
/// `row`, or `put(j - first, nothing)` outside the layer; false for a bad row or range, a short
/// buffer or a damaged block. The cells of one block row are taken together.
template <class Put>
bool for_row_part(std::int32_t handle, std::int32_t row, std::size_t room, std::int32_t first,
                  std::int32_t count, Put put) {
  // The bad arguments are refused before the first `put`, leaving the caller's buffer untouched; a
  // damaged block can be met after part of the row has been delivered. The sum of `first` and
  // `count` is taken in 64 bits so that it cannot overflow.
  Layer* layer = layer_of(handle);
  const Window& w = window();
  if (layer == nullptr || !w.set || row < 0 || row >= w.rows || first < 0 || count < 0 ||
      std::int64_t{first} + count > w.columns || room < static_cast<std::size_t>(count))
    return false;
  const auto r = layer_row(layer->header, row);
  const std::vector<std::int32_t>& columns = window_columns(*layer);
  const std::int32_t end = first + count;
  for (std::int32_t j = first; j < end;) {
    const std::int32_t c = columns[static_cast<std::size_t>(j)];
    if (!r || c < 0) {
      put(static_cast<std::size_t>(j - first), std::optional<std::uint32_t>{});
      ++j;
      continue;
    }
    // Suppose window columns fall on layer columns 4, 7, 10 and 13 and blocks are 8 wide. The
    // words from column 4 reach up to 7 and serve the first two; 10 ends the inner loop and starts
    // a new fetch. The inner loop takes at least one column, since its first `k` is `c` itself, so
    // the outer loop moves on.
    const auto words = layer->words_from(c, *r);
    if (!words) return false;
    // Every following window column whose layer column lies in the same block row.
    const auto last = c + std::ssize(*words);
    for (; j < end; ++j) {
      const std::int32_t k = columns[static_cast<std::size_t>(j)];
      // The lower test catches the -1 of a column outside the layer, which the outer loop then
      // reports as missing.
      if (k < c || k >= last) break;
      put(static_cast<std::size_t>(j - first),
          std::optional<std::uint32_t>{(*words)[static_cast<std::size_t>(k - c)]});
    }
  }
  return true;
}

/// The same over the whole window row.
template <class Put>
bool for_row(std::int32_t handle, std::int32_t row, std::size_t room, Put put) {
  return for_row_part(handle, row, room, 0, window().columns, put);
}

// Fractions are cut towards zero, 2.9 to 2 and -2.9 to -2. The constant 2147483647.0F rounds to
// 2^31 as a float, so the bounds turn away what a 32-bit integer cannot hold, for which the cast
// would be undefined.
std::int32_t as_integer(CellType type, std::optional<std::uint32_t> word) {
  if (!word) return missing_integer;
  if (type == CellType::integer) return static_cast<std::int32_t>(*word);
  const float f = std::bit_cast<float>(*word);
  if (std::isnan(f) || f == missing_float || f >= 2147483647.0F || f < -2147483647.0F)
    return missing_integer;
  return static_cast<std::int32_t>(f);
}

// A float keeps 24 significant bits, so large integers may be rounded: 16777217 becomes 16777216.
// Words of a floating layer pass through as they are, NaN included.
float as_float(CellType type, std::optional<std::uint32_t> word) {
  if (!word) return missing_float;
  if (type == CellType::floating) return std::bit_cast<float>(*word);
  const auto v = static_cast<std::int32_t>(*word);
  return v == missing_integer ? missing_float : static_cast<float>(v);
}

}  // namespace

float FLTNDT() { return missing_float; }
void LATNDF() {}

// Looks only for the two files a layer cannot do without and does not read them, so CellLyrOpen
// may still refuse the layer. File system errors count as absence.
bool CellLyrExists(std::string_view name) {
  std::error_code error;
  return !name.empty() && fs::is_regular_file(in_layer(name, header_file), error) &&
         fs::is_regular_file(in_layer(name, data_file), error);
}

/// The member list of the stack `name` in whichever form it is kept; empty for none.
fs::path stack_list(std::string_view name) {
  std::error_code error;
  if (name.empty()) return {};
  // The newer name is tried first and wins when a directory holds both.
  for (const std::string_view file : {stack_file, old_stack_file})
    if (fs::is_regular_file(in_layer(name, file), error)) return in_layer(name, file);
  return {};
}

bool StackExists(std::string_view name) { return !stack_list(name).empty(); }

bool GenStackExists(std::string_view name) { return StackExists(name); }

std::optional<std::vector<std::string>> GenStackNamesRead(std::string_view name) {
  const fs::path list = stack_list(name);
  const auto text = list.empty() ? std::nullopt : whole_text(list);
  if (!text) return std::nullopt;
  std::vector<std::string> members;
  // Members are named relative to the directory that holds the stack: the line "band1" in stack
  // "data/st" becomes "data/band1". Only the first word of a line is used, and blank lines are
  // skipped.
  const fs::path home = fs::path(std::string(name)).parent_path();
  for (std::size_t at = 0; at < text->size();) {
    const auto end = std::min(text->find('\n', at), text->size());
    const auto words = words_of(std::string_view(*text).substr(at, end - at));
    if (!words.empty()) members.push_back((home / std::string(words.front())).string());
    at = end + 1;
  }
  return members;
}

void StackNamesFree(std::vector<std::string>& names) {
  names.clear();
  names.shrink_to_fit();
}

std::optional<CellBox> GenStackBnd(std::string_view name) {
  const auto members = GenStackNamesRead(name);
  if (!members || members->empty()) return std::nullopt;
  std::optional<CellBox> box;
  for (const std::string& member : *members) {
    const auto extent = BndCellRead(member);
    // One member without a readable header leaves the whole stack without bounds, rather than
    // giving a box that is too small.
    if (!extent) return std::nullopt;
    // The box starts as the first member's extent; starting from zeros would pull the origin into
    // the union.
    if (!box) {
      box = *extent;
      continue;
    }
    box->xmin = std::min(box->xmin, extent->xmin);
    box->ymin = std::min(box->ymin, extent->ymin);
    box->xmax = std::max(box->xmax, extent->xmax);
    box->ymax = std::max(box->ymax, extent->ymax);
  }
  return box;
}

std::optional<CellSize> GenStackCellSize(std::string_view name) {
  const auto members = GenStackNamesRead(name);
  if (!members || members->empty()) return std::nullopt;
  // The first member speaks for the stack; the cell sizes of the others are not compared with it.
  const auto header = CellLyrReadHeader(members->front());
  if (!header) return std::nullopt;
  return CellSize{header->cellX, header->cellY};
}

int GridIOInit() {
  LATNDF();
  return 1;
}

GridExpression ParseEvalueExp(std::string_view name) {
  const auto slash = name.find_last_of('/');
  const auto point = name.find_last_of('.');
  // A point splits off an item only inside the last path component, with text on both sides of it
  // there: "data/soil.depth" gives "data/soil" and "DEPTH", while "../soil" and "soil." stay
  // whole.
  const bool itemNamed = point != std::string_view::npos &&
                         (slash == std::string_view::npos || point > slash + 1) &&
                         point + 1 < name.size();
  // An existing layer or stack whose own name contains a point takes precedence over the split, so
  // its last part is not mistaken for an item.
  if (!itemNamed || CellLyrExists(name) || StackExists(name)) return {std::string(name), "VALUE"};
  std::string item(name.substr(point + 1));
  std::transform(item.begin(), item.end(), item.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return {std::string(name.substr(0, point)), item};
}

// Renames the member list in each directory of the workspace, to the newer name when `to_new` is 1
// and back to the older for any other value. A directory that already has the target name is left
// as it is, so neither list overwrites the other. Failures are not reported.
void stawsconvC(std::string_view workspace, int to_new) {
  const std::string_view from = to_new == 1 ? old_stack_file : stack_file;
  const std::string_view to = to_new == 1 ? stack_file : old_stack_file;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(std::string(workspace), error)) {
    const fs::path source = entry.path() / std::string(from);
    const fs::path target = entry.path() / std::string(to);
    if (entry.is_directory(error) && fs::is_regular_file(source, error) &&
        !fs::exists(target, error))
      fs::rename(source, target, error);
  }
}

std::optional<CellLayerHeader> CellLyrReadHeader(std::string_view name) {
  const auto text = whole_text(in_layer(name, header_file));
  if (!text) return std::nullopt;
  const auto lines = keyed_lines(*text);
  // Finds a key only when it has exactly `n` words, so the indexing further down stays in bounds.
  // Lines may come in any order, and unknown keys are ignored.
  const auto words = [&](std::string_view key,
                         std::size_t n) -> const std::vector<std::string_view>* {
    const auto found = lines.find(key);
    return found != lines.end() && found->second.size() == n ? &found->second : nullptr;
  };
  CellLayerHeader h;
  const auto* type = words("TYPE", 1);
  const auto* storage = words("STORAGE", 1);
  const auto* columns = words("COLUMNS", 1);
  const auto* rows = words("ROWS", 1);
  const auto* block = words("BLOCK", 2);
  const auto* cell = words("CELLSIZE", 2);
  const auto* extent = words("EXTENT", 4);
  if (type == nullptr || storage == nullptr || columns == nullptr || rows == nullptr ||
      block == nullptr || cell == nullptr || extent == nullptr)
    return std::nullopt;
  // Any word but FLOAT or RUNS falls to the other choice for now; the test after parsing refuses
  // words that are neither of the two allowed.
  h.type = (*type)[0] == "FLOAT" ? CellType::floating : CellType::integer;
  h.storage = (*storage)[0] == "RUNS" ? CellStorage::runs : CellStorage::values;
  const bool read = parse((*columns)[0], h.columns) && parse((*rows)[0], h.rows) &&
                    parse((*block)[0], h.blockColumns) && parse((*block)[1], h.blockRows) &&
                    parse((*cell)[0], h.cellX) && parse((*cell)[1], h.cellY) &&
                    parse((*extent)[0], h.extent.xmin) && parse((*extent)[1], h.extent.ymin) &&
                    parse((*extent)[2], h.extent.xmax) && parse((*extent)[3], h.extent.ymax);
  if (!read || !plausible(h) || ((*type)[0] != "FLOAT" && (*type)[0] != "INTEGER") ||
      ((*storage)[0] != "RUNS" && (*storage)[0] != "VALUES") ||
      (h.storage == CellStorage::runs && h.type != CellType::integer))
    return std::nullopt;
  return h;
}

std::optional<CellStatistics> CellLyrReadStatistics(std::string_view name) {
  const auto text = whole_text(in_layer(name, statistics_file));
  if (!text) return std::nullopt;
  // Takes minimum, maximum, mean and deviation in this order, however they are spread over lines.
  const auto words = words_of(*text);
  CellStatistics s;
  if (words.size() != 4 || !parse(words[0], s.minimum) || !parse(words[1], s.maximum) ||
      !parse(words[2], s.mean) || !parse(words[3], s.deviation))
    return std::nullopt;
  return s;
}

std::optional<CellBox> BndCellRead(std::string_view name) {
  const auto header = CellLyrReadHeader(name);
  if (!header) return std::nullopt;
  return header->extent;
}

// The layer enters the table only after header, data file and index have all been accepted, so a
// failed open uses up no handle and the file is let go with the local objects.
std::optional<OpenLayer> CellLyrOpen(std::string_view name) {
  auto header = CellLyrReadHeader(name);
  if (!header) return std::nullopt;
  auto data = File::open(in_layer(name, data_file).string(), File::Mode::read);
  if (!data) return std::nullopt;
  auto layer = std::make_unique<Layer>(Layer{
      std::string(name), *header, std::move(*data), {}, {}, -1, {}, {}, 32, io_by_values, {}, 0});
  if (!read_index(*layer)) return std::nullopt;
  auto& all = layers();
  // The lowest closed slot is used first: with 0, 1 and 2 open, closing 1 makes the next open
  // return 1. A handle kept after its close may therefore come to mean another layer.
  auto free = std::find(all.begin(), all.end(), nullptr);
  if (free == all.end()) free = all.insert(all.end(), nullptr);
  *free = std::move(layer);
  return OpenLayer{static_cast<std::int32_t>(free - all.begin()), *header};
}

void CellLyrClose(std::int32_t handle) {
  // Empties the slot without erasing it, since erasing would shift the handles of the layers after
  // it.
  if (layer_of(handle) != nullptr) layers()[static_cast<std::size_t>(handle)].reset();
}

std::string CellLyrName(std::int32_t handle) {
  const Layer* layer = layer_of(handle);
  return layer != nullptr ? layer->name : std::string();
}

int StaGetDbl(std::int32_t handle, CellStatistics& statistics) {
  const Layer* layer = layer_of(handle);
  if (layer == nullptr) return -1;
  const auto read = CellLyrReadStatistics(layer->name);
  if (!read) return -1;
  statistics = *read;
  return 0;
}

namespace {

/// The value a stored cell word holds, or none for NODATA.
std::optional<double> stored_value(CellType type, std::uint32_t word) {
  if (type == CellType::integer) {
    const auto value = static_cast<std::int32_t>(word);
    return value != missing_integer ? std::optional<double>(value) : std::nullopt;
  }
  const float value = std::bit_cast<float>(word);
  return !std::isnan(value) && value != missing_float ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

// Goes over every cell of the layer on its own grid, so no window is needed and one that is set
// has no influence. A damaged block makes the whole count fail.
std::optional<CountedStatistics> CellLyrCountStatistics(std::int32_t handle) {
  Layer* layer = layer_of(handle);
  if (layer == nullptr) return std::nullopt;
  const CellLayerHeader& h = layer->header;
  // Welford's running mean and sum of squared differences, which lose nothing to cancellation.
  double low = 0, high = 0, mean = 0, squares = 0;
  std::int64_t n = 0;
  const auto take = [&](double v) {
    low = n == 0 ? v : std::min(low, v);
    high = n == 0 ? v : std::max(high, v);
    ++n;
    // The step is taken from the old mean and multiplied by the distance from the new one, so the
    // order of these lines counts. For 2, 4 and 6 the mean goes 2, 3, 4 and the sum 0, 2, 8.
    const double step = v - mean;
    mean += step / static_cast<double>(n);
    squares += step * (v - mean);
  };
  for (std::int32_t r = 0; r < h.rows; ++r) {
    for (std::int32_t c = 0; c < h.columns;) {
      const auto words = layer->words_from(c, r);
      if (!words) return std::nullopt;
      // Cuts off the padding of the last block: with 1000 columns in blocks of 256 it has 1000 -
      // 768 = 232 real cells, and the other 24 must not be counted.
      const auto count = std::min<std::int64_t>(std::ssize(*words), h.columns - c);
      for (const std::uint32_t word : words->first(static_cast<std::size_t>(count)))
        if (const auto value = stored_value(h.type, word)) take(*value);
      c += static_cast<std::int32_t>(count);
    }
  }
  // Divides by n, not n - 1, so 2, 4 and 6 give the root of 8 / 3, about 1.63. With no valid cell
  // all four figures are 0, and only the count of 0 tells this from a layer of zeros.
  const double deviation = n > 0 ? std::sqrt(squares / static_cast<double>(n)) : 0;
  return CountedStatistics{{low, high, mean, deviation}, n};
}

std::optional<BlockSize> CellLyrBlockSize(std::int32_t handle) {
  const Layer* layer = layer_of(handle);
  if (layer == nullptr) return std::nullopt;
  return BlockSize{layer->header.blockColumns, layer->header.blockRows};
}

bool CellLyr8BitAccessOK(std::int32_t handle) {
  const Layer* layer = layer_of(handle);
  if (layer == nullptr || layer->header.type != CellType::integer) return false;
  // Decides by the recorded statistics, not by the cells, so a layer without a readable statistics
  // file is refused. A maximum of 255 is too large because that byte stands for a missing cell.
  const auto s = CellLyrReadStatistics(layer->name);
  return s && s->minimum >= 0 && s->maximum < no_data_byte;
}

int CellLyrSetAccessDepth(std::int32_t handle, std::int32_t depth) {
  Layer* layer = layer_of(handle);
  if (layer == nullptr || (depth != 8 && depth != 32) ||
      (depth == 8 && !CellLyr8BitAccessOK(handle)))
    return -1;
  layer->depth = depth;
  return 1;
}

std::int32_t CellLyrAccessDepth(std::int32_t handle) {
  const Layer* layer = layer_of(handle);
  return layer != nullptr ? layer->depth : 0;
}

int CellLyrSetIO(std::int32_t handle, std::int32_t mode) {
  Layer* layer = layer_of(handle);
  // Access by runs is granted only where the blocks themselves are stored as runs; a refusal
  // leaves the earlier mode in place.
  if (layer == nullptr || (mode != io_by_values && mode != io_by_runs) ||
      (mode == io_by_runs && layer->header.storage != CellStorage::runs))
    return -1;
  layer->io = mode;
  return 1;
}

int CellLyrSetRunIO(std::int32_t handle) { return CellLyrSetIO(handle, io_by_runs); }

std::optional<IoSuggestion> SuggestIOmode(std::span<const std::int32_t> handles) {
  if (handles.empty()) return std::nullopt;
  IoSuggestion suggestion;
  // Starts from runs and falls back to values as soon as one layer is not stored so, as the mode
  // has to suit all of them. Cell size and block are those of the first handle, and one bad handle
  // voids the suggestion.
  suggestion.mode = io_by_runs;
  for (const std::int32_t handle : handles) {
    const Layer* layer = layer_of(handle);
    if (layer == nullptr) return std::nullopt;
    if (layer->header.storage != CellStorage::runs) suggestion.mode = io_by_values;
  }
  const Layer* first = layer_of(handles.front());
  suggestion.cellSize = first->header.cellX;
  suggestion.block = {first->header.blockColumns, first->header.blockRows};
  return suggestion;
}

int WindowSet(const CellBox& box, double cellSize) {
  Window& w = window();
  // The old window is dropped before the new one is checked, so a refused call leaves none set.
  // The generation is carried over the reset; starting again from 0 could make a layer's old
  // column map look current.
  const std::uint64_t generation = w.generation + 1;
  w = {};
  w.generation = generation;
  if (!(cellSize > 0) || !(box.xmax > box.xmin) || !(box.ymax > box.ymin)) return -1;
  // A box that is not a whole number of cells is rounded, not refused: a width of 95 with cells of
  // 10 gives 9.5 and so 10 columns, the last reaching past xmax. Cells are counted from xmin and
  // ymax, where the box is met exactly.
  const double columns = std::round((box.xmax - box.xmin) / cellSize);
  const double rows = std::round((box.ymax - box.ymin) / cellSize);
  // Must come before the casts below, which are undefined for values out of range; the negated
  // form also refuses NaN.
  if (!(columns >= 1 && rows >= 1 && columns <= largest_side && rows <= largest_side)) return -1;
  w = {
      true,      box, cellSize, static_cast<std::int32_t>(columns), static_cast<std::int32_t>(rows),
      generation};
  return 1;
}

std::int32_t WindowCols() { return window().columns; }
std::int32_t WindowRows() { return window().rows; }
void WindowClear() {
  const std::uint64_t generation = window().generation + 1;
  window() = {};
  window().generation = generation;
}

// Gives 1, or -1 for a bad handle or row, no window, a short buffer or a damaged block. Entries of
// `out` beyond the window's width are left alone.
int GetWindowRow(std::int32_t handle, std::int32_t row, std::span<std::int32_t> out) {
  const Layer* layer = layer_of(handle);
  if (layer == nullptr) return -1;
  const CellType type = layer->header.type;
  return for_row(
             handle, row, out.size(),
             [&](std::size_t j, std::optional<std::uint32_t> w) { out[j] = as_integer(type, w); })
             ? 1
             : -1;
}

int GetWindowRowFloat(std::int32_t handle, std::int32_t row, std::span<float> out) {
  const Layer* layer = layer_of(handle);
  if (layer == nullptr) return -1;
  const CellType type = layer->header.type;
  return for_row(handle, row, out.size(),
                 [&](std::size_t j, std::optional<std::uint32_t> w) { out[j] = as_float(type, w); })
             ? 1
             : -1;
}

int GetWindowRow8(std::int32_t handle, std::int32_t row, std::span<std::uint8_t> out) {
  const Layer* layer = layer_of(handle);
  if (layer == nullptr) return -1;
  const CellType type = layer->header.type;
  return for_row(handle, row, out.size(),
                 [&](std::size_t j, std::optional<std::uint32_t> w) {
                   // Floating cells are cut to integers first, so 254.9 becomes 254. Whatever does
                   // not fit, such as -5, 300 or a missing cell, comes out as 255.
                   const std::int32_t v = as_integer(type, w);
                   out[j] =
                       static_cast<std::uint8_t>(v >= 0 && v < no_data_byte ? v : no_data_byte);
                 })
             ? 1
             : -1;
}

std::int32_t GetWindowRowRuns(std::int32_t handle, std::int32_t row, std::span<std::int32_t> counts,
                              std::span<std::int32_t> values) {
  std::vector<std::int32_t> cells(static_cast<std::size_t>(std::max(WindowCols(), 0)));
  if (GetWindowRow(handle, row, cells) != 1) return -1;
  std::size_t runs = 0;
  for (const std::int32_t cell : cells) {
    // Neighbours with equal values join into one run, missing cells like any other: 5 5 5 9 gives
    // counts 3, 1 and values 5, 9 and returns 2. If either buffer fills up, the result is -1 with
    // the runs so far already written.
    if (runs > 0 && values[runs - 1] == cell) {
      ++counts[runs - 1];
      continue;
    }
    if (runs >= counts.size() || runs >= values.size()) return -1;
    counts[runs] = 1;
    values[runs] = cell;
    ++runs;
  }
  return static_cast<std::int32_t>(runs);
}

namespace {

/// Whether the rectangle lies in the window and `room` holds its cells.
bool rectangle_fits(std::int32_t column, std::int32_t row, std::int32_t columns, std::int32_t rows,
                    std::size_t room) {
  // The signs are checked first, as the casts in the last line would turn a negative side into a
  // huge one. Without a window both limits are 0, which leaves only an empty rectangle at the
  // origin.
  return column >= 0 && row >= 0 && columns >= 0 && rows >= 0 &&
         std::int64_t{column} + columns <= WindowCols() &&
         std::int64_t{row} + rows <= WindowRows() &&
         room >= static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

/// Calls `put(r, cells of the rectangle's row r)` for each row; false when a row cannot be read.
template <class T, class Read, class Put>
bool for_rectangle_rows(std::int32_t handle, std::int32_t column, std::int32_t row,
                        std::int32_t columns, std::int32_t rows, Read read, Put put) {
  // One buffer of a full window row serves every row, so the view handed to `put` is good only
  // during that call.
  std::vector<T> cells(static_cast<std::size_t>(WindowCols()));
  for (std::int32_t r = 0; r < rows; ++r) {
    if (read(handle, row + r, std::span<T>(cells)) != 1) return false;
    put(r, std::span<const T>(cells).subspan(static_cast<std::size_t>(column),
                                             static_cast<std::size_t>(columns)));
  }
  return true;
}

}  // namespace

int GetWindowRectangle(std::int32_t handle, std::int32_t column, std::int32_t row,
                       std::int32_t columns, std::int32_t rows, std::span<std::int32_t> out) {
  if (!rectangle_fits(column, row, columns, rows, out.size())) return -1;
  const Layer* layer = layer_of(handle);
  if (layer == nullptr) return -1;
  const CellType type = layer->header.type;
  const auto width = static_cast<std::size_t>(columns);
  for (std::int32_t r = 0; r < rows; ++r) {
    // Rows are packed without gaps: with 3 columns, row 2 starts at element 6. Should a later row
    // fail, the rows before it have already been written.
    const auto line = out.subspan(static_cast<std::size_t>(r) * width, width);
    // Asking for just the rectangle's columns keeps blocks beside it from being read.
    if (!for_row_part(
            handle, row + r, width, column, columns,
            [&](std::size_t j, std::optional<std::uint32_t> w) { line[j] = as_integer(type, w); }))
      return -1;
  }
  return 1;
}

int GetWindowRectangle8(std::int32_t handle, std::int32_t column, std::int32_t row,
                        std::int32_t columns, std::int32_t rows, std::span<std::uint8_t> out) {
  if (!rectangle_fits(column, row, columns, rows, out.size())) return -1;
  const Layer* layer = layer_of(handle);
  if (layer == nullptr) return -1;
  const CellType type = layer->header.type;
  const auto width = static_cast<std::size_t>(columns);
  for (std::int32_t r = 0; r < rows; ++r) {
    const auto line = out.subspan(static_cast<std::size_t>(r) * width, width);
    if (!for_row_part(handle, row + r, width, column, columns,
                      [&](std::size_t j, std::optional<std::uint32_t> w) {
                        const std::int32_t v = as_integer(type, w);
                        line[j] = static_cast<std::uint8_t>(
                            v >= 0 && v < no_data_byte ? v : no_data_byte);
                      }))
      return -1;
  }
  return 1;
}

int GetWindowRectangleRuns(std::int32_t handle, std::int32_t column, std::int32_t row,
                           std::int32_t columns, std::int32_t rows,
                           std::span<std::int32_t> runCounts, std::span<std::int32_t> lengths,
                           std::span<std::int32_t> values) {
  // Both buffers need room for every cell, as in the worst case each cell is a run of its own.
  if (!rectangle_fits(column, row, columns, rows, std::min(lengths.size(), values.size())) ||
      runCounts.size() < static_cast<std::size_t>(rows))
    return -1;
  return for_rectangle_rows<std::int32_t>(
             handle, column, row, columns, rows, GetWindowRow,
             [&](std::int32_t r, std::span<const std::int32_t> cells) {
               // Each row's runs start at a fixed place, r * columns, and the slots after its last
               // run are not written. With 4 columns, cells 7 7 7 2 in row 1 give lengths 3 and 1
               // at elements 4 and 5, and a run count of 2.
               const auto at = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
               std::int32_t runs = 0;
               for (std::size_t j = 0; j < cells.size(); ++j) {
                 if (j > 0 && cells[j] == cells[j - 1]) {
                   // `runs` is at least 1 here because the first cell of a row always opens a run,
                   // so runs do not carry over from the row above.
                   ++lengths[at + static_cast<std::size_t>(runs) - 1];
                   continue;
                 }
                 lengths[at + static_cast<std::size_t>(runs)] = 1;
                 values[at + static_cast<std::size_t>(runs)] = cells[j];
                 ++runs;
               }
               runCounts[static_cast<std::size_t>(r)] = runs;
             })
             ? 1
             : -1;
}

}  // namespace zor::gridio
