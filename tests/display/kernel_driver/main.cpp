// kernel_driver: draws through the graphics kernel as a program would, so that tests can watch it
// from outside (a full disk, a killed run).
//
//   kernel_driver lines NAME COUNT SEED   COUNT random polylines of 2 to 20 points into the plot
//                                         file NAME, clipped to (1, 1)-(9, 9) inches
//   kernel_driver vectors NAME COUNT      COUNT vectors as polylines of 500 points, the same way
//
// The exit status is 0 when the plot was drawn, whatever became of the file.

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "display/kernel/composition.h"
#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/startup.h"
#include "platform/vkbase/messages.h"
#include "support/interrupt.h"
#include "zorlib/arguments/program.h"
#include "zorlib/display/display_services.h"

namespace {

int number(const char* text) {
  int value = 0;
  std::from_chars(text, text + std::char_traits<char>::length(text), value);
  return value;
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
  if (argc == 5 && std::string(argv[1]) == "lines") {
    draw_lines(argv[2], number(argv[3]), number(argv[4]), 2, 20);
    zor::MESFSH();
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "vectors") {
    draw_lines(argv[2], number(argv[3]) / 499, 1, 500, 500);
    zor::MESFSH();
    return 0;
  }
  return 2;
}
