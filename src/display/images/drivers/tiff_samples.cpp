#include "display/images/drivers/tiff_samples.h"

#include <algorithm>

#include "display/images/drivers/tiff_strips.h"

namespace zor::images {
namespace {

/// The decoded bytes of the current row's strip with where the row starts; 0 past their end,
/// where a short strip left nothing.
struct RowBytes {
  std::span<const std::uint8_t> data;
  std::int64_t start = 0;  ///< the row's first byte
  [[nodiscard]] std::uint32_t at(std::int64_t k) const {
    const std::int64_t i = start + k;
    return i >= 0 && i < std::ssize(data) ? data[static_cast<std::size_t>(i)] : 0;
  }
};

struct Extraction {
  const TiffState* tiff = nullptr;
  RowBytes row;
  bool invert = false;  ///< white is zero
};

/// The current row of plane `plane`: the band's own strip of a one-band separate-planes open or
/// the plane's place in the strip data.
Extraction extraction(ImageRecord& record, std::size_t plane = 0) {
  TiffState* tiff = tiff_state(record);
  if (tiff == nullptr) return {};
  const TiffImageInfo& info = tiff->info;
  const std::int64_t r = tiff->strips.currentRow % std::max<std::uint32_t>(info.rowsPerStrip, 1);
  const bool separate =
      info.planarConfiguration == tiff_separate_planes && info.samplesPerPixel > 1;
  const std::int64_t start =
      separate ? tiff->strips.planeStart[plane] + r * tiff->planeRowBytes : r * record.rowBytes;
  return {tiff, {tiff->strips.data, start}, info.photometric == tiff_white_is_zero};
}

bool direct(const ImageRecord& record) { return record.directColumns && !record.columnMap.empty(); }

/// Calls `put(slot, x)` for each column to be filled: output columns through the column map, or
/// the window's columns.
template <class Put>
void for_columns(const ImageRecord& record, Put put) {
  if (direct(record)) {
    const std::size_t n = std::min(record.columnMap.size(),
                                   static_cast<std::size_t>(std::max(record.outputColumns, 0)));
    for (std::size_t i = 0; i < n; ++i)
      put(i, std::int64_t{record.columnMap[i]} + record.firstColumn);
    return;
  }
  const auto n = static_cast<std::size_t>(std::max(record.windowColumns, 0));
  for (std::size_t j = 0; j < n; ++j)
    put(j, std::int64_t{record.firstColumn} + static_cast<std::int64_t>(j));
}

/// Writes `value(x)` to the index row or to `samples`.
template <class Sample, class Value>
void extract(ImageRecord& record, std::span<Sample> samples, Value value) {
  if (direct(record)) {
    for_columns(record, [&](std::size_t i, std::int64_t x) {
      if (i < record.indexRow.size()) record.indexRow[i] = static_cast<std::int32_t>(value(x));
    });
    return;
  }
  for_columns(record, [&](std::size_t j, std::int64_t x) {
    if (j < samples.size()) samples[j] = static_cast<Sample>(value(x));
  });
}

/// Fields of `Bits` bits, most significant first, inverted for white-is-zero.
template <int Bits>
void extract_bits(ImageRecord& record) {
  const Extraction e = extraction(record);
  if (e.tiff == nullptr) return;
  constexpr std::uint32_t top = (1U << Bits) - 1;
  extract(record, record.sampleRow8, [&](std::int64_t x) {
    const std::int64_t p = Bits * x;
    const std::uint32_t pair = e.row.at(p / 8) << 8 | e.row.at(p / 8 + 1);
    const std::uint32_t v = (pair >> (16 - Bits - p % 8)) & top;
    return e.invert ? top - v : v;
  });
}

/// The byte `low` of each `Width`-byte sample, inverted as 8 bits for white-is-zero.
template <class Sample>
void extract_byte(ImageRecord& record, std::span<Sample> samples, std::int64_t width,
                  std::int64_t low) {
  const Extraction e = extraction(record);
  if (e.tiff == nullptr) return;
  extract(record, samples, [&](std::int64_t x) {
    const std::uint32_t v = e.row.at(width * x + low);
    return e.invert ? 255 - v : v;
  });
}

}  // namespace

void imgTiffBits1(ImageRecord& record) {
  const Extraction e = extraction(record);
  if (e.tiff == nullptr) return;
  // A set bit is dark for white-is-zero images, light otherwise: 1 always marks the dark sample.
  const std::uint32_t set = e.invert ? 1 : 0;
  extract(record, record.sampleRow8, [&](std::int64_t x) {
    const bool bit = (e.row.at(x / 8) & (128U >> (x % 8))) != 0;
    return bit ? set : 1 - set;
  });
}

void imgTiffBits2(ImageRecord& record) { extract_bits<2>(record); }
void imgTiffBits4(ImageRecord& record) { extract_bits<4>(record); }
void imgTiffBits8(ImageRecord& record) { extract_bits<8>(record); }

void imgTiffBitsN(ImageRecord& record) {
  switch (record.bitsPerSample) {
    case 3: extract_bits<3>(record); return;
    case 5: extract_bits<5>(record); return;
    case 6: extract_bits<6>(record); return;
    case 7: extract_bits<7>(record); return;
    default: return;
  }
}

void imgTiffBits16(ImageRecord& record) {
  const TiffState* tiff = tiff_state(record);
  if (tiff != nullptr) extract_byte(record, record.sampleRow16, 2, tiff->bigEndian ? 1 : 0);
}

void imgTiffBits24(ImageRecord& record) { extract_byte(record, record.sampleRow32, 3, 2); }

void imgTiffBits32(ImageRecord& record) {
  const TiffState* tiff = tiff_state(record);
  if (tiff != nullptr) extract_byte(record, record.sampleRow32, 4, tiff->bigEndian ? 3 : 0);
}

void imgTiffSamples(ImageRecord& record) {
  const Extraction e = extraction(record);
  if (e.tiff == nullptr) return;
  const TiffImageInfo& info = e.tiff->info;
  const bool separate = info.planarConfiguration == tiff_separate_planes;
  const std::int64_t step = separate ? 1 : info.samplesPerPixel;
  const std::int64_t offset = separate ? 0 : record.bandOffset;
  extract(record, record.sampleRow8, [&](std::int64_t x) { return e.row.at(offset + step * x); });
}

void imgTiffRgb(ImageRecord& record) {
  TiffState* tiff = tiff_state(record);
  if (tiff == nullptr) return;
  const bool separate = tiff->info.planarConfiguration == tiff_separate_planes;
  const std::int64_t step = separate ? 1 : tiff->info.samplesPerPixel;
  const std::array offsets{record.redBandOffset, record.greenBandOffset, record.blueBandOffset};
  for (std::size_t b = 0; b < 3; ++b) {
    const Extraction e = extraction(record, b);
    const std::int64_t offset = separate ? 0 : offsets[b];
    const auto value = [&](std::int64_t x) { return e.row.at(offset + step * x); };
    if (direct(record)) {
      for_columns(record, [&](std::size_t i, std::int64_t x) {
        if (i < record.bandIndexRows[b].size())
          record.bandIndexRows[b][i] = static_cast<std::int32_t>(value(x));
      });
    } else {
      for_columns(record, [&](std::size_t j, std::int64_t x) {
        if (j < record.planes8[b].size())
          record.planes8[b][j] = static_cast<std::uint8_t>(value(x));
      });
    }
  }
}

}  // namespace zor::images
