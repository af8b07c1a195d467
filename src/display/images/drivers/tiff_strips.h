// The strips of a TIFF image being drawn: the directory's values the drawing needs, the strip
// that is decoded, and the row readers that the TIFF driver installs by compression. A row
// reader finds the strip of the row, reads and decodes it once, and leaves its bytes for the
// sample extractor (tiff_samples.h); the facsimile readers expand the row themselves.
//
//   record.readRow = imgTiffRowLzw;        // the driver's choice by compression
//   imgTiffStartStrips(*tiff_state(record), planes, kind);
//   record.readRow(record, r);             // rows in increasing order
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/images/drivers/tiff_codecs.h"
#include "display/images/record/image_record.h"
#include "raster/tiff/tiff_handle.h"
#include "support/file.h"

namespace zor::images {

/// The values of the first image file directory, each at its default until a tag sets it.
struct TiffImageInfo {
  std::uint32_t newSubfileType = 0;            // 254
  std::uint32_t subfileType = 1;               // 255
  std::uint32_t imageWidth = 0;                // 256
  std::uint32_t imageLength = 0;               // 257
  std::uint32_t bitsPerSample = 1;             // 258
  std::uint32_t compression = 1;               // 259
  std::uint32_t photometric = 0;               // 262
  std::uint32_t thresholding = 1;              // 263
  std::uint32_t cellWidth = 0;                 // 264
  std::uint32_t cellLength = 0;                // 265
  std::uint32_t fillOrder = 1;                 // 266
  std::string documentName;                    // 269
  std::string imageDescription;                // 270
  std::string make;                            // 271
  std::string model;                           // 272
  std::vector<std::uint32_t> stripOffsets;     // 273
  std::uint32_t orientation = 1;               // 274
  std::uint32_t samplesPerPixel = 1;           // 277
  std::uint32_t rowsPerStrip = 0x3FFFFFFF;     // 278
  std::vector<std::uint32_t> stripByteCounts;  // 279
  std::uint32_t minSampleValue = 0;            // 280
  std::uint32_t maxSampleValue = 1;            // 281
  double xResolution = 0, yResolution = 0;     // 282, 283
  std::uint32_t planarConfiguration = 1;       // 284
  std::uint32_t t6Options = 0;                 // 293
  std::uint32_t resolutionUnit = 2;            // 296
  std::uint32_t predictor = 1;                 // 317
  std::string software;                        // 305
  std::vector<std::uint16_t> colourMap;        // 320
};

inline constexpr std::uint32_t tiff_white_is_zero = 0;
inline constexpr std::uint32_t tiff_separate_planes = 2;

/// Which strip is decoded and where its planes lie in the strip data.
struct TiffStrips {
  std::int32_t planes = 1;  ///< 3 for a three-band open, else 1
  std::int32_t kind = kind_display;
  std::int64_t currentStrip = -1;
  std::int32_t currentRow = 0;
  std::span<const std::uint8_t> data;
  std::array<std::int64_t, 3> planeStart{};  ///< each band's plane in `data`, separate planes
  std::array<std::int64_t, 3> planeBytes{};  ///< the raw bytes read for each plane
};

/// A facsimile row as the dark runs of the window (see the expanders of vkgridio).
using TiffRunReader = int (*)(ImageRecord&, std::int32_t row, std::int32_t& count,
                              std::span<std::int32_t> starts, std::span<std::int32_t> ends);

/// What the TIFF driver holds for one drawing: the file, its handle and directory, the strips.
struct TiffState : DriverState {
  explicit TiffState(File opened) : file(std::move(opened)) {}
  File file;
  std::optional<raster::TiffHandle> handle;
  raster::TiffDirectoryId directory{};
  TiffImageInfo info;
  TiffStrips strips;
  LzwDecoder lzw;
  PackBitsRoom packBits;
  std::int64_t stripsPerPlane = 0;
  std::int64_t planeRowBytes =
      0;  ///< bytes of one row of a strip: of one plane where they lie apart
  bool bigEndian = false;
  TiffRunReader runReader = nullptr;
};

/// The TIFF state of a record opened by the TIFF driver, or null.
[[nodiscard]] TiffState* tiff_state(ImageRecord& record);

/// Sets the planes and kind of the drawing; no strip is current. 0.
int imgTiffStartStrips(TiffState& tiff, std::int32_t planes, std::int32_t kind);
/// Reads the raw bytes of strip `strip` into the row buffer: of the band's plane, or with
/// `severalPlanes` of the red, green and blue planes one behind the other. The bytes read, or
/// -1 when a strip is not wholly in the file.
[[nodiscard]] std::int64_t imgTiffReadStrip(ImageRecord& record, std::int64_t strip,
                                            bool severalPlanes);

/// The row readers; 0, or -1 for a damaged strip or (all but the plain one) a row below the last.
[[nodiscard]] int imgTiffRowPlain(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgTiffRowCcitt1d(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgTiffRowG4(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgTiffRowRefused(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgTiffRowLzw(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgTiffRowPackBits(ImageRecord& record, std::int32_t row);

/// The run readers of facsimile images; `count` takes the number of runs (its low 16 bits).
[[nodiscard]] int imgTiffRunsCcitt1d(ImageRecord& record, std::int32_t row, std::int32_t& count,
                                     std::span<std::int32_t> starts, std::span<std::int32_t> ends);
[[nodiscard]] int imgTiffRunsG4(ImageRecord& record, std::int32_t row, std::int32_t& count,
                                std::span<std::int32_t> starts, std::span<std::int32_t> ends);

}  // namespace zor::images
