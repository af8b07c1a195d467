// cgmpage: plays a CGM file onto a page of the graphics kernel and prints what the kernel hands
// on: one line per call of its output driver and of the parts it reaches through its hook, then
// the result and the extent.
//
//   cgmpage FILE [SCALE X Y] [--measure]
//
// The page is 12 by 12 inches at 300 raster units an inch. The exit status is 0 when the picture
// was played, whatever its result; 1 when the library stopped the driver with an error; 2 for a
// wrong command line, which is named with the usage.

#include <array>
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
#include "support/text.h"
#include "zorlib/arguments/program.h"
#include "zorlib/display/display_services.h"

namespace {

constexpr const char* usage = "Usage: cgmpage FILE [SCALE X Y] [--measure]\n";

int wrong_usage(std::string_view reason) {
  fmt::print(stderr, "cgmpage: {}\n{}", reason, usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zor::drawing;
  std::vector<std::string_view> words(argv + 1, argv + argc);
  bool measure = false;
  std::erase_if(words,
                [&measure](std::string_view w) { return w == "--measure" && (measure = true); });
  if (words.size() != 1 && words.size() != 4) {
    return wrong_usage("a file is needed, and then a scale and an offset, or nothing");
  }
  std::array<double, 3> placing{1, 0, 0};
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto value = zor::parse_double(words[i]);
    if (!value) return wrong_usage(fmt::format("\"{}\" is not a number", words[i]));
    placing[i - 1] = *value;
  }
  const auto [scale, x, y] = placing;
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
  const zor::ExitCode ending = zor::catch_endings([&] {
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
  });
  output_calls() = {};
  return ending == zor::ExitCode::normal ? 0 : 1;
}
