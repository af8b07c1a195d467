// Rows of the band-layout images (band interleaved by line, by pixel, band sequential) and of the
// user-defined formats: readers that bring the bytes of one stored row into the record's row
// buffer, and unpackers that turn them into the samples of the window's columns. The driver's
// open chooses one reader and one unpacker by layout, band selection and depth (1, 4, 8, 16 or
// 32 bits); samples wider than a byte are stored big-endian unless the byte order is "II".
//
//   record.readRow = imgReadBandRow;
//   record.unpack = imgUnpackBand16;
//   imgStartRows(record);  ...  if (record.readRow(record, r) == -1) fail
#pragma once

#include <cstdint>
#include <span>

#include "display/images/record/image_record.h"

namespace zor::images {

/// Before the first row of a drawing: the readers start from where the open left the file.
inline void imgResetFilePosition(ImageRecord& record) { record.reader.filePosition = 0; }

/// The window's bytes of one band (BIL or BSQ): `windowBytes` at r x rowBytes + windowByteOffset.
[[nodiscard]] int imgReadBandRow(ImageRecord& record, std::int32_t row);
/// A whole stored row, all its bands: rowBytes at r x rowBytes.
[[nodiscard]] int imgReadRow(ImageRecord& record, std::int32_t row);
/// Row r of every band plane of a band-sequential image, plane i at i x rowBytes of the buffer;
/// the file is left after row r of the first plane.
[[nodiscard]] int imgReadBsqRow(ImageRecord& record, std::int32_t row);
/// The user-defined format's own row reader into the row buffer.
[[nodiscard]] int imgReadUdfRow(ImageRecord& record, std::int32_t row);

/// Sample `index` of a row of `Depth`-bit samples, high bits first within a byte; 0 beyond the row.
template <int Depth>
[[nodiscard]] std::uint32_t sample_at(std::span<const std::uint8_t> bytes, std::int64_t index,
                                      bool little);

template <int Depth>
void unpack_band(ImageRecord& record);
template <int Depth>
void unpack_pixel_band(ImageRecord& record);
template <int Depth>
void unpack_rgb_line(ImageRecord& record);
template <int Depth>
void unpack_rgb_line_stretched(ImageRecord& record);
template <int Depth>
void unpack_rgb_pixels(ImageRecord& record);
template <int Depth>
void unpack_udf(ImageRecord& record);
template <int Depth>
void unpack_udf_classes(ImageRecord& record);
template <int Depth>
void unpack_udf_stretched(ImageRecord& record);

// One band of BIL or BSQ, from the window's bytes.
inline constexpr RecordSlot imgUnpackBand1 = unpack_band<1>;
inline constexpr RecordSlot imgUnpackBand4 = unpack_band<4>;
inline constexpr RecordSlot imgUnpackBand8 = unpack_band<8>;
inline constexpr RecordSlot imgUnpackBand16 = unpack_band<16>;
inline constexpr RecordSlot imgUnpackBand32 = unpack_band<32>;
// One band of BIP: sample j is raw sample bands x (firstColumn + j) + bandOffset.
inline constexpr RecordSlot imgUnpackPixBand4 = unpack_pixel_band<4>;
inline constexpr RecordSlot imgUnpackPixBand8 = unpack_pixel_band<8>;
inline constexpr RecordSlot imgUnpackPixBand16 = unpack_pixel_band<16>;
inline constexpr RecordSlot imgUnpackPixBand32 = unpack_pixel_band<32>;
// Three colour bands of BIL or BSQ: each plane's row at its band offset of the whole row.
inline constexpr RecordSlot imgUnpackRgbLine4 = unpack_rgb_line<4>;
inline constexpr RecordSlot imgUnpackRgbLine8 = unpack_rgb_line<8>;
inline constexpr RecordSlot imgUnpackRgbLine16 = unpack_rgb_line<16>;
inline constexpr RecordSlot imgUnpackRgbLine32 = unpack_rgb_line<32>;
// The same with each band's linear stretch, kept to its low byte.
inline constexpr RecordSlot imgUnpackRgbLineStretch16 = unpack_rgb_line_stretched<16>;
inline constexpr RecordSlot imgUnpackRgbLineStretch32 = unpack_rgb_line_stretched<32>;
// Three colour bands of BIP: plane[j] is raw sample bands x (firstColumn + j) + the band's offset.
inline constexpr RecordSlot imgUnpackRgbPix4 = unpack_rgb_pixels<4>;
inline constexpr RecordSlot imgUnpackRgbPix8 = unpack_rgb_pixels<8>;
inline constexpr RecordSlot imgUnpackRgbPix16 = unpack_rgb_pixels<16>;
inline constexpr RecordSlot imgUnpackRgbPix32 = unpack_rgb_pixels<32>;
// One band of a user-defined format, the whole row in the buffer.
inline constexpr RecordSlot imgUnpackUdf1 = unpack_udf<1>;
inline constexpr RecordSlot imgUnpackUdf4 = unpack_udf<4>;
inline constexpr RecordSlot imgUnpackUdf8 = unpack_udf<8>;
inline constexpr RecordSlot imgUnpackUdf16 = unpack_udf<16>;
inline constexpr RecordSlot imgUnpackUdf32 = unpack_udf<32>;
// The same through the colour table's value range: outside 0, else v - minValue.
inline constexpr RecordSlot imgUnpackUdfClass1 = unpack_udf_classes<1>;
inline constexpr RecordSlot imgUnpackUdfClass4 = unpack_udf_classes<4>;
inline constexpr RecordSlot imgUnpackUdfClass8 = unpack_udf_classes<8>;
inline constexpr RecordSlot imgUnpackUdfClass16 = unpack_udf_classes<16>;
inline constexpr RecordSlot imgUnpackUdfClass32 = unpack_udf_classes<32>;
// The same through the one-band linear stretch, unclamped.
inline constexpr RecordSlot imgUnpackUdfStretch16 = unpack_udf_stretched<16>;
inline constexpr RecordSlot imgUnpackUdfStretch32 = unpack_udf_stretched<32>;

/// n 8- or 16-bit values widened to 32 bits.
void imgWiden8(std::span<const std::uint8_t> source, std::span<std::uint32_t> target,
               std::size_t n);
void imgWiden16(std::span<const std::uint16_t> source, std::span<std::uint32_t> target,
                std::size_t n);
/// n 2- or 4-bit values of 32-bit words, the most significant first, to bytes.
void imgSplit2(std::span<const std::uint32_t> source, std::span<std::uint8_t> target,
               std::size_t n);
void imgSplit4(std::span<const std::uint32_t> source, std::span<std::uint8_t> target,
               std::size_t n);
/// n 6- or 12-bit values of 96-bit groups of three words (the first word the lowest bits).
void imgSplit6(std::span<const std::uint32_t> source, std::span<std::uint8_t> target,
               std::size_t n);
void imgSplit12(std::span<const std::uint32_t> source, std::span<std::uint16_t> target,
                std::size_t n);

}  // namespace zor::images
