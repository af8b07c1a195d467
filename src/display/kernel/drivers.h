// The drivers of the kernel's devices, and what their initialise requests share.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/kernel/devices.h"

namespace zor::drawing {

[[nodiscard]] Driver& tektronix_4010();
[[nodiscard]] Driver& tektronix_4014();
[[nodiscard]] Driver& terminal_file_device();
[[nodiscard]] Driver& plot_file_device();
[[nodiscard]] Driver& capture_device();
[[nodiscard]] Driver& output_device();
[[nodiscard]] Driver& picture_hit_device();
[[nodiscard]] Driver& marker_capture_device();
[[nodiscard]] Driver& workstation();

/// Reads the terminal device file of `model` into the terminal state; whether it was read whole.
[[nodiscard]] bool UTDSYS(std::int32_t model);

/// The attribute state every device starts from, before it sets its own values.
void DUMTRM();

/// The device character cell of a device whose characters are 0.07 inch high; the current text
/// size takes the same values.
void seventy_thousandths_cell();

/// A device coordinate in raster units: trunc(v × raster resolution / 100), held within 32 bits,
/// NaN as 0.
[[nodiscard]] std::int32_t raster(float value);
/// As `raster` at a resolution read once, for the points of one polyline.
[[nodiscard]] std::int32_t raster(float value, float resolution);
/// trunc(v) held within 32 bits, NaN as 0.
[[nodiscard]] std::int32_t whole(float value);

/// A move: the device position and the pen-up switch (every driver's operation 1).
void device_move(Reals reals);

/// Character size of text operation 5, in the device's proportions.
void character_size(int count, Reals reals);

/// A fill tile of operation 56 as `TILDLD` sends it: pattern |trunc(reals[1])| (less 10,000 above
/// 10,000), width trunc(reals[2]), height trunc(reals[3]), and the trunc(reals[4]) words from
/// reals[5] on.
struct TileLoad {
  std::int32_t pattern = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::int32_t> bitmap;
};
/// Refuses (22021) a word count below 0 or beyond the reals passed.
[[nodiscard]] std::optional<TileLoad> tile_load(Reals reals);
/// The pattern, the two sizes and the bitmap, as the window layer and output dispatch take them.
[[nodiscard]] std::vector<double> tile_arguments(const TileLoad& tile);

/// Appends the three words of a colour record.
void push_colour(std::vector<double>& to, const ColorRecord& colour);

/// Text operations 3, 4, 5 and 7, which every drawing driver keeps alike; whether it was one.
bool keep_text_setting(int operation, int count, Reals reals);

/// The diced-polygon stream (operations 46, 47, 48 and 55) to the kernel's polygon dicer; whether
/// it was one.
bool dice_polygon(int operation, Reals reals);

/// The palette index of a colour record for pen numbers; 0 becomes 1.
[[nodiscard]] std::int32_t pen_of(const ColorRecord& colour);

}  // namespace zor::drawing
