// JPEG images through libjpeg: the header, forward reading of rows with a choice of band, and
// writing row by row from cell values or through a colour map. One image is read and one written
// at a time.
//
//   if (!jfifOpen(file, 0)) return Status::failed;
//   for (int row = 0; row < rows; ++row) if (jfifReadRows(samples, row, 0, columns) != ...)
//   static_cast<void>(jfifClose());
//
// A libjpeg error ends the call with its message at INFORM and a failure; the process goes on.
// Samples are 8 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "support/file.h"
#include "support/status.h"

namespace zor::raster {

struct JfifHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t components = 0;
  std::int32_t bits = 0;
  std::int32_t reserved1 = 1;
  std::int32_t reserved2 = 0;
};

/// The header of the image that `file` holds from its start.
[[nodiscard]] std::optional<JfifHeader> jfifReadHeader(File& file);

/// Opens the image in `file` for reading rows: band 0 gives all components of a colour image,
/// band n component n - 1. Ends the reading of any image opened before. An image of other than
/// 1 or 3 components is refused with a message that names its components.
[[nodiscard]] std::optional<JfifHeader> jfifOpen(File& file, int band);

/// `count` samples of `row` from column `first`; all bands are given as three planes of `count`.
/// Rows come in increasing order, each once: an earlier row, a row past the last, or columns past
/// the width fail.
[[nodiscard]] Status jfifReadRows(std::span<std::uint8_t> out, std::int32_t row, std::int32_t first,
                                  std::int32_t count);

/// Ends the reading, aborting it when rows are left.
[[nodiscard]] Status jfifClose();

/// Starts writing an image of the header's size to `file`: grey below 3 components, else RGB.
[[nodiscard]] Status jfifWriteOpen(File& file, const JfifHeader& header);

/// One row from cell values: grey sample k is the low byte of value k × step; colour values are
/// three planes of `count` (red, green, blue).
[[nodiscard]] Status jfifWriteRow(std::span<const std::int32_t> values, std::size_t step,
                                  std::size_t count);

/// One RGB row: each pixel the map's colours at the low byte of its value.
[[nodiscard]] Status jfifWriteRowMapped(std::span<const std::int32_t> values, std::size_t count,
                                        std::span<const std::uint8_t, 256> red,
                                        std::span<const std::uint8_t, 256> green,
                                        std::span<const std::uint8_t, 256> blue);

/// Finishes the image; its bytes are then written to the file.
[[nodiscard]] Status jfifWriteClose();

}  // namespace zor::raster
