// Puts the symbol library behind the hooks of the layers below it: the window layer's colour
// library and pattern table, and the kernel's plot-file colour allocation. A program's main
// calls it once before drawing.
#pragma once

namespace zor::symbols {

void install_symbol_hooks();

}  // namespace zor::symbols
