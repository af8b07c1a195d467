// Drawing one annotation feature: its text cut into text lines, each set beside an anchor point
// in one of nine positions or along a line of points, and its leader with an arrowhead, in map
// units of the current map with the map's rotation undone for the drawing, on every map canvas.
// `SANPLT` also turns any text line that would read upside down against a display angle;
// `ANNPLT` turns those set from their line's end.
//
//   const auto words = annotation_words(note);
//   SANPLT(PlotMode::draw, words, 0.0F, std::nullopt);
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "display/kernel/state.h"

namespace zor::drawing::annotation {

/// 1 draws; 2 takes the drawing off (between `REMOVE` and `APPEAR`); any other value takes each
/// element off and draws it again.
enum class PlotMode : std::int32_t { both = 0, draw = 1, remove = 2 };

/// Draws the annotation of `record` (its words: 136 and four for each point), in `colour` when
/// given. Nothing for a blank text or a record that cannot hold what it counts. The current
/// text and line symbols and the alignment are as they were after.
void SANPLT(PlotMode mode, std::span<const std::int32_t> record, float angle,
            const std::optional<ColorRecord>& colour);
void ANNPLT(PlotMode mode, std::span<const std::int32_t> record,
            const std::optional<ColorRecord>& colour);

}  // namespace zor::drawing::annotation
