// The parent's side of the argument protocol: running another command program and waiting for it.
//
//   ARGSND();
//   ARGSIN(action);  ARGSCH(cover);
//   if (ARGEXE("TOPOMAKE") != ProgramStatus::ok) ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zorlib/arguments/environment_blocks.h"

namespace zor {

/// Starts a new argument file.
void ARGSND();

void ARGSIN(std::int32_t value);
void ARGSRL(float value);
void ARGSDB(double value);
/// The first 128 characters. A caller that sends a path makes sure of `check_path_fits` first.
void ARGSCH(std::string_view text);

/// Notes that the file holds an optional block, which `ARGEXE` then expects back.
void expect_back(OptionalBlock block);
/// Writes the relates at this place.
void ARGSRE();

enum class [[nodiscard]] ProgramStatus : int {
  ok = 0,
  failed = -1,     ///< The child answered "ERROR" or "FATAL".
  no_result = -2,  ///< It did not start, was killed, or answered nothing known.
  not_found = 1,
};

/// Sends the environment, runs the program, and takes its environment back. `name` is the command
/// word of an installed program, or a path with a directory part. Failures are reported.
ProgramStatus ARGEXE(std::string_view name);

/// A program that `ARGEXE` does not start itself: it runs the shell text `activation` instead, a
/// debugger as a rule, and leaves the base name in the current directory for the program to find.
struct DebugAssignment {
  std::string program;  ///< Upper case.
  std::string activation;
};

[[nodiscard]] std::vector<DebugAssignment>& adebug();

}  // namespace zor
