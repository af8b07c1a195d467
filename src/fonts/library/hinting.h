// Skeletal hinting of library-font characters: for each axis, selected contour points (skeletal
// points) linked in trees whose edges are stem or counter dimensions. Hinting moves the skeletal
// points to whole pixels of the current size, then maps every contour point piecewise-linearly
// between the moved skeletal points of its contour. All work is on design coordinates; the
// transformation to device follows.
//
//   auto hints = read_hints(bytes);              // the character's hinting records
//   hint_axis(hints->y, y_points, y_record, 0);  // then x, with the origin correction
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fonts/raster/numeric.h"
#include "support/bytes.h"

namespace zor::fonts::library {

inline constexpr std::size_t max_skeletal_points = 96;

/// One axis' tree and interpolation lists, its point numbers checked against the axis' skeletal
/// point count.
struct ifx_skeleton {
  std::uint8_t total = 0;  // skeletal points of the axis
  std::vector<std::uint8_t> nodes, flags;
  struct Interpolation {
    std::uint8_t first = 0, second = 0, run = 0;
  };
  std::vector<Interpolation> interpolations;
  std::vector<std::uint8_t> interpolated;
};

/// An alignment entry: y skeletal points tied to the heights of one class.
struct Alignment {
  std::vector<std::uint8_t> points;
  std::uint8_t height_class = 0;
};

struct CharacterHints {
  ifx_skeleton y, x;
  std::int16_t reference_offset = 0;
  std::vector<Alignment> alignments;
  std::vector<std::uint8_t> local_upper, local_lower;  // per alignment entry, when given
  std::vector<std::int16_t> local_heights;
  std::int16_t italic_slant = 0;  // a fraction, 32768 = 1
  std::int16_t italic_mode = 0;
  std::uint8_t x_selector = 0, y_selector = 0;  // of the standard width in the axis' table
};

/// The standard dimensions of one axis: its values and which of them is the standard entry.
struct StandardTable {
  std::vector<std::int16_t> values;
  std::optional<std::size_t> standard;
};

/// The font's global hinting data (segment 100): standard heights and, per height class, the
/// indexes of its upper and lower height; the standard dimensions of each axis and the sizes
/// from which they apply.
struct GlobalHints {
  std::vector<std::int16_t> heights;
  std::vector<std::uint8_t> upper, lower;
  StandardTable y_dimensions, x_dimensions;
  std::int16_t threshold = 0;                // the small-size threshold, 0 for none
  std::int16_t standard_minimum = 0x7FFF;    // units a pixel from which widths are regularised
  std::int16_t standard_entry_minimum = 0;   // ... and from which the standard entry itself is
  std::array<std::int16_t, 2> substitute{};  // the choice of a substitute font
};

/// Reads segment 100; none when it runs past its end.
[[nodiscard]] std::optional<GlobalHints> read_global_hints(std::string_view bytes);

/// Reads the hinting records at the start of `bytes`; none when they run out or name a point
/// beyond the skeleton.
[[nodiscard]] std::optional<CharacterHints> read_hints(std::string_view bytes);

/// The counts that a compressed character's header gives its hinting records.
struct CompressedHintCounts {
  std::uint8_t aligned_points = 0;  // the points the alignment entries name
  std::uint8_t y_tree = 0, y_interpolations = 0;
  std::uint8_t alignments = 0;
  std::uint8_t x_tree = 0, x_interpolations = 0;
};

/// Reads a compressed character's hinting records from `in`: the y skeleton's tree and
/// interpolation lists, the alignment entries, the x skeleton's lists and the two selectors, each
/// interpolation list as long as its runs. The skeletons' totals stay at the most until
/// `ifx_set_skeleton_totals`; none when the records run out.
[[nodiscard]] std::optional<CharacterHints> read_compressed_hints(
    ByteReader& in, const CompressedHintCounts& counts);

/// Gives the skeletons the totals the contours flag: false when more than 96, or when a list
/// names a point beyond them.
[[nodiscard]] bool ifx_set_skeleton_totals(CharacterHints& hints, std::size_t y_total,
                                           std::size_t x_total);

/// One skeletal point: its design coordinate and its hinted one.
struct SkeletalPoint {
  std::int32_t design = 0;
  std::int32_t hinted = 0;
  std::int32_t current = 0;  // the design coordinate as height alignment or italic moved it
  std::int32_t upright = 0;  // the design coordinate with the italic slant taken out
};

/// The standard width an axis is fitted with: the axis' table, the selector into it and the
/// sizes (in units a pixel) from which it applies.
struct StandardWidths {
  const StandardTable* table = nullptr;
  std::uint8_t selector = 0;
  std::int32_t minimum = 0x7FFF;
  std::int32_t entry_minimum = 0;
};

/// The font's reference height, as designed and snapped to whole pixels.
struct ReferenceHeight {
  std::int32_t design = 0, snapped = 0;
};

/// Moves the y skeletal points that alignment entries name onto the snapped heights of their
/// class. False when an entry names a height the tables lack.
[[nodiscard]] bool ifx_align_heights(const CharacterHints& hints, const GlobalHints* global,
                                     const ScaleRecord& y_record, ReferenceHeight reference,
                                     std::vector<SkeletalPoint>& ys);

/// Moves `points` (the axis' skeletal points in contour order) to whole pixels: roots snapped
/// with rounding kind 2 after `origin_correction`, children placed by their dimensions, the
/// rest interpolated. At sizes where `widths` applies, a dimension near the standard width takes
/// its pixels. False when the tree names a point the axis lacks.
[[nodiscard]] bool ifx_fit_axis(const ifx_skeleton& skeleton, const StandardWidths& widths,
                                const ScaleRecord& record, std::vector<SkeletalPoint>& points,
                                std::int32_t origin_correction);

/// Gives the interpolated points of `skeleton` their hinted coordinates between their two
/// references.
void ifx_interpolate(const ifx_skeleton& skeleton, std::vector<SkeletalPoint>& points);

/// The hinted height of design height `l` between the y skeletal points `a` and `b` that enclose
/// it in its contour; equal design heights shift it by `a`'s hinting.
[[nodiscard]] std::int32_t ifx_hinted_height(std::int32_t l, const SkeletalPoint& a,
                                             const SkeletalPoint& b);

/// The italic correction of x skeletal point `x` at design height `l`, hinted to `m`: it moves by
/// `slant` (32768 = 1) times the hinting of its height, or, with a font `slope` and the italic
/// mode off, to the slope of its hinted height less the slant of its design height; its upright
/// coordinate loses the slant of its design height.
void ifx_italic_point(SkeletalPoint& x, std::int32_t l, std::int32_t m, std::int32_t slant,
                      std::int32_t slope, bool italic_mode);

/// One axis' current segment while the points of a contour are mapped: from one skeletal point
/// to the next in contour order. The design delta is kept positive, its sign moved to the hinted
/// delta; equal design values give deltas of 1 and 1.
struct ifx_axis_map {
  std::int32_t design_start = 0, hinted_start = 0;
  std::int64_t hinted_delta = 1, design_delta = 1;
  std::int64_t half = 0;  // half the design delta, for rounding

  [[nodiscard]] static ifx_axis_map between(const SkeletalPoint& from, const SkeletalPoint& to);
};

/// Maps `coordinate` of a point in the segment `map`: the hinted start exactly at the design
/// start, elsewhere the proportional hinted value, rounded half away from zero.
[[nodiscard]] std::int32_t ifx_map_point(std::int32_t coordinate, const ifx_axis_map& map);

}  // namespace zor::fonts::library
