// Rows of the stream formats: Sun raster (plain and byte-run encoded), Impell run-length images
// and ERDAS images. A driver opens its file into a `StreamSource`, which the record owns as its
// driver state, and installs one reader and, where the reader does not unpack itself, one
// unpacker. Readers take rows in increasing order and only ever move forward in a stream.
//
//   record.driver = std::make_unique<StreamSource>(std::move(file), dataStart);
//   record.readRow = sunReadRunRow;  record.unpack = sunUnpack8;
//   imgStartRows(record);  ...  if (record.readRow(record, r) == -1) fail
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/images/record/image_record.h"
#include "support/file.h"

namespace zor::images {

/// A file read forward from one offset through a buffer of its own.
class ForwardReader {
 public:
  ForwardReader(File& file, std::uint64_t start) : file_(&file), position_(start) {}
  /// The next byte, or false at the end of the file or on a failed read.
  [[nodiscard]] bool next(std::uint8_t& byte);
  /// Fills `bytes`, or false when the file ends first.
  [[nodiscard]] bool read(std::span<std::uint8_t> bytes);
  /// Passes `count` bytes, or false when the file ends first.
  [[nodiscard]] bool skip(std::uint64_t count);

 private:
  [[nodiscard]] bool refill();

  File* file_;
  std::uint64_t position_;  ///< file offset of the buffer's end
  std::vector<char> buffer_;
  std::size_t at_ = 0;
};

/// The decoding state of a Sun byte-run stream: the item in progress and its unwritten bytes.
struct RunState {
  std::int64_t decoded = 0;  ///< stream bytes handed out or passed so far
  std::uint8_t value = 0;
  std::int64_t left = 0;  ///< bytes of the current run still to come
};

struct ImpellRuns {
  std::vector<std::int32_t> lengths, values;
};
using RunReader = int (*)(ImageRecord&, std::int32_t row, ImpellRuns& runs);

/// The driver state of the stream formats: the open file and where its pixels begin.
struct StreamSource : DriverState {
  StreamSource(File f, std::uint64_t start) : file(std::move(f)), dataStart(start) {}
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;
  ~StreamSource() override = default;
  File file;
  std::uint64_t dataStart;
  ForwardReader stream{file, dataStart};
  RunState runs;
  std::vector<std::uint8_t> pairBytes;  ///< one Impell row's stored pairs
  std::vector<std::uint8_t> setBits;
  /// The run form that replaces the row reader, as the row slot cannot hold it.
  RunReader runReader = nullptr;
};

/// Starts the record's stream over at its pixels; the drivers' start of rows.
void imgRestartStream(ImageRecord& record);

/// Decodes `length` bytes from stream byte `start` on of a Sun byte-run stream into `target`,
/// skipping what lies before; false when the stream ends or a read fails. `start` never falls
/// below what earlier calls asked for.
[[nodiscard]] bool sunDecodeRuns(ForwardReader& stream, RunState& runs, std::int64_t start,
                                 std::span<std::uint8_t> target);

// Sun raster.
[[nodiscard]] int sunReadRow(ImageRecord& record, std::int32_t row);
[[nodiscard]] int sunReadRunRow(ImageRecord& record, std::int32_t row);
void sunUnpack1(ImageRecord& record);
void sunUnpack8(ImageRecord& record);
void sunUnpack16(ImageRecord& record);
void sunUnpack24(ImageRecord& record);
void sunUnpack32(ImageRecord& record);

// Impell: the reader unpacks into the window's samples, or into the output columns when the
// record reads them directly.
/// Passes the rows before `row`; 0, or -1 when the stream ends first.
[[nodiscard]] int impellSkipRows(ImageRecord& record, std::int32_t row);
[[nodiscard]] int impellReadRow(ImageRecord& record, std::int32_t row);
/// Row `row` as runs from the right edge: 1, or -1 when it cannot be read.
[[nodiscard]] int impellReadRuns(ImageRecord& record, std::int32_t row, ImpellRuns& runs);

// ERDAS: one band of the window, whole rows, or one 4-bit band that unpacks itself.
[[nodiscard]] int erdasReadBandRow(ImageRecord& record, std::int32_t row);
[[nodiscard]] int erdasReadRow(ImageRecord& record, std::int32_t row);
[[nodiscard]] int erdasRead4BitRow(ImageRecord& record, std::int32_t row);
/// One band after `erdasReadBandRow`.
void erdasUnpackBand4(ImageRecord& record);
void erdasUnpackBand8(ImageRecord& record);
void erdasUnpackBand16(ImageRecord& record);
void erdasUnpackBand32(ImageRecord& record);
/// One band after `erdasReadRow`, at the band's offset of the whole row.
void erdasUnpackRow4(ImageRecord& record);
void erdasUnpackRow8(ImageRecord& record);
void erdasUnpackRow16(ImageRecord& record);
void erdasUnpackRow32(ImageRecord& record);
/// Three bands after `erdasReadRow`.
void erdasUnpackRgb4(ImageRecord& record);
void erdasUnpackRgb8(ImageRecord& record);
void erdasUnpackRgb16(ImageRecord& record);

/// `windowColumns` 4-bit values from `source`, the even column in the low nibble; the first is
/// the high nibble when `highFirst`. Values the source does not reach are 0.
void imgUnpackNibbles(const ImageRecord& record, std::span<const std::uint8_t> source,
                      bool highFirst, std::span<std::uint8_t> target);

/// Reverses the bit order of every byte of `bytes`.
void imgReverseBits(std::span<std::uint8_t> bytes);
/// 8, 16 or 32 for depths up to each, else -1.
[[nodiscard]] int imgStorageBits(std::int32_t bits);
/// target[i] = table[indexes[i]] for n values; an index outside the table gives 0.
void imgMapBytes16(std::span<const std::uint16_t> table, std::span<const std::uint8_t> indexes,
                   std::span<std::uint16_t> target, std::size_t n);

}  // namespace zor::images
