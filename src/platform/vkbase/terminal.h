// The terminal: standard input and output, be they a keyboard and a screen or two pipes.
//
// Command prompts appear only when the input is a terminal. Every read reports the end of input by
// an empty result. A pipe or a terminal is read a byte at a time; a file is read ahead, and what
// was read beyond the program's place goes back before another program starts and at the end, so
// a child program or the next reader finds the input where this one left it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/messages.h"

namespace zor {

/// Whether someone sits at both ends.
[[nodiscard]] bool is_interactive();

/// Whether standard input is a file, which nobody types into while it is read.
[[nodiscard]] bool input_is_file();

/// Before another program, or another reader of this one, takes the terminal over: the lines held
/// for the next read go out, and standard input moves back to where this program has read it,
/// past what was read ahead. The end of the program does the same.
void hand_terminal_over();

/// The lines of the screen; 24 when it does not tell.
[[nodiscard]] int terminal_lines();

/// Writes one line to standard output.
inline void TTWLIN(std::string_view line) { MESLIN(line); }

/// Makes everything written so far visible.
inline void TTDISP() {
  release_held_lines();
  MESFSH();
}

/// Sets the prompt of the next read, which uses it up. "/&" in it starts a new line.
void PRMSTR(std::string_view prompt);

/// The same for a question that a macro asks, which is shown even when the input is a pipe.
void PRMKSL(std::string_view prompt);

/// Whether `PRMSTR` has been called since the last read.
[[nodiscard]] bool prompt_is_pending();

/// The next line, without its LF or CR LF.
[[nodiscard]] std::optional<std::string> TTREAD();

/// The next line, cut to `terminal_line_width` characters.
inline constexpr std::size_t terminal_line_width = 128;
[[nodiscard]] std::optional<std::string> TTRLIN();

/// The same without showing what is typed.
[[nodiscard]] std::optional<std::string> TTRSIL();

/// One keystroke: a byte, or the up to four bytes of a UTF-8 character.
[[nodiscard]] std::optional<std::string> TT1IN();

/// Shows what is being typed, without a line end, on a terminal.
void TTWSTR(std::string_view text);

/// Takes back the last character shown, on a terminal.
void MESBAK();

/// Shows `prompt`, unless it is blank, and waits. An interrupt ends the wait.
void CMDTIM(std::string_view prompt, int seconds);

/// Stands in for a user while it lives: reads take `typed`, which then ends, and the prompts are
/// collected.
class ScriptedTerminal {
 public:
  /// Takes over the terminal, inside any script already running.
  explicit ScriptedTerminal(std::string typed);
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;
  ~ScriptedTerminal();

  /// The next byte typed; nothing once `typed` is used up.
  [[nodiscard]] std::optional<char> next_byte();
  /// Collects a prompt.
  void show(std::string_view prompt) { prompts_ += prompt; }
  /// All that was prompted, run together.
  [[nodiscard]] const std::string& prompts() const { return prompts_; }

 private:
  ScriptedTerminal* outer_;
  std::string typed_;
  std::size_t next_ = 0;
  std::string prompts_;
};

}  // namespace zor
