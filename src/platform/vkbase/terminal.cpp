#include "platform/vkbase/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/vkbase/inter_application.h"
#include "platform/vkbase/strings.h"
#include "support/interrupt.h"

namespace zor {
namespace {

constexpr int customary_lines = 24;
constexpr int longest_keystroke = 4;

ScriptedTerminal* script = nullptr;
std::optional<std::string> pending_prompt;
bool prompt_is_question = false;

/// What standard input is, asked once: it cannot change while the program runs.
class StandardInput {
 public:
  /// Whether it is a file, which is always ready to be read.
  [[nodiscard]] bool is_file() { return type() == S_IFREG; }
  /// Whether it may be a terminal: a file, a pipe or a socket is none.
  [[nodiscard]] bool may_be_terminal() { return type() == S_IFCHR || type() == unknown; }

 private:
  static constexpr mode_t unknown = 0;

  mode_t type() {
    if (!type_) {
      struct stat about {};
      type_ = ::fstat(STDIN_FILENO, &about) == 0 ? about.st_mode & S_IFMT : unknown;
    }
    return *type_;
  }

  std::optional<mode_t> type_;
};
StandardInput standard_input;

/// Switches features of the keyboard off while it lives. On a pipe or a file there is nothing to
/// switch, nor any need to ask.
class KeyboardMode {
 public:
  explicit KeyboardMode(tcflag_t without)
      : changed_(script == nullptr && standard_input.may_be_terminal() &&
                 ::tcgetattr(STDIN_FILENO, &before_) == 0) {
    if (!changed_) return;
    termios mode = before_;
    mode.c_lflag = (mode.c_lflag & ~without) | ECHONL;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  }
  KeyboardMode(const KeyboardMode&) = delete;
  /// Whether standard input is a terminal, as the switch found it.
  [[nodiscard]] bool on_terminal() const { return changed_; }
  KeyboardMode& operator=(const KeyboardMode&) = delete;
  ~KeyboardMode() {
    if (changed_) ::tcsetattr(STDIN_FILENO, TCSANOW, &before_);
  }

 private:
  termios before_{};
  bool changed_;
};

void show_prompt(bool input_is_terminal) {
  const auto prompt = std::exchange(pending_prompt, std::nullopt).value_or("");
  MESFSH();
  if (script != nullptr) {
    script->show(prompt);
  } else if (input_is_terminal) {
    release_held_lines();
    // Standard output may be going to a file, where nobody would see the question.
    std::fwrite(prompt.data(), 1, prompt.size(), stderr);
  } else if (prompt_is_question && !prompt.empty()) {
    release_held_lines();
    std::fputs((prompt + '\n').c_str(), stderr);
  }
}

/// Set when a wait for the terminal ended with a request from another application.
bool request_arrived = false;

/// Waits for the terminal, polling for requests meanwhile when that is on. False when a request
/// came first.
bool wait_for_terminal() {
  constexpr int poll_interval_ms = 250;
  for (;;) {
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    const int ready = ::poll(&input, 1, is_polling_iac() ? poll_interval_ms : -1);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    poll_interrupt();
    if (ready == 0 && poll_iac()) {
      request_arrived = true;
      return false;
    }
  }
}

void give_back_at_exit();

/// Standard input when it is a file: read a block at a time, and what was read beyond the program's
/// place given back by moving the file's offset before anyone else can read it.
class FileInput {
 public:
  std::optional<char> next() {
    if (at_ == end_ && !fill()) return std::nullopt;
    return bytes_[at_++];
  }
  void give_back() {
    if (at_ == end_) return;
    const auto unread = static_cast<off_t>(end_ - at_);
    at_ = end_ = 0;
    static_cast<void>(::lseek(STDIN_FILENO, -unread, SEEK_CUR));
  }

 private:
  bool fill() {
    // Whoever waits for this program's lines sees them before it takes in more of its answers.
    release_held_lines();
    for (;;) {
      poll_interrupt();
      const auto count = ::read(STDIN_FILENO, bytes_.data(), bytes_.size());
      if (count > 0) {
        if (!exit_hook_set_) exit_hook_set_ = std::atexit(give_back_at_exit) == 0;
        at_ = 0;
        end_ = static_cast<std::size_t>(count);
        return true;
      }
      if (count == 0 || (errno != EINTR && errno != EAGAIN)) return false;
    }
  }

  static constexpr std::size_t block = 4096;
  std::array<char, block> bytes_{};
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  bool exit_hook_set_ = false;
};
FileInput file_input;

void give_back_at_exit() { file_input.give_back(); }

std::optional<char> read_byte() {
  if (script != nullptr) return script->next_byte();
  if (standard_input.is_file()) return file_input.next();
  release_held_lines();
  for (;;) {
    poll_interrupt();
    // Unlike a read, this wait ends at a signal whatever flags its handler was installed with.
    if (!wait_for_terminal()) return std::nullopt;
    // A pipe or a terminal cannot take back what was read: one byte at a time.
    char byte = 0;
    const auto count = ::read(STDIN_FILENO, &byte, 1);
    if (count > 0) return byte;
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) return std::nullopt;
  }
}

}  // namespace

void hand_terminal_over() {
  release_held_lines();
  MESFSH();
  file_input.give_back();
}

bool input_is_file() { return script == nullptr && standard_input.is_file(); }

bool is_interactive() {
  return script != nullptr || (::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0);
}

int terminal_lines() {
  winsize size{};
  const bool known = script == nullptr && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
  return known && size.ws_row > 1 ? size.ws_row : customary_lines;
}

void PRMSTR(std::string_view prompt) {
  pending_prompt = strrpl(prompt, "/&", "\n");
  prompt_is_question = false;
}

void PRMKSL(std::string_view prompt) {
  PRMSTR(prompt);
  prompt_is_question = true;
}

bool prompt_is_pending() { return pending_prompt.has_value(); }

std::optional<std::string> TTREAD() {
  show_prompt(::isatty(STDIN_FILENO) != 0);
  request_arrived = false;
  // What was typed before a request came first: the line goes on from there.
  static std::string unfinished;
  std::string line = std::exchange(unfinished, {});
  for (auto byte = read_byte(); !byte || *byte != '\n'; byte = read_byte()) {
    if (byte) {
      line += *byte;
      continue;
    }
    if (!request_arrived) {
      if (line.empty()) return std::nullopt;
      break;
    }
    // The request has gone to its reader; the caller sees that before it looks at the line.
    unfinished = std::move(line);
    return "";
  }
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

std::optional<std::string> TTRSIL() {
  const KeyboardMode silent(ECHO);
  return TTREAD();
}

std::optional<std::string> TT1IN() {
  const KeyboardMode single_keys(ECHO | ICANON);
  show_prompt(single_keys.on_terminal());
  auto byte = read_byte();
  if (!byte) return std::nullopt;
  std::string key(1, *byte);
  const int length =
      std::min(std::countl_one(static_cast<unsigned char>(*byte)), longest_keystroke);
  while (std::ssize(key) < length && (byte = read_byte()))
    key += *byte;
  return key;
}

std::optional<std::string> TTRLIN() {
  auto line = TTREAD();
  if (line && line->size() > terminal_line_width) line->resize(terminal_line_width);
  return line;
}

void TTWSTR(std::string_view text) {
  if (script != nullptr) {
    script->show(text);
    return;
  }
  if (::isatty(STDOUT_FILENO) == 0) return;
  release_held_lines();
  MESFSH();
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));
  static_cast<void>(std::fflush(stdout));
}

void MESBAK() {
  if (script != nullptr) {
    script->show("\b");
    return;
  }
  if (::isatty(STDOUT_FILENO) == 0) return;
  release_held_lines();
  MESFSH();
  static_cast<void>(std::fputs("\b \b", stdout));
  static_cast<void>(std::fflush(stdout));
}

void CMDTIM(std::string_view prompt, int seconds) {
  using namespace std::chrono_literals;
  if (!is_blank(prompt)) MESLIN(prompt);
  TTDISP();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    poll_interrupt();
    std::this_thread::sleep_for(20ms);
  }
}

ScriptedTerminal::ScriptedTerminal(std::string typed)
    : outer_(std::exchange(script, this)), typed_(std::move(typed)) {}

ScriptedTerminal::~ScriptedTerminal() { script = outer_; }

std::optional<char> ScriptedTerminal::next_byte() {
  if (next_ == typed_.size()) return std::nullopt;
  return typed_[next_++];
}

}  // namespace zor
