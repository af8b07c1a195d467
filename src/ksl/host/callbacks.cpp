/*
 * Carries out what the base library and host programs ask of the interpreter: running startup
 * files, tools and cached lines, pushing and popping a requested terminal, and answering questions
 * about settings and sources. The entries that start input call ensure_started before anything
 * else, then change the source stack, on which source() is the current entry. The query functions
 * only read the shared settings, syntax, host settings and sources, so their answers hold for the
 * moment of the call.
 */
#include "ksl/host/callbacks.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "general/describe/projection_values.h"
#include "ksl/host/start_up.h"
#include "ksl/input/command_cache.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/state/encoding.h"
#include "ksl/state/search_path.h"
#include "ksl/text/limits.h"
#include "ksl/text/syntax.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/terminal.h"
#include "project/definition/definition.h"
#include "project/files/projection_file.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

std::vector<std::string> tools_in(std::string_view directory, std::string_view prefix) {
  std::vector<std::string> names;
  const auto entries = DOPEN(directory);
  if (!entries) return names;
  // A prefix of "ab" looks for "ab*", and a blank one for "*", which matches every name.
  const std::string pattern = std::string(trim(prefix)) + '*';
  for (const auto& entry : *entries) {
    // Either macro form will do, and the single condition adds an entry once even if both patterns
    // match.
    if (entry.kind == EntryKind::file &&
        (CHRMWD(entry.name, SRCEXT(pattern, FileKind::macro)) ||
         CHRMWD(entry.name, SRCEXT(pattern, FileKind::encoded_macro)))) {
      names.push_back(entry.name);
    }
  }
  return names;
}

Status list_tools(std::string_view directory, std::vector<std::string> names) {
  constexpr std::size_t across = 4;
  if (P23WRT("") != Status::ok || P23WRT(MESSUB("ZTOOL directory %1%", directory)) != Status::ok) {
    return Status::failed;
  }
  // Rounds up to full rows of four: 6 names become (6 + 3) / 4 * 4 = 8, the last two empty.
  // Without this, name[3] could lie past the end and the iterator would step over end() and never
  // equal it.
  names.resize((names.size() + across - 1) / across * across);
  for (auto name = names.begin(); name != names.end(); name += across) {
    const std::string line =
        MESSUB("%1,19% %2,19% %3,19% %4,19%", name[0], name[1], name[2], name[3]);
    if (P23WRT(line) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

}  // namespace

void KSLSTU(std::string_view file) {
  ensure_started();
  const std::string path = SRCFND(file, SearchKind::startup);
  // A startup file that is not found is passed over in silence; the warning is for one that was
  // found but could not be opened.
  if (!path.empty() && SRCFIL(path, "") == Opening::failed) {
    warn("Unable to read KSL startup file %1%", path);
  }
}

void KSLLIN(std::string_view line) {
  ensure_started();
  SRCCSH();
  // There is no status to return, so a line that does not fit is reported as a message.
  if (SRCWRC(line) != Status::ok) complain("Command cache full");
}

Status KSLATL(std::string_view command) {
  ensure_started();
  command = strip(command);
  // Without a blank, find gives npos and substr takes the whole command, so a tool name alone
  // needs no special case.
  const std::string_view word = command.substr(0, command.find(' '));
  // A word with a directory part is not looked up as a tool. Its path stays empty and the call
  // fails below.
  const std::string path = EDIR(word).empty() ? SRCFND(word, SearchKind::tool) : "";
  // The rest keeps its leading blank: "mytool a b" is split into "mytool" and " a b".
  const Opening opening =
      path.empty() ? Opening::failed : SRCFIL(path, command.substr(word.size()));
  if (opening == Opening::failed) {
    trace("NOT found in ZTOOL, or could not be run");
    return Status::failed;
  }
  // The macro that asked for the tool has been stopped, and the command with it.
  if (opening == Opening::stopped) return Status::ok;
  // SRCFIL has made the tool the current source by now; set any earlier, the mark would go to the
  // source that called it.
  source().is_tool = true;
  // The tool's own commands are about to be recorded in place of this one.
  if (settings().watch.on && settings().watch.commands) ECHBAK();
  trace("found in ZTOOL: %1%", path);
  return Status::ok;
}

void KSLLAT(std::string_view prefix) {
  for (const std::string& entry : search_path(PathList::tools)) {
    const std::string directory = tool_directory(entry);
    auto names = tools_in(directory, prefix);
    // Directories without a match print no heading. A failed write ends the whole listing and not
    // just this directory's part.
    if (!names.empty() && list_tools(directory, std::move(names)) != Status::ok) return;
  }
}

std::string SRCFNB(std::string_view name, SearchPath path) {
  // The cast goes by number, so SearchPath and SearchKind must keep equal values for equal
  // meanings.
  return SRCFND(name, SearchKind{static_cast<int>(path)});
}

void KSLTTD() {
  if (!host_settings().terminal_is_requested) return;
  trace("pushing TTY (KSLTTD)");
  SRCTTY();
  // Taken after the push, so it is the depth at which the terminal itself lies. KSLTTX compares
  // against it.
  host_settings().requested_terminal_depth = source_depth();
}

void KSLTTX() {
  HostSettings& host = host_settings();
  // Clears the request while testing it, so a second call does nothing.
  if (!std::exchange(host.terminal_is_requested, false)) return;
  // Pops only the terminal that KSLTTD pushed. If that was at depth 3 and the sources now stand at
  // 2 or 4, or something else is on top at 3, the stack is left alone.
  if (source_depth() != host.requested_terminal_depth || source().kind != SourceKind::terminal) {
    return trace("not popping TTY (KSLTTX)");
  }
  SRCRTN();
  trace("popping TTY (KSLTTX)");
  host.requested_terminal_depth = 0;
}

void KSLRST() {
  MESINI();
  SRCSTP();
  INFORM(" ");
  note("Reinitializing input source and message environment");
  INFORM(" ");
  Settings& now = change_settings();
  // Drops the watch file along with its switches. Settings not named here, such as echo and
  // timing, keep their values.
  now.watch = {};
  now.informing = true;
  now.all_messages_off = false;
}

void KSLPRG(std::string_view name) {
  // Cut first and trimmed second, so blanks that the cut leaves at the end go too.
  host_settings().program_name = trim_right(name.substr(0, short_name_capacity));
}

std::string KSLGPR() { return host_settings().program_name; }

void KSLEOF(std::string_view text) {
  host_settings().end_of_input = trim_right(text.substr(0, name_capacity));
  // What the loop knew was about the former text, so it has to be worked out again.
  loop_state().end_of_input_is_known = false;
}

int KSLINT(MacroInteger setting) {
  switch (setting) {
    case MacroInteger::source_depth: return source_depth();
    case MacroInteger::line_number: return source().line;
    case MacroInteger::source_kind: return static_cast<int>(source().kind);
    case MacroInteger::file_unit: return source().unit();
    case MacroInteger::source_name_length: return static_cast<int>(source().name.size());
    case MacroInteger::display_mode: return static_cast<int>(settings().display_mode);
    case MacroInteger::least_name_length: return 1;
    case MacroInteger::greatest_name_length: return name_capacity;
  }
  // Reached only by a number that is no enumerator. With no default case, the compiler can point
  // out an enumerator that is not handled.
  FATAL("Invalid VARNUM(KSL_KSLINT)");
}

bool KSLLOG(MacroSwitch setting) {
  switch (setting) {
    case MacroSwitch::trace: return tracing(Module::general);
    // Echo and display are modes and not switches, so anything other than off counts as on.
    case MacroSwitch::echo: return settings().echo != EchoMode::off;
    case MacroSwitch::watch: return settings().watch.on;
    case MacroSwitch::messages: return settings().informing;
    case MacroSwitch::timing: return settings().timing;
    case MacroSwitch::abbreviations: return settings().abbreviations;
    case MacroSwitch::display: return settings().display_mode != PagingMode::off;
    case MacroSwitch::prompt_saved: return settings().prompt_is_saved;
  }
  FATAL("Invalid VARNUM (KSL_KSLLOG)");
}

std::string KSLCHR(MacroText setting) {
  const auto& macro_path = search_path(PathList::macros);
  switch (setting) {
    case MacroText::continuation: return syntax().continuation;
    case MacroText::source_name: return source().name;
    case MacroText::prompt: return host_settings().prompt;
    case MacroText::watch_file: return settings().watch.file;
    // Gives one blank, not an empty text, when the list has no entries; front() must not be called
    // on an empty list.
    case MacroText::first_macro_directory: return macro_path.empty() ? " " : macro_path.front();
    case MacroText::end_of_input: return host_settings().end_of_input;
    case MacroText::function_open: return syntax().function.open;
    case MacroText::function_close: return syntax().function.close;
    case MacroText::terminal_is_set: return settings().terminal_is_set ? "1" : "0";
  }
  FATAL("Invalid VARNUM (KSLCHR)");
}

int KSLINF(InputFact fact) {
  if (fact == InputFact::source_kind) return static_cast<int>(source().kind);
  // Other facts are answered with 1, where KSLINT stops with FATAL for a number it does not know.
  return fact == InputFact::source_depth ? source_depth() : 1;
}

void KSLMSR() {
  // Brings the message mode back in line with the setting, whatever it was switched to in between.
  if (settings().all_messages_off) return MESOFF(MessageMode::off);
  MESON();
}

void KSLPAU(std::string_view text, int seconds) {
  // The text is passed as an argument and not as the pattern, so percent signs in it are printed
  // as they are. A blank text prints nothing, but the pause still follows.
  if (!is_blank(text)) INFORM("%1%", trim_right(text));
  CMDTIM("", seconds);
}

Status KSLRPP(std::string_view name, int kind) {
  // Works on a copy of the kept projection, so whatever PRJGTS does not set is carried over when
  // the copy is kept again.
  project::Definition definition = describe::kept_projection();
  const Status read = project::PRJGTS(name, static_cast<project::DatasetKind>(kind), definition);
  describe::keep_projection(definition, true);
  return read;
}

}  // namespace zor::ksl
