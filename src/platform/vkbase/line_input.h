// Where a program's command lines come from: a file while the input is redirected, else the macro
// interpreter if the program carries it, else the terminal.
//
//   if (RDFILE(path) != Status::ok) ...
//   const Rollback back_to_the_user(RDKSL);
//   while (const auto line = RDLINE()) ...
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/call_slots.h"
#include "support/status.h"

namespace zor {

/// The interpreter's next line for `RDLINE`; empty at the end of its input.
inline BaseSlot<16, std::optional<std::string>()> read_line_slot;
/// The same for `RDLINE2`.
inline BaseSlot<77, std::optional<std::string>()> second_read_line_slot;
/// The command line that the program decoded last.
inline BaseSlot<79, std::string()> command_line_slot;

/// The next line; empty at the end of the input, which a redirected file stays at until `RDKSL`.
/// A file that cannot be read on is an ERROR, so that it cannot pass for a short one.
[[nodiscard]] std::optional<std::string> RDLINE();

/// The same through the second slot.
[[nodiscard]] std::optional<std::string> RDLINE2();

/// Redirects both to a file. Redirections nest.
Status RDFILE(std::string_view name);

/// Ends the latest redirection, if there is one.
void RDKSL();

}  // namespace zor
