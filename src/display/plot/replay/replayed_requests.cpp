/*
 * Carries out three requests of a replayed graphics file: a colour reset, a text escape and an
 * image repeat. The reset and the escape open an `EntryStep` with their routine number before they
 * act, while the image repeat only picks a mode from the current device and passes the channel on.
 */
#include "display/plot/replay/replayed_requests.h"

#include <array>
#include <vector>

#include "display/images/replay/image_replay.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/maps/shade_table.h"
#include "display/plot/dispatch/dispatch.h"

namespace zor::drawing::plot {
namespace {

constexpr int granularity_routine = 943;
constexpr int escape_routine = 924;

/// The image replay's mode for the current device, by its device number; the picture device,
/// the one whose driver is of kind 108, picks.
images::ReplayMode image_mode() {
  using images::ReplayMode;
  // Tested before the model, so device 108 picks even when its model is listed below.
  if (kernel().device == 108) return ReplayMode::pick;
  switch (kernel().model) {
    case 1041: return ReplayMode::plot;
    case 1040: return ReplayMode::copy;
    case 9999: return CPCHN() ? ReplayMode::copy_and_display : ReplayMode::display;
    default: return ReplayMode::skip;
  }
}

}  // namespace

void GRANUL() {
  EntryStep step(granularity_routine, {}, {});
  CLRNUL();
  maps::CSHTCL();
  DDCNTL(request::granularity, {}, {});
}

void DEVESC(std::int32_t code, std::string_view text) {
  std::vector<std::int32_t> recorded{code};
  // One integer per byte follows the code: 3 with "ab" records 3, 97, 98. The cast keeps bytes
  // above 127 from turning negative where char is signed.
  for (const char c : text)
    recorded.push_back(static_cast<unsigned char>(c));
  EntryStep step(escape_routine, recorded, {});
  UPDFST(code, text);
}

void IMGREP(GraphicsChannel channel) {
  static_cast<void>(images::IMGRPL(image_mode(), channel, {1, 0, 0, 1, 0, 0}, kernel().hidden));
}

}  // namespace zor::drawing::plot
