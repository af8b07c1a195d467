// The map composition of the current canvas: the map-to-page coefficients of its transformation
// slot and their inverse, the kernel's page transformation, its clip rectangle and the map window,
// recomputed from the page, map and graph tables after every change of them.
//
//   CMAP();                            // after a set-up
//   const auto box = VGKMAPEXT();      // what the whole device surface shows, map coordinates
#pragma once

#include <array>

#include "display/maps/tables.h"

namespace zor::drawing::maps {

void CMAP();
/// The page-dependent part for drawing in page, map or graph units.
void CMAPPG();
void CMAPMP();
void CMAPGR();
/// The variant of the current map's units: page (1 and below), graph (4), else map.
void set_up_for_units();
/// The map coordinates of the current canvas's whole device surface (the map angle is ignored).
[[nodiscard]] std::array<double, 4> VGKMAPEXT();
/// The map extent of the current map as seen with map clipping on.
[[nodiscard]] std::array<double, 4> GETMAPE();

/// Holds plot output while it lives, when `on`.
class [[nodiscard]] PlotHold {
 public:
  explicit PlotHold(bool on = true);
  ~PlotHold();
  PlotHold(const PlotHold&) = delete;
  PlotHold& operator=(const PlotHold&) = delete;

 private:
  bool on_;
};

}  // namespace zor::drawing::maps
