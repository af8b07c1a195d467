// The trace switches as &TRACE& drives them, and the listings of the interpreter's state.
#pragma once

#include <string_view>

namespace zor::ksl {

inline constexpr int debug_flip_general = 0;
inline constexpr int debug_all = 100;
inline constexpr int debug_list = 101;
inline constexpr int debug_dump = 1000;

/// A module's number, from 1, or `debug_all` switches on, and its negative off; `debug_dump` plus
/// a module's number lists that module's state.
void KSLDBG(int code);

/// Lists the current source as trace lines.
void SRCDMP(std::string_view caption);

/// Lists the thread table as trace lines.
void THRDMP();

/// Lists every thread with its input sources, outermost first.
void SRCTRC();

}  // namespace zor::ksl
