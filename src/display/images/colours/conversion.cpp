/*
 * Turns image samples into device pixels one row at a time, with all working rows held in the
 * ImageRecord. The convert, rect and plot routines read the sample rows and leave either finished
 * pixels or raw values in the record's index and band rows, or finished pixels in a caller's
 * buffer. The quantisers then read those raw values, so they must follow a raw or plane
 * conversion; after an index conversion the row already holds pixels and would be looked up a
 * second time. Counts are cut to the buffers' sizes, and quantiser picks the routine for a colour
 * source and cube size.
 */
#include "display/images/colours/conversion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "display/symbols/colour_switch.h"

namespace zor::images {
namespace {

/// Entry v of a table, or entry 0 where v lies outside it.
template <class Table>
auto entry(const Table& table, std::uint32_t v) -> typename Table::value_type {
  // The index is unsigned, so this one comparison also catches negative values: callers cast them,
  // and -1 becomes 4294967295, which lies beyond the table.
  if (v < table.size()) return table[v];
  // An empty table has no entry 0 to fall back on, so the result is a zero value.
  return table.empty() ? typename Table::value_type{} : table[0];
}

// Selects the record's row that matches the sample width at compile time, giving a read-only view
// without copying. The view lasts only as long as the row's storage stays in place.
template <SampleWidth W>
std::span<const std::conditional_t<
    W == SampleWidth::bits8, std::uint8_t,
    std::conditional_t<W == SampleWidth::bits16, std::uint16_t, std::uint32_t>>>
samples(const ImageRecord& record) {
  if constexpr (W == SampleWidth::bits8) return record.sampleRow8;
  if constexpr (W == SampleWidth::bits16) return record.sampleRow16;
  if constexpr (W == SampleWidth::bits32) return record.sampleRow32;
}

// The counterpart of samples for one of the three bands; band is used as an index unchecked and
// must be 0 to 2.
template <SampleWidth W>
auto plane(const ImageRecord& record, int band) {
  if constexpr (W == SampleWidth::bits8) return std::span<const std::uint8_t>(record.planes8[band]);
  if constexpr (W == SampleWidth::bits16)
    return std::span<const std::uint16_t>(record.planes16[band]);
  if constexpr (W == SampleWidth::bits32)
    return std::span<const std::uint32_t>(record.planes32[band]);
}

// Limits a signed count to what a buffer holds: with size 100, a count of -5 gives 0 and 250 gives
// 100. The clamp comes before the cast, since a negative count cast first would become huge.
std::size_t held(std::int64_t n, std::size_t size) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(size)));
}

/// target[i] = f(source[columns[i]]) for i below n; a column beyond the source reads entry 0.
template <class Source, class F>
void resample(Source source, std::span<const std::int32_t> columns, std::span<std::int32_t> target,
              std::int64_t n, F f) {
  // The shortest of the count, target and column map decides, so target elements past that point
  // keep their earlier contents.
  const std::size_t count = held(n, std::min(target.size(), columns.size()));
  for (std::size_t i = 0; i < count; ++i)
    target[i] = f(entry(source, static_cast<std::uint32_t>(columns[i])));
}

// The single-band routines share this row as their target, so each conversion overwrites the
// previous one.
std::span<std::int32_t> converted(ImageRecord& record) { return record.indexRow; }

// One colour as signed integers, so that a dither offset can take a component below 0 before it is
// clamped.
struct Rgb {
  std::int32_t red, green, blue;
};

/// The three components of output column c.
template <ColourSource Source>
Rgb components(const ImageRecord& record, std::size_t c) {
  // Column c is not checked here; the caller must keep it below quantised_columns for the same
  // source.
  const ColourTable& t = record.colourTable;
  if constexpr (Source == ColourSource::map) {
    const auto v = static_cast<std::uint32_t>(record.indexRow[c]);
    return {entry(t.red, v), entry(t.green, v), entry(t.blue, v)};
  } else if constexpr (Source == ColourSource::planes) {
    return {entry(t.red, static_cast<std::uint32_t>(record.bandIndexRows[0][c])),
            entry(t.green, static_cast<std::uint32_t>(record.bandIndexRows[1][c])),
            entry(t.blue, static_cast<std::uint32_t>(record.bandIndexRows[2][c]))};
  } else {
    const auto v = static_cast<std::uint32_t>(record.indexRow[c]);
    // Red sits in the low byte: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
    const std::uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    // Without a colour table the bytes are the intensities themselves; with one, each byte is an
    // index into its own colour array.
    if (t.count == 0) return {std::int32_t(r), std::int32_t(g), std::int32_t(b)};
    return {entry(t.red, r), entry(t.green, g), entry(t.blue, b)};
  }
}

/// How many output columns a quantiser may write: within the converted rows and the output row.
template <ColourSource Source>
std::size_t quantised_columns(const ImageRecord& record) {
  // The components are read by plain indexing, so the row being read must bound the count as well
  // as the output row. For planes, the shortest of the three band rows counts.
  std::size_t n = std::min(
      held(record.outputColumns, record.outputRow.size()),
      Source == ColourSource::planes ? record.bandIndexRows[0].size() : record.indexRow.size());
  if constexpr (Source == ColourSource::planes)
    n = std::min({n, record.bandIndexRows[1].size(), record.bandIndexRows[2].size()});
  return n;
}

// Adds the ordered-dither offset for a component that keeps its top bits. Matrix entries run from
// -8 to 7 and are scaled to about half a quantising step either way: with 2 bits the step is 64
// and the offsets run from -32 to 28. bits must not exceed 4, or the shift count turns negative.
constexpr int dithered(int value, int bits, std::int32_t c, std::int32_t r) {
  const int scaled = dither_entry(c, r) * (1 << (4 - bits));
  // Without the clamp, 250 + 28 = 278 shifted right by 6 would give 4, which needs three bits and
  // would spill into the neighbouring component of the cube index.
  return std::clamp(value + scaled, 0, 255);
}

// Indexed by the total number of bits, which equals the sum of each row from 2 to 12; an extra bit
// goes to red first, then green, then blue. Rows 0 and 1 only keep the index direct and repeat the
// 12-bit split.
constexpr std::array<CubeSplit, 13> cube_splits{{{4, 4, 4},
                                                 {4, 4, 4},
                                                 {1, 1, 0},
                                                 {1, 1, 1},
                                                 {2, 1, 1},
                                                 {2, 2, 1},
                                                 {2, 2, 2},
                                                 {3, 2, 2},
                                                 {3, 3, 2},
                                                 {3, 3, 3},
                                                 {4, 3, 3},
                                                 {4, 4, 3},
                                                 {4, 4, 4}}};

}  // namespace

// The range test comes before the lookup, so negative or large values, 24 among them, never index
// the array.
CubeSplit cube_split(int bits) {
  return bits >= 2 && bits <= 12 ? cube_splits[bits] : cube_splits[12];
}

// Finishes the row in one step: sample to table entry to indexRow. With a column map of 0, 0, 1
// each of the first two output columns shows sample 0.
template <SampleWidth W>
void convert_indexes(ImageRecord& record) {
  const std::span<const std::int32_t> table = record.pixelTable;
  resample(samples<W>(record), record.columnMap, converted(record), record.outputColumns,
           [&](std::uint32_t v) { return entry(table, v); });
}

// Keeps the sample values for a later table lookup or quantiser. A 32-bit sample of 2^31 or more
// is stored as a negative number, and the readers' cast back to unsigned restores it.
template <SampleWidth W>
void convert_raw(ImageRecord& record) {
  resample(samples<W>(record), record.columnMap, converted(record), record.outputColumns,
           [](std::uint32_t v) { return static_cast<std::int32_t>(v); });
}

// All three bands go through the same column map, which keeps their components aligned at each
// output column.
template <SampleWidth W>
void convert_planes(ImageRecord& record) {
  for (int b = 0; b < 3; ++b)
    resample(plane<W>(record, b), record.columnMap, record.bandIndexRows[b], record.outputColumns,
             [](std::uint32_t v) { return static_cast<std::int32_t>(v); });
}

// Resamples first, then splits the packed values into three byte arrays, because the colour-map
// call takes red, green and blue separately.
void imgConvPackedRgb(ImageRecord& record) {
  const auto out = converted(record);
  resample(samples<SampleWidth::bits32>(record), record.columnMap, out, record.outputColumns,
           [](std::uint32_t v) { return static_cast<std::int32_t>(v); });
  const std::size_t n = held(record.outputColumns, out.size());
  std::array<std::vector<std::uint8_t>, 3> parts;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    parts[k].resize(n);
    // Shifts of 0, 8 and 16 bits pick out red, green and blue; the cast to a byte drops everything
    // above.
    for (std::size_t i = 0; i < n; ++i)
      parts[k][i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(out[i]) >> (8 * k));
  }
  (void)symbols::cmap_rgb_pixels(out.first(n), parts[0], parts[1], parts[2], 1);
}

// Needs indexRow to hold raw values already at the output columns. It must run once per row, since
// a second pass would treat the pixels as indexes.
void imgConvIdxInPlace(ImageRecord& record) {
  (void)imgRectIdxInPlace(record, record.outputColumns);
}

// Works as convert_indexes does, but with the caller's columns and count in place of the record's
// columnMap and outputColumns. The result is 0 whatever the count.
template <SampleWidth W>
int rect_indexes(ImageRecord& record, std::int32_t count, std::span<const std::int32_t> columns) {
  const std::span<const std::int32_t> table = record.pixelTable;
  resample(samples<W>(record), columns, converted(record), count,
           [&](std::uint32_t v) { return entry(table, v); });
  return 0;
}

// Leaves raw values in indexRow, the form that imgRectPixels and imgRectMask test for 0.
template <SampleWidth W>
int rect_raw(ImageRecord& record, std::int32_t count, std::span<const std::int32_t> columns) {
  resample(samples<W>(record), columns, converted(record), count,
           [](std::uint32_t v) { return static_cast<std::int32_t>(v); });
  return 0;
}

template <SampleWidth W>
int rect_planes(ImageRecord& record, std::int32_t count, std::span<const std::int32_t> columns) {
  for (int b = 0; b < 3; ++b)
    resample(plane<W>(record, b), columns, record.bandIndexRows[b], count,
             [](std::uint32_t v) { return static_cast<std::int32_t>(v); });
  return 0;
}

// Overwrites each raw value with its pixel, so the raw values are gone afterwards; imgRectPixels
// leaves them intact.
int imgRectIdxInPlace(ImageRecord& record, std::int32_t count) {
  const std::span<const std::int32_t> table = record.pixelTable;
  const std::size_t n = held(count, record.indexRow.size());
  for (std::size_t i = 0; i < n; ++i)
    record.indexRow[i] = entry(table, static_cast<std::uint32_t>(record.indexRow[i]));
  return 0;
}

int imgRectPixels(ImageRecord& record, std::int32_t count, std::span<std::int32_t> destination) {
  const std::span<const std::int32_t> table = record.pixelTable;
  const std::size_t n = held(count, std::min(destination.size(), record.indexRow.size()));
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t v = record.indexRow[i];
    // Value 0 bypasses the table, while a value beyond it still takes entry 0. With a table of 5,
    // 9 the values 0, 1, 7 give 0, 9, 5.
    destination[i] = v == 0 ? 0 : entry(table, static_cast<std::uint32_t>(v));
  }
  return 0;
}

// The pixel table plays no part: only whether the raw value is 0 matters, so indexRow must not
// have been turned into pixels before.
int imgRectMask(ImageRecord& record, std::int32_t count, std::span<std::int32_t> destination,
                std::int32_t pixel) {
  const std::size_t n = held(count, std::min(destination.size(), record.indexRow.size()));
  for (std::size_t i = 0; i < n; ++i)
    destination[i] = record.indexRow[i] != 0 ? pixel : 0;
  return 0;
}

// Sample i goes straight to column i without a column map, and indexRow is left untouched. If
// count exceeds the row, the surplus columns repeat sample 0: three samples with a count of 5 give
// samples 0, 1, 2, 0, 0.
template <SampleWidth W>
int plot_indexes(ImageRecord& record, std::span<std::int32_t> destination, std::int32_t count) {
  const auto row = samples<W>(record);
  const std::span<const std::int32_t> table = record.pixelTable;
  const std::size_t n = held(count, destination.size());
  for (std::size_t i = 0; i < n; ++i)
    destination[i] = entry(table, static_cast<std::uint32_t>(entry(row, std::uint32_t(i))));
  return 0;
}

template <SampleWidth W>
int plot_raw(ImageRecord& record, std::int32_t count) {
  const auto row = samples<W>(record);
  const std::size_t n = held(count, record.indexRow.size());
  for (std::size_t i = 0; i < n; ++i)
    record.indexRow[i] = static_cast<std::int32_t>(entry(row, std::uint32_t(i)));
  return 0;
}

template <SampleWidth W>
int plot_planes(ImageRecord& record, std::int32_t count) {
  // Each band is bounded by its own target row, so a short one does not shorten the others.
  for (int b = 0; b < 3; ++b) {
    const auto row = plane<W>(record, b);
    const std::size_t n = held(count, record.bandIndexRows[b].size());
    for (std::size_t i = 0; i < n; ++i)
      record.bandIndexRows[b][i] = static_cast<std::int32_t>(entry(row, std::uint32_t(i)));
  }
  return 0;
}

// Reduces grey intensities to a few levels and takes each level's pixel. With 4 levels, intensity
// 100 at column 0 becomes 100 + 28 = 128 and level 2 on row 0, but stays 100 and level 1 on row 1.
template <int Levels>
void dither_grey(ImageRecord& record, std::int32_t outputRow) {
  // A level count not listed here falls to a shift of 0, so a new one needs its own case.
  constexpr int shift = Levels == 2 ? 7 : Levels == 4 ? 6 : Levels == 8 ? 5 : Levels == 16 ? 4 : 0;
  constexpr int bits = 8 - shift;  // the matrix of a component kept with that many bits
  const std::span<const std::int32_t> table = record.pixelTable;
  const std::size_t n =
      std::min(held(record.outputColumns, record.outputRow.size()), record.indexRow.size());
  for (std::size_t c = 0; c < n; ++c) {
    int v = entry(record.colourTable.red, static_cast<std::uint32_t>(record.indexRow[c]));
    // Must stay a compile-time test: with 256 levels bits is 8, and the dither scale would shift
    // by -4.
    if constexpr (Levels != 256) v = dithered(v, bits, std::int32_t(c), outputRow);
    record.outputRow[c] = entry(table, static_cast<std::uint32_t>(v >> shift));
  }
}

// Reads raw values from the source rows and writes outputRow, leaving the source unchanged;
// outputRow here is the row number that selects the dither pattern, while record.outputRow is the
// buffer.
template <ColourSource Source, int CubeBits>
void quantise(ImageRecord& record, std::int32_t outputRow) {
  const std::size_t n = quantised_columns<Source>(record);
  const std::span<const std::int32_t> table = record.pixelTable;
  if constexpr (CubeBits == 24) {
    // The row already has the packed layout built by the other branch, so it is copied as it
    // stands.
    if (Source == ColourSource::packed && record.colourTable.count == 0) {
      std::copy_n(record.indexRow.begin(), n, record.outputRow.begin());
    } else {
      for (std::size_t c = 0; c < n; ++c) {
        const Rgb rgb = components<Source>(record, c);
        record.outputRow[c] = rgb.red | rgb.green << 8 | rgb.blue << 16;
      }
    }
    (void)symbols::cmap_pixels_cmyk(record.outputRow.first(n));
  } else if constexpr (CubeBits == 1) {
    for (std::size_t c = 0; c < n; ++c) {
      const Rgb rgb = components<Source>(record, c);
      // The components are averaged before dithering, so one offset applies to the grey value. For
      // 90, 120, 150 the mean is 120: on column 0 it becomes 176 and level 1 at row 0, but 80 and
      // level 0 at row 2.
      const int v = dithered((rgb.red + rgb.green + rgb.blue) / 3, 1, std::int32_t(c), outputRow);
      record.outputRow[c] = entry(table, static_cast<std::uint32_t>(v >> 7));
    }
  } else {
    constexpr CubeSplit split = cube_splits[CubeBits];
    for (std::size_t c = 0; c < n; ++c) {
      const Rgb rgb = components<Source>(record, c);
      const auto col = std::int32_t(c);
      const auto r = std::uint32_t(dithered(rgb.red, split.red, col, outputRow)) >> (8 - split.red);
      const auto g =
          std::uint32_t(dithered(rgb.green, split.green, col, outputRow)) >> (8 - split.green);
      // The 2-bit cube keeps no blue, so blue adds nothing to the index.
      const auto b =
          split.blue == 0
              ? 0U
              : std::uint32_t(dithered(rgb.blue, split.blue, col, outputRow)) >> (8 - split.blue);
      // Red takes the highest bits and blue the lowest, so pixelTable must be filled in that
      // order. With the 3/3/2 split and a zero offset, 200, 100, 50 reduce to 6, 3, 0 and give
      // index 6 * 32 + 3 * 4 + 0 = 204.
      record.outputRow[c] = entry(table, r << (split.green + split.blue) | g << split.blue | b);
    }
  }
}

namespace {

// The position is the number of bits; slot 0 holds the 12-bit routine only to keep that numbering.
template <ColourSource Source>
constexpr std::array<QuantiseSlot, 13> quantisers_of{
    quantise<Source, 12>, quantise<Source, 1>, quantise<Source, 2>,  quantise<Source, 3>,
    quantise<Source, 4>,  quantise<Source, 5>, quantise<Source, 6>,  quantise<Source, 7>,
    quantise<Source, 8>,  quantise<Source, 9>, quantise<Source, 10>, quantise<Source, 11>,
    quantise<Source, 12>};

// True colour is picked out first because 24 lies outside the array; any other unsupported size
// falls back to the 12-bit cube, as in cube_split.
template <ColourSource Source>
QuantiseSlot quantiser_of(int bits) {
  if (bits == 24) return quantise<Source, 24>;
  return bits >= 1 && bits <= 12 ? quantisers_of<Source>[bits] : quantise<Source, 12>;
}

}  // namespace

QuantiseSlot quantiser(ColourSource source, int bits) {
  switch (source) {
    case ColourSource::map: return quantiser_of<ColourSource::map>(bits);
    case ColourSource::planes: return quantiser_of<ColourSource::planes>(bits);
    case ColourSource::packed: return quantiser_of<ColourSource::packed>(bits);
  }
  // Reached only when source holds a value that is none of the enumerators.
  return nullptr;
}

// The header only declares these templates, so every width used elsewhere must be instantiated
// here, or its users fail to link.
template void convert_indexes<SampleWidth::bits8>(ImageRecord&);
template void convert_indexes<SampleWidth::bits16>(ImageRecord&);
template void convert_indexes<SampleWidth::bits32>(ImageRecord&);
template void convert_raw<SampleWidth::bits8>(ImageRecord&);
template void convert_raw<SampleWidth::bits16>(ImageRecord&);
template void convert_raw<SampleWidth::bits32>(ImageRecord&);
template void convert_planes<SampleWidth::bits8>(ImageRecord&);
template void convert_planes<SampleWidth::bits16>(ImageRecord&);
template void convert_planes<SampleWidth::bits32>(ImageRecord&);
template int rect_indexes<SampleWidth::bits8>(ImageRecord&, std::int32_t,
                                              std::span<const std::int32_t>);
template int rect_indexes<SampleWidth::bits16>(ImageRecord&, std::int32_t,
                                               std::span<const std::int32_t>);
template int rect_indexes<SampleWidth::bits32>(ImageRecord&, std::int32_t,
                                               std::span<const std::int32_t>);
template int rect_raw<SampleWidth::bits8>(ImageRecord&, std::int32_t,
                                          std::span<const std::int32_t>);
template int rect_raw<SampleWidth::bits16>(ImageRecord&, std::int32_t,
                                           std::span<const std::int32_t>);
template int rect_raw<SampleWidth::bits32>(ImageRecord&, std::int32_t,
                                           std::span<const std::int32_t>);
template int rect_planes<SampleWidth::bits8>(ImageRecord&, std::int32_t,
                                             std::span<const std::int32_t>);
template int rect_planes<SampleWidth::bits16>(ImageRecord&, std::int32_t,
                                              std::span<const std::int32_t>);
template int rect_planes<SampleWidth::bits32>(ImageRecord&, std::int32_t,
                                              std::span<const std::int32_t>);
template int plot_indexes<SampleWidth::bits8>(ImageRecord&, std::span<std::int32_t>, std::int32_t);
template int plot_indexes<SampleWidth::bits16>(ImageRecord&, std::span<std::int32_t>, std::int32_t);
template int plot_indexes<SampleWidth::bits32>(ImageRecord&, std::span<std::int32_t>, std::int32_t);
template int plot_raw<SampleWidth::bits8>(ImageRecord&, std::int32_t);
template int plot_raw<SampleWidth::bits16>(ImageRecord&, std::int32_t);
template int plot_raw<SampleWidth::bits32>(ImageRecord&, std::int32_t);
template int plot_planes<SampleWidth::bits8>(ImageRecord&, std::int32_t);
template int plot_planes<SampleWidth::bits16>(ImageRecord&, std::int32_t);
template int plot_planes<SampleWidth::bits32>(ImageRecord&, std::int32_t);
// These level counts match the cases of the shift in dither_grey, with 256 as the undithered one.
template void dither_grey<2>(ImageRecord&, std::int32_t);
template void dither_grey<4>(ImageRecord&, std::int32_t);
template void dither_grey<8>(ImageRecord&, std::int32_t);
template void dither_grey<16>(ImageRecord&, std::int32_t);
template void dither_grey<256>(ImageRecord&, std::int32_t);

}  // namespace zor::images
