// What the plotters of annotation and of text along lines share: the repetition of a text over
// every map canvas (once into plot files), the character output that blocks the drawn text in
// the overposting template, and small text and line settings.
//
//   repeat_on_map_canvases(Repetition::line, [&](bool first) { if (first) ANNPUT(text, xy); ... });
//   OVTEXT("A");            // at the pen, then blocked in the template it meets
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "display/kernel/state.h"

namespace zor::drawing::annotation {

enum class Repetition {
  line,        ///< Text along a line: none while another plotter repeats; hands over once.
  annotation,  ///< An annotation: the canvas drawing flag off meanwhile.
};

/// Runs `pass` on every map canvas while several canvases are in use and drawing is repeated
/// (the plot hold raised for every pass after the first), else once on the current canvas.
/// `pass` learns whether its pass is the one that hands the text to annotation put: the
/// repetition's pass on canvas 1, or the single pass on canvas 1. The current canvas (and for
/// annotation the drawing flag) is as it was after.
void repeat_on_map_canvases(Repetition form, const std::function<void(bool hand_over)>& pass);

/// Draws the text at the pen with the kernel's text primitive; while overposting is on, blocks
/// the turned box of the drawn text in the template it meets. An empty text draws nothing.
void OVTEXT(std::string_view text);

/// Marks the closed outline (map points of the current map, at most five) in the template slot
/// when its box meets the slot's and the slot is named and active.
void OVPBLK(std::span<const double> x, std::span<const double> y);

/// The colour of the current text symbol; `colour` unchanged when none is current.
void CTXGCL(ColorRecord& colour);

/// The box of the text in the current text symbol, map units, measured without the gap after
/// its last character (the box a block of text takes).
[[nodiscard]] std::array<double, 4> CTXENTBLK(std::string_view text);

/// While on, the line drawing reduces polylines of more than two points before drawing them.
void CLNWED(bool on);

}  // namespace zor::drawing::annotation
