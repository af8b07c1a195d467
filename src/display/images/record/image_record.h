// The image record: everything one drawing of a raster holds, whatever its file format. A format
// driver opens the image into it and installs the routines that read and unpack rows; placement,
// colour and packing stages work on the record alone. One record serves one drawing and owns every
// buffer of it, so that whatever path the drawing leaves by, destroying the record releases all.
//
//   ImageRecord record;
//   if (imgOpen(record, path, 7, band, 1, "", "") == -1) return -1;  // TIFF, window display
//   ... imgSetWindow(record, ...); imgAllocSampleRows(record); imgStartRows(record); ...
//   imgRelease(record);
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/images/record/colour_table.h"
#include "display/images/record/grid_state.h"
#include "window/images/image_records.h"

namespace zor::images {

/// The image type of graphics-file images: rows from image records on a graphics-file channel.
inline constexpr std::int32_t graphics_file_image = 100;

/// What a three-band open answers when the file itself was refused, after its message, whatever
/// the bands: the drawing is not tried again in one band, which would only say it again.
inline constexpr int refused_file = -4;

/// What a drawing opens an image for: window display and size queries, or plot output.
inline constexpr std::int32_t kind_display = 1;
inline constexpr std::int32_t kind_plot = 4;

/// What a format driver keeps beyond the record's own members; destroyed with the record.
struct DriverState {
  virtual ~DriverState() = default;
};

/// What the row readers share while the rows of one drawing are read.
struct ReaderState {
  std::int64_t streamPosition = 0;  ///< bytes of the current stream consumed so far
  std::int32_t runValue = 0;        ///< value of the run in progress
  std::int32_t nextRow = 0;         ///< row of the next sequential read
  std::int64_t filePosition = 0;    ///< where the last band-layout read ended, from the start
};

struct ImageRecord;
using ReadRowSlot = int (*)(ImageRecord&, std::int32_t row);
using RecordSlot = void (*)(ImageRecord&);
using PackSlot = void (*)(std::span<const std::int32_t> source, std::span<std::uint8_t> target,
                          std::int32_t count);
using QuantiseSlot = void (*)(ImageRecord&, std::int32_t outputRow);

/// The owned stdio stream of the stream-based drivers.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ImageFile = std::unique_ptr<std::FILE, FileCloser>;

struct ImageRecord {
  std::int32_t imageType = -1;
  std::int32_t bitsPerSample = 0;
  std::int32_t sampleBytes = 0;
  std::int32_t byteOrder = 0;  ///< 0x4949 little-endian samples, else big-endian
  std::int32_t rows = 0, columns = 0, bands = 1;
  std::int64_t rowBytes = 0;  ///< bytes of one stored row, all its bands where interleaved
  std::int64_t dataBytes = 0;
  std::int64_t bandGapBytes = 0;
  std::array<std::int64_t, 5> formatWords{};
  std::int64_t bandOffset = 0;
  std::int64_t redBandOffset = 0, blueBandOffset = 0, greenBandOffset = 0;

  std::vector<std::uint8_t> rowBuffer;
  std::vector<std::uint8_t> workBuffer;
  std::vector<std::int16_t> svfRow;
  std::vector<float> latticeRow;

  std::vector<std::uint8_t> sampleRows8;
  std::vector<std::uint16_t> sampleRows16;
  std::vector<std::uint32_t> sampleRows32;
  std::span<std::uint8_t> sampleRow8;
  std::span<std::uint16_t> sampleRow16;
  std::span<std::uint32_t> sampleRow32;
  std::array<std::vector<std::uint8_t>, 3> planeBuffers8;
  std::array<std::vector<std::uint16_t>, 3> planeBuffers16;
  std::array<std::vector<std::uint32_t>, 3> planeBuffers32;
  std::array<std::span<std::uint8_t>, 3> planes8;
  std::array<std::span<std::uint16_t>, 3> planes16;
  std::array<std::span<std::uint32_t>, 3> planes32;

  std::vector<std::int32_t> indexRowBuffer;
  std::array<std::vector<std::int32_t>, 3> bandIndexBuffers;
  std::vector<std::int32_t> outputRowBuffer;
  std::span<std::int32_t> indexRow;
  std::array<std::span<std::int32_t>, 3> bandIndexRows;
  std::span<std::int32_t> outputRow;

  ReadRowSlot readRow = nullptr;
  RecordSlot unpack = nullptr;
  RecordSlot deepStretch = nullptr;
  RecordSlot colourLookup = nullptr;
  RecordSlot convert = nullptr;
  PackSlot pack = nullptr;
  bool directColumns = false;
  bool quantise = false;
  QuantiseSlot quantiseRow = nullptr;

  ImageFile file;
  std::int32_t handle = 0;
  std::unique_ptr<DriverState> driver;
  ReaderState reader;

  ColourTable colourTable;
  BandRemap bandRemap;

  std::int32_t firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
  float columnFraction = 0, rowFraction = 0;
  std::int32_t windowRows = 0, windowColumns = 0;
  std::int64_t windowByteOffset = 0;
  std::int32_t windowBitOffset = 0;
  std::int64_t lastByteOffset = 0;
  std::int32_t lastBitOffset = 0;
  std::int64_t windowBytes = 0, windowWords = 0;
  std::int32_t mirroredLastColumn = 0, mirroredFirstColumn = 0;
  std::int32_t outputX = 0, outputY = 0, outputLastX = 0, outputLastY = 0;
  std::int32_t outputRows = 0, outputColumns = 0;
  std::vector<std::int32_t> columnMap;
  std::vector<std::int32_t> rowMap;
  std::vector<std::int32_t> pixelTable;

  /// Target depth as given, again, the depth used for packing, and the first again.
  std::array<std::int32_t, 4> displayBits{};
  std::vector<std::uint8_t> packedRow;
  std::vector<std::uint8_t> blockRows;
  std::int32_t blockRowCount = 0;
  std::unique_ptr<window::ImageRecord> windowImage;
  /// Of grids: the remap words and the colour source the open was given; the driver may name the
  /// colour source it used instead.
  std::string remapText, colourText;
  /// Of grids, grid stacks and ADRG images, from `imgAllocGridState` to the close.
  std::unique_ptr<GridWindowState> gridState;
};

/// What a format driver offers the front end. A type without a driver cannot be opened.
struct ImageDriver {
  /// Opens band `band` (1-based) of `path`; -1 on failure after its message, else success.
  int (*open)(ImageRecord&, std::string_view path, std::int32_t band, std::int32_t kind,
              std::int32_t imageType) = nullptr;
  /// Opens three bands for red, green and blue; -1 or refused_file on failure; null where the
  /// format has no three-band open.
  int (*openRgb)(ImageRecord&, std::string_view path, std::int32_t red, std::int32_t green,
                 std::int32_t blue, std::int32_t kind, std::int32_t imageType) = nullptr;
  /// Closes what the open holds beyond the record's stream; null: the stream is closed.
  RecordSlot close = nullptr;
  /// Positions the source before the first row of a drawing.
  RecordSlot startRows = nullptr;
  /// Told that rows are read into the sample row again rather than straight into the output.
  RecordSlot stopResampling = nullptr;
  /// Tells a library-based source the source window once it is set; -1 when it refuses.
  int (*setWindow)(ImageRecord&) = nullptr;
  /// Reads rows as runs from now on; 1, or -1 when the open image has none. Null where the format
  /// has no run reader.
  int (*useRunReader)(ImageRecord&) = nullptr;
  /// 1 when `useRunReader` would succeed, else 0.
  int (*canReadRuns)(ImageRecord&) = nullptr;
};

/// Installs the driver of image type `imageType` (1 to 99, or graphics_file_image).
void install_image_driver(std::int32_t imageType, const ImageDriver& driver);
/// Installs the driver of every type from first_user_format on.
void install_user_format_driver(const ImageDriver& driver);

/// Attaches an empty grid state to the record; -1 when memory is short.
[[nodiscard]] int imgAllocGridState(ImageRecord& record);

/// The record after construction: no type, one band, no buffers, default colours.
void imgInitRecord(ImageRecord& record);
/// One-band open by image type; 1, or -1 when the type has no driver or its open fails.
[[nodiscard]] int imgOpen(ImageRecord& record, std::string_view path, std::int32_t imageType,
                          std::int32_t band, std::int32_t kind, std::string_view remapText = {},
                          std::string_view colourText = {});
/// Three-band open; -1 where the format has none, refused_file where the file is refused.
[[nodiscard]] int imgOpenRgb(ImageRecord& record, std::string_view path, std::int32_t imageType,
                             std::int32_t redBand, std::int32_t greenBand, std::int32_t blueBand,
                             std::int32_t kind, std::string_view remapText = {},
                             std::string_view colourText = {});
/// Closes the source; the buffers stay. Never fails.
void imgClose(ImageRecord& record);
inline void imgCloseRgb(ImageRecord& record) { imgClose(record); }
/// Closes the source and releases every buffer of the record.
void imgRelease(ImageRecord& record);
inline void imgReleaseRgb(ImageRecord& record) { imgRelease(record); }

struct ImageSize {
  std::int32_t rows = 0, columns = 0;
};
/// The size of the graphics-file image on `channel`; 1, or -1 when it cannot be opened.
[[nodiscard]] int imgImageSize(std::int32_t channel, ImageSize& size);

/// `bands` x `columns` samples of the width that `bitsPerSample` needs; -1 above 32 bits or when
/// memory is short.
[[nodiscard]] int imgAllocSampleRows(ImageRecord& record);
/// Three planes of `columns` samples; -1 above 32 bits or when memory is short.
[[nodiscard]] int imgAllocPlaneRows(ImageRecord& record);
/// Converted-row buffers of outputColumns ('s'), windowColumns ('i') or the larger ('p');
/// -1 for any other code or when memory is short.
[[nodiscard]] int imgAllocIndexRows(ImageRecord& record, char sizeCode);
[[nodiscard]] int imgAllocIndexRowsRgb(ImageRecord& record, char sizeCode);
inline void imgSetPlotDepth(ImageRecord& record) {
  record.displayBits[0] = record.displayBits[1] = 32;
}
/// `outputColumns` 32-bit values as the packed row.
[[nodiscard]] int imgAllocPlotRow(ImageRecord& record);
/// Before the first row of a drawing: resets the readers' state and lets the driver position.
void imgStartRows(ImageRecord& record);
/// Rows are read into the sample row again, not resampled by the reader.
void imgStopResampling(ImageRecord& record);
/// Rows go straight into the index row through the column map from now on, with readers that
/// can deliver them so.
void imgStartResampling(ImageRecord& record);
/// Rows of an Impell image, or of a one-band bilevel TIFF image with facsimile compression, are
/// read as runs from now on; 1, or -1 for any other image.
[[nodiscard]] int imgUseRunReader(ImageRecord& record);
/// 1 when `imgUseRunReader` would succeed, else 0.
[[nodiscard]] int imgCanReadRuns(ImageRecord& record);
/// Hands the source window to a driver that reads through a library; 1, or -1 when it refuses.
[[nodiscard]] int imgDriverWindow(ImageRecord& record);

/// Releases the record's colour arrays and installs a copy of `table`; 1 or -1.
[[nodiscard]] int imgSetColourTable(ImageRecord& record, const ColourTable& table);
/// Installs a copy of `remap`; a three-band remap resets the record's colour table. 1 or -1.
[[nodiscard]] int imgSetBandRemap(ImageRecord& record, const BandRemap& remap);

}  // namespace zor::images
