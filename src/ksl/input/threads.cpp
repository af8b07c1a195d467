#include "ksl/input/threads.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include <fmt/format.h>

#include "ksl/input/command_cache.h"
#include "ksl/input/debug.h"
#include "ksl/input/menu_source.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/state/variables.h"
#include "ksl/text/limits.h"
#include "ksl/text/tokens.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "platform/vkbase/messages.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr Module module = Module::threads;

ThreadTable table;

/// The lowest number of a thread in use that satisfies `is_wanted`; 0 for none.
template <class Predicate>
int find_thread(Predicate is_wanted) {
  for (int number = 1; number <= THRMAX; ++number) {
    if (table[number].in_use && is_wanted(table[number])) return number;
  }
  return 0;
}

int thread_with_id(int id) {
  return find_thread([id](const Thread& thread) { return thread.id == id; });
}

int thread_showing(int menu_id) {
  return find_thread([menu_id](const Thread& thread) { return thread.menu_id == menu_id; });
}

std::string stored_name(std::string_view name) {
  return lower(trim_right(name.substr(0, short_name_capacity)));
}

/// The number that a new thread of that name would get.
Result<int, CreateStatus> THRNAM(std::string_view name) {
  if (!is_blank(name) && THRNDX(name) != 0) return CreateStatus::name_taken;
  for (int number = 1; number <= THRMAX; ++number) {
    if (!table[number].in_use) return number;
  }
  return CreateStatus::table_full;
}

/// Turns to the thread suspended last, if it is still there.
void THRPOP() {
  const TraceLevel level(module, "thrpop");
  if (table.resume.empty()) return;
  const int number = thread_with_id(table.resume.back());
  table.resume.pop_back();
  if (number != 0) THRCTX(number);
}

std::vector<int> chosen_threads(Threads which, std::string_view name = {}) {
  std::vector<int> numbers = threads_in_use();
  const int named = which == Threads::named ? THRNDX(name) : table.current;
  if (which != Threads::all) {
    std::erase_if(numbers,
                  [&](int number) { return (number == named) == (which == Threads::others); });
  }
  return numbers;
}

void thaw(const std::vector<int>& frozen) {
  for (const int id : frozen) {
    const int number = thread_with_id(id);
    if (number == 0) continue;
    trace(module, "thrkil - restoring focus for %1%", table[number].name);
    table[number].focused = true;
  }
  trace(module, "thrkil - releasing %1% frozen threads", frozen.size());
}

/// The statements that are left of a broken line go on in a new thread, with the same variables.
void continue_line(std::string_view name, std::string_view rest, ScopeId scope) {
  THRCSH(name);
  SYMLVL(ScopeAction::release);
  source().scope = scope;
  SYMLVL(scope);
  if (SRCWRC(rest) != Status::ok) complain("Command cache full");
  THRPSH();
}

bool resume_suspended_thread() {
  while (!table.resume.empty()) {
    const int number = thread_with_id(table.resume.back());
    table.resume.pop_back();
    if (number == 0 || !table[number].focused) continue;
    THRCTX(number);
    trace(module, "set thread %1% - on resume stack", number);
    if (!is_screen_menu(source().kind) || source().broken.is_active()) return true;
  }
  return false;
}

struct Preference {
  bool (*suits)(SourceKind type);
  std::string_view reason;
};

template <SourceKind kind>
bool is(SourceKind type) {
  return type == kind;
}

constexpr auto preferences = std::to_array<Preference>({
    {is<SourceKind::command_cache>, "internal cache"},
    {is<SourceKind::macro_file>, "file at head"},
    {is<SourceKind::terminal>, "tty at head"},
    {is<SourceKind::key_menu>, "key menu at head"},
    {is<SourceKind::digitizer_menu>, "digitizer menu at head"},
    {is_screen_menu, "menu at head"},
    {[](SourceKind) { return true; }, "next active"},
});

std::string made_up_name(int id) { return fmt::format("thread{:04}", id); }

/// Ids go round from 1 to 9999. After the turn, the id of a thread that is still there is passed
/// over, and so is one whose made-up name a thread has: threads are found by both.
int take_next_id() {
  const auto advance = [] {
    return std::exchange(table.next_id, table.next_id % largest_thread_id + 1);
  };
  int id = advance();
  while (thread_with_id(id) != 0 || THRNDX(made_up_name(id)) != 0)
    id = advance();
  return id;
}

}  // namespace

ThreadTable& thread_table() { return table; }

Thread& current_thread() { return table.slots[table.current]; }

ReadingPlace reading_place() {
  const Source& current = source();
  return {.is_macro_file = current.kind == SourceKind::macro_file,
          .line = current.line,
          .file = current.name,
          .thread = current_thread().name};
}

std::vector<int> threads_in_use() {
  std::vector<int> numbers;
  for (int number = 1; number <= THRMAX; ++number) {
    if (table[number].in_use) numbers.push_back(number);
  }
  return numbers;
}

int THRNDX(std::string_view name) {
  const std::string wanted = stored_name(name);
  return find_thread([&](const Thread& thread) { return thread.name == wanted; });
}

int THRGID(std::string_view name) { return table[THRNDX(name)].menu_id; }

int THRATT(int menu_id) { return table[thread_showing(menu_id)].id; }

void THRINI() { table = {}; }

CreateStatus THRNEW(std::string_view name) {
  const auto number = THRNAM(name);
  if (!number) return number.error();
  const int id = take_next_id();
  table.current = *number;
  current_thread() = {.in_use = true,
                      .name = is_blank(name) ? made_up_name(id) : stored_name(name),
                      .id = id,
                      .is_unnamed = is_blank(name),
                      .focused = true};
  trace(module, "thrnew - new thread %1% is %2%", *number, current_thread().name);
  SYMLVL(ScopeAction::create);
  changes = {true, true};
  return CreateStatus::ok;
}

CreateStatus THRCRE(std::string_view name) {
  if (const auto number = THRNAM(name); !number) return number.error();
  THRPSH();
  return THRNEW(name);
}

void THRTTY() {
  const TraceLevel level(module, "thrtty");
  // With the table full, the terminal is read from within a thread that exists.
  if (THRNEW("") != CreateStatus::ok) {
    THRCTX(table.current != 0 ? table.current : 1);
    current_thread().focused = true;
  }
  SRCTTY();
}

void THRCSH(std::string_view name) {
  const TraceLevel level(module, "thrcsh");
  if (THRNEW(name) != CreateStatus::ok) complain("Limit of %1% threads reached", THRMAX);
  SRCPSH(SourceKind::command_cache, "cache", LocalVariables::shared);
}

void THRIAC() {
  const int before = table.current;
  THRCSH("");
  if (table.current != before) current_thread().name.insert(0, "iac_");
  trace(tracing(module) ? module : Module::inter_application,
        "thriac: created thread: %1%  name: %2%", table.current, current_thread().name);
}

void THRCTX(int number) {
  if (number < 1 || number > THRMAX || !table[number].in_use) fatal("Thread not in use (THRCTX)");
  if (number == table.current) return trace(module, "thrctx - not changing thread");
  trace(module, "thrctx - setting thread to %1%", number);
  table.current = number;
  changes = {true, true};
  SRCRST();
}

void THRFND() {
  const TraceLevel level(module, "thrfnd");
  if (threads_in_use().empty()) {
    trace(module, "no threads, set to tty");
    return THRTTY();
  }
  if (resume_suspended_thread()) return;
  for (const Preference& preference : preferences) {
    const int number = find_thread(
        [&](const Thread& thread) { return thread.focused && preference.suits(thread.type()); });
    if (number == 0) continue;
    trace(module, "set thread %1% - %2%", number, preference.reason);
    return THRCTX(number);
  }
  THRTTY();
  warn("Can't select a thread, creating new one");
}

void THRTYP() {
  if (is_screen_menu(source().kind)) current_thread().menu_id = source().menu.id;
}

void THRPSH() {
  const TraceLevel level(module, "thrpsh");
  if (table.current != 0) table.resume.push_back(current_thread().id);
}

void THRKIL(int number, UnfinishedLine line) {
  if (!table[number].in_use) return;
  const TraceLevel level(module, "thrkil");
  const int before = std::exchange(table.current, number);
  while (source_depth() > 1) {
    trace(module, "popping file %1%", source().name);
    SRCRLS();
  }

  const BrokenLine& broken = source().broken;
  const ScopeId scope = source().scope;
  std::optional<std::string> rest;
  if (line == UnfinishedLine::keep && !broken.remaining.empty()) {
    rest = strip(std::string_view(broken.text).substr(broken.remaining.back().begin));
    if (SYMLVL(scope)) SYMLVL(ScopeAction::share);
  }
  if (source_depth() == 1) SRCRLS();

  const Thread ended = std::exchange(current_thread(), {});
  table.current = 0;
  changes = {true, true};
  if (ended.frozen) thaw(*ended.frozen);
  if (rest) return continue_line(ended.name, *rest, scope);
  if (table[before].in_use) THRCTX(before);
}

Status THRDEL(std::string_view name) {
  const int number = THRNDX(name);
  if (number == 0) return Status::failed;
  THRKIL(number, UnfinishedLine::keep);
  if (table.current == 0) THRFND();
  return Status::ok;
}

void THRABO() {
  const TraceLevel level(module, "thrabo");
  if (source_depth() == 0) SYMLVL(ScopeAction::release);
  THRKIL(table.current, UnfinishedLine::drop);
  THRPOP();
  if (table.current == 0) THRFND();
}

void THRREM(Threads which) {
  const TraceLevel level(module, "thrrem");
  const auto line = which == Threads::all ? UnfinishedLine::drop : UnfinishedLine::keep;
  const std::vector<int> numbers = chosen_threads(which);
  if (which == Threads::all) {
    table.current = 0;
    table.resume.clear();
  }
  for (const int number : numbers)
    THRKIL(number, line);
}

void THRFOC(Threads which, std::string_view name, bool focus) {
  if (which == Threads::named && THRNDX(name) == 0) FATAL("Cannot find thread (THRFOK)");
  bool changed = false;
  for (const int number : chosen_threads(which, name)) {
    changed |= std::exchange(table[number].focused, focus) != focus;
  }
  trace(module, changed ? "thrfok - changed focus" : "thrfok - didn't changed focus");
  if (!changed) return;
  changes.sources = true;

  const SourceKind named = which == Threads::named ? table[THRNDX(name)].type() : SourceKind::none;
  const bool names_window = is_screen_menu(named) && named != SourceKind::key_menu;
  if (current_thread().focused && (!focus || which == Threads::self || names_window)) return;
  trace(module, "thrfok - sav/fnd");
  table.current = 0;
  THRFND();
}

void THRSYN(std::string_view name, Threads which) {
  const int before = table.current;
  for (const int number : chosen_threads(which, name)) {
    if (table[number].menu_id == 0) continue;
    THRCTX(number);
    SMGSYN(table[number].menu_id);
  }
  if (table[before].in_use) THRCTX(before);
}

void THRMDL(int number) {
  const TraceLevel level(module, "thrmdl");
  const auto dump = [](std::string_view caption) {
    trace(module, caption);
    if (tracing(module)) THRDMP();
  };
  dump("dump before going modal");
  THRCTX(number);
  auto& frozen = current_thread().frozen.emplace();
  for (const int other : chosen_threads(Threads::others)) {
    if (table[other].focused) frozen.push_back(table[other].id);
  }
  THRFOC(Threads::others, "", false);
  dump("dump after going modal");
}

std::vector<int> THRFCA() {
  std::vector<int> menus;
  for (const Thread& thread : table.slots) {
    if (thread.focused && thread.menu_id != 0) menus.push_back(thread.menu_id);
  }
  return menus;
}

void THRMEN(int menu_id) {
  const TraceLevel level(module, "thrmen");
  for (const int number : threads_in_use()) {
    if (table[number].type() != SourceKind::command_cache) continue;
    THRCTX(number);
    src_flush_cache_if_empty();
  }
  const int number = find_thread([menu_id](const Thread& thread) {
    return thread.menu_id == menu_id &&
           (is_screen_menu(thread.type()) || thread.type() == SourceKind::command_cache);
  });
  if (number == 0) return trace(module, "thrmen - can't find thread for id %1%", menu_id);
  THRCTX(number);
}

void THRSHW() {
  const int before = table.current;
  for (const int number : threads_in_use()) {
    if (table[number].menu_id == 0) continue;
    THRCTX(number);
    if (is_screen_menu(source().kind) && !SMGQON(source().menu.id)) {
      static_cast<void>(restart_menu());
    }
  }
  if (table[before].in_use) THRCTX(before);
}

std::vector<ThreadMenu> THRLST(int current_menu, std::span<const int> menu_ids) {
  std::vector<ThreadMenu> menus;
  for (const int id : menu_ids)
    menus.push_back({table[thread_showing(id)].name, id});
  std::ranges::sort(menus, std::greater(), [&](const ThreadMenu& menu) {
    return std::pair(menu.menu_id == current_menu, THRATT(menu.menu_id));
  });
  return menus;
}

}  // namespace zor::ksl
