/*
 * Draws an image into the window one output row at a time, repeating or skipping source rows to
 * reach the vertical scale. imgSetDisplayDepth comes first, as it picks the packer and the packing
 * depth by which the allocators size the pixel buffer and the window image. imgBeginDisplayRows
 * then fills a DisplayRowState, and imgDisplayRowLoop carries each source row through reading, the
 * colour stages, quantising and packing to the window image. Blank mode draws the background in
 * the begin step and leaves the loop nothing to do. A user break ends drawing early but still
 * returns 0.
 */
#include "display/images/rows/display_rows.h"

#include <algorithm>
#include <array>
#include <limits>

#include "display/images/record/allocation.h"
#include "platform/vkbase/break_checks.h"
#include "window/colours/colours.h"
#include "window/settings/display_settings.h"

namespace zor::images {
namespace {

constexpr std::array supported_depths{1, 4, 6, 8, 16, 24, 32};
constexpr std::int32_t or_source_rop = 0xEE0086;

// Writes the least significant byte first whatever the host's byte order; a word that would not
// fit whole is dropped, so its callers need no bounds check.
void put_word(std::span<std::uint8_t> target, std::size_t word, std::uint32_t value) {
  const std::size_t at = word * 4;
  if (at + 4 > target.size()) return;
  for (int k = 0; k < 4; ++k)
    target[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

std::size_t held(std::int32_t count, std::size_t size) {
  return std::min<std::size_t>(std::max(count, 0), size);
}

/// 32-bit words of a packed row of `columns` pixels at `bits` a pixel.
std::size_t row_words(std::int64_t columns, std::int32_t bits) {
  return static_cast<std::size_t>((std::max<std::int64_t>(columns, 0) * bits + 31) / 32);
}

/// The window image of `words` words a row, by `rows`, over `pixels`; false when it cannot be made.
bool make_window_image(ImageRecord& record, std::size_t words, std::int32_t rows,
                       std::span<const std::uint8_t> pixels) {
  // The width comes from whole words, so it can exceed the columns: 11 columns at 24 bits are 264
  // bits, rounded up to 9 words, which make 288 / 24 = 12 pixels. It must fit the 16-bit type it
  // is cast to for image_create.
  const std::int64_t width = static_cast<std::int64_t>(words) * 32 / record.displayBits[2];
  if (width < 1 || width > std::numeric_limits<std::int16_t>::max() || rows < 1 ||
      rows > std::numeric_limits<std::int16_t>::max())
    return false;
  if (window::image_create(static_cast<std::int16_t>(width), static_cast<std::int16_t>(rows),
                           record.windowImage) != 1 ||
      !record.windowImage)
    return false;
  (void)window::image_set_pixels(record.windowImage.get(), pixels);
  return true;
}

window::PixelRect row_box(const ImageRecord& record, std::int32_t y) {
  return {record.outputX, y, record.outputX + record.outputColumns, y + 1};
}

// No pixels are passed here: make_window_image gave the image its buffer once, so packedRow must
// keep its storage while the image is in use.
void put_row(ImageRecord& record, const DisplayRowState& state) {
  const window::PixelRect box = row_box(record, state.y);
  if (state.transparent)
    (void)window::image_put(record.windowImage.get(), box, 0,
                            static_cast<window::Pixel>(state.foreground));
  (void)window::image_set_bits(record.windowImage.get(), box, state.transparent ? 1 : 0);
}

// The quantiser gets the output row's number, not the source row's; its result is taken from
// record.outputRow. Without it the index row is packed directly.
void quantise_and_pack(ImageRecord& record, const DisplayRowState& state) {
  std::span<const std::int32_t> row = record.indexRow;
  if (record.quantise && record.quantiseRow != nullptr) {
    record.quantiseRow(record, state.outputRow);
    row = record.outputRow;
  }
  if (record.pack != nullptr) record.pack(row, record.packedRow, record.outputColumns);
}

bool read_and_convert(ImageRecord& record, std::int32_t row) {
  // A missing reader counts as a failed read; the stages after it are optional, run in this order
  // and report no failure.
  if (record.readRow == nullptr || record.readRow(record, row) == -1) return false;
  for (RecordSlot stage : {record.deepStretch, record.colourLookup, record.convert})
    if (stage != nullptr) stage(record);
  return true;
}

std::int32_t source_row(const ImageRecord& record, const DisplayRowState& state) {
  // With firstRow 10, rowFraction 0 and scale 2.5, output rows 0 to 4 give 10, 10, 11, 11, 12. A
  // scale below 1 skips source rows. The clamp keeps the conversion to 32 bits in range.
  const double r = static_cast<double>(static_cast<float>(record.firstRow)) + record.rowFraction +
                   state.outputRow / static_cast<double>(state.verticalScale) + 0.5;
  return static_cast<std::int32_t>(std::clamp(r, -2147483646.0, 2147483645.0));
}

/// One bit a pixel, pixel j of a word at bit j.
void pack_bits(std::span<const std::int32_t> source, std::span<std::uint8_t> target,
               std::size_t n) {
  for (std::size_t g = 0; g * 32 < n; ++g) {
    std::uint32_t word = 0;
    for (std::size_t j = g * 32; j < std::min(n, g * 32 + 32); ++j)
      if (source[j] != 0) word |= 1U << (j - g * 32);
    put_word(target, g, word);
  }
}

/// Four bits a pixel, the first pixel of a word in its top bits.
void pack_nibbles(std::span<const std::int32_t> source, std::span<std::uint8_t> target,
                  std::size_t n) {
  for (std::size_t g = 0; g * 8 < n; ++g) {
    std::uint32_t word = 0;
    const std::size_t end = std::min(n, g * 8 + 8);
    for (std::size_t j = g * 8; j < end; ++j)
      word = (word << 4) | (static_cast<std::uint32_t>(source[j]) & 0xF);
    // A last group of fewer than 8 pixels is moved up so that its first pixel still has the top
    // bits: 1, 2, 3 become 0x123 and then 0x12300000.
    word <<= 4 * (g * 8 + 8 - end);
    put_word(target, g, word);
  }
}

/// Six bits a pixel, sixteen pixels to a group of three words.
void pack_sixes(std::span<const std::int32_t> source, std::span<std::uint8_t> target,
                std::size_t n) {
  for (std::size_t g = 0; g * 16 < n; ++g) {
    std::array<std::uint32_t, 3> words{};
    for (std::size_t j = g * 16; j < std::min(n, g * 16 + 16); ++j) {
      const auto value = static_cast<std::uint32_t>(source[j]);
      // Pixel k occupies bits 95 - 6k down to 90 - 6k of the group, counted from the first word.
      const std::size_t top = 95 - 6 * (j - g * 16);
      for (int b = 0; b < 6; ++b) {
        if (((value >> (5 - b)) & 1U) == 0) continue;
        const std::size_t bit = top - static_cast<std::size_t>(b);
        // Bit 95 is the top bit of word 0. Pixel 5 covers bits 65 to 60, so two of its bits end
        // word 0 and four begin word 1.
        words[2 - bit / 32] |= 1U << (bit % 32);
      }
    }
    for (std::size_t w = 0; w < 3; ++w)
      put_word(target, g * 3 + w, words[w]);
  }
}

/// Whole bytes a pixel: three as red, green, blue from the top; otherwise least byte first.
template <std::size_t Bytes>
void pack_bytes(std::span<const std::int32_t> source, std::span<std::uint8_t> target,
                std::size_t n) {
  // Only whole pixels that fit are written. At 3 bytes 0x123456 is stored as 12 34 56; at 2 bytes
  // 0x1234 is stored as 34 12.
  const std::size_t fits = std::min(n, target.size() / Bytes);
  for (std::size_t j = 0; j < fits; ++j) {
    const auto v = static_cast<std::uint32_t>(source[j]);
    std::uint8_t* out = target.data() + j * Bytes;
    if constexpr (Bytes == 3) {
      out[0] = static_cast<std::uint8_t>(v >> 16);
      out[1] = static_cast<std::uint8_t>(v >> 8);
      out[2] = static_cast<std::uint8_t>(v);
    } else {
      for (std::size_t k = 0; k < Bytes; ++k)
        out[k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
  }
}

}  // namespace

template <int Depth>
void pack_pixels(std::span<const std::int32_t> source, std::span<std::uint8_t> target,
                 std::int32_t count) {
  const std::size_t n = held(count, source.size());
  if constexpr (Depth == 1)
    pack_bits(source, target, n);
  else if constexpr (Depth == 4)
    pack_nibbles(source, target, n);
  else if constexpr (Depth == 6)
    pack_sixes(source, target, n);
  else
    pack_bytes<Depth / 8>(source, target, n);
}

template void pack_pixels<1>(std::span<const std::int32_t>, std::span<std::uint8_t>, std::int32_t);
template void pack_pixels<4>(std::span<const std::int32_t>, std::span<std::uint8_t>, std::int32_t);
template void pack_pixels<6>(std::span<const std::int32_t>, std::span<std::uint8_t>, std::int32_t);
template void pack_pixels<8>(std::span<const std::int32_t>, std::span<std::uint8_t>, std::int32_t);
template void pack_pixels<16>(std::span<const std::int32_t>, std::span<std::uint8_t>, std::int32_t);
template void pack_pixels<24>(std::span<const std::int32_t>, std::span<std::uint8_t>, std::int32_t);
template void pack_pixels<32>(std::span<const std::int32_t>, std::span<std::uint8_t>, std::int32_t);

int imgSetDisplayDepth(ImageRecord& record) {
  const int depth = window::display_bits_per_pixel();
  if (std::ranges::find(supported_depths, depth) == supported_depths.end()) {
    raster::imgInform(MESSUB("%1%-bit displays not supported\n", depth));
    return -1;
  }
  // The window layer's image record takes palette indexes or blue, green and red bytes.
  const int packing = depth == 8 ? 8 : 24;
  // Index 2 holds the packing depth, which the allocators use; a 16-bit display thus packs 24 bits
  // a pixel.
  record.displayBits = {depth, depth, packing, depth};
  record.pack = packing == 8 ? imgPack8 : imgPack24;
  // Existing buffers were sized for the former packing depth, so they go, and a row or block must
  // be allocated again before drawing.
  imgFreeDisplayBuffers(record);
  return 1;
}

int imgAllocDisplayRow(ImageRecord& record) {
  const std::size_t words = row_words(record.outputColumns, record.displayBits[2]);
  if (words == 0 || !allocate(record.packedRow, words * 4)) return -1;
  return make_window_image(record, words, 1, record.packedRow) ? 1 : -1;
}

// 100 columns at 24 bits are 75 words, so 16 rows take 75 x 4 x 16 = 4800 bytes. The image shares
// windowImage with imgAllocDisplayRow, so the later of the two calls decides which buffer it
// shows.
int imgAllocDisplayBlock(ImageRecord& record, std::int32_t columns, std::int32_t rows) {
  const std::size_t words = row_words(columns, record.displayBits[2]);
  if (words == 0 || rows < 1 ||
      !allocate(record.blockRows, words * 4 * static_cast<std::size_t>(rows)))
    return -1;
  record.blockRowCount = rows;
  return make_window_image(record, words, rows, record.blockRows) ? 1 : -1;
}

void imgFreeDisplayBuffers(ImageRecord& record) {
  // The image was given one of these buffers as its pixels, so it goes before them.
  if (record.windowImage) (void)window::image_free(record.windowImage);
  release(record.packedRow);
  release(record.blockRows);
  record.blockRowCount = 0;
}

std::int32_t imgTransparentRop(const ImageRecord& record) {
  return record.displayBits[0] == 1 ? -1 : or_source_rop;
}

std::int32_t imgBackgroundPixel() {
  return window::display_black_background() == 1 ? 0 : white_pixel;
}

DisplayRowState imgBeginDisplayRows(ImageRecord& record, float horizontalScale, float verticalScale,
                                    DisplayMode mode) {
  DisplayRowState state;
  state.horizontalScale = horizontalScale;
  state.verticalScale = verticalScale;
  state.mode = mode;
  if (mode == DisplayMode::blank) {
    (void)imgDisplayBlank(record);
    return state;
  }
  state.oneBit = record.bitsPerSample == 1;
  // Transparency needs one-bit samples as well as the mode, and a display that is not one-bit
  // itself, for which imgTransparentRop gives -1.
  state.transparent =
      state.oneBit && mode == DisplayMode::transparent && imgTransparentRop(record) >= 0;
  state.foreground = state.oneBit && record.pixelTable.size() > 1 ? record.pixelTable[1] : 0;
  imgDisplayHook(mode, state.oneBit, state.foreground);
  state.y = record.outputY;
  state.row = record.firstRow;
  state.outputRow = 0;
  return state;
}

int imgDisplayRowLoop(ImageRecord& record, DisplayRowState& state) {
  if (state.mode == DisplayMode::blank) return 0;
  // Written as a negation so that a NaN scale fails too; source_row divides by it.
  if (!(state.verticalScale > 0)) return -1;
  // From here on each way out must pass brkclrC, as the failed read below does.
  brksetC();
  while (state.outputRow < record.outputRows) {
    state.previousRow = state.row;
    if (state.row > record.lastRow) break;
    if (!read_and_convert(record, state.row)) {
      brkclrC();
      return -1;
    }
    quantise_and_pack(record, state);
    put_row(record, state);
    if (qbreakC()) break;
    ++state.y;
    ++state.outputRow;
    // The same source row again for as many output rows as it covers.
    bool stopped = false;
    // outputRow has already moved on, so this finds the source row of the next output row: equal
    // means draw again without reading, different leaves state.row as the row the outer loop reads
    // next. At scale 2.5 row 10 is read once and drawn twice.
    while (state.outputRow < record.outputRows &&
           (state.row = source_row(record, state)) == state.previousRow) {
      // Without quantising, packedRow still holds the right pixels; with it the output row number
      // has changed, so the row is quantised anew.
      if (record.quantise) quantise_and_pack(record, state);
      put_row(record, state);
      if (qbreakC()) {
        stopped = true;
        break;
      }
      ++state.y;
      ++state.outputRow;
    }
    if (stopped) break;
  }
  brkclrC();
  return 0;
}

int imgDisplayRows(ImageRecord& record, float horizontalScale, float verticalScale,
                   DisplayMode mode) {
  DisplayRowState state = imgBeginDisplayRows(record, horizontalScale, verticalScale, mode);
  return imgDisplayRowLoop(record, state);
}

void imgDisplayHook(DisplayMode /*mode*/, bool /*oneBit*/, std::int32_t /*foreground*/) {}

int imgDisplayBlank(ImageRecord& record) {
  imgDisplayHook(DisplayMode::normal, false, 0);
  brksetC();
  const std::size_t n = held(record.outputColumns, record.indexRow.size());
  // One background row is packed once and put outputRows times; no source row is read and the
  // quantiser is not used. The window image must already exist.
  std::fill_n(record.indexRow.begin(), n, imgBackgroundPixel());
  if (record.pack != nullptr) record.pack(record.indexRow, record.packedRow, record.outputColumns);
  for (std::int32_t i = 0; i < record.outputRows; ++i) {
    (void)window::image_set_bits(record.windowImage.get(), row_box(record, record.outputY + i), 0);
    if (qbreakC()) break;
  }
  brkclrC();
  return 0;
}

}  // namespace zor::images
