// The TIFF driver of the raster display (image type 7): reads the first image file directory,
// checks that the display can decode the image and that its strips lie in the file, repairs
// missing or short strip byte counts, and fills the image record: sizes, buffers, the strip
// reader for the compression (none, modified Huffman, group 4, LZW, PackBits), the extractor for
// the depth and the colour table of a palette. One band shows one sample a pixel (or the
// palette); three bands show three 8-bit samples as red, green and blue.
//
//   install_tiff_images();   // once, by the display's start-up
//   imgOpen(record, "scan.tif", 7, 1, kind_display);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "display/images/drivers/tiff_strips.h"

namespace zor::images {

/// One band (1-based; 0 shows the first); 0, or -1 after at most one message.
[[nodiscard]] int imgOpenTiff(ImageRecord& record, std::string_view path, std::int32_t band,
                              std::int32_t kind, std::int32_t imageType);
/// Three 8-bit bands as red, green and blue; 0 or -1.
[[nodiscard]] int imgOpenTiffRgb(ImageRecord& record, std::string_view path, std::int32_t red,
                                 std::int32_t green, std::int32_t blue, std::int32_t kind,
                                 std::int32_t imageType);
/// Closes the file and releases the directory's arrays and the decoders' tables.
void imgCloseTiff(ImageRecord& record);

/// For a one-band bilevel facsimile image: rows are read as runs from now on; 1, or -1.
[[nodiscard]] int imgTiffUseRunReader(ImageRecord& record);
/// 1 when `imgTiffUseRunReader` would succeed, else 0.
[[nodiscard]] int imgTiffCanReadRuns(ImageRecord& record);

/// The directory values of the last TIFF opened and the record's colour table; 0, or -1 when
/// no TIFF was opened since the last reset.
[[nodiscard]] int imgSavedTiffHeader(const ImageRecord& record, TiffImageInfo& info,
                                     ColourTable& colours);
/// Forgets the last TIFF opened.
void imgForgetTiffHeader();
/// The byte-order mark of the last TIFF opened: 0x4949 ("II") or 0x4D4D ("MM").
[[nodiscard]] std::int32_t imgTiffByteOrder();

/// Reads the first directory into `info`, reset first; the directory, or nothing after the
/// message that names the file.
[[nodiscard]] std::optional<raster::TiffDirectoryId> imgReadTiffInfo(raster::TiffHandle& tiff,
                                                                     TiffImageInfo& info);
/// Checks and repairs `info` for display; 0 when usable, -1 after the message.
[[nodiscard]] int imgCheckTiffInfo(raster::TiffHandle& tiff, TiffImageInfo& info);
/// The values of `entry` (SHORT or LONG) as 32-bit numbers, or nothing when they are not all in
/// the file.
[[nodiscard]] std::optional<std::vector<std::uint32_t>> imgTiffLongArray(
    raster::TiffHandle& tiff, raster::TiffDirectoryId directory, const raster::TiffEntry& entry);
/// The largest byte count of the strips the image has: after imgCheckTiffInfo(), those its rows need.
[[nodiscard]] std::uint32_t imgTiffMaxStripBytes(const TiffImageInfo& info);
/// The length of the open file.
[[nodiscard]] std::uint64_t imgTiffFileSize(const raster::TiffHandle& tiff);

/// The driver of type 7.
void install_tiff_images();

}  // namespace zor::images
