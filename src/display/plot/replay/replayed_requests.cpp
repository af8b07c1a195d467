#include "display/plot/replay/replayed_requests.h"

#include <array>
#include <vector>

#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/later_parts.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/maps/shade_table.h"
#include "display/plot/dispatch/dispatch.h"

namespace zor::drawing::plot {
namespace {

constexpr int granularity_routine = 943;
constexpr int escape_routine = 924;

/// The image replay's mode for the current device.
double image_mode() {
  switch (kernel().device) {
    case 108: return 5;
    case 1041: return 4;
    case 1040: return 2;
    case 9999: return CPCHN() ? 3 : 1;
    default: return 0;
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
  for (const char c : text)
    recorded.push_back(static_cast<unsigned char>(c));
  EntryStep step(escape_routine, recorded, {});
  UPDFST(code, text);
}

void IMGREP(GraphicsChannel channel) {
  const double hidden = kernel().hidden ? 1 : 0;
  static_cast<void>(call_later(
      "IMGRPL", {image_mode(), static_cast<double>(channel.number), 1, 0, 0, 1, 0, 0, hidden}));
}

}  // namespace zor::drawing::plot
