// Connects the windowed menus to the interpreter: threads, variables, choice and value lists,
// the input source's menu, list sources and the GET functions' popups.
#pragma once

namespace zor::ksl {

void install_menu_services();

}  // namespace zor::ksl
