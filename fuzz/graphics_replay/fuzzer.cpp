// Replays the input as a graphics file into a plot file, draws it as a plot file, and measures it
// as a graphic file.
#include "display/kernel/device_table.h"
#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/plot/replay/graphic_files.h"
#include "display/plot/replay/plot_files_on_page.h"
#include "display/plot/replay/replay.h"
#include "display/startup.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::drawing;
  static const bool started = [] {
    start_display();
    return true;
  }();
  static_cast<void>(started);
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.gra", data, size);
    zor::fuzz::put_file("in.plt", data, size);
    if (PLTOPN("out.plt") != zor::PlotStatus::ok) return;
    std::int32_t model = 1039;
    std::int32_t variant = 1;
    NEWDEV(model, variant);
    INCHES();
    TRIDNT(1);
    plot::REPLAY("in", 1, 0, 0, plot::ReplayListing::on);
    static_cast<void>(plot::FDWPLT("in.plt", 1, 0, 0, 1));
    static_cast<void>(plot::GRAEXT("in.gra"));
    static_cast<void>(IERRNM(1));
    model = 0;
    NEWDEV(model, variant);
  });
  return 0;
}
