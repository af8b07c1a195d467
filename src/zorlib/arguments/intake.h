// The child's side of the argument protocol. A command program is started with one argument, the
// base name of a file in which its parent has put an action code and the action's arguments.
//
//   ARGRCV();
//   const auto action = ARGRIN();  const std::string cover = ARGRCH();
//   ARGEND();
//
// Every failure is FATAL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

/// The longest string an argument file carries.
inline constexpr std::size_t argument_length = 128;

/// When a file of this name is in the current directory, it holds the base name, and the command
/// line is not consulted. That is how a program is started by hand while its parent waits.
inline constexpr std::string_view debug_ipc_file = "DEBUG_DAVUVUV";

/// Finds the base name and opens the argument file.
void ARGRCV();

[[nodiscard]] std::int32_t ARGRIN();
[[nodiscard]] float ARGRRL();
[[nodiscard]] double ARGRDB();
/// A string, cut to `length` and without trailing blanks.
[[nodiscard]] std::string ARGRCH(std::size_t length = argument_length);

/// Receive the relates, and the macro environment with the paging state. Both go back at exit.
void ARGRRE();
void ARGRML();

/// Receives the standard environment blocks and closes the file.
void ARGEND();

/// The base name this program was started with; empty until `ARGRCV` has found it.
[[nodiscard]] const std::string& own_base_name();

}  // namespace zor
