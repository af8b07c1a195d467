// Images met while a graphics file is replayed: the group of image records behind a replay call
// (routine 930) is skipped, drawn in the window, plotted, copied into the graphics file being
// captured, or tested against a pick box, by the replay's mode.
//
//   // the replay met routine 930 on `channel`:
//   const int status = IMGRPL(ReplayMode::display, channel, identity, false);
//   if (status == -2) ...   // no image follows: the replay goes on with the next record
#pragma once

#include <array>
#include <cstdint>

#include "display/images/drivers/graphics_images.h"
#include "display/images/placement/placement.h"

namespace zor::images {

enum class ReplayMode : std::int32_t {
  skip = 0,
  display = 1,
  copy = 2,
  copy_and_display = 3,
  plot = 4,
  pick = 5,
};

/// IMGRPL's statuses.
inline constexpr int replay_done = 0, replay_failed = -1, replay_no_image = -2,
                     replay_not_drawn = -3;

/// Replays the image on `channel`, `transformation` applied after the image's own; `blank` fills
/// the image's area with the background instead. 0, -1 when a read or copy fails, -2 when the
/// image's georeferencing or size cannot be read or no image follows, -3 when drawing fails.
[[nodiscard]] int IMGRPL(ReplayMode mode, GraphicsChannel channel,
                         const ImageTransform& transformation, bool blank);
/// Reads the image group up to and including its end record; 0 or -1.
[[nodiscard]] int IMGSKP(GraphicsChannel channel);
/// Records the replay call itself into the graphics file being captured; the device kind.
std::int32_t IMGCAP();
/// Copies the image group into the captured graphics file; 0 or -1.
[[nodiscard]] int IMGCPY(GraphicsChannel channel);
/// The same in value form; 1 or -1.
[[nodiscard]] int imgCopyImageRecords(GraphicsChannel channel);
/// Whether the image of `rows` x `columns` placed by `m` meets the device window.
[[nodiscard]] bool IMGHIT(const ImageTransform& m, const DeviceWindow& window, std::int32_t rows,
                          std::int32_t columns);
struct ReplaySize {
  std::int32_t status = -1;  ///< 0, or -1 when the size cannot be read
  std::int32_t rows = 0, columns = 0;
};
/// The image's size; the channel is left behind its end record.
[[nodiscard]] ReplaySize IMGSIZ(GraphicsChannel channel);
/// The world record: 0 coefficients, 1 drape marker, -2 no image, -1 failure.
[[nodiscard]] int IMGRWR(GraphicsChannel channel, WorldCoefficients& m);
/// The box record: 0 or -1.
[[nodiscard]] int IMGRBX(GraphicsChannel channel, ImageBox& box);

}  // namespace zor::images
