// Images held in graphics files: the group of records that carries one image's georeferencing,
// size, colours and rows, written and read record by record, and the driver that draws such an
// image (type 100) from the channel standing at its world record.
//
//   imgWriteWorldRecord(m); imgWriteBoxRecord(box); imgWriteSizeRecord(rows, columns); ...
//   imgOpen(record, "GRA", graphics_file_image, channel.number, kind_display);
//
// Each routine answers 1, or -1 when a read or write fails or a record is not the one expected.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/images/record/image_record.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::images {

/// The codes of the image records.
enum class ImageRecordCode : std::int32_t {
  replay = 930,
  world = 931,
  box = 932,
  size = 933,
  colour_kind = 934,
  colours = 935,
  row = 936,
  end = 937,
  drape_part = 938,
  trailer = -9999,
};

using WorldCoefficients = std::array<double, 6>;
using ImageBox = std::array<double, 4>;

[[nodiscard]] int imgWriteWorldRecord(const WorldCoefficients& m);
[[nodiscard]] int imgWriteDrapeMarker();
/// 1 for coefficients, 2 for the drape marker, -2 for another record (the channel is set back to
/// it), -1 when the read fails.
[[nodiscard]] int imgReadWorldRecord(GraphicsChannel channel, WorldCoefficients& m);
[[nodiscard]] int imgWriteBoxRecord(const ImageBox& box);
[[nodiscard]] int imgReadBoxRecord(GraphicsChannel channel, ImageBox& box);
[[nodiscard]] int imgWriteSizeRecord(std::int32_t rows, std::int32_t columns);
/// The size, each side 1 or more.
[[nodiscard]] int imgReadSizeRecord(GraphicsChannel channel, std::int32_t& rows,
                                    std::int32_t& columns);
[[nodiscard]] int imgWriteColourKindRecord(std::int32_t kind, std::int32_t count);
[[nodiscard]] int imgReadColourKindRecord(GraphicsChannel channel, std::int32_t& kind,
                                          std::int32_t& count);
/// Three records of `count` values: red, green, blue.
[[nodiscard]] int imgWriteColourRecords(std::span<const std::uint8_t> red,
                                        std::span<const std::uint8_t> green,
                                        std::span<const std::uint8_t> blue);
/// Each record must hold exactly as many values as the spans.
[[nodiscard]] int imgReadColourRecords(GraphicsChannel channel, std::span<std::uint8_t> red,
                                       std::span<std::uint8_t> green, std::span<std::uint8_t> blue);
[[nodiscard]] int imgWriteRowRecord(std::span<const std::int32_t> values);
/// One row record into `buffer`, its count in `count`; -1 for a record longer than the buffer.
[[nodiscard]] int imgReadRowRecord(GraphicsChannel channel, std::span<std::int32_t> buffer,
                                   std::int32_t& count);
[[nodiscard]] int imgWriteDrapePart(std::int32_t j, std::span<const double> reals);
/// A pair: (j, k), then 2k reals.
[[nodiscard]] int imgReadDrapePart(GraphicsChannel channel, std::int32_t& j, std::int32_t& k,
                                   std::vector<double>& reals);
[[nodiscard]] int imgWriteEndRecord();
/// Passes records up to and including the next end record, keeping none.
[[nodiscard]] int imgSkipToEndRecord(GraphicsChannel channel);
[[nodiscard]] int imgWriteTrailerRecord(const ImageBox& box);

/// The image of type 100 on `channel`, its world and box records already read; 1 or -1.
[[nodiscard]] int imgOpenGraphicsImage(ImageRecord& record, std::int32_t channel,
                                       std::int32_t kind);
/// Row `row`: kind 0 as 32-bit values, kinds 1 and 2 decoded from compressed rows.
[[nodiscard]] int gfxReadRow(ImageRecord& record, std::int32_t row);
[[nodiscard]] int gfxReadPackedRow(ImageRecord& record, std::int32_t row);

/// The driver of type 100; its close leaves the channel behind the image's end record.
void install_graphics_images();

}  // namespace zor::images
