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

namespace zor::fonts::library {

inline constexpr std::size_t max_skeletal_points = 96;

/// One axis' tree and interpolation lists, its point numbers checked against the axis' skeletal
/// point count.
struct Skeleton {
  std::uint8_t total = 0;  // skeletal points of the axis
  std::vector<std::uint8_t> nodes, flags;
  struct Interpolation {
    std::uint8_t first = 0, second = 0, run = 0;
  };
  std::vector<Interpolation> interpolations;
  std::vector<std::uint8_t> interpolated;
};

struct CharacterHints {
  Skeleton y, x;
};

/// Reads the hinting records at the start of `bytes`; none when they run out or name a point
/// beyond the skeleton.
[[nodiscard]] std::optional<CharacterHints> read_hints(std::string_view bytes);

/// One skeletal point: its design coordinate and its hinted one.
struct SkeletalPoint {
  std::int32_t design = 0;
  std::int32_t hinted = 0;
};

/// Moves `points` (the axis' skeletal points in contour order) to whole pixels: roots snapped
/// with rounding kind 2 after `origin_correction`, children placed by their dimensions, the
/// rest interpolated. False when the tree names a point the axis lacks.
[[nodiscard]] bool ifx_fit_axis(const Skeleton& skeleton, const ScaleRecord& record,
                                std::vector<SkeletalPoint>& points, std::int32_t origin_correction);

/// Maps `coordinate` of a point between skeletal points `from` and `to` (in contour order).
[[nodiscard]] std::int32_t ifx_map_point(std::int32_t coordinate, const SkeletalPoint& from,
                                         const SkeletalPoint& to);

}  // namespace zor::fonts::library
