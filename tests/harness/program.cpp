/*
 * Starts a program with its three standard streams on pipes, gathers its output until both output
 * pipes close, then reaps it and records status and times. The input is written in full before the
 * fork, so the parent has only output to attend to. The child leads its own process group, through
 * which the program and its helpers are killed on timeout or awaited after a signal.
 */
#include "harness/program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "harness/memory_limit.h"
#include "harness/waiting.h"

namespace zor::test {
namespace {

using Clock = std::chrono::steady_clock;
using Pipe = std::array<int, 2>;

constexpr auto time_limit = std::chrono::minutes(4);

// Close-on-exec keeps these descriptors out of the program; the copies that dup2 makes on 0, 1 and
// 2 lack the flag and survive.
Pipe make_pipe() {
  Pipe ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
  return ends;
}

/// A pipe that already holds the whole of `input`.
int filled_pipe(const std::string& input) {
  const Pipe ends = make_pipe();
  const auto size = static_cast<ssize_t>(input.size());
  // Nobody reads yet, so a write larger than the pipe would block for good; the pipe is enlarged
  // first. An input beyond what the system allows for a pipe throws.
  if (::fcntl(ends[1], F_SETPIPE_SZ, size + 1) < 0 ||
      ::write(ends[1], input.data(), size) != size) {
    throw std::runtime_error("the input does not fit into a pipe");
  }
  ::close(ends[1]);
  return ends[0];
}

[[noreturn]] void become(std::vector<std::string>& command, const RunOptions& options,
                         const std::array<int, 3>& streams) {
  ::setpgid(0, 0);
  // An ignored signal stays ignored across exec, so a test started with SIGINT ignored would pass
  // that on to the program.
  static_cast<void>(std::signal(SIGINT, SIG_DFL));
  for (int i = 0; i < 3; ++i)
    ::dup2(streams[i], i);
  if (options.file_size_limit) {
    const rlimit limit{*options.file_size_limit, *options.file_size_limit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // A sanitizer's finding must not look like an orderly failure.
  ::setenv("ASAN_OPTIONS", "abort_on_error=1", 0);
  ::setenv("UBSAN_OPTIONS", "abort_on_error=1:print_stacktrace=1", 0);
  // Comes after the defaults above because it may extend ASAN_OPTIONS, which must already hold
  // abort_on_error.
  if (options.memory_limit) limit_memory_before_exec(*options.memory_limit);
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command)
    arguments.push_back(word.data());
  arguments.push_back(nullptr);
  ::execvp(arguments[0], arguments.data());
  ::_exit(127);
}

// Watches both pipes at once, so a program that fills one while the other is silent is not stuck.
// The poll wakes at least every second to check the deadline, and every millisecond while meddle
// is still wanted. A helper that inherited a pipe keeps the loop going after the program itself
// has ended.
void collect_output(pid_t child, std::array<pollfd, 2> pipes, const RunOptions& options,
                    Outcome& outcome) {
  const std::array texts{&outcome.out, &outcome.err};
  const auto deadline = Clock::now() + time_limit;
  bool meddling = static_cast<bool>(options.meddle);
  while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
    ::poll(pipes.data(), pipes.size(), meddling ? 1 : 1000);
    meddling = meddling && !options.meddle(child);
    if (Clock::now() > deadline) ::kill(-child, SIGKILL);
    for (std::size_t i = 0; i < pipes.size(); ++i) {
      if (pipes[i].revents == 0) continue;
      std::array<char, 65536> buffer;
      const ssize_t count = ::read(pipes[i].fd, buffer.data(), buffer.size());
      if (count > 0) {
        texts[i]->append(buffer.data(), count);
      } else {
        ::close(pipes[i].fd);
        // poll skips negative descriptors and clears their revents, so a closed pipe is not read
        // again.
        pipes[i].fd = -1;
      }
    }
  }
}

/// Whether a process of `group` still runs. A killed process closes its files, and so the pipes
/// that tell the run is over, a moment before it ends; until then it still counts as running for
/// a later run that tidies up after processes that have gone.
bool group_runs(pid_t group) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    std::ifstream stat(entry->path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid pgrp ...
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) continue;
    char state = 0;
    long process_group = 0;
    const int read =
        std::sscanf(line.c_str() + name_end + 1, " %c %*d %ld", &state, &process_group);
    // A zombie has already closed its files and only waits to be reaped, so it does not count. The
    // skipped %*d is not in sscanf's tally, hence 2.
    if (read == 2 && process_group == group && state != 'Z' && state != 'X') return true;
  }
  return false;
}

void wait_for_group(pid_t group) {
  (void)testing::eventually([&] { return !group_runs(group); }, std::chrono::milliseconds(1));
}

double seconds_of(timeval time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
  return stream << "exit status " << outcome.status << "\nout: " << outcome.out
                << "\nerr: " << outcome.err;
}

std::filesystem::path program_directory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

Outcome run_program(std::vector<std::string> command, const RunOptions& options) {
  // The build's own program wins over one of the same name on PATH; otherwise the name is left for
  // execvp to look up. An empty command throws here.
  if (const auto own = program_directory() / command.at(0); is_regular_file(own)) command[0] = own;
  const int in = filled_pipe(options.input);
  const Pipe out = make_pipe();
  const Pipe err = make_pipe();

  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start " + command[0]);
  if (child == 0) become(command, options, {in, out[1], err[1]});
  // Were the parent to keep the write ends, its reads would never meet the end of the output.
  for (const int end : {in, out[1], err[1]})
    ::close(end);

  Outcome outcome;
  collect_output(child, {{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}}, options, outcome);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  // A run ended by a signal is over once the programs it had started have ended too.
  if (WIFSIGNALED(status)) wait_for_group(child);
  // Exit status 3 gives 3, death by SIGKILL gives -9, and a program that could not be executed
  // gives 127.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  outcome.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  return outcome;
}

Outcome zorexec(std::vector<std::string> arguments, const RunOptions& options) {
  arguments.insert(arguments.begin(), "zorexec");
  return run_program(std::move(arguments), options);
}

}  // namespace zor::test
