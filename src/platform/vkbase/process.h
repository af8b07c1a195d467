// The life of a process: its start, its command line, the children it runs, and its end.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkbase/call_slots.h"
#include "platform/vkbase/messages.h"

namespace zor {

/// The program's exit routine.
inline BaseSlot<65, void(ExitCode)> exit_slot;

/// Starts the base library with its default settings. It needs no argument file.
void BASEINIT();

/// Runs the exit routine, if there is one.
void AEXEND(ExitCode code);

/// Prints where a `FATAL` was raised on the error stream: under "Traceback:", one line for each
/// frame of the program itself, innermost first, with its function and, where known, its source
/// line. Frames in shared libraries are left out.
void TRACEBACK(std::span<void* const> call_chain);

/// What `MESREV` tells of this build.
struct LibraryVersion {
  std::string_view product;
  std::string_view version;
  std::string_view description;
};

/// The product, its version and its platform.
[[nodiscard]] LibraryVersion MESREV();

/// Keeps the first argument for `OSLINE`; called once by the program's entry.
void set_command_line(int argc, const char* const* argv);
/// The first command-line argument.
[[nodiscard]] std::optional<std::string> OSLINE();

/// The number of this process.
[[nodiscard]] int CHRPNO();

/// A directory below TMPDIR that only this user can enter, made on demand; `ERROR`, naming it and
/// what is wrong, when it cannot be made or is not this user's alone.
[[nodiscard]] std::string private_directory();

/// The two files through which a parent and its child talk.
struct ExchangeFiles {
  std::string arguments;
  std::string result;
};

/// The files of the exchange with the given base name: the same in parent and child, and always
/// inside the private directory.
[[nodiscard]] ExchangeFiles GENSFN(std::string_view base_name);

/// Where a child's standard input and output go instead of this program's; empty for no change.
struct Redirection {
  std::string input;
  std::string output;
};

/// Starts `command` (a path and its arguments; no shell) and waits for it. An interrupt that
/// arrives meanwhile is passed on to the child and stays pending here. Returns the child's exit
/// status, or nothing when it could not be started or was killed.
std::optional<int> PRGEXE(std::vector<std::string> command, const Redirection& redirection = {});

/// Whether the program runs embedded in the maker's developer environment: it never does here.
[[nodiscard]] constexpr bool AM_I_ZUT() { return false; }

}  // namespace zor
