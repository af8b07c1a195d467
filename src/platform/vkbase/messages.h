// Everything a program tells its user. The five severities go to standard error; reports, listings
// and typed text go to standard output; both are copied to the watch file while there is one.
//
//   NONFTL("Coverage %1% does not exist", cover);
//
// Text from outside is always a value, never the template (see message_text.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkbase/message_text.h"
#include "support/status.h"

namespace zor {

/// What a message is, from plain output up to the end of the program.
enum class MessageKind { output, inform, warn, nonftl, error, fatal };

/// How a run ends.
enum class ExitCode : int { normal = 1, error = 2, fatal = 3 };

/// What `ERROR` and `FATAL` throw. Only a program's entry catches it, which is why it is no
/// `std::exception`.
struct CommandAborted {
  ExitCode code;
  std::vector<void*> call_chain;  ///< Of a `FATAL`, for `TRACEBACK`.
};

/// Shows `text` as the switches and the mode allow, with the routine named by `MESRTN` for a
/// warning or worse, and counts its severity.
void issue_message(MessageKind kind, std::string_view text);
/// Shows `text` as an error, or as fatal with the calls that led here, and throws
/// `CommandAborted`.
[[noreturn]] void abort_command(ExitCode code, std::string_view text);

/// Progress.
template <class... Values>
void INFORM(std::string_view form, const Values&... values) {
  issue_message(MessageKind::inform, MESSUB(form, values...));
}
/// Progress in the C form: the text as it stands, no template.
inline void informC(std::string_view text) { issue_message(MessageKind::inform, text); }

/// Something the user should know, after which the routine goes on.
template <class... Values>
void WARN(std::string_view form, const Values&... values) {
  issue_message(MessageKind::warn, MESSUB(form, values...));
}

/// An error that the routine goes on to answer with its failure status.
template <class... Values>
void NONFTL(std::string_view form, const Values&... values) {
  issue_message(MessageKind::nonftl, MESSUB(form, values...));
}

/// The command has failed.
template <class... Values>
[[noreturn]] void ERROR(std::string_view form, const Values&... values) {
  abort_command(ExitCode::error, MESSUB(form, values...));
}

/// The program cannot go on.
template <class... Values>
[[noreturn]] void FATAL(std::string_view form, const Values&... values) {
  abort_command(ExitCode::fatal, MESSUB(form, values...));
}

/// `FATAL` for a text that is no template.
[[noreturn]] inline void imgFatal(std::string_view text) { FATAL("%1%", text); }

/// Names the routine of the next message; an error shows it in parentheses.
void MESRTN(std::string_view routine);
/// Forgets the routine name, the pushed values and the kept messages.
void MESCLR();

/// Standard output or standard error.
enum class Stream { output, error };

/// One line as it stands, whatever the message switches say.
void MESLIN(std::string_view line, Stream stream = Stream::output);
/// A line that a macro types: standard output, and silent when `INFORM` is.
void INFKSL(std::string_view line);
/// Flushes standard output.
void MESFSH();

/// While one lives, the lines for standard error are held and written together when the last
/// ends, so that a listing of many lines costs one write; a line for standard output writes what
/// is held first, which keeps the two streams in order.
class MessageBatch {
 public:
  MessageBatch();
  MessageBatch(const MessageBatch&) = delete;
  MessageBatch& operator=(const MessageBatch&) = delete;
  ~MessageBatch();
};
/// While one that holds lives, the lines written wait, with their streams, in the order written,
/// for the next read of standard input, a line written while none holds, or the end: then they go
/// out together, one write to each file (to one, in their order, when both streams are one file).
/// For the lines that guide a user at the keyboard, when nobody types the input.
class HeldLines {
 public:
  explicit HeldLines(bool hold);
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;
  ~HeldLines();

 private:
  bool holds_;
};
/// Writes the lines that wait.
void release_held_lines();

/// Rings the bell, if there is a terminal to hear it.
void MESBEL();

/// A usage report, which counts as an error: `MESCMD` names the command, `USAGE` gives one form of
/// it and `USAGEC` continues that form.
void MESCMD(std::string_view command);
/// One form of the command named by `MESCMD`.
void USAGE(std::string_view syntax);
/// The next line of that form.
void USAGEC(std::string_view syntax);

/// The name of the program, blank until announced.
void MESIAM(std::string_view program);
/// The name given to `MESIAM`.
[[nodiscard]] const std::string& MESWHO();

/// The worst that a run has reported, in rising order.
enum class Severity : int { none = 0, warning = 1, error = 2 };

/// The highest severity since the last `MESSET`.
[[nodiscard]] Severity MESSEV();
/// Starts counting again from `severity`.
void MESSET(Severity severity);

/// `ERROR` and `FATAL` are shown in every mode.
enum class MessageMode : int {
  on = 0,
  off = 1,   ///< Nothing is shown, but severities count.
  held = 2,  ///< Nothing is shown or counts; warnings and errors gather in `MESLST`.
};

/// Sets the mode until the next call.
void MESOFF(MessageMode mode);
/// Shows messages again.
inline void MESON() { MESOFF(MessageMode::on); }
/// The mode last set; `on` at start-up.
[[nodiscard]] MessageMode message_mode();

/// The last warning or error; while messages are held, all of them since `MESCLR`, a line each.
[[nodiscard]] const std::string& MESLST();

/// Sets a mode for as long as it lives.
class ScopedMessageMode {
 public:
  /// Sets `mode`; the mode before comes back when this goes.
  explicit ScopedMessageMode(MessageMode mode) : before_(message_mode()) { MESOFF(mode); }
  ScopedMessageMode(const ScopedMessageMode&) = delete;
  ScopedMessageMode& operator=(const ScopedMessageMode&) = delete;
  ~ScopedMessageMode() { MESOFF(before_); }

 private:
  MessageMode before_;
};

/// Whether `INFORM` is shown, whether it is copied to the watch file, and whether anything is.
void MESONF(bool show_inform, bool watch_inform, bool watch);

/// Where pop-up messages stand: lines, width, top row and left column of the screen's text grid,
/// 0 for the screen's own choice.
using PopUpPlace = std::array<int, 4>;

/// Pop-up messages: questions and prompts asked in windows of their own. Switching them on fails
/// unless a screen that shows such windows is up; switching them off always succeeds. A place
/// given with them on is kept for them; without one the place kept stays.
Status MESPOP(bool on, const std::optional<PopUpPlace>& place = std::nullopt);
/// The place last given with pop-up messages on.
[[nodiscard]] const PopUpPlace& pop_up_place();
/// Whether a screen that shows pop-up windows is up, as its screen manager says when it starts
/// and ends it; when it ends, pop-up messages go off.
void set_pop_up_screen(bool up);

/// The message settings that `VALMES` answers, by their traditional codes.
enum class MessageSetting : int { inform = 2, popup = 3, mode = 4, watch = 9 };
/// The mode as its number; 1 for pop-up messages when they are on, else 0; 1 when `INFORM` is
/// shown, else 0; 1 while a watch file is open, else -1.
[[nodiscard]] int VALMES(MessageSetting setting);
/// The message texts that `VALMESCHR` answers.
enum class MessageText : int { watch_path = 1 };
/// The watch file's path; empty while none is open.
[[nodiscard]] std::string VALMESCHR(MessageText text);

/// The format in which dates are shown and read; empty for the default.
[[nodiscard]] const std::string& MESRDF();
/// Sets the date format; empty for the default.
void MESSDF(std::string_view date_format);

/// What `MESWAT` does with the watch file, by the traditional codes.
enum class WatchAction : int { close = 1, create = 2, append = 3 };

/// `path` is absolute, as child programs write to the same file. Appending needs an existing file.
Status MESWAT(WatchAction action, const std::string& path = {});
/// Writes a line to the watch file alone.
void ECHLIN(std::string_view line);
/// Takes back the line of the last `ECHLIN`, if nothing has followed it.
void ECHBAK();

/// Back to the settings of start-up, apart from the program's name.
void MESINI();
/// Flushes, and closes the watch file.
void MESQIT();

/// Collects the messages and output lines that would have been shown, for as long as it lives.
class MessageCapture {
 public:
  /// One message or output line.
  struct Message {
    MessageKind kind;
    std::string text;  ///< Without the routine's name.
  };

  /// Captures from now on, inside any capture that is already running.
  MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  ~MessageCapture();

  /// Keeps one more message.
  void add(MessageKind kind, std::string_view text) {
    messages_.push_back({kind, std::string(text)});
  }
  /// Forgets what has been captured so far.
  void clear() { messages_.clear(); }

  /// In the order they came.
  [[nodiscard]] const std::vector<Message>& messages() const { return messages_; }
  /// The texts of all messages, in order.
  [[nodiscard]] std::vector<std::string> texts() const;
  /// The texts of the messages of one kind.
  [[nodiscard]] std::vector<std::string> texts(MessageKind kind) const;
  /// All the texts, each with a line end.
  [[nodiscard]] std::string text() const;

 private:
  MessageCapture* outer_;
  std::vector<Message> messages_;
};

/// The settings above, as the contents of the messages' environment block.
[[nodiscard]] std::string save_message_settings();
/// Sets them from a block that `save_message_settings` made, keeping the higher severity. False,
/// with nothing changed, for a block that is cut short or names no mode or severity.
[[nodiscard]] bool restore_message_settings(std::string_view saved);

}  // namespace zor
