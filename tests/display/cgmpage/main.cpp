// cgmpage: plays a CGM file onto a page of the graphics kernel and prints what the kernel hands
// on: one line per call of its output driver and of the parts it reaches through its hook, then
// the result and the extent.
//
//   cgmpage FILE [SCALE X Y] [--measure]
//
// The page is 12 by 12 inches at 300 raster units an inch.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "display/cgm_player/player.h"
#include "display/kernel/composition.h"
#include "display/kernel/device_table.h"
#include "display/kernel/modelling.h"
#include "display/kernel/output_calls.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/output_names.h"
#include "display/startup.h"
#include "zorlib/display/display_services.h"

namespace {

double number(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zor::drawing;
  std::vector<std::string_view> words(argv + 1, argv + argc);
  bool measure = false;
  std::erase_if(words,
                [&measure](std::string_view w) { return w == "--measure" && (measure = true); });
  if (words.empty()) {
    std::fputs("usage: cgmpage FILE [SCALE X Y] [--measure]\n", stderr);
    return 2;
  }
  const double scale = words.size() > 1 ? number(words[1]) : 1;
  const double x = words.size() > 2 ? number(words[2]) : 0;
  const double y = words.size() > 3 ? number(words[3]) : 0;
  start_display();
  // The picture is played on the kernel's own page, without the map display's pages.
  zor::install_display(&kernel_services());
  install_composition(nullptr);
  const std::vector<double> page{3600, 3600, 300, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5000, 0};
  test::watch_output_by_name(
      [&page](std::string_view routine,
              std::span<const double> arguments) -> std::optional<std::vector<double>> {
        if (routine == "UPDBEG") return page;
        std::string line(routine);
        for (const double a : arguments)
          line += fmt::format(" {:.6g}", a);
        std::puts(line.c_str());
        return std::nullopt;
      });
  std::int32_t model = 1041;
  std::int32_t variant = 2;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  EDGE(0, 12, 0, 12);
  std::array<double, 4> extent{};
  const int result = cgm_play(words[0], scale, x, y, extent, measure);
  fmt::print("result {} extent {:.6g} {:.6g} {:.6g} {:.6g}\n", result, extent[0], extent[1],
             extent[2], extent[3]);
  model = 0;
  variant = 1;
  NEWDEV(model, variant);
  output_calls() = {};
  return 0;
}
