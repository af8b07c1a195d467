#include "display/images/drivers/tiff_strips.h"

#include <algorithm>

#include "platform/vkbase/messages.h"
#include "platform/vkgridio/ccitt/ccitt_expanders.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

constexpr std::uint32_t reversed_fill_order = 2;

/// Every byte with its bits in the other order.
constexpr std::array<std::uint8_t, 256> reversed_bits = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned r = 0;
    for (unsigned bit = 0; bit < 8; ++bit)
      r |= ((v >> bit) & 1U) << (7 - bit);
    table[v] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

/// Reads strip `t` at `at` in the row buffer; the bytes read, or -1.
std::int64_t read_one(ImageRecord& record, TiffState& tiff, std::uint64_t t, std::int64_t at) {
  const auto& info = tiff.info;
  if (t >= info.stripOffsets.size() || t >= info.stripByteCounts.size()) return -1;
  const std::int64_t count = info.stripByteCounts[t];
  if (at < 0 || at + count > std::ssize(record.rowBuffer)) return -1;
  if (count == 0) return 0;
  const auto into = std::span<char>(reinterpret_cast<char*>(record.rowBuffer.data()) + at,
                                    static_cast<std::size_t>(count));
  if (tiff.file.read_at(info.stripOffsets[t], into) != File::Read::ok) return -1;
  return count;
}

/// The strip holding `row`, or -1 for a row outside the image.
std::int64_t strip_of(const ImageRecord& record, const TiffState& tiff, std::int32_t row) {
  if (row < 0 || row >= record.rows || tiff.info.rowsPerStrip == 0) return -1;
  return row / static_cast<std::int64_t>(tiff.info.rowsPerStrip);
}

/// Rows in strip `s`: rows per strip, fewer in the last.
std::int64_t rows_in(const ImageRecord& record, const TiffState& tiff, std::int64_t s) {
  const std::int64_t per = tiff.info.rowsPerStrip;
  return std::min<std::int64_t>(per, record.rows - s * per);
}

void finish_row(ImageRecord& record, TiffState& tiff, std::int64_t s, std::int32_t row) {
  tiff.strips.currentStrip = s;
  tiff.strips.currentRow = row;
  if (record.unpack != nullptr) record.unpack(record);
}

enum class Codec { lzw, packbits };

/// Decodes `input` into `output`, which is zeroed first; false for a damaged strip, and, after
/// the message that names the file, for one that decodes to fewer than the `needed` bytes its
/// rows take, whose missing rows are no pixels of the image.
bool decode(TiffState& tiff, Codec codec, std::span<const std::uint8_t> input,
            std::span<std::uint8_t> output, std::int64_t needed) {
  std::fill(output.begin(), output.end(), std::uint8_t{0});
  const std::int64_t written =
      codec == Codec::packbits
          ? (imgPackBitsDecode(tiff.packBits, input, output) == 0 ? tiff.packBits.written : -1)
          : imgLzwDecode(tiff.lzw, input, output);
  if (written < 0) return false;
  if (written >= needed) return true;
  raster::imgInform(
      MESSUB("TIFF file %1% has a strip that decodes to fewer bytes than its rows take\n",
             tiff.file.path()));
  return false;
}

/// Reads and decodes strip `s` into the work buffer, each plane of a three-band separate-planes
/// image behind the previous one.
bool read_decoded(ImageRecord& record, TiffState& tiff, std::int64_t s, Codec codec) {
  const bool several = tiff.strips.planes > 1;
  const std::int64_t n = imgTiffReadStrip(record, s, several);
  if (n < 0) return false;
  const std::span<const std::uint8_t> raw(record.rowBuffer);
  std::span<std::uint8_t> work(record.workBuffer);
  // A strip holds its rows of one plane, or of every sample where the samples lie together.
  const std::int64_t plane = rows_in(record, tiff, s) * tiff.planeRowBytes;
  if (!several || tiff.stripsPerPlane == 0 ||
      tiff.info.planarConfiguration != tiff_separate_planes) {
    if (!decode(tiff, codec, raw.first(static_cast<std::size_t>(n)), work, plane)) return false;
    tiff.strips.planeStart = {};
  } else {
    if (3 * plane > std::ssize(work)) return false;
    for (std::size_t i = 0; i < 3; ++i) {
      const auto in = raw.subspan(static_cast<std::size_t>(tiff.strips.planeStart[i]),
                                  static_cast<std::size_t>(tiff.strips.planeBytes[i]));
      const auto out =
          work.subspan(i * static_cast<std::size_t>(plane), static_cast<std::size_t>(plane));
      if (!decode(tiff, codec, in, out, plane)) return false;
      tiff.strips.planeStart[i] = static_cast<std::int64_t>(i) * plane;
    }
  }
  tiff.strips.data = record.workBuffer;
  return true;
}

int row_decoded(ImageRecord& record, std::int32_t row, Codec codec) {
  TiffState* tiff = tiff_state(record);
  if (tiff == nullptr) return -1;
  const std::int64_t s = strip_of(record, *tiff, row);
  if (s < 0 || row < tiff->strips.currentRow) return -1;
  if (s != tiff->strips.currentStrip) {
    tiff->strips.currentStrip = -1;
    if (!read_decoded(record, *tiff, s, codec)) return -1;
  }
  finish_row(record, *tiff, s, row);
  return 0;
}

enum class Fax { one_dimensional, two_dimensional };

/// Reads strip `s` of a facsimile image when it is not current; nothing for a row that cannot
/// be had, else whether the strip is new. What lies in the buffer beyond the strip is cleared,
/// so that the expanders meet no bytes of an earlier strip.
std::optional<bool> fax_strip(ImageRecord& record, TiffState& tiff, std::int64_t s,
                              std::int32_t row) {
  if (s < 0 || row < tiff.strips.currentRow) return std::nullopt;
  if (s == tiff.strips.currentStrip) return false;
  tiff.strips.currentStrip = -1;
  const std::int64_t n = imgTiffReadStrip(record, s, false);
  if (n < 0) return std::nullopt;
  std::fill(record.rowBuffer.begin() + n, record.rowBuffer.end(), std::uint8_t{0});
  return true;
}

/// What the expanders need for `row`: its strip read, whether that is new, the row in it.
struct FaxRow {
  TiffState* tiff = nullptr;
  std::int64_t strip = 0;
  bool fresh = false;
  bool white = false;
  std::int32_t inStrip = 0;
};
std::optional<FaxRow> fax_row(ImageRecord& record, std::int32_t row) {
  TiffState* tiff = tiff_state(record);
  if (tiff == nullptr) return std::nullopt;
  const std::int64_t s = strip_of(record, *tiff, row);
  const auto fresh = fax_strip(record, *tiff, s, row);
  if (!fresh) return std::nullopt;
  return FaxRow{tiff, s, *fresh, tiff->info.photometric == tiff_white_is_zero,
                static_cast<std::int32_t>(row - s * tiff->info.rowsPerStrip)};
}

void fax_done(const FaxRow& f, std::int32_t row) {
  f.tiff->strips.currentStrip = f.strip;
  f.tiff->strips.currentRow = row;
}

int row_fax(ImageRecord& record, std::int32_t row, Fax fax) {
  const auto f = fax_row(record, row);
  if (!f) return -1;
  const int failed = fax == Fax::one_dimensional
                         ? gridio::G1DExpand(f->white, f->fresh, f->inStrip, record.columns)
                         : gridio::G4Expand(f->white, f->fresh, f->inStrip, record.columns);
  if (failed != 0) return -1;
  fax_done(*f, row);
  return 0;
}

int runs_fax(ImageRecord& record, std::int32_t row, std::int32_t& count,
             std::span<std::int32_t> starts, std::span<std::int32_t> ends, Fax fax) {
  const auto f = fax_row(record, row);
  if (!f) return -1;
  const std::int32_t runs =
      fax == Fax::one_dimensional
          ? gridio::G1DExpandRuns8(f->white, f->fresh, f->inStrip, record.columns, starts, ends)
          : gridio::G4ExpandRuns8(f->white, f->fresh, f->inStrip, record.columns, starts, ends);
  if (runs < 0) return -1;
  count = runs & 0xFFFF;
  fax_done(*f, row);
  return 0;
}

}  // namespace

TiffState* tiff_state(ImageRecord& record) { return dynamic_cast<TiffState*>(record.driver.get()); }

int imgTiffStartStrips(TiffState& tiff, std::int32_t planes, std::int32_t kind) {
  tiff.strips = TiffStrips{};
  tiff.strips.planes = planes;
  tiff.strips.kind = kind;
  return 0;
}

std::int64_t imgTiffReadStrip(ImageRecord& record, std::int64_t strip, bool severalPlanes) {
  TiffState* tiff = tiff_state(record);
  if (tiff == nullptr || strip < 0) return -1;
  const std::int64_t p =
      tiff->info.planarConfiguration == tiff_separate_planes ? tiff->stripsPerPlane : 0;
  std::int64_t total = 0;
  if (!severalPlanes || p == 0) {
    total = read_one(record, *tiff, static_cast<std::uint64_t>(strip + p * record.bandOffset), 0);
    tiff->strips.planeStart = {};
    tiff->strips.planeBytes = {total, 0, 0};
  } else {
    const std::array offsets{record.redBandOffset, record.greenBandOffset, record.blueBandOffset};
    for (std::size_t i = 0; i < 3 && total >= 0; ++i) {
      const std::int64_t n =
          read_one(record, *tiff, static_cast<std::uint64_t>(strip + p * offsets[i]), total);
      tiff->strips.planeStart[i] = total;
      tiff->strips.planeBytes[i] = n;
      total = n < 0 ? -1 : total + n;
    }
  }
  if (total < 0) return -1;
  if (tiff->info.fillOrder == reversed_fill_order)
    for (std::int64_t k = 0; k < total; ++k)
      record.rowBuffer[static_cast<std::size_t>(k)] =
          reversed_bits[record.rowBuffer[static_cast<std::size_t>(k)]];
  return total;
}

int imgTiffRowPlain(ImageRecord& record, std::int32_t row) {
  TiffState* tiff = tiff_state(record);
  if (tiff == nullptr) return -1;
  const std::int64_t s = strip_of(record, *tiff, row);
  if (s < 0) return -1;
  if (s != tiff->strips.currentStrip) {
    tiff->strips.currentStrip = -1;
    if (imgTiffReadStrip(record, s, tiff->strips.planes > 1) < 0) return -1;
  }
  tiff->strips.data = record.rowBuffer;
  finish_row(record, *tiff, s, row);
  return 0;
}

int imgTiffRowCcitt1d(ImageRecord& record, std::int32_t row) {
  return row_fax(record, row, Fax::one_dimensional);
}
int imgTiffRowG4(ImageRecord& record, std::int32_t row) {
  return row_fax(record, row, Fax::two_dimensional);
}
int imgTiffRowRefused(ImageRecord& /*record*/, std::int32_t /*row*/) { return -1; }
int imgTiffRowLzw(ImageRecord& record, std::int32_t row) {
  return row_decoded(record, row, Codec::lzw);
}
int imgTiffRowPackBits(ImageRecord& record, std::int32_t row) {
  return row_decoded(record, row, Codec::packbits);
}

int imgTiffRunsCcitt1d(ImageRecord& record, std::int32_t row, std::int32_t& count,
                       std::span<std::int32_t> starts, std::span<std::int32_t> ends) {
  return runs_fax(record, row, count, starts, ends, Fax::one_dimensional);
}
int imgTiffRunsG4(ImageRecord& record, std::int32_t row, std::int32_t& count,
                  std::span<std::int32_t> starts, std::span<std::int32_t> ends) {
  return runs_fax(record, row, count, starts, ends, Fax::two_dimensional);
}

}  // namespace zor::images
