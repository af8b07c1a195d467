// Playing a CGM file on the current page of the graphics kernel: the page player is the
// interpreter's workstation, turning its polylines into kernel lines and its filled polygons
// into shade fills, and placing each picture by its VDC extent: a metric picture at its true
// size, an abstract one eight inches across its larger side, both times the caller's scale.
//
//   std::array<double, 4> extent{};
//   const int result = cgm_play("map.cgm", 1, 0, 0, extent, false);   // 0: played
//   cgm_play("map.cgm", 1, 0, 0, extent, true);    // only measures: extent in inches
#pragma once

#include <array>
#include <string_view>

#include "display/kernel/state.h"

namespace zor::drawing {

/// The steps of a play that can fail, as its results.
enum PlayResult : int {
  played = 0,
  context_failed = 1,
  block_failed = 3,
  block_open_failed = 4,
  begin_failed = 6,
  options_failed = 7,
  file_failed = 8,
  opening_failed = 9,
  playing_failed = 10,
  release_failed = 11,
};

/// Draws every picture of `file` at `scale` from (`x_offset`, `y_offset`) page units, or with
/// `measure` only measures it. `extent` becomes the metric extent of the last picture in inches
/// (minimum x, minimum y, maximum x, maximum y), all 0 for an abstract one. A file that is cut or
/// damaged is drawn as far as it goes and fails with result 9 (opening) or 10 (playing).
[[nodiscard]] int cgm_play(std::string_view file, double scale, double x_offset, double y_offset,
                           std::array<double, 4>& extent, bool measure);

/// The colour record of a workstation colour: a component record (cyan, magenta, yellow, black
/// 0..32000) when the colour is given and the index is 1 or less, or the index has a recorded
/// colour; else the record of the device colour index. In the stored form, half-words exchanged.
[[nodiscard]] ColorRecord cgm_color_to_cmy(const std::array<float, 3>& rgb, int index,
                                           const std::array<std::array<float, 3>, 256>& table,
                                           const std::array<bool, 256>& recorded);

}  // namespace zor::drawing
