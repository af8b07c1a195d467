// The screen manager's part of the macro environment that travels to a child program and back:
// the display class, the terminal, the four menu registries and, on the windowed terminal, the
// windowed block with the menus shown and where their windows stand. The sender's windows close
// once written; the receiver shows them again at the same places, under the same ids.
#pragma once

#include <string>

namespace zor::ksl {

/// Writes the section; the windowed part closes every shown menu.
void SMGSND();
/// Reads it back and shows the windowed menus again. Anything out of place, or a cut, ends the
/// program with the section's FATAL text before any window is made.
void SMGRCV();

/// The title of the working block of the pulldown, matrix and form registries.
[[nodiscard]] std::string PDNAME();
[[nodiscard]] std::string MXNAME();
[[nodiscard]] std::string FMNAME();

}  // namespace zor::ksl
