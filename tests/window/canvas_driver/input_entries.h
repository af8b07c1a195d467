// The driver's lines for picking, rubber bands, marked lines and the symbol box.
#pragma once

#include <span>
#include <string_view>

namespace zor::window {

/// Runs the line when it names one of these entries; false when it names none of them or its
/// arguments do not fit.
bool run_input_entry(std::span<const std::string_view> words);

}  // namespace zor::window
