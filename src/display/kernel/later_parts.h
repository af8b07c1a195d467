// The calls that the kernel makes into parts of the display that are not written yet: the terminal
// protocol routines, the line kinds, the picture state, the shade picture buffer, the text back
// end and the output dispatch. Each call names its routine and passes its arguments as numbers
// (colour words and pixel values fit a double exactly); an unset hook, or one that answers nothing, means "absent". Test drivers install a
// recorder. A routine that is built is called directly, never by name here.
//
//   later_parts() = [&](std::string_view routine, std::span<const double> arguments) {
//     calls.push_back({std::string(routine), {arguments.begin(), arguments.end()}});
//     return std::nullopt;
//   };
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <span>
#include <string>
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

/// Keeps (or stops keeping) the name of every routine asked for, answered or not, so that a test
/// can see that no routine that is built is still reached by name.
void keep_later_part_names(bool on);
/// The names asked for while keeping was on, each once.
[[nodiscard]] const std::set<std::string, std::less<>>& later_part_names();
void forget_later_part_names();

}  // namespace zor::drawing
