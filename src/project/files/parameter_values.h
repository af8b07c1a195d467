// One line of a projection's parameters: read after a prompt, listed, or written to a projection
// file as "value /* prompt". The reader takes the start of the line and ignores the rest.
#pragma once

#include <string>
#include <string_view>

#include "platform/vkbase/units.h"
#include "project/definition/codes.h"
#include "support/status.h"

namespace zor::project {

enum class ParameterMode { read = 1, show = 2, write = 3 };

/// Where the lines come from or go.
struct ParameterChannel {
  ParameterMode mode = ParameterMode::read;
  Unit unit{};           ///< To write to.
  bool is_file = false;  ///< Whether the lines read come from a file, which may be cut short.
};

// In each of these an empty line keeps the value, and so does a failure.

/// An angle of `projection`, packed or in radians as that has them. It is typed as decimal degrees
/// with a point, or else as degrees, minutes and seconds.
[[nodiscard]] Status PRPANG(std::string_view prompt, ProjectionCode projection, double& value,
                            ParameterChannel channel);

/// A number with five decimals, and a scale factor with eight.
[[nodiscard]] Status PRPVAL(std::string_view prompt, double& value, ParameterChannel channel);
[[nodiscard]] Status PRPSCL(std::string_view prompt, double& value, ParameterChannel channel);

/// Lists or writes a choice. For reading it only sets the prompt: the caller knows the answers.
[[nodiscard]] Status PRPWRD(std::string_view prompt, std::string_view choice,
                            ParameterChannel channel);

/// Says that a file ended where the line of `prompt` was to come.
void report_end_of_input(std::string_view prompt, ParameterChannel channel);

/// A number that reads back as a real: with `places` decimals, or an exponent if it is huge.
[[nodiscard]] std::string number_text(double value, int places);

}  // namespace zor::project
