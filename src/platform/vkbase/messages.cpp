#include "platform/vkbase/messages.h"

#include <execinfo.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "support/bytes.h"
#include "support/file.h"
#include "support/interrupt.h"
#include "support/text.h"

namespace zor {
namespace {

/// What parent and child hand each other.
struct Settings {
  MessageMode mode = MessageMode::on;
  Severity severity = Severity::none;
  bool show_inform = true;
  bool watch_inform = true;
  bool watch = true;
  std::string watch_path;
  std::string date_format;
};

struct State {
  std::string routine;
  std::string command;
  std::string kept;
  std::optional<std::uint64_t> last_echo;  ///< Where that line starts in the watch file.
};

/// Pop-up messages belong to this process's screen: a child starts its own.
struct PopUps {
  bool screen_up = false;  ///< a screen that shows pop-up windows is up
  bool on = false;         ///< questions and prompts are asked in pop-up windows
  PopUpPlace place{};
};

Settings settings;
State state;
PopUps pop_ups;
std::string program_name;
MessageCapture* capture = nullptr;

/// Returns where the line starts. The file is opened for each line because a child program may
/// have written to it in between.
std::optional<std::uint64_t> append_to_watch(std::string_view line) {
  state.last_echo.reset();
  if (settings.watch_path.empty()) return std::nullopt;
  const InterruptShield shield;
  auto file = File::open(settings.watch_path, File::Mode::update);
  if (!file) return std::nullopt;
  const std::uint64_t start = file->size();
  if (file->append(std::string(line) + '\n') != Status::ok) return std::nullopt;
  return start;
}

/// Lines for standard error held while a `MessageBatch` lives.
struct Batch {
  int depth = 0;
  std::string lines;
};
Batch batch;

/// Lines held while a `HeldLines` lives: each stream's own, and both in the order written.
struct Held {
  int depth = 0;
  std::string output;
  std::string error;
  std::string in_order;
  bool exit_hook_set = false;
};
Held held;

void hold(Stream stream, std::string_view text) {
  (stream == Stream::error ? held.error : held.output).append(text);
  held.in_order.append(text);
}

/// Whether standard output and standard error are one file, where the order of their lines shows.
bool streams_are_one_file() {
  struct stat output {};
  struct stat error {};
  return ::fstat(STDOUT_FILENO, &output) == 0 && ::fstat(STDERR_FILENO, &error) == 0 &&
         output.st_dev == error.st_dev && output.st_ino == error.st_ino;
}

void write_held() {
  if (held.in_order.empty()) return;
  // A failure on standard output is found by `ferror` at exit; on standard error nobody can be
  // told.
  MESFSH();
  if (streams_are_one_file()) {
    static_cast<void>(std::fwrite(held.in_order.data(), 1, held.in_order.size(), stdout));
  } else {
    static_cast<void>(std::fwrite(held.output.data(), 1, held.output.size(), stdout));
    static_cast<void>(std::fwrite(held.error.data(), 1, held.error.size(), stderr));
  }
  MESFSH();
  held.output.clear();
  held.error.clear();
  held.in_order.clear();
}

void write_batch() {
  if (batch.lines.empty()) return;
  if (held.depth > 0) {
    hold(Stream::error, batch.lines);
  } else {
    write_held();
    MESFSH();
    static_cast<void>(std::fwrite(batch.lines.data(), 1, batch.lines.size(), stderr));
  }
  batch.lines.clear();
}

void print(Stream stream, std::string_view line) {
  if (batch.depth > 0) {
    if (stream == Stream::error) {
      batch.lines.append(line).append(1, '\n');
      return;
    }
    write_batch();
  }
  const std::string whole = std::string(line) + '\n';
  if (held.depth > 0) {
    hold(stream, whole);
    return;
  }
  write_held();
  if (stream == Stream::error) MESFSH();  // keeps the two streams in order on one terminal
  // A failure on standard output is found by `ferror` at exit; on standard error nobody can be
  // told.
  static_cast<void>(
      std::fwrite(whole.data(), 1, whole.size(), stream == Stream::error ? stderr : stdout));
}

void show(MessageKind kind, Stream stream, std::string_view text, std::string_view routine = {}) {
  if (capture != nullptr) {
    capture->add(kind, text);
  } else if (routine.empty() || text.find(routine) != std::string_view::npos) {
    print(stream, text);
  } else {
    print(stream, fmt::format("{} ({})", text, routine));
  }
}

void show_informative(MessageKind kind, Stream stream, std::string_view text) {
  if (settings.mode != MessageMode::on) return;
  if (settings.show_inform) show(kind, stream, text);
  if (settings.watch && settings.watch_inform) append_to_watch(text);
}

void report_trouble(MessageKind kind, std::string_view text, std::string_view routine) {
  const bool ends_run = kind >= MessageKind::error;
  if (settings.mode == MessageMode::held && !ends_run) {
    state.kept.append(state.kept.empty() ? "" : "\n").append(text);
    return;
  }
  const bool warning = kind == MessageKind::warn;
  state.kept = text;
  settings.severity = std::max(settings.severity, warning ? Severity::warning : Severity::error);
  if (settings.mode != MessageMode::on && !ends_run) return;
  show(kind, Stream::error, text, warning ? "" : routine);
  if (settings.watch) append_to_watch(text);
}

std::vector<void*> call_chain() {
  constexpr int deepest = 32;
  std::vector<void*> chain(deepest);
  chain.resize(::backtrace(chain.data(), deepest));
  return chain;
}

std::string usage_heading() {
  return state.command.empty() ? "Usage: " : "Usage: " + state.command + ' ';
}

}  // namespace

void issue_message(MessageKind kind, std::string_view text) {
  const std::string routine = std::exchange(state.routine, {});
  if (kind >= MessageKind::warn) {
    report_trouble(kind, text, routine);
  } else {
    show_informative(kind, kind == MessageKind::output ? Stream::output : Stream::error, text);
  }
}

void abort_command(ExitCode code, std::string_view text) {
  const bool fatal = code == ExitCode::fatal;
  issue_message(fatal ? MessageKind::fatal : MessageKind::error, text);
  throw CommandAborted{code, fatal ? call_chain() : std::vector<void*>()};
}

void MESRTN(std::string_view routine) { state.routine = trim(routine); }

void MESCLR() {
  state.routine.clear();
  state.kept.clear();
  drop_message_values();
}

MessageBatch::MessageBatch() { ++batch.depth; }

HeldLines::HeldLines(bool hold) : holds_(hold) {
  if (!holds_) return;
  ++held.depth;
  if (!held.exit_hook_set) held.exit_hook_set = std::atexit(release_held_lines) == 0;
}

HeldLines::~HeldLines() {
  if (holds_) --held.depth;
}

void release_held_lines() { write_held(); }

MessageBatch::~MessageBatch() {
  if (--batch.depth == 0) write_batch();
}

void MESLIN(std::string_view line, Stream stream) {
  show(MessageKind::output, stream, line);
  if (settings.watch) append_to_watch(line);
}

void INFKSL(std::string_view line) { issue_message(MessageKind::output, line); }

void MESFSH() {
  // Called after every statement of a macro, which mostly writes nothing.
  if (__fpending(stdout) != 0) static_cast<void>(std::fflush(stdout));
}

void MESBEL() {
  release_held_lines();
  if (capture == nullptr && ::isatty(STDERR_FILENO) != 0)
    static_cast<void>(std::fputc('\a', stderr));
}

void MESCMD(std::string_view command) { state.command = trim(command); }

void USAGE(std::string_view syntax) { NONFTL("%1%", trim_right(usage_heading().append(syntax))); }

void USAGEC(std::string_view syntax) {
  NONFTL("%1%%2%", std::string(usage_heading().size(), ' '), syntax);
}

void MESIAM(std::string_view program) { program_name = trim(program); }
const std::string& MESWHO() { return program_name; }

Severity MESSEV() { return settings.severity; }
void MESSET(Severity severity) { settings.severity = severity; }

void MESOFF(MessageMode mode) { settings.mode = mode; }
MessageMode message_mode() { return settings.mode; }
const std::string& MESLST() { return state.kept; }

void MESONF(bool show_inform, bool watch_inform, bool watch) {
  settings.show_inform = show_inform;
  settings.watch_inform = watch_inform;
  settings.watch = watch;
}

Status MESPOP(bool on, const std::optional<PopUpPlace>& place) {
  if (on && !pop_ups.screen_up) return Status::failed;
  pop_ups.on = on;
  if (on && place) pop_ups.place = *place;
  return Status::ok;
}

const PopUpPlace& pop_up_place() { return pop_ups.place; }

void set_pop_up_screen(bool up) {
  pop_ups.screen_up = up;
  if (!up) pop_ups.on = false;
}

int VALMES(MessageSetting setting) {
  switch (setting) {
    case MessageSetting::mode: return static_cast<int>(settings.mode);
    case MessageSetting::popup: return pop_ups.on ? 1 : 0;
    case MessageSetting::inform: return settings.show_inform ? 1 : 0;
    case MessageSetting::watch: return settings.watch_path.empty() ? -1 : 1;
  }
  return 0;
}

std::string VALMESCHR(MessageText text) {
  return text == MessageText::watch_path ? settings.watch_path : std::string();
}

const std::string& MESRDF() { return settings.date_format; }
void MESSDF(std::string_view date_format) { settings.date_format = date_format; }

Status MESWAT(WatchAction action, const std::string& path) {
  if (action != WatchAction::close &&
      !File::open(path,
                  action == WatchAction::create ? File::Mode::truncate : File::Mode::update)) {
    return Status::failed;
  }
  settings.watch_path = action == WatchAction::close ? "" : path;
  state.last_echo.reset();
  return Status::ok;
}

void ECHLIN(std::string_view line) { state.last_echo = append_to_watch(line); }

void ECHBAK() {
  const auto start = std::exchange(state.last_echo, std::nullopt);
  if (!start) return;
  if (auto file = File::open(settings.watch_path, File::Mode::update)) {
    static_cast<void>(file->resize(*start));
  }
}

void MESINI() {
  settings = {};
  state = {};
  drop_message_values();
  MESNDC(initial_message_decimals);
}

void MESQIT() {
  release_held_lines();
  MESFSH();
  static_cast<void>(MESWAT(WatchAction::close));
}

MessageCapture::MessageCapture() : outer_(std::exchange(capture, this)) {}
MessageCapture::~MessageCapture() { capture = outer_; }

std::vector<std::string> MessageCapture::texts() const {
  std::vector<std::string> all;
  std::ranges::transform(messages_, std::back_inserter(all), &Message::text);
  return all;
}

std::vector<std::string> MessageCapture::texts(MessageKind kind) const {
  std::vector<std::string> some;
  for (const Message& message : messages_) {
    if (message.kind == kind) some.push_back(message.text);
  }
  return some;
}

std::string MessageCapture::text() const {
  std::string all;
  for (const Message& message : messages_)
    all.append(message.text).push_back('\n');
  return all;
}

std::string save_message_settings() {
  std::string saved;
  ByteWriter out(saved, std::endian::native);
  out.write(settings.mode);
  out.write(settings.severity);
  out.write(message_decimals());
  for (const bool flag : {settings.show_inform, settings.watch_inform, settings.watch}) {
    out.write<std::int32_t>(flag ? 1 : 0);
  }
  out.counted(settings.watch_path);
  out.counted(settings.date_format);
  state.last_echo.reset();
  return saved;
}

bool restore_message_settings(std::string_view saved) {
  ByteReader in(saved, std::endian::native);
  Settings received;
  received.mode = in.read<MessageMode>();
  const auto severity = in.read<Severity>();
  const auto places = in.read<int>();
  for (bool* flag : {&received.show_inform, &received.watch_inform, &received.watch}) {
    *flag = in.read<std::int32_t>() != 0;
  }
  received.watch_path = in.counted();
  received.date_format = in.counted();
  if (!in.ok() || received.mode < MessageMode::on || received.mode > MessageMode::held ||
      severity > Severity::error) {
    return false;
  }
  received.severity = std::max(settings.severity, severity);
  settings = std::move(received);
  MESNDC(places);
  return true;
}

}  // namespace zor
