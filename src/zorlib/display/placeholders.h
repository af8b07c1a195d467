// Entry points of services that this system does not have. The display and layer libraries call
// them, and get a defined answer that nothing was done.
#pragma once

#include "support/status.h"

namespace zor {

/// Device drivers.
void DRVDM1(const auto&) {}
void DRVDM2(const auto&, const auto&) {}
void DRVDM3(const auto&, const auto&, const auto&) {}
void DRVDM4(const auto&, const auto&, const auto&, const auto&) {}

/// Page and map set-up.
void DSPDM1(const auto&...) {}
void DSPDM2(const auto&...) {}

/// Region tables.
void RGTDM2(const auto&...) {}
void RGTDM3(const auto&...) {}

/// Widgets.
void WIDDM1(const auto&...) {}
void WIDDM2(const auto&...) {}
void WIDDM3(const auto&...) {}
void WIDDM4(const auto&...) {}

/// The hooks of the raster display.
inline constexpr auto no_raster_hook = [](const auto&...) { return 0; };
inline constexpr auto qlstub_a = no_raster_hook, qlstub_b = no_raster_hook,
                      qlstub_c = no_raster_hook, qlstub_d = no_raster_hook,
                      qlstub_e = no_raster_hook, qlstub_f = no_raster_hook,
                      qlstub_g = no_raster_hook, qlstub_h = no_raster_hook,
                      qlstub_i = no_raster_hook;

/// Cleaning the topology of a tile.
Status clean_cover_stub(const auto&...) { return Status::failed; }

}  // namespace zor
