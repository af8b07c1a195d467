// Reads the input as a graphic image file; what it holds is listed, queried, replayed onto a
// workstation that draws nothing, and written back.
#include "display/display_lists/capture_lists.h"
#include "display/display_lists/graphic_image.h"
#include "display/display_lists/listing.h"
#include "display/display_lists/redraw.h"
#include "display/display_lists/workstation.h"
#include "sandbox.h"

namespace {

// Replaces the shared workstation's callbacks with empty ones, so that a replay goes through its
// drawing calls without output. It has to run before the first draw.
void draw_nothing() {
  using namespace zor::drawing::display_lists;
  Workstation& station = workstation();
  station.set_line_color = station.set_fill_color = [](std::uint32_t) {};
  station.set_line_width = [](int) {};
  station.set_line_cap = station.set_line_join = [](std::int32_t) {};
  station.draw_lines = [](std::span<const float>, bool) {};
  station.fill_polygon = [](std::span<const float>) {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::drawing::display_lists;
  zor::fuzz::run_in_sandbox([&] {
    draw_nothing();
    zor::fuzz::put_file("in.gri", data, size);
    // The name goes without its suffix, though the file was stored as `in.gri`.
    if (read_graphic_("in").status != 0) return;
    static_cast<void>(ListCapturedFeature());
    for (CaptureList& list : captures().lists) {
      for (CapturedCoverage& coverage : list.coverages) {
        // Comes before the draws, which take their features from the list's first window. The box
        // reaches below zero on both axes.
        static_cast<void>(WindowQuery(*coverage.display_list, 1, {-100, -100, 5000, 5000}));
        // One scale below 1, one at 1 and one above, each drawing the same features.
        for (const double w : {0.05, 1.0, 3.0})
          DrawFeatureCommands({.w = w}, coverage.display_list->windows[0].features,
                              list.draw_class);
      }
    }
    // Written while the captures are still held; the next call releases them.
    write_graphic_("out");
    FreeCoverMemory();
  });
  return 0;
}
