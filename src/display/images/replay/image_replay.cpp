/*
 * Replays one image group from a graphics-file channel: skips it, copies it to the output, draws
 * it on a display or plot, or tests it for a pick. IMGRPL settles skipping and copying first, then
 * reads the placement records and passes a device transformation and clip window to the drawing or
 * pick step. The channel is read in sequence, so each step relies on where the last one stopped,
 * and a copy that is also drawn must first return to the group's start. The `img` record routines
 * answer 1 for success, while the upper-case routines defined here that report a status use 0.
 */
#include "display/images/replay/image_replay.h"

#include <algorithm>
#include <vector>

#include "display/images/entries/display_entries.h"
#include "display/kernel/entry.h"
#include "display/kernel/page_work.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::images {
namespace {

constexpr int replay_routine = 930;
constexpr std::string_view world_message = "Unable to determine image to world transformation";

/// What the group holds before its rows.
struct GroupHead {
  // A `kind` of 0 means no colour records follow; otherwise `count` is their number of entries.
  std::int32_t rows = 0, columns = 0, kind = 0, count = 0;
};

bool copy_head(GraphicsChannel channel, GroupHead& head, ImageBox& box, bool& drape) {
  WorldCoefficients m{};
  const int world = imgReadWorldRecord(channel, m);
  drape = world == 2;
  // A world record (1) is copied with its coefficients and a drape (2) as a bare marker. Any other
  // answer, such as -2, fails the copy.
  if (world == 1 ? imgWriteWorldRecord(m) != 1 : world != 2 || imgWriteDrapeMarker() != 1)
    return false;
  return imgReadBoxRecord(channel, box) == 1 && imgWriteBoxRecord(box) == 1 &&
         imgReadSizeRecord(channel, head.rows, head.columns) == 1 &&
         imgWriteSizeRecord(head.rows, head.columns) == 1 &&
         imgReadColourKindRecord(channel, head.kind, head.count) == 1 &&
         imgWriteColourKindRecord(head.kind, head.count) == 1;
}

bool copy_colours(GraphicsChannel channel, const GroupHead& head) {
  if (head.kind == 0) return true;
  // Checked before the arrays are sized, since the count comes from the channel and a negative one
  // would become a huge size.
  if (head.count < 1 || head.count > 65535) return false;
  const auto n = static_cast<std::size_t>(head.count);
  std::vector<std::uint8_t> red(n), green(n), blue(n);
  return imgReadColourRecords(channel, red, green, blue) == 1 &&
         imgWriteColourRecords(red, green, blue) == 1;
}

bool copy_drape_parts(GraphicsChannel channel) {
  std::vector<double> reals;
  // `j` starts at 0 only to enter the loop. The part that comes back with a negative `j` ends the
  // list, and it is written too before the loop stops.
  for (std::int32_t j = 0; j >= 0;) {
    std::int32_t k = 0;
    if (imgReadDrapePart(channel, j, k, reals) != 1 || imgWriteDrapePart(j, reals) != 1)
      return false;
  }
  return true;
}

bool copy_rows(GraphicsChannel channel, const GroupHead& head, bool drape) {
  // One buffer serves every row: 204 values for 100 columns. Each row writes just the `count`
  // values that were read.
  std::vector<std::int32_t> row(2 * static_cast<std::size_t>(head.columns) + 4);
  for (std::int32_t r = 0; r < head.rows; ++r) {
    std::int32_t count = 0;
    if (imgReadRowRecord(channel, row, count) != 1 ||
        imgWriteRowRecord(std::span(row).first(static_cast<std::size_t>(count))) != 1)
      return false;
    // In a drape the parts of a row follow that row directly, so they are copied before the next
    // row is read.
    if (drape && !copy_drape_parts(channel)) return false;
  }
  return true;
}

ImageRequest replay_request(const ImageTransform& m, const DeviceWindow& window,
                            GraphicsChannel channel, DisplayMode mode) {
  // The channel number goes in as the band, as it does in imgImageSize, and the display mode in
  // the first band parameter.
  return {.imageType = graphics_file_image,
          .name = "GRA",
          .threeBand = false,
          .band = channel.number,
          .bandParameters = {static_cast<std::int32_t>(mode), 0, 0},
          .transform = m,
          .window = window};
}

/// Steps 2 and 3: skipping and copying; whether the replay goes on to draw.
bool skip_or_copy(ReplayMode mode, GraphicsChannel channel, int& status) {
  if (mode == ReplayMode::skip) {
    if (IMGSKP(channel) != 0) status = replay_failed;
    return false;
  }
  if (mode != ReplayMode::copy && mode != ReplayMode::copy_and_display) return true;
  (void)IMGCAP();
  // Taken before the copy moves the channel; without a position nothing is copied.
  const auto position = CPPOS(channel);
  if (!position || IMGCPY(channel) != 0) {
    status = replay_failed;
    return false;
  }
  // A plain copy leaves the channel past the group, while copy and display goes back to read it
  // again for drawing.
  if (mode == ReplayMode::copy) return false;
  if (CPREW(channel, *position) != Status::ok) {
    status = replay_failed;
    return false;
  }
  return true;
}

/// The image's world, box and transformation to the device; false with the status set.
bool read_placement(GraphicsChannel channel, const ImageTransform& transformation,
                    ImageTransform& device, drawing::MapRaster& raster, int& status) {
  WorldCoefficients m{};
  const int world = IMGRWR(channel, m);
  ImageBox box{};
  // The box values are not used here; the record is read to bring the channel to what follows it.
  // An answer of -2 skips this read and ends below without a message.
  if (world == -1 || (world >= 0 && IMGRBX(channel, box) != 0)) {
    NONFTL(world_message);
    status = replay_no_image;
    return false;
  }
  if (world == -2) {
    status = replay_no_image;
    return false;
  }
  if (world == 1) {  // a drape image is passed over, not drawn
    // The size is ignored; the call takes the channel past the rest of the group, as in IMGSKP.
    // The status stays replay_done when it succeeds.
    if (IMGSIZ(channel).status != 0) status = replay_failed;
    return false;
  }
  raster = drawing::TRNRST();
  // The order matters: image to world, then the caller's transformation, then world to raster.
  device = drawing::MMULT(drawing::MMULT(m, transformation), raster.world_to_raster);
  return true;
}

int pick(GraphicsChannel channel, const ImageTransform& device, const DeviceWindow& window) {
  const ReplaySize size = IMGSIZ(channel);
  if (size.status != 0) {
    NONFTL("Unable to determine image size");
    return replay_no_image;
  }
  // A miss also answers replay_done, so the status does not tell whether the image was picked.
  if (IMGHIT(device, window, size.rows, size.columns)) drawing::PICMCH();
  return replay_done;
}

}  // namespace

int IMGRPL(ReplayMode mode, GraphicsChannel channel, const ImageTransform& transformation,
           bool blank) {
  int status = replay_done;
  if (!skip_or_copy(mode, channel, status)) return status;
  // Blanking affects display only; the plot branch always asks for the normal mode.
  const DisplayMode shown = blank ? DisplayMode::blank : DisplayMode::normal;
  ImageTransform device{};
  drawing::MapRaster raster;
  if (!read_placement(channel, transformation, device, raster, status)) return status;
  const DeviceWindow window{raster.clip.left, raster.clip.top, raster.clip.right,
                            raster.clip.bottom};
  switch (mode) {
    case ReplayMode::display:
    case ReplayMode::copy_and_display:
      return IMGDSP(replay_request(device, window, channel, shown)) != 0 ? replay_not_drawn
                                                                         : replay_done;
    case ReplayMode::plot:
      return IMGPLT(replay_request(device, window, channel, DisplayMode::normal), raster.height) !=
                     0
                 ? replay_not_drawn
                 : replay_done;
    case ReplayMode::pick: return pick(channel, device, window);
    default: return replay_done;
  }
}

int IMGSKP(GraphicsChannel channel) {
  WorldCoefficients m{};
  const int world = IMGRWR(channel, m);
  // The negative code is passed on unchanged, so a caller can tell -2 from -1.
  if (world < 0) return world;
  ImageBox box{};
  if (IMGRBX(channel, box) != 0) return -1;
  return IMGSIZ(channel).status;
}

std::int32_t IMGCAP() {
  drawing::PSCAP(replay_routine, {}, {});
  const auto device = static_cast<std::int32_t>(drawing::VALOF(1));
  drawing::KernelState& k = drawing::kernel();
  // Cleared only when it holds this routine's number, so nesting that belongs to another routine
  // is kept.
  if (k.nesting == replay_routine) k.nesting = 0;
  return device;
}

int IMGCPY(GraphicsChannel channel) { return imgCopyImageRecords(channel) == 1 ? 0 : -1; }

int imgCopyImageRecords(GraphicsChannel channel) {
  GroupHead head;
  ImageBox box{};
  bool drape = false;
  // Records are written as they are read, so a failure leaves a partial group in the output.
  // Whatever lies between the last row and the end record is skipped, and the box from the head is
  // written again in the trailer.
  if (!copy_head(channel, head, box, drape) || !copy_colours(channel, head) ||
      !copy_rows(channel, head, drape) || imgSkipToEndRecord(channel) != 1 ||
      imgWriteEndRecord() != 1 || imgWriteTrailerRecord(box) != 1)
    return -1;
  return 1;
}

bool IMGHIT(const ImageTransform& m, const DeviceWindow& window, std::int32_t rows,
            std::int32_t columns) {
  // Maps the corner opposite the image origin. With m = {2, 0, 0, -2, 10, 500}, 100 columns and 50
  // rows it lands at (210, 400), while the origin lands at (10, 500). The min and max then give
  // the box 10, 400, 210, 500, in order even though y runs downwards.
  const double x1 = m[0] * columns + m[2] * rows + m[4];
  const double y1 = m[1] * columns + m[3] * rows + m[5];
  const Box image{std::min(m[4], x1), std::min(m[5], y1), std::max(m[4], x1), std::max(m[5], y1)};
  const Box device{double(window[0]), double(window[1]), double(window[2]), double(window[3])};
  return BOXINT(image, device).status == 0;
}

ReplaySize IMGSIZ(GraphicsChannel channel) {
  ImageSize size;
  // Failure returns a default ReplaySize, so callers depend on its default status being non-zero.
  if (imgImageSize(channel.number, size) == -1) return {};
  return {0, size.rows, size.columns};
}

// Shifts the reader's codes: 1 becomes 0 for an image, 2 becomes 1 for a drape, -2 is kept and the
// rest become -1. copy_head tests the unshifted codes.
int IMGRWR(GraphicsChannel channel, WorldCoefficients& m) {
  switch (imgReadWorldRecord(channel, m)) {
    case 1: return 0;
    case 2: return 1;
    case -2: return -2;
    default: return -1;
  }
}

int IMGRBX(GraphicsChannel channel, ImageBox& box) {
  return imgReadBoxRecord(channel, box) == 1 ? 0 : -1;
}

}  // namespace zor::images
