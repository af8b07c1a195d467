#include "ksl/input/reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ksl/input/command_cache.h"
#include "ksl/input/data_block.h"
#include "ksl/input/history.h"
#include "ksl/input/macro_file.h"
#include "ksl/input/menu_source.h"
#include "ksl/input/prompt.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/input/watch_file.h"
#include "ksl/loop/loop_state.h"
#include "ksl/loop/substitution.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "ksl/text/syntax.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/inter_application.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"

namespace zor::ksl {

/// The lines of a macro file as they were made ready for their statements, each kept for the next
/// time it is read: a loop reads its body on every trip. A line is made ready anew when the syntax
/// has changed since.
struct PreparedLines {
  struct Line {
    std::string text;          ///< Without its comment, and with its continuation lines.
    int joined = 0;            ///< Those lines.
    BrokenLine broken;         ///< Its statements, when it has separators.
    std::uint64_t syntax = 0;  ///< Of `syntax_changes`.
  };

  /// So many lines of a file are kept at most, which a loop body or a few routines never reach.
  static constexpr std::size_t most_kept = 4096;

  std::vector<std::unique_ptr<const Line>> by_number;  ///< Line 1 first.
  /// A line is kept when it is read again, so that one search for a label through the whole file
  /// keeps nothing.
  std::vector<bool> was_read;
  std::size_t kept = 0;
};

namespace {

struct Requests {
  std::optional<std::string> arrived;
  bool came_last = false;  ///< The prompt shown before that request is still on the screen.
};

Requests requests;

Module request_module() {
  return tracing(Module::threads) ? Module::threads : Module::inter_application;
}

Reading take(std::optional<std::string> read, std::string& line, Reading otherwise) {
  if (!read) return otherwise;
  line = std::move(*read);
  return Reading::ok;
}

Reading read_terminal(std::string& line) {
  for (;;) {
    if (!requests.came_last) KSLDPR();
    const auto typed = TTREAD();
    if (requests.arrived) return Reading::ok;
    if (!typed) return Reading::end_of_input;
    loop_state().end_of_input_is_known = false;
    if (auto used = SRCHIS(std::string(strip_right(*typed)))) {
      line = std::move(*used);
      return Reading::ok;
    }
  }
}

Reading read_file(std::string& line) {
  const Source& current = source();
  const auto text = current.file ? KREAD(*current.file, current.next_line()) : std::nullopt;
  if (!text) return Reading::end_of_source;
  line = *text;
  return Reading::ok;
}

Reading read_request(std::string& line) {
  trace(Module::inter_application, "iac: calling iacread");
  source().kind = SourceKind::terminal;
  return take(IACREAD(), line, Reading::end_of_input);
}

Reading lose_source() {
  complain("Input source lost, executing &STOP directive");
  SRCSTP();
  MESSET(Severity::none);
  return Reading::end_of_source;
}

Reading read_line(SourceKind kind, std::string& line) {
  switch (kind) {
    case SourceKind::terminal: return read_terminal(line);
    case SourceKind::macro_file:
    case SourceKind::watch_file: return read_file(line);
    case SourceKind::command_cache:
      return take(SRCRDC(), line,
                  source().ends_input ? Reading::end_of_input : Reading::end_of_source);
    case SourceKind::inter_application: return read_request(line);
    default: break;
  }
  auto choice = is_menu(kind) ? read_menu_line() : std::nullopt;
  return choice ? take(std::move(choice), line, Reading::ok) : lose_source();
}

/// What a program that must not read the terminal gets in place of a line from it, if anything.
std::optional<Reading> without_terminal(std::string& statement) {
  if (!host_settings().has_no_terminal || source_depth() != 1 ||
      source().kind != SourceKind::terminal || !source().broken.remaining.empty()) {
    return std::nullopt;
  }
  if (!QIACOPEN()) {
    trace(request_module(), "iac: QNOTTY and no IAC, returning QUIT");
    return Reading::end_of_input;
  }
  if (threads_in_use().size() > 1) {
    trace(request_module(), "iac: returning from TTY - other threads UP");
    statement = "&RETURN";
    return Reading::ok;
  }
  trace(request_module(), "setting FILTYP to FTIAC");
  source().kind = SourceKind::inter_application;
  return std::nullopt;
}

/// Empty lines mean nothing in a macro, except to a &DATA block.
Reading read_first_line(std::string& line) {
  Source& first = source();
  first.line += std::exchange(first.joined, 0);
  for (;;) {
    if (const Reading read = SRCRDL(line); read != Reading::ok) return read;
    // The line may have come from another source: a request that arrived meanwhile.
    Source& current = source();
    ++current.line;
    line.resize(SRCUNC(line).size());
    if (!line.empty() || current.kind != SourceKind::macro_file || is_recording_data()) break;
  }
  return Reading::ok;
}

Reading join_continuations(std::string& line) {
  const std::string& continuation = syntax().continuation;
  for (std::string next; line.ends_with(continuation);) {
    line.resize(line.size() - continuation.size());
    if (const Reading read = SRCRDL(next); read != Reading::ok) return read;
    ++source().joined;
    // Beyond that nothing is kept, but the remaining lines still belong to this statement.
    line.resize(std::min(line.size(), line_capacity + 1));
    line += next;
    line.resize(SRCUNC(line).size());
    if (strip(next).empty()) break;
  }
  return Reading::ok;
}

void break_at_separators(const std::string& line, BrokenLine& broken) {
  const std::string& separator = syntax().separator;
  std::size_t end = find_unquoted(line, separator);
  if (end == line.npos) return;
  for (std::size_t begin = 0; begin < line.size(); end = find_unquoted(line, separator, begin)) {
    end = std::min(end, line.size());
    broken.remaining.push_back({begin, end});
    begin = end + separator.size();
  }
  std::ranges::reverse(broken.remaining);
  broken.count = static_cast<int>(broken.remaining.size());
  broken.text = line;
}

/// Whether the next line of `current` is made ready from its file and the syntax alone: one that a
/// macro file holds, which no request that arrived takes the place of and which no abbreviation
/// changes, and whose separators count.
bool may_keep_line(const Source& current) {
  return current.kind == SourceKind::macro_file && current.file && !requests.arrived &&
         !settings().abbreviations && !loop_state().next_is_verbatim;
}

/// The next line of `current` as it was made ready before, if it is kept.
const PreparedLines::Line* kept_line(const Source& current) {
  if (!may_keep_line(current)) return nullptr;
  const PreparedLines* prepared = current.file->prepared.get();
  const auto index = static_cast<std::size_t>(current.next_line() - 1);
  if (!prepared || index >= prepared->by_number.size()) return nullptr;
  const PreparedLines::Line* line = prepared->by_number[index].get();
  return line && line->syntax == syntax_changes() ? line : nullptr;
}

/// Reads the next statement's line as `read_whole_line` would have made it.
void take_kept_line(Source& current, const PreparedLines::Line& kept, std::string& line) {
  current.line = current.next_line();
  current.joined = kept.joined;
  requests.came_last = false;
  line = kept.text;
  if (kept.broken.is_active()) current.broken = kept.broken;
}

/// Keeps the line of `file` that the current source read from line `number` on, if it began there.
void keep_line(const MacroFile& file, int number, const std::string& line) {
  const Source& current = source();
  if (current.file.get() != &file || current.line != number) return;
  auto& prepared = file.prepared;
  if (!prepared) prepared = std::make_shared<PreparedLines>();
  if (prepared->kept >= PreparedLines::most_kept) return;
  if (prepared->by_number.empty()) {
    prepared->by_number.resize(file.lines.size());
    prepared->was_read.resize(file.lines.size());
  }
  const auto index = static_cast<std::size_t>(number - 1);
  if (!prepared->was_read.at(index)) {
    prepared->was_read[index] = true;
    return;
  }
  auto& kept = prepared->by_number[index];
  if (!kept) ++prepared->kept;
  kept = std::make_unique<const PreparedLines::Line>(PreparedLines::Line{
      line, current.joined, current.broken.is_active() ? current.broken : BrokenLine{},
      syntax_changes()});
}

Reading read_whole_line(std::string& line) {
  Source& current = source();
  current.broken.clear();
  if (const PreparedLines::Line* kept = kept_line(current)) {
    take_kept_line(current, *kept, line);
    return Reading::ok;
  }
  // Reading may turn to another source, so the current one is asked for again from here on.
  const MacroFile* kept_from = may_keep_line(current) ? current.file.get() : nullptr;
  const int number = current.next_line();
  if (const Reading read = read_first_line(line); read != Reading::ok) return read;
  // Whether an empty line is passed over depends on more than the file.
  if (line.empty()) kept_from = nullptr;
  // Only a change at its beginning can make a line suppressed or not: joining one whose first
  // word is its continuation, cutting it short or an abbreviation.
  bool suppressed = is_suppressed(line);
  if (!suppressed && line.ends_with(syntax().continuation)) {
    if (const Reading read = join_continuations(line); read != Reading::ok) return read;
    suppressed = is_suppressed(line);
  }
  if (line.size() > line_capacity) {
    warn("Line truncated, too many characters");
    line.resize(line_capacity);
    suppressed = is_suppressed(line);
    kept_from = nullptr;  // The warning is given every time.
  }
  if (settings().abbreviations && !suppressed) {
    if (KSLABB(line) != Status::ok) {
      complain("Error performing abbreviation substitution");
      return Reading::failed;
    }
    suppressed = is_suppressed(line);
  }
  if (!suppressed && !loop_state().next_is_verbatim) {
    break_at_separators(line, source().broken);
  }
  if (kept_from) keep_line(*kept_from, number, line);
  return Reading::ok;
}

}  // namespace

Reading SRCGET(std::string& statement) {
  if (auto& pending = loop_state().pending) {
    statement = *std::exchange(pending, std::nullopt);
    return Reading::ok;
  }
  if (const auto answer = without_terminal(statement)) return *answer;

  changes.sources = true;
  if (source().broken.remaining.empty()) {
    if (const Reading read = read_whole_line(statement); read != Reading::ok) {
      statement.clear();
      return read;
    }
  }
  Source& current = source();
  if (!current.broken.remaining.empty()) {
    const auto [begin, end] = current.broken.remaining.back();
    current.broken.remaining.pop_back();
    const auto text = std::string_view(current.broken.text).substr(begin, end - begin);
    statement = begin == 0 ? strip_right(text) : strip(text);
  }
  if (current.kind == SourceKind::macro_file) {
    trace("File %1%  Line %2%", current.name, current.line);
  } else {
    trace("%1%  :", source_kind_name(current.kind));
  }
  return Reading::ok;
}

Reading SRCRDL(std::string& line) {
  const SourceKind kind = source().kind;
  if (const Reading read = read_line(kind, line); read != Reading::ok) return read;
  requests.came_last = requests.arrived.has_value();
  if (requests.arrived) {
    trace(Module::inter_application, "iac: iac command received");
    line = *std::exchange(requests.arrived, std::nullopt);
    THRIAC();
  } else if (!settings().watch.commands) {
    if (kind == SourceKind::terminal) record_in_watch(WatchRecord::command, line);
    if (is_menu(kind)) record_in_watch(WatchRecord::menu_choice, line);
  }
  return Reading::ok;
}

Status SRCMOV(FilePosition position) {
  Source& current = source();
  if (current.kind != SourceKind::macro_file || !current.file ||
      position.line - 1 > current.file->line_count()) {
    return Status::failed;
  }
  current.line = position.line - 1;
  current.joined = 0;
  current.broken.clear();
  changes.sources = true;
  trace("Repositioned file to line %1%", position.line);

  std::string passed;
  for (int i = 0; i < position.statement; ++i) {
    if (SRCGET(passed) != Reading::ok) return Status::failed;
  }
  return Status::ok;
}

void SRCIAC(std::string_view request) { requests.arrived = request; }

}  // namespace zor::ksl
