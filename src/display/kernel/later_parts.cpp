#include "display/kernel/later_parts.h"

namespace zor::drawing {

LaterPart& later_parts() {
  static LaterPart hook;
  return hook;
}

std::optional<std::vector<double>> call_later(std::string_view routine,
                                              std::span<const double> arguments) {
  const LaterPart& hook = later_parts();
  if (!hook) return std::nullopt;
  return hook(routine, arguments);
}

PlotFileColours& plot_file_colours() {
  static PlotFileColours hooks;
  return hooks;
}

}  // namespace zor::drawing
