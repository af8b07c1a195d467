// Runs the built programs as a user would.
//
//   const Outcome run = zorexec({"moss", "import", "roads.moss", "roads", "--class", "line"});
//   ASSERT_EQ(run.status, 0) << run;
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zor::test {

struct RunOptions {
  std::string input;  ///< Standard input, which then ends.
  /// No file may grow past this many bytes: a full disk, as far as the program can tell.
  std::optional<std::uint64_t> file_size_limit;
  /// The program may take no more memory than this many bytes, as limit_memory_before_exec()
  /// in harness/memory_limit.h sets it.
  std::optional<std::uint64_t> memory_limit;
  /// Called about once a millisecond with the program's process group, until it answers true.
  std::function<bool(int group)> meddle;
};

struct Outcome {
  int status = 0;  ///< The exit status, or minus the signal that ended the program.
  std::string out;
  std::string err;
  double seconds = 0;
  double cpu_seconds = 0;  ///< Of the program and those it waited for.
};

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);

/// Where the programs of this build are.
[[nodiscard]] std::filesystem::path program_directory();

/// Runs `command` (one of this build's programs, else one on PATH) in the current directory, in a
/// process group of its own. A run that takes more than four minutes is killed.
Outcome run_program(std::vector<std::string> command, const RunOptions& options = {});

Outcome zorexec(std::vector<std::string> arguments, const RunOptions& options = {});

}  // namespace zor::test
