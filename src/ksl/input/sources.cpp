/*
 * Keeps the current thread's stack of input sources, of which the last is the one being read.
 * SRCPSH puts a source on top and settles its variable scope; SRCFIL and SRCWAT load a file before
 * they push it, so a failed opening leaves the stack alone. On the way out SRCRTN calls SRCPOP,
 * which takes the top off with SRCRLS and then makes the one below current again with SRCRST. A
 * thread's last source is not popped this way: the thread itself is ended. SRCSTP removes all
 * threads and goes back to the terminal.
 */
#include "ksl/input/sources.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "ksl/input/command_cache.h"
#include "ksl/input/data_block.h"
#include "ksl/input/debug.h"
#include "ksl/input/menu_source.h"
#include "ksl/input/threads.h"
#include "ksl/input/watch_file.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/state/search_path.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/result.h"

namespace zor::ksl {
namespace {

void dump_if_traced(std::string_view caption) {
  if (tracing(Module::sources)) SRCDMP(caption);
}

// A macro file gets variables of its own, while a watch file works on those of the source below.
// The encoding is copied before the pointer is moved from.
void push_file(SourceKind kind, std::string path, std::shared_ptr<const MacroFile> file) {
  const auto variables =
      kind == SourceKind::macro_file ? LocalVariables::own : LocalVariables::shared;
  Source& pushed = SRCPSH(kind, std::move(path), variables);
  pushed.encoding = file->encoding;
  pushed.file = std::move(file);
}

/// Whether the thread has room for one more file; when it has none, the file that asks is stopped.
bool has_room_for_file() {
  // Menus, terminals and caches in between do not count, nor do the files of other threads.
  const auto& sources = current_thread().sources;
  const auto files =
      std::ranges::count_if(sources, [](const Source& open) { return is_file(open.kind); });
  if (static_cast<std::size_t>(files) < file_nesting_capacity) return true;
  complain("Macro files nested too deep: at most %1% may be open at once", file_nesting_capacity);
  stop_source("ERROR");
  return false;
}

void give_up_on_file(std::string_view form) {
  complain(form, source().name, source().kind == SourceKind::macro_file ? "KSL" : "watch");
  warn("Resetting KSL input source to &TTY");
  SRCSTP();
}

}  // namespace

std::string_view source_kind_name(SourceKind kind) {
  switch (kind) {
    case SourceKind::terminal: return "Terminal";
    case SourceKind::macro_file: return "KSL File";
    case SourceKind::watch_file: return "Watch File";
    case SourceKind::digitizer_menu: return "Digitizer Menu";
    case SourceKind::tablet_menu: return "Tablet Menu";
    case SourceKind::pulldown_menu: return "Pulldown Menu";
    case SourceKind::sidebar_menu: return "Sidebar Menu";
    case SourceKind::matrix_menu: return "Matrix Menu";
    case SourceKind::key_menu: return "Key Menu";
    case SourceKind::form_menu: return "Form Menu";
    case SourceKind::command_cache: return "Command Cache";
    default: return {};
  }
}

std::string Action::text() const {
  if (kind == Kind::call) return routine;
  return kind == Kind::fail ? "&FAIL" : "&IGNORE";
}

std::string Source::base_name() const { return EFILE(name); }

bool Source::is_in_routine() const {
  return std::ranges::any_of(
      constructs, [](const Construct& open) { return std::holds_alternative<Routine>(open); });
}

bool Source::is_in_handler() const {
  return std::ranges::any_of(constructs, [](const Construct& open) {
    const auto* routine = std::get_if<Routine>(&open);
    return routine && routine->is_handler;
  });
}

FilePosition Source::next_position() const {
  if (broken.remaining.empty()) return {next_line()};
  return {line, broken.handed_out()};
}

Source& source() {
  auto& sources = current_thread().sources;
  if (!sources.empty()) return sources.back();
  static Source none;
  // Without a source the caller gets an empty one, reset at each call, so that nothing written to
  // it lasts.
  return none = {};
}

// Looks through the whole stack, so it also holds in a file that was called from within a handler.
bool is_under_handler() {
  return std::ranges::any_of(current_thread().sources, &Source::is_in_handler);
}

int source_depth() { return static_cast<int>(current_thread().sources.size()); }

void SRCINI() {
  command_cache().clear();
  reset_search_paths();
  THRINI();
  THRTTY();
}

void SRCSTP() {
  abort_data_block();
  THRREM(Threads::all);
  KSLCLR();
  THRTTY();
}

void SRCQIT() { THRINI(); }

Source& SRCPSH(SourceKind kind, std::string name, LocalVariables variables) {
  const TraceLevel level(Module::sources, "srcpsh");
  auto& sources = current_thread().sources;
  Source pushed{kind, std::move(name)};
  if (sources.empty()) {
    // A thread is made with a scope, which its first source takes over.
    trace(Module::sources, "srcpsh - nothing to push");
  } else {
    dump_if_traced("saving");
    SYMLVL(variables == LocalVariables::own ? ScopeAction::create : ScopeAction::share);
    // The menu below stays known to the new source, with the level that started it; owns_menu and
    // end_own_menu use that level to tell an inherited menu from one's own.
    pushed.menu.id = sources.back().menu.id;
    pushed.menu.start_level = sources.back().menu.start_level;
  }
  // Taken after SYMLVL, so that it is the scope just created or shared; SRCRST returns to it when
  // this source is on top again.
  pushed.scope = SYMCUR();
  changes = {true, true};
  return sources.emplace_back(std::move(pushed));
}

void SRCRLS() {
  const TraceLevel level(Module::sources, "srcrls");
  const Source& leaving = source();
  dump_if_traced("releasing");
  trace("Exiting from %1% %2%", source_kind_name(leaving.kind), leaving.name);
  // This must come before the pop, because it looks at the current source and the depth.
  end_own_menu();
  if (leaving.kind == SourceKind::command_cache) SRCCLC();
  // The leaving source's scope is selected first, since another may be current by now, and only
  // then released.
  if (SYMLVL(leaving.scope)) SYMLVL(ScopeAction::release);
  current_thread().sources.pop_back();
  changes = {true, true};
}

void SRCRST() {
  const TraceLevel level(Module::sources, "srcrst");
  // From here on the source on top is the one that was below, and its scope, menu and file are
  // brought back in turn.
  SYMLVL(source().scope);
  restart_covered_menu();
  THRTYP();
  SRCROP();
}

void SRCROP() {
  Source& current = source();
  if (!is_file(current.kind) || current.file) return;
  trace(Module::sources, "reopening %1%", current.name);
  auto file = current.kind == SourceKind::macro_file ? KOPEN(current.name) : SRCRDW(current.name);
  if (!file) return give_up_on_file("Unable to reopen %2% file %1%");
  if (current.line + current.joined > (*file)->line_count()) {
    return give_up_on_file("End of file while repositioning %2% file %1%");
  }
  current.file = *file;
  trace("File %1% reopened", current.name);
}

void SRCPOP() {
  const TraceLevel level(Module::sources, "srcpop");
  if (source_depth() <= 1) {
    THRKIL(THRCUR(), UnfinishedLine::keep);
    return THRFND();
  }
  if (!source().broken.remaining.empty()) warn("skipping extra commands between separators");
  SRCRLS();
  SRCRST();
  dump_if_traced("after");
}

void SRCRTN() {
  const TraceLevel level(Module::sources, "srcrtn");
  const bool was_cache = source().kind == SourceKind::command_cache;
  // Both values describe the source that is leaving, so they are taken before the pop.
  const int depth = source_depth();
  // The command that named a tool has been counted as a statement already.
  if (source().is_tool) loop_state().skips_steps_once = true;
  SRCPOP();
  // A data block that began at this level or above it ends too: on return from level 3 a block of
  // depth 3 is aborted, and one of depth 2 goes on. Leaving the command cache ends none.
  if (!was_cache && data_block().depth >= depth) abort_data_block();
}

void SRCTTY() {
  const TraceLevel level(Module::sources, "srctty");
  SRCPSH(SourceKind::terminal, "tty", LocalVariables::shared);
}

void SRCCSH() {
  const TraceLevel level(Module::sources, "srccsh");
  if (source().kind == SourceKind::command_cache) {
    return trace(Module::sources, "srccsh - already using cache");
  }
  SRCPSH(SourceKind::command_cache, "cache", LocalVariables::shared);
}

void KSLCLR() {
  loop_state().pending.reset();
  loop_state().repetition.reset();
  source().broken.clear();
  changes = {true, true};
  trace("Cleared buffers");
}

void note_if_outermost() {
  if (source_depth() == 1 && source().kind == SourceKind::terminal) {
    loop_state().outermost_macro_failed = true;
  }
}

bool stop_source(std::string_view condition) {
  MESSET(Severity::none);
  // Clearing the rest of a broken line here also keeps SRCPOP from warning about skipped commands.
  KSLCLR();
  if (!is_file(source().kind)) {
    // Checked here for input typed at the terminal itself, and again after the return below, when
    // the stopped file may have been called straight from the terminal.
    note_if_outermost();
    return false;
  }
  note(source().kind == SourceKind::macro_file
           ? "Stopping execution of KSL file due to %1% condition"
           : "Stopping execution of KSL watch file due to %1% condition",
       condition);
  SRCRTN();
  note_if_outermost();
  return true;
}

void src_flush_cache_if_empty() {
  // A cache that lies further down is left until it is on top again.
  if (source().kind != SourceKind::command_cache || !command_cache().empty()) return;
  trace(Module::sources, "popping cache");
  SRCPOP();
}

Opening SRCFIL(std::string_view name, std::string_view arguments) {
  const TraceLevel level(Module::sources, "srcfil");
  if (!has_room_for_file()) return Opening::stopped;
  std::string path = SRCFND(name, SearchKind::macro);
  if (path.empty()) {
    trace(Module::sources, "srcfil can't find file");
    return Opening::failed;
  }
  auto file = KOPEN(path);
  // Only an encoding that cannot be read gets a message here; for other failures the caller has
  // just the result.
  if (file.error() == LoadError::bad_encoding) {
    complain("Cannot read encoded KSL file %1%", path);
    return Opening::failed;
  }
  if (!file) return Opening::failed;
  // The arguments and the flag below belong to the new source, so they are set after the push.
  // Arguments beyond the line capacity are cut off.
  push_file(SourceKind::macro_file, std::move(path), *file);
  source().arguments = strip_right(arguments.substr(0, line_capacity));
  source().before_first_directive = true;
  dump_if_traced("after");
  return Opening::ok;
}

Opening SRCWAT(std::string_view name) {
  const TraceLevel level(Module::sources, "srcwat");
  if (!has_room_for_file()) return Opening::stopped;
  std::string path = ANAME(name, PathCode::file);
  auto file = SRCRDW(path);
  if (!file) {
    trace(Module::sources, "srcwat - can't open file");
    return Opening::failed;
  }
  push_file(SourceKind::watch_file, std::move(path), *file);
  return Opening::ok;
}

Opening SRCSTA(std::string_view name, std::string_view arguments) {
  const std::string path = ANAME(name, PathCode::station);
  // A missing station file fails without a message, whereas one that exists but cannot be opened
  // gives a warning. When the nesting limit stopped the caller, that has been reported already.
  if (!aexistC(path)) return Opening::failed;
  const Opening opening = SRCFIL(path, arguments);
  if (opening == Opening::failed) warn("Unable to read KSL station file %1%", path);
  return opening;
}

}  // namespace zor::ksl
