/*
 * Rewrites a row of image values in place, by remap table, linear stretch or colour table window.
 * Each public template picks its row or planes from the record through row_of or plane_of and
 * passes them to a loop that works for any element width. The parameters come from the record's
 * band remaps and colour table, so these must be set before a row is processed. An empty table, a
 * zero scale or a zero entry count leaves the row as it is.
 */
#include "display/images/colours/value_mapping.h"

#include <algorithm>
#include <span>

namespace zor::images {
namespace {

/// The row a stage works on and how many of its values: window columns for samples, output
/// columns for the converted row.
template <MappedRow Row>
auto row_of(ImageRecord& record) {
  // A negative count becomes 0 and one beyond the row becomes the row's size, so the loops stay
  // inside the buffer.
  const auto limit = [](auto row, std::int32_t n) {
    return row.first(std::min<std::size_t>(std::max(n, 0), row.size()));
  };
  // The rows have different types, so the choice must be made at compile time for the return type
  // to be deduced.
  if constexpr (Row == MappedRow::samples8) return limit(record.sampleRow8, record.windowColumns);
  if constexpr (Row == MappedRow::samples16) return limit(record.sampleRow16, record.windowColumns);
  if constexpr (Row == MappedRow::samples32) return limit(record.sampleRow32, record.windowColumns);
  if constexpr (Row == MappedRow::converted) return limit(record.indexRow, record.outputColumns);
}

template <MappedRow Row>
auto plane_of(ImageRecord& record, int band) {
  const auto limit = [&](auto row) {
    return row.first(std::min<std::size_t>(std::max(record.windowColumns, 0), row.size()));
  };
  if constexpr (Row == MappedRow::samples8) return limit(record.planes8[band]);
  if constexpr (Row == MappedRow::samples16) return limit(record.planes16[band]);
  if constexpr (Row == MappedRow::samples32) return limit(record.planes32[band]);
}

/// Keeps what the row's width holds: the low byte or the low 16 bits.
template <class Row, class Value>
void store(Row row, std::size_t i, Value value) {
  using Element = typename Row::element_type;
  // Higher bits are dropped without clamping: 300 stored in a byte row becomes 44.
  row[i] = static_cast<Element>(value);
}

template <class Row>
void apply_remap(Row row, const Remap& remap, bool keep_no_data) {
  if (remap.table.empty()) return;
  const auto low = static_cast<std::uint32_t>(remap.low);
  const auto high = static_cast<std::uint32_t>(remap.high);
  const std::size_t last = remap.table.size() - 1;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const auto v = static_cast<std::uint32_t>(row[i]);
    if (keep_no_data && v == no_data_value) continue;
    // std::clamp needs its lower bound no greater than its upper, hence the inner maximum. Values
    // and bounds are compared as unsigned 32-bit numbers.
    const std::uint32_t held = std::clamp(v, low, std::max(low, high));
    // The index is also held to the table's end. With low 10, high 20 and 4 entries, value 25 is
    // held to 20, gives index 10 and takes entry 3.
    store(row, i, remap.table[std::min<std::size_t>(held - low, last)]);
  }
}

template <class Row>
void apply_stretch(Row row, std::int32_t low, std::int32_t high, float scale) {
  if (scale == 0) return;
  for (std::size_t i = 0; i < row.size(); ++i)
    store(row, i, stretch_value(static_cast<std::uint32_t>(row[i]), low, high, scale));
}

}  // namespace

std::uint32_t stretch_value(std::uint32_t v, std::int32_t low, std::int32_t high, float scale) {
  // In 64 bits the unsigned value compares correctly with the signed limits. With low 100, high
  // 610 and scale 0.5, value 201 gives 50.5 and is cut to 50, 99 gives 0 and 611 gives 255.
  const auto value = static_cast<std::int64_t>(v);
  if (value < low) return 0;
  if (value > high) return 255;
  const float stretched = scale * static_cast<float>(value - low);
  return stretched >= 255.0f ? 255U : static_cast<std::uint32_t>(std::max(stretched, 0.0f));
}

template <MappedRow Row>
void lookup_window(ImageRecord& record) {
  const ColourTable& t = record.colourTable;
  if (t.count == 0) return;
  const auto low = static_cast<std::uint32_t>(t.minValue);
  const auto high = static_cast<std::uint32_t>(t.maxValue);
  const auto row = row_of<Row>(record);
  for (std::size_t i = 0; i < row.size(); ++i) {
    const auto v = static_cast<std::uint32_t>(row[i]);
    if (v < low || v > high)
      store(row, i, t.outsideEntry);
    else
      store(row, i, v + static_cast<std::uint32_t>(t.firstEntry) - low);
  }
}

template <MappedRow Row>
void remap_band(ImageRecord& record) {
  // An 8-bit or 16-bit sample can never equal the 32-bit no-data value, so those rows go without
  // the test.
  constexpr bool keep = Row == MappedRow::samples32 || Row == MappedRow::converted;
  apply_remap(row_of<Row>(record), record.bandRemap.remaps[0], keep);
}

template <MappedRow Row>
void remap_planes(ImageRecord& record) {
  for (int b = 0; b < 3; ++b)
    apply_remap(plane_of<Row>(record, b), record.bandRemap.remaps[b], Row == MappedRow::samples32);
}

template <MappedRow Row>
void stretch_deep(ImageRecord& record) {
  const ColourTable& t = record.colourTable;
  apply_stretch(row_of<Row>(record), t.stretchLow, t.stretchHigh, t.stretchScale);
}

template <MappedRow Row>
void stretch_deep_planes(ImageRecord& record) {
  const ColourTable& t = record.colourTable;
  for (int b = 0; b < 3; ++b)
    apply_stretch(plane_of<Row>(record, b), t.bandStretchLow[b], t.bandStretchHigh[b],
                  t.bandStretchScale[b]);
}

// The header only declares the templates, so each row kind used by its slot constants must be
// instantiated here. Planes have no converted form, because plane_of has no branch for it.
template void lookup_window<MappedRow::samples8>(ImageRecord&);
template void lookup_window<MappedRow::samples16>(ImageRecord&);
template void lookup_window<MappedRow::samples32>(ImageRecord&);
template void lookup_window<MappedRow::converted>(ImageRecord&);
template void remap_band<MappedRow::samples8>(ImageRecord&);
template void remap_band<MappedRow::samples16>(ImageRecord&);
template void remap_band<MappedRow::samples32>(ImageRecord&);
template void remap_band<MappedRow::converted>(ImageRecord&);
template void remap_planes<MappedRow::samples8>(ImageRecord&);
template void remap_planes<MappedRow::samples16>(ImageRecord&);
template void remap_planes<MappedRow::samples32>(ImageRecord&);
template void stretch_deep<MappedRow::samples16>(ImageRecord&);
template void stretch_deep<MappedRow::samples32>(ImageRecord&);
template void stretch_deep_planes<MappedRow::samples16>(ImageRecord&);
template void stretch_deep_planes<MappedRow::samples32>(ImageRecord&);

}  // namespace zor::images
