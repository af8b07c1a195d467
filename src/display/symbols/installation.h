// Puts the symbol library behind the hooks of the layers below it: the window layer's colour
// library and pattern table, and the kernel's plot-file colours, device colour table and pattern
// table. The display start-up calls it.
#pragma once

namespace zor::symbols {

void install_symbol_hooks();

}  // namespace zor::symbols
