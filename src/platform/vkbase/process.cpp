#include "platform/vkbase/process.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <boost/stacktrace/frame.hpp>
#include <fmt/format.h>

#include "platform/vkbase/environment.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkbase/translation.h"
#include "platform/vkbase/workspace.h"
#include "support/interrupt.h"
#include "support/text.h"

namespace zor {
namespace {

std::optional<std::string> first_argument;

/// Makes `directory` if it is not there; what keeps it from being this user's alone, or nothing.
const char* private_directory_fault(const std::string& directory) {
  const int made = ::mkdir(directory.c_str(), S_IRWXU) == 0 ? 0 : errno;
  // Anyone may have put something under that name first.
  struct stat about {};
  if (::lstat(directory.c_str(), &about) != 0) return std::strerror(made != 0 ? made : errno);
  if (!S_ISDIR(about.st_mode)) return "it is not a directory";
  if (about.st_uid != ::geteuid()) return "it belongs to another user";
  if ((about.st_mode & (S_IRWXG | S_IRWXO)) != 0) return "others may enter it";
  return nullptr;
}

std::optional<pid_t> spawn(std::vector<std::string>& command, const Redirection& redirection) {
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command)
    arguments.push_back(word.data());
  arguments.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (!redirection.input.empty()) {
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, redirection.input.c_str(), O_RDONLY,
                                       0);
  }
  if (!redirection.output.empty()) {
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, redirection.output.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }
  pid_t child = 0;
  const int error =
      ::posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? std::optional(child) : std::nullopt;
}

}  // namespace

void BASEINIT() {
  MESINI();
  supply_block(StandardBlock::workspace,
               {DGET, [](std::string_view saved) { return DSET(saved) == Status::ok; }});
  supply_block(StandardBlock::code_page, {[] { return code_page(); },
                                          [](std::string_view saved) {
                                            SETCPG(saved);
                                            return true;
                                          }});
}

void AEXEND(ExitCode code) {
  if (const auto routine = CALL_GetCall(exit_slot)) routine(code);
}

namespace {

/// Whether the frame is one of the severity calls, which the compiler keeps as frames of their own
/// when it does not inline them.
bool is_failure_call(std::string_view name) {
  return name.starts_with("void zor::FATAL<") || name.starts_with("void zor::ERROR<");
}

}  // namespace

void TRACEBACK(std::span<void* const> call_chain) {
  std::vector<std::string> frames;
  // The frames of the system's libraries say nothing about the program. Below the failure
  // machinery lies the code that failed, and above `main` the start-up code.
  for (void* const address : call_chain) {
    Dl_info place{};
    if (::dladdr(address, &place) == 0 ||
        std::string_view(place.dli_fname).find(".so") != std::string_view::npos) {
      continue;
    }
    // A return address may lie just past the end of its caller, when the call was the caller's
    // last instruction (a call that never returns), so the place is looked up one byte earlier.
    const boost::stacktrace::frame frame(static_cast<const char*>(address) - 1);
    std::string name = frame.name();
    if (name.starts_with("zor::abort_command(")) {
      frames.clear();
      continue;
    }
    if (is_failure_call(name)) continue;
    if (name.empty()) continue;
    const bool is_main = name == "main";
    const std::string file = frame.source_file();
    if (!file.empty()) name += fmt::format(" at {}:{}", file, frame.source_line());
    frames.push_back(std::move(name));
    if (is_main) break;
  }
  if (frames.empty()) return;
  MESLIN("Traceback:", Stream::error);
  for (const std::string& frame : frames) {
    MESLIN("  " + frame, Stream::error);
  }
}

LibraryVersion MESREV() { return {"ZOR", "7.1.2", "Linux"}; }

void set_command_line(int argc, const char* const* argv) {
  first_argument = argc > 1 ? std::optional<std::string>(argv[1]) : std::nullopt;
}

std::optional<std::string> OSLINE() { return first_argument; }

int CHRPNO() { return ::getpid(); }

std::string private_directory() {
  const char* const setting = std::getenv("TMPDIR");
  const bool usable = setting != nullptr && *setting == '/';
  std::string directory =
      std::filesystem::path(usable ? setting : "/tmp") / fmt::format("zor-{}", ::geteuid());
  // The setting is at fault, not the program: no traceback.
  if (const char* fault = private_directory_fault(directory)) {
    ERROR("Cannot use %1% as a private scratch directory: %2%", directory, fault);
  }
  return directory;
}

ExchangeFiles GENSFN(std::string_view base_name) {
  std::string name(trim(base_name));
  std::ranges::replace(name, '/', '_');
  const std::string stem = private_directory() + "/zor" + name;
  return {stem + ".arg", stem + ".res"};
}

std::optional<int> PRGEXE(std::vector<std::string> command, const Redirection& redirection) {
  // The child finds its input, and writes after this program's lines, as this program left them.
  hand_terminal_over();
  const auto child = command.empty() ? std::nullopt : spawn(command, redirection);
  if (!child) return std::nullopt;
  int status = 0;
  do {
    if (interrupt_pending()) ::kill(*child, SIGINT);
    if (::waitpid(*child, &status, 0) == *child) {
      return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
    }
  } while (errno == EINTR);
  return std::nullopt;
}

}  // namespace zor
