// The sizes that the macro language promises, and that its hand-over to a child has room for.
#pragma once

#include <cstddef>

namespace zor::ksl {

inline constexpr std::size_t line_capacity = 1024;      ///< A statement; the value of a variable.
inline constexpr std::size_t name_capacity = 128;       ///< A variable, a label, a prompt.
inline constexpr std::size_t short_name_capacity = 32;  ///< A thread, a loop index, an argument.

}  // namespace zor::ksl
