// Drawing an opened and placed image onto the current canvas, row by row: each source row is read
// once and passes the record's stages; each output row is quantised where a colour cube is in use,
// packed into the display's pixel format and copied through the window layer's image record to the
// canvas. Vertical scaling repeats or skips source rows; a break of the user ends the drawing.
//
//   if (imgSetDisplayDepth(record) == -1 || imgAllocDisplayRow(record) == -1) return -1;
//   if (imgDisplayRows(record, sx, sy, DisplayMode::normal) == -1) "Error in image file data"
#pragma once

#include <cstdint>
#include <span>

#include "display/images/colours/mono_spec.h"
#include "display/images/record/image_record.h"

namespace zor::images {

/// Packs `count` pixel values into a display row.
template <int Depth>
void pack_pixels(std::span<const std::int32_t> source, std::span<std::uint8_t> target,
                 std::int32_t count);
// 1 bit: pixel j of 32 sets bit j of a word; 4 bits: the first pixel in the word's top nibble;
// 6 bits: 16 pixels in three words from the top; 8, 16 bits: the low byte or half-word; 24 bits:
// the bytes of 0x00BBGGRR as BB, GG, RR; 32 bits: the values. Words are little-endian.
inline constexpr PackSlot imgPack1 = pack_pixels<1>;
inline constexpr PackSlot imgPack4 = pack_pixels<4>;
inline constexpr PackSlot imgPack6 = pack_pixels<6>;
inline constexpr PackSlot imgPack8 = pack_pixels<8>;
inline constexpr PackSlot imgPack16 = pack_pixels<16>;
inline constexpr PackSlot imgPack24 = pack_pixels<24>;
inline constexpr PackSlot imgPack32 = pack_pixels<32>;

/// The display's depth into the record, and the pack routine of the rows the window layer's image
/// record takes (palette indexes on an 8-bit display, blue, green and red on every other); 1, or -1
/// with "%1%-bit displays not supported" for a depth the display cannot have.
[[nodiscard]] int imgSetDisplayDepth(ImageRecord& record);
/// One packed row of the output's columns and the window image that takes it; -1 when either
/// cannot be had.
[[nodiscard]] int imgAllocDisplayRow(ImageRecord& record);
/// `rows` packed rows of `columns` pixels for block drawing; -1 as above.
[[nodiscard]] int imgAllocDisplayBlock(ImageRecord& record, std::int32_t columns,
                                       std::int32_t rows);
void imgFreeDisplayBuffers(ImageRecord& record);

/// What one drawing of rows holds while it runs.
struct DisplayRowState {
  float horizontalScale = 0, verticalScale = 1;
  DisplayMode mode = DisplayMode::normal;
  bool oneBit = false, transparent = false;
  std::int32_t foreground = 0;
  std::int32_t y = 0, row = 0, previousRow = -1, outputRow = 0;
};

/// Draws the rows; 0, or -1 when a row cannot be read (rows already drawn stay).
[[nodiscard]] int imgDisplayRows(ImageRecord& record, float horizontalScale, float verticalScale,
                                 DisplayMode mode);
[[nodiscard]] DisplayRowState imgBeginDisplayRows(ImageRecord& record, float horizontalScale,
                                                  float verticalScale, DisplayMode mode);
[[nodiscard]] int imgDisplayRowLoop(ImageRecord& record, DisplayRowState& state);
/// Called before an image is drawn, row by row or block by block; it does nothing.
void imgDisplayHook(DisplayMode mode, bool oneBit, std::int32_t foreground);
/// Paints the output's area with the background pixel, reading nothing; 0.
int imgDisplayBlank(ImageRecord& record);

/// The window system's raster operation that adds the source to the destination; -1 on a 1-bit
/// display, where nothing is drawn transparently.
[[nodiscard]] std::int32_t imgTransparentRop(const ImageRecord& record);
/// 0 on a black canvas background, else white.
[[nodiscard]] std::int32_t imgBackgroundPixel();
inline constexpr std::int32_t white_pixel = 0xFFFFFF;
[[nodiscard]] inline std::int32_t imgWhitePixel() { return white_pixel; }

}  // namespace zor::images
