// The error box of the widgets: what went wrong and where, with OK, for the user to read.
#pragma once

#include <string>
#include <string_view>

#include "platform/window_system/messages/messages.h"

namespace zor::window {

/// The most characters the box's text holds; what goes beyond is cut.
inline constexpr std::size_t widget_error_capacity = 1024;

/// "Error: <text>\nIn file: <file> on line: <line>", cut to the capacity.
[[nodiscard]] std::string widget_error_text(std::string_view text, std::string_view source_file,
                                            int line);
/// Shows that text in the "System Error" box with the stop icon and OK, or without a display
/// writes it to the error stream; 0.
int widget_error(std::string_view text, std::string_view source_file, int line);
/// The same box over `owner` with the text alone, cut to the capacity; 0.
int widget_error_plain(window_system::Window owner, std::string_view text);

}  // namespace zor::window
