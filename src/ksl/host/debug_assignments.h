// The editor of the debug assignments: for a command program, named by its command word, the line
// that runs in its place, so that a developer can start it under a tool of their choice. It reads
// its commands through the macro interpreter and is entered with an access word.
//
// The access word is the setting ZORDEBUGACCESS, which has no default: without it the editor
// refuses every entry.
#pragma once

#include <string_view>

namespace zor::ksl {

/// `text` is "ADEBUG" and the access word. Runs until QUIT or the end of input.
void ADEBUG(std::string_view text);

inline void adebugC(const char* text) { ADEBUG(text); }

}  // namespace zor::ksl
