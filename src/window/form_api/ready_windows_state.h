// The heading that the popup and the choice window share: set by a negative index, taken (and
// cleared) by the next window that opens.
#pragma once

#include <string>

namespace zor::window {

[[nodiscard]] std::string& heading_buffer();
/// The heading, which is then empty.
[[nodiscard]] std::string heading_take();

}  // namespace zor::window
