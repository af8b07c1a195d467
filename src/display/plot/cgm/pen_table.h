// The CGM driver's pen table: the installation file "CGM.CLR" gives colours to device colour
// indexes (pens), and the driver's colour records go through it before they are written. A second
// table of pens is defined once and emitted once, for writers that announce each colour.
//
//   cgm_load_pens("CGM.CLR");
//   const ColorRecord written = cgm_pen_colour(216, record);  // a pen's index becomes its colour
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "display/kernel/colours.h"

namespace zor::drawing::plot {

inline constexpr int pen_count = 8192;

/// How `cgm_define_pen` takes its three values.
enum class PenModel { rgb = 0, cmy = 1 };

/// `cgm_define_pen`'s statuses.
enum class PenStatus { ok = 0, bad_pen = 1, already_defined = 2, bad_value = 3 };

/// Reads the pen file `name` (an installation file); every pen is undefined first, and stays so
/// when the file cannot be read.
void cgm_load_pens(std::string_view name);
inline void cgm_read_pen_file(std::string_view name) { cgm_load_pens(name); }

/// Red, green and blue 0..255, or cyan, magenta and yellow in percent.
[[nodiscard]] PenStatus cgm_define_pen(PenModel model, int pen, int first, int second, int third);

/// The record with a device index replaced by its pen's colour (black for an undefined pen); a
/// process colour, and every record when `mode` is negative, as it is.
[[nodiscard]] ColorRecord cgm_pen_colour(int mode, const ColorRecord& record);
/// As `cgm_pen_colour`, but device indexes 0 to 7 pass as they are.
[[nodiscard]] ColorRecord cgm_pen_colour_low(int mode, const ColorRecord& record);

/// The define-once table: refuses a pen that is defined there already.
[[nodiscard]] PenStatus cgm_define_pen_once(PenModel model, int pen, int first, int second,
                                            int third);
/// Told a pen and its red, green and blue.
using PenEmitter = std::function<void(int pen, int red, int green, int blue)>;
/// Emits the pen when it is defined and not yet emitted; `after` is told of it in every case.
void cgm_emit_pen(int pen, const PenEmitter& emit, const PenEmitter& after);
void cgm_emit_pens(std::span<const int> pens, const PenEmitter& emit);

}  // namespace zor::drawing::plot
