// How a program comes to carry the interpreter. A command program, which is handed a macro
// environment by its parent:
//
//   run_command_program(argc, argv, command, ksl::start_up_steps);  // command: ARGRCV(); ARGRML();
//
// A parent, which runs macros and hands the environment to such a program:
//
//   ksl::start_macro_arguments();  ARGSIN(action); ...  ARGEXE("SDTSBRIDGE");
#pragma once

#include "zorlib/arguments/program.h"

namespace zor::ksl {

/// Fills the call slots through which the base library reaches the interpreter, and those through
/// which the interpreter's lower layers reach its higher ones.
void REGKSL();

/// Gives everything the value it has in a new process.
void initialise_blocks();

inline constexpr StartUpSteps start_up_steps{REGKSL, initialise_blocks};

/// Starts afresh: no variables, the standard settings, and the terminal as input.
void KSLINI();

/// `REGKSL` and `KSLINI`, unless the interpreter is running.
void ensure_started();

/// Lets go of everything; the final quit also closes the watch file.
enum class Release { for_hand_over, final_quit };
void KSLREL(Release release);
void KSLQIT();

/// `ARGSND` for a child that carries the interpreter: the argument file begins with the macro
/// environment, and `ARGEXE` takes it back with whatever the child has changed.
void start_macro_arguments();

}  // namespace zor::ksl
