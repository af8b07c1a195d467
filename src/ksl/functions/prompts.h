// Asking the user for a line, a keystroke, or yes or no. Prompts come quoted, as a macro writes
// them. Every answer is noted in the watch file.
#pragma once

#include <string>
#include <string_view>

namespace zor::ksl {

enum class Typing { hidden = 0, shown = 1 };

/// The line typed. For a blank one, and at the end of input, `otherwise`, or else one blank.
[[nodiscard]] std::string FUNRSP(std::string_view prompt, std::string_view otherwise = {},
                                 Typing typing = Typing::shown);

/// The key pressed. For the return key, and at the end of input, `otherwise`, or else one blank.
[[nodiscard]] std::string FUNGCH(std::string_view prompt, std::string_view otherwise);

/// Asks until the answer is yes or no, and gives a logical value; the end of input is no. For a
/// blank answer `otherwise`, or else no.
[[nodiscard]] std::string FUNQRY(std::string_view prompt, std::string_view otherwise);

}  // namespace zor::ksl
