// The calls that the kernel makes into parts of the display that are not written yet: the terminal
// protocol routines, the line kinds, the picture state, the shade picture buffer, the output
// dispatch and the window layer's drawing interface. Each call
// names its routine and passes its arguments as numbers (colour words and pixel values fit a double
// exactly); an unset hook, or one that answers nothing, means "absent". Test drivers install a
// recorder.
//
//   later_parts() = [&](std::string_view routine, std::span<const double> arguments) {
//     calls.push_back({std::string(routine), {arguments.begin(), arguments.end()}});
//     return std::nullopt;
//   };
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zor::drawing {

using LaterPart = std::function<std::optional<std::vector<double>>(
    std::string_view routine, std::span<const double> arguments)>;

/// The hook in use; empty at start.
[[nodiscard]] LaterPart& later_parts();

/// Calls `routine`; nothing when it is absent.
std::optional<std::vector<double>> call_later(std::string_view routine,
                                              std::span<const double> arguments);
inline std::optional<std::vector<double>> call_later(std::string_view routine,
                                                     std::initializer_list<double> arguments) {
  return call_later(routine, std::span<const double>(arguments.begin(), arguments.size()));
}

/// The plot-file writer's colour allocation, which the display's symbol library installs; unset,
/// the writer keeps no palette and a record's pen is its device index.
struct PlotFileColours {
  std::function<void()> open;
  std::function<void(std::int32_t entry, const std::array<std::int32_t, 3>& record)> set;
  std::function<std::int32_t(const std::array<std::int32_t, 3>& record)> index;
};
[[nodiscard]] PlotFileColours& plot_file_colours();

}  // namespace zor::drawing
