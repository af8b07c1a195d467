// Between unpacking and conversion every row passes two stages of the record: `deepStretch`
// brings samples deeper than 8 bits (or remapped through a band's table) into the range the
// colours expect, and `colourLookup` maps values inside the colour table's range onto its entries
// and every other value onto the outside entry. A format's open chooses the routines; where
// nothing applies the slots hold the routines that do nothing.
//
//   record.deepStretch = imgStretchDeep16;
//   record.colourLookup = imgLookupWindow16;
#pragma once

#include <cstdint>

#include "display/images/record/image_record.h"

namespace zor::images {

/// The grid library's integer no-data value, which 32-bit remaps leave as it is.
inline constexpr std::uint32_t no_data_value = 0x80000001U;

enum class MappedRow { samples8, samples16, samples32, converted };

template <MappedRow Row>
void lookup_window(ImageRecord& record);
template <MappedRow Row>
void remap_band(ImageRecord& record);
template <MappedRow Row>
void remap_planes(ImageRecord& record);
template <MappedRow Row>
void stretch_deep(ImageRecord& record);
template <MappedRow Row>
void stretch_deep_planes(ImageRecord& record);

inline void imgLookupNone(ImageRecord&) {}
inline void imgRemapNone(ImageRecord&) {}

// Values minValue..maxValue to their entries, all others to the outside entry.
inline constexpr RecordSlot imgLookupWindow8 = lookup_window<MappedRow::samples8>;
inline constexpr RecordSlot imgLookupWindow16 = lookup_window<MappedRow::samples16>;
inline constexpr RecordSlot imgLookupWindow32 = lookup_window<MappedRow::samples32>;
inline constexpr RecordSlot imgLookupWindowConverted = lookup_window<MappedRow::converted>;
// Band 0's remap table; the 32-bit and converted rows keep no-data values.
inline constexpr RecordSlot imgRemapBand8 = remap_band<MappedRow::samples8>;
inline constexpr RecordSlot imgRemapBand16 = remap_band<MappedRow::samples16>;
inline constexpr RecordSlot imgRemapBand32 = remap_band<MappedRow::samples32>;
inline constexpr RecordSlot imgRemapBandConverted = remap_band<MappedRow::converted>;
// Each band's table on its own plane.
inline constexpr RecordSlot imgRemapRgb8 = remap_planes<MappedRow::samples8>;
inline constexpr RecordSlot imgRemapRgb16 = remap_planes<MappedRow::samples16>;
inline constexpr RecordSlot imgRemapRgb32 = remap_planes<MappedRow::samples32>;
// Linear stretch to 0..255 with the one-band, or each band's, low, high and scale.
inline constexpr RecordSlot imgStretchDeep16 = stretch_deep<MappedRow::samples16>;
inline constexpr RecordSlot imgStretchDeep32 = stretch_deep<MappedRow::samples32>;
inline constexpr RecordSlot imgStretchDeepRgb16 = stretch_deep_planes<MappedRow::samples16>;
inline constexpr RecordSlot imgStretchDeepRgb32 = stretch_deep_planes<MappedRow::samples32>;

/// One value of the linear stretch: 0 below low, 255 above high, else scale x (v - low) to 255.
[[nodiscard]] std::uint32_t stretch_value(std::uint32_t v, std::int32_t low, std::int32_t high,
                                          float scale);

}  // namespace zor::images
