// The last stages of a row: `convert` resamples the row to the output columns through the column
// map and, for colour-indexed images, takes each value's pixel from the pixel table; `quantiseRow`
// runs where the display shows the image through a colour cube: a 4 x 4 ordered dither on each
// component, its top bits, and the cube cell's pixel; on a true-colour display it packs red, green
// and blue and lets the colour-map switch give the device's pixel. A value beyond the pixel table
// or a colour array takes entry 0, so that no sample of a file reads outside them.
//
//   record.convert = imgConvIdx8;
//   record.quantiseRow = quantiser(ColourSource::map, 8);   // a 3/3/2 cube
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "display/images/record/image_record.h"

namespace zor::images {

enum class SampleWidth { bits8, bits16, bits32 };

template <SampleWidth W>
void convert_indexes(ImageRecord& record);
template <SampleWidth W>
void convert_raw(ImageRecord& record);
template <SampleWidth W>
void convert_planes(ImageRecord& record);
void imgConvIdxInPlace(ImageRecord& record);
/// Packed colour pixels of one band (red in the low byte, then green, then blue) to the display's
/// pixels, through the colour-map device.
void imgConvPackedRgb(ImageRecord& record);
inline void imgConvNone(ImageRecord&) {}

inline constexpr RecordSlot imgConvIdx8 = convert_indexes<SampleWidth::bits8>;
inline constexpr RecordSlot imgConvIdx16 = convert_indexes<SampleWidth::bits16>;
inline constexpr RecordSlot imgConvIdx32 = convert_indexes<SampleWidth::bits32>;
inline constexpr RecordSlot imgConvRaw8 = convert_raw<SampleWidth::bits8>;
inline constexpr RecordSlot imgConvRaw16 = convert_raw<SampleWidth::bits16>;
inline constexpr RecordSlot imgConvRaw32 = convert_raw<SampleWidth::bits32>;
inline constexpr RecordSlot imgConvPlanes8 = convert_planes<SampleWidth::bits8>;
inline constexpr RecordSlot imgConvPlanes16 = convert_planes<SampleWidth::bits16>;
inline constexpr RecordSlot imgConvPlanes32 = convert_planes<SampleWidth::bits32>;

// Rows of a rectangle of the block display: `columns` replaces the column map; 0.
template <SampleWidth W>
int rect_indexes(ImageRecord& record, std::int32_t count, std::span<const std::int32_t> columns);
template <SampleWidth W>
int rect_raw(ImageRecord& record, std::int32_t count, std::span<const std::int32_t> columns);
template <SampleWidth W>
int rect_planes(ImageRecord& record, std::int32_t count, std::span<const std::int32_t> columns);
int imgRectIdxInPlace(ImageRecord& record, std::int32_t count);
inline int imgRectNone(ImageRecord&, std::int32_t) { return 0; }
/// destination[i] = pixelTable[converted[i]], or 0 where the converted value is 0.
int imgRectPixels(ImageRecord& record, std::int32_t count, std::span<std::int32_t> destination);
/// destination[i] = `pixel` where the converted value is not 0, else 0.
int imgRectMask(ImageRecord& record, std::int32_t count, std::span<std::int32_t> destination,
                std::int32_t pixel);

inline int imgRectIdx8(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_indexes<SampleWidth::bits8>(r, n, c);
}
inline int imgRectIdx16(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_indexes<SampleWidth::bits16>(r, n, c);
}
inline int imgRectIdx32(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_indexes<SampleWidth::bits32>(r, n, c);
}
inline int imgRectRaw8(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_raw<SampleWidth::bits8>(r, n, c);
}
inline int imgRectRaw16(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_raw<SampleWidth::bits16>(r, n, c);
}
inline int imgRectRaw32(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_raw<SampleWidth::bits32>(r, n, c);
}
inline int imgRectPlanes8(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_planes<SampleWidth::bits8>(r, n, c);
}
inline int imgRectPlanes16(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_planes<SampleWidth::bits16>(r, n, c);
}
inline int imgRectPlanes32(ImageRecord& r, std::int32_t n, std::span<const std::int32_t> c) {
  return rect_planes<SampleWidth::bits32>(r, n, c);
}

// Rows of the plot path, already at the output's columns; 0.
template <SampleWidth W>
int plot_indexes(ImageRecord& record, std::span<std::int32_t> destination, std::int32_t count);
template <SampleWidth W>
int plot_raw(ImageRecord& record, std::int32_t count);
template <SampleWidth W>
int plot_planes(ImageRecord& record, std::int32_t count);
inline int imgPlotIdx8(ImageRecord& r, std::span<std::int32_t> d, std::int32_t n) {
  return plot_indexes<SampleWidth::bits8>(r, d, n);
}
inline int imgPlotIdx16(ImageRecord& r, std::span<std::int32_t> d, std::int32_t n) {
  return plot_indexes<SampleWidth::bits16>(r, d, n);
}
inline int imgPlotIdx32(ImageRecord& r, std::span<std::int32_t> d, std::int32_t n) {
  return plot_indexes<SampleWidth::bits32>(r, d, n);
}
inline int imgPlotRaw8(ImageRecord& r, std::int32_t n) {
  return plot_raw<SampleWidth::bits8>(r, n);
}
inline int imgPlotRaw16(ImageRecord& r, std::int32_t n) {
  return plot_raw<SampleWidth::bits16>(r, n);
}
inline int imgPlotRaw32(ImageRecord& r, std::int32_t n) {
  return plot_raw<SampleWidth::bits32>(r, n);
}
inline int imgPlotPlanes8(ImageRecord& r, std::int32_t n) {
  return plot_planes<SampleWidth::bits8>(r, n);
}
inline int imgPlotPlanes16(ImageRecord& r, std::int32_t n) {
  return plot_planes<SampleWidth::bits16>(r, n);
}
inline int imgPlotPlanes32(ImageRecord& r, std::int32_t n) {
  return plot_planes<SampleWidth::bits32>(r, n);
}

/// Where the components of a converted row come from: colour-table entries of `indexRow`, the
/// three band rows through the red, green and blue arrays, or packed red | green << 8 | blue << 16.
enum class ColourSource { map, planes, packed };

/// The dither matrix entry at output column c and output row r, before its scaling.
[[nodiscard]] constexpr int dither_entry(std::int32_t c, std::int32_t r) {
  constexpr std::array<int, 16> matrix = {7, 0, -5, -4, -6, -3, 6, 1, 4, 3, -8, -1, -7, -2, 5, 2};
  return matrix[static_cast<std::size_t>(c & 3) * 4 + static_cast<std::size_t>(r & 3)];
}

struct CubeSplit {
  int red, green, blue;
};
/// The bits of red, green and blue of a colour cube of `bits` bits (2 to 12; others as 12).
[[nodiscard]] CubeSplit cube_split(int bits);

/// Grey levels of 2, 4, 8, 16 or 256 through the red array and the pixel table.
template <int Levels>
void dither_grey(ImageRecord& record, std::int32_t outputRow);
inline constexpr QuantiseSlot imgDitherGrey2 = dither_grey<2>;
inline constexpr QuantiseSlot imgDitherGrey4 = dither_grey<4>;
inline constexpr QuantiseSlot imgDitherGrey8 = dither_grey<8>;
inline constexpr QuantiseSlot imgDitherGrey16 = dither_grey<16>;
inline constexpr QuantiseSlot imgDitherGrey256 = dither_grey<256>;

/// 1 bit: mean intensity on two levels; 2 to 12: the colour cube; 24: true colour.
template <ColourSource Source, int CubeBits>
void quantise(ImageRecord& record, std::int32_t outputRow);
inline constexpr QuantiseSlot imgDitherMapMono = quantise<ColourSource::map, 1>;
inline constexpr QuantiseSlot imgDitherMap2 = quantise<ColourSource::map, 2>;
inline constexpr QuantiseSlot imgDitherMap3 = quantise<ColourSource::map, 3>;
inline constexpr QuantiseSlot imgDitherMap4 = quantise<ColourSource::map, 4>;
inline constexpr QuantiseSlot imgDitherMap5 = quantise<ColourSource::map, 5>;
inline constexpr QuantiseSlot imgDitherMap6 = quantise<ColourSource::map, 6>;
inline constexpr QuantiseSlot imgDitherMap7 = quantise<ColourSource::map, 7>;
inline constexpr QuantiseSlot imgDitherMap8 = quantise<ColourSource::map, 8>;
inline constexpr QuantiseSlot imgDitherMap9 = quantise<ColourSource::map, 9>;
inline constexpr QuantiseSlot imgDitherMap10 = quantise<ColourSource::map, 10>;
inline constexpr QuantiseSlot imgDitherMap11 = quantise<ColourSource::map, 11>;
inline constexpr QuantiseSlot imgDitherMap12 = quantise<ColourSource::map, 12>;
inline constexpr QuantiseSlot imgTrueColourMap = quantise<ColourSource::map, 24>;
inline constexpr QuantiseSlot imgDitherPlanesMono = quantise<ColourSource::planes, 1>;
inline constexpr QuantiseSlot imgDitherPlanes2 = quantise<ColourSource::planes, 2>;
inline constexpr QuantiseSlot imgDitherPlanes3 = quantise<ColourSource::planes, 3>;
inline constexpr QuantiseSlot imgDitherPlanes4 = quantise<ColourSource::planes, 4>;
inline constexpr QuantiseSlot imgDitherPlanes5 = quantise<ColourSource::planes, 5>;
inline constexpr QuantiseSlot imgDitherPlanes6 = quantise<ColourSource::planes, 6>;
inline constexpr QuantiseSlot imgDitherPlanes7 = quantise<ColourSource::planes, 7>;
inline constexpr QuantiseSlot imgDitherPlanes8 = quantise<ColourSource::planes, 8>;
inline constexpr QuantiseSlot imgDitherPlanes9 = quantise<ColourSource::planes, 9>;
inline constexpr QuantiseSlot imgDitherPlanes10 = quantise<ColourSource::planes, 10>;
inline constexpr QuantiseSlot imgDitherPlanes11 = quantise<ColourSource::planes, 11>;
inline constexpr QuantiseSlot imgDitherPlanes12 = quantise<ColourSource::planes, 12>;
inline constexpr QuantiseSlot imgTrueColourPlanes = quantise<ColourSource::planes, 24>;
inline constexpr QuantiseSlot imgDitherPackedMono = quantise<ColourSource::packed, 1>;
inline constexpr QuantiseSlot imgDitherPacked2 = quantise<ColourSource::packed, 2>;
inline constexpr QuantiseSlot imgDitherPacked3 = quantise<ColourSource::packed, 3>;
inline constexpr QuantiseSlot imgDitherPacked4 = quantise<ColourSource::packed, 4>;
inline constexpr QuantiseSlot imgDitherPacked5 = quantise<ColourSource::packed, 5>;
inline constexpr QuantiseSlot imgDitherPacked6 = quantise<ColourSource::packed, 6>;
inline constexpr QuantiseSlot imgDitherPacked7 = quantise<ColourSource::packed, 7>;
inline constexpr QuantiseSlot imgDitherPacked8 = quantise<ColourSource::packed, 8>;
inline constexpr QuantiseSlot imgDitherPacked9 = quantise<ColourSource::packed, 9>;
inline constexpr QuantiseSlot imgDitherPacked10 = quantise<ColourSource::packed, 10>;
inline constexpr QuantiseSlot imgDitherPacked11 = quantise<ColourSource::packed, 11>;
inline constexpr QuantiseSlot imgDitherPacked12 = quantise<ColourSource::packed, 12>;
inline constexpr QuantiseSlot imgTrueColourPacked = quantise<ColourSource::packed, 24>;

/// The quantiser of a source on a cube of `bits` bits (1 mono, 24 true colour).
[[nodiscard]] QuantiseSlot quantiser(ColourSource source, int bits);

}  // namespace zor::images
