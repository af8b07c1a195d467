// kernel_driver: draws through the graphics kernel as a program would, so that tests can watch it
// from outside (a full disk, a killed run).
//
//   kernel_driver lines NAME COUNT SEED   COUNT random polylines of 2 to 20 points into the plot
//                                         file NAME, clipped to (1, 1)-(9, 9) inches
//   kernel_driver vectors NAME COUNT      COUNT vectors as polylines of 500 points, the same way
//
// The exit status is 0 when the plot was drawn, whatever became of the file; 1 when the library
// stopped the drawing with an error; 2 for a wrong command line, which is named with the usage.

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "display/kernel/composition.h"
#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/startup.h"
#include "platform/vkbase/messages.h"
#include "support/interrupt.h"
#include "support/text.h"
#include "zorlib/arguments/program.h"
#include "zorlib/display/display_services.h"

namespace {

constexpr const char* usage = "Usage: kernel_driver lines NAME COUNT SEED | vectors NAME COUNT\n";

/// The value of `text`, which must be a whole number of at least `least`.
std::optional<std::int32_t> number(const char* text, std::int32_t least) {
  const auto value = zor::parse_int(text);
  return value && *value >= least ? value : std::nullopt;
}

int wrong_usage(std::string_view reason) {
  fmt::print(stderr, "kernel_driver: {}\n{}", reason, usage);
  return 2;
}

void draw_lines(const std::string& name, int count, int seed, int fewest_points, int most_points) {
  using namespace zor::drawing;
  static_cast<void>(PLTOPN(name));
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  EDGE(1, 9, 1, 9);
  std::mt19937 random(static_cast<unsigned>(seed));
  std::uniform_real_distribution<float> coordinate(0, 10);
  std::uniform_int_distribution<int> points(fewest_points, most_points);
  std::vector<float> xy;
  for (int i = 0; i < count; ++i) {
    xy.resize(2 * static_cast<std::size_t>(points(random)));
    for (float& value : xy)
      value = coordinate(random);
    auto n = static_cast<std::int32_t>(xy.size() / 2);
    LINE2(n, xy);
  }
  model = 0;
  variant = 1;
  NEWDEV(model, variant);
}

}  // namespace

int main(int argc, char** argv) {
  zor::catch_signals();
  zor::drawing::start_display();
  // The plot is drawn on the kernel's own page, without the map display's pages.
  zor::install_display(&zor::drawing::kernel_services());
  zor::drawing::install_composition(nullptr);
  const std::string_view kind = argc > 1 ? argv[1] : "";
  const int words = kind == "lines" ? 5 : kind == "vectors" ? 4 : 0;
  if (words == 0 || argc != words)
    return wrong_usage("lines or vectors, and their words, are needed");
  const auto count = number(argv[3], 0);
  if (!count)
    return wrong_usage(fmt::format("COUNT \"{}\" is not a whole number of 0 or more", argv[3]));
  const auto seed = words == 5 ? number(argv[4], std::numeric_limits<std::int32_t>::min()) : 1;
  if (!seed) return wrong_usage(fmt::format("SEED \"{}\" is not a whole number", argv[4]));
  const zor::ExitCode ending = zor::catch_endings([&] {
    if (words == 5) {
      draw_lines(argv[2], *count, *seed, 2, 20);
    } else {
      draw_lines(argv[2], *count / 499, 1, 500, 500);
    }
  });
  zor::MESFSH();
  return ending == zor::ExitCode::normal ? 0 : 1;
}
