// The start and the end of a command program.
//
//   int main(int argc, char** argv) { return zor::run_command_program(argc, argv,
//   zor::moss::MOSSBRIDGE); }
//
// However the command ends, the parent finds a result word and the program's run-time state.
#pragma once

#include <functional>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "zorlib/arguments/environment_blocks.h"

namespace zor {

/// What a program that carries the macro interpreter adds to the start-up.
struct StartUpSteps {
  void (*register_slots)() = nullptr;     ///< Before the runtime's own slots.
  void (*initialise_blocks)() = nullptr;  ///< After the runtime's own blocks.
  void (*register_database)() = nullptr;  ///< Right after the runtime's own slots.
};

/// `AENTER`, `command`, and the exit routine. The answer is the process's exit value, which is 0
/// whatever happened: the outcome travels in the result word. Only a run that cannot use its
/// private scratch directory, and so can neither take its arguments nor answer, ends with 1.
int run_command_program(int argc, const char* const* argv, void (*command)(),
                        const StartUpSteps& steps = {});

/// Runs `work` and tells how it ended. Everything that can end a command is caught and reported
/// here: `ERROR`, `FATAL`, an interrupt, exhausted memory, and a write whose failure went unheeded.
[[nodiscard]] ExitCode run_to_end(const std::function<void()>& work);

/// As `run_to_end`, but a read or write whose failure went unheeded is left to `work`: for the
/// drivers of the libraries, which report those themselves.
[[nodiscard]] ExitCode catch_endings(const std::function<void()>& work);

/// Starts the libraries and fills the call slots. Stops the process when the libraries are of
/// another version than the program.
void AENTER(const StartUpSteps& steps = {});

/// The version of the libraries that this program was written for.
[[nodiscard]] constexpr std::string_view AEXVER() { return "7.1.2"; }

/// The normal end.
void AEXFIN();

/// The exit routine: flushes the feature library, sends the environment back and writes the result
/// word. Only the first call after `AENTER` does anything.
void AEXIT(ExitCode code);

/// Has `AEXIT` send an optional block back.
void send_back_at_exit(OptionalBlock block);
inline void AEXKSL() { send_back_at_exit(OptionalBlock::macro); }
inline void AEXREL() { send_back_at_exit(OptionalBlock::relates); }

}  // namespace zor
