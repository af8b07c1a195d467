// The plot-file writer's library: it owns the plot file, a scale, the box of what was written, the
// last text size and angle, and the hold level with which any part of the system suspends plot
// output and graphics-file capture for a while. The first failure to create, write, close or store
// the box of a file is kept and reported once at the end of the plot.
//
//   PLTINI();  PLTOPN("sq.plt");  PLTBEG();
//   PLTPNT(1, 1, 3);  PLTPNT(2, 1, 2);  PLTPNT(0, 0, 999);   // move, draw, end of the plot
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vkbase/plot_files.h"
#include "zorlib/display/display_services.h"

namespace zor::drawing {

/// Codes of `PLTPNT`.
namespace plot_code {
inline constexpr int draw = 2;
inline constexpr int move = 3;
inline constexpr int polygon_start = 10;
inline constexpr int polygon_vertex = 11;
inline constexpr int polygon_end = 12;
inline constexpr int end_of_plot = 999;
}  // namespace plot_code

void PLTINI();
/// Closes an open plot file and creates `name`; the creation's status.
PlotStatus PLTOPN(std::string_view name);
void PLTCLS();
void PLTBEG();
void PLTPNT(float x, float y, int code);
void PLTPEN(std::int32_t pen);
/// `n` characters of `text` at (x, y); the angle in degrees.
void PLTTXT(float x, float y, float size, std::string_view text, float angle, int n);
void PLTSCL(float factor);
void PLTRST();
void PLTHLD(bool on);
[[nodiscard]] bool PLTHLQ();
[[nodiscard]] bool PLTDRQ();
[[nodiscard]] inline bool PLTDR2() { return PLTDRQ(); }
/// The name of the open plot file; blank when none.
[[nodiscard]] std::string PLTGNM();

/// What the runtime asks of the display: the hold switch of the plot library.
class KernelServices : public DisplayServices {
 public:
  [[nodiscard]] bool PLTHLQ() const override { return drawing::PLTHLQ(); }
};

/// The services each program's main installs with `install_display`.
[[nodiscard]] const KernelServices& kernel_services();

}  // namespace zor::drawing
