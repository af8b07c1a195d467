// Rows of NITF image segment 0: uncompressed data in its three block interleaves, JPEG blocks
// decoded with the NITF default tables, and JPEG images of several blocks through a decompressed
// raw copy. A row is delivered for one or three bands as planes of NCOLS samples, one byte each
// when NBPP is 8 or less and two (host order) up to 16.
//
//   NitfBands bands{{0, 1, 2}, 3};
//   std::vector<std::uint8_t> row(nitf_row_bytes(image, bands));
//   if (nitfReadRows(nitf, image, bands, r, row) != Status::ok) ...
//
// Every block, bit position and sample is checked against the subheader and the file: what does
// not fit fails the row, and a short file fails it too.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "raster/nitf/subheaders.h"

namespace zor::raster {

/// The bands wanted, counted from 0; one or three.
struct NitfBands {
  std::array<int, 3> bands{0, 1, 2};
  int count = 1;
};

/// Bytes of one sample: 1 up to 8 bits, 2 up to 16; 0 for deeper or no samples.
[[nodiscard]] int nitf_sample_bytes(const NitfImageSubheader& image);
/// Bytes of a delivered row: the planes of NCOLS samples (three for a one-band colour-table image).
[[nodiscard]] std::size_t nitf_row_bytes(const NitfImageSubheader& image, const NitfBands& bands);

/// Row `row` of image 0 by its compression. Unsupported compressions say so on standard output.
[[nodiscard]] Status nitfReadRows(NitfFile& nitf, const NitfImageSubheader& image,
                                  const NitfBands& bands, std::int64_t row,
                                  std::span<std::uint8_t> out);
[[nodiscard]] Status nitfReadUncompressedRow(NitfFile& nitf, const NitfImageSubheader& image,
                                             const NitfBands& bands, std::int64_t row,
                                             std::span<std::uint8_t> out);

/// Starts the JPEG decoder at the data of image `index` (after its mask table for "M3").
[[nodiscard]] Status nitfJpegStart(NitfFile& nitf, const NitfImageSubheader& image,
                                   std::int64_t index);
/// Ends the stream being decoded and begins the next one, which follows it in the file.
[[nodiscard]] Status nitfJpegBegin(const NitfImageSubheader& image);
/// Decodes forward to `row` (from 1) of the current stream and delivers its wanted bands as
/// planes of the stream's width; a row at or before the last gives the last again. Fails for a
/// row beyond the stream's height.
[[nodiscard]] Status nitfJpegReadRow(const NitfBands& bands, std::int64_t row,
                                     std::span<std::uint8_t> out);
/// The same for 8-bit images only.
[[nodiscard]] Status nitfReadJpegRow(const NitfImageSubheader& image, const NitfBands& bands,
                                     std::int64_t row, std::span<std::uint8_t> out);
/// Releases the decoder.
void nitfJpegEnd();

/// Decodes a JPEG image of several blocks into `raw`, NBPC x NPPBV rows of `columns` samples for
/// each wanted band; the decoder must have been started.
[[nodiscard]] Status nitfJpegToRaw(const NitfImageSubheader& image, const NitfBands& bands,
                                   std::int64_t columns, File& raw);
/// Row `row` of such a raw file.
[[nodiscard]] Status nitfReadRawRow(const NitfImageSubheader& image, File& raw, std::int64_t row,
                                    int band_count, std::int64_t columns,
                                    std::span<std::uint8_t> out);

/// The default quantisation table of a COMRAT digit (1 to 5), in zigzag order.
[[nodiscard]] std::span<const std::uint8_t, 64> nitf_default_quantisation(int digit);

}  // namespace zor::raster
