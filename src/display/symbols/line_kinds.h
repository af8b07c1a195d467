// The kinds of a line symbol's layer: each loads its values into the line-work state, reads its
// pattern text as on and off counts, fits the unit to the line and hands the line to the
// resampler, which draws the kind's figure along it. Parameter vectors are as `CLNDRW` builds them
// from the layer's words; lengths are page units, angles radians.
//
//   DBLLIN(parameters, "", 0.02, line);   // a double line
//   draw_line_kind(call);                  // the kernel's layer, by its routine
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "display/kernel/symbol_calls.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::symbols {

/// A plain line: solid, dashed by the device's dash code, or cut into dash runs by the pattern.
/// Parameters: offset, unit, corner angle, join, fit tolerance.
void HRDLIN(std::span<const double> parameters, std::int32_t dash_code, std::string_view pattern,
            double pen, std::span<const Point> points);
/// Markers at every unit (every vertex with a unit of -1). Parameters: glyph code (font × 10000 +
/// character), width, offset, unit, marker size, displacements along and across, corner angle,
/// join, fit tolerance.
void MRKLIN(std::span<const double> parameters, std::string_view pattern, double pen,
            std::span<const Point> points);
/// Dots. Parameters: diameter, inner diameter, offset, unit, corner angle, join, fit tolerance.
void DOTLIN(std::span<const double> parameters, std::string_view pattern, double pen,
            std::span<const Point> points);
/// Ticks, zigzags, braids, arcs and fans between two tracks. Parameters: figure code, width,
/// offset, unit, track swap, inner width, corner angle, join, fit tolerance.
void HZDLIN(std::span<const double> parameters, std::string_view pattern, double pen,
            std::span<const Point> points);
/// Double lines, solid or dashed, open or closed. Parameters: width, inner width, offset, unit,
/// closed ends (1), corner angle, join, fit tolerance.
void DBLLIN(std::span<const double> parameters, std::string_view pattern, double pen,
            std::span<const Point> points);

/// Draws the layer that `CLNDRW` hands on with the routine of its kind.
void draw_line_kind(const drawing::LineKindCall& call);

}  // namespace zor::symbols
