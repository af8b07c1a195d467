/*
 * Turns the numeric trace codes into switch settings or state listings, and prints those listings.
 * KSLDBG decodes the code and passes dump requests to `dump`, which picks the routine for the
 * module. SRCDMP shows the current source alone, THRDMP the thread table, and SRCTRC goes through
 * the threads in use and their sources. Nothing here changes the interpreter's state except the
 * trace switches.
 */
#include "ksl/input/debug.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/report/messages.h"
#include "ksl/state/string_pool.h"
#include "ksl/state/variables.h"
#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

// The order must match the module numbers, because KSLDBG uses one index for both the name and its
// switch.
constexpr std::array<std::string_view, module_count> module_names{"gen", "str", "src", "sym", "stk",
                                                                  "fun", "thr", "men", "iac"};

template <class... Values>
void show(std::string_view form, const Values&... values) {
  KSLMSG(Level::trace, form, values...);
}

void dump(Module module) {
  switch (module) {
    case Module::strings: return strdbg();
    case Module::sources: return SRCDMP(current_thread().name);
    case Module::symbols: return SYMDMP();
    case Module::threads: return THRDMP();
    default: return INFORM("can't dump module");
  }
}

void dump_menu(const Source& at) {
  const MenuState& menu = at.menu;
  // The names are bound by position, so they depend on the order of the members of `placement`.
  const auto& [position, size, stripe] = menu.placement;
  if (is_device_menu(at.kind)) show("dmenxy: %1%", fmt::to_string(fmt::join(menu.corners, " ")));
  if (!is_screen_menu(at.kind)) return;
  show("pinact: %1%", menu.pin_action);
  show("stripe: %1%", stripe);
  show("mnothr: %1%", menu.reference);
  show("mentyp: %1%", menu_type(at.kind));
  show("posary: %1%", fmt::to_string(fmt::join(position, " ")));
  show("sizary: %1%", fmt::to_string(fmt::join(size, " ")));
}

void list_thread(int number, const Thread& thread) {
  INFORM("/&%1%Thread %2% %3%%4%%5%", number == THRCUR() ? "* " : "", number,
         thread.focused ? "" : "(unfocused) ", thread.name, thread.frozen ? "(modal)" : "");
  for (const Source& level : thread.sources) {
    // Levels that read the command cache are left out unless general tracing is on.
    if (level.kind == SourceKind::command_cache && !tracing(Module::general)) continue;
    // The arguments are placed by number: the fifth, the star of a cached file, is printed before
    // the fourth, the name.
    INFORM("Unit %1,5%   Line %2,5%   %3%  %5,1%%4%", level.unit(), level.line,
           source_kind_name(level.kind), level.name, level.is_cached() ? "*" : "");
  }
}

}  // namespace

void KSLDBG(int code) {
  // Zero has no sign to say on or off, so it is first turned into 1 or -1, the opposite of the
  // present general switch.
  if (code == debug_flip_general) code = tracing(Module::general) ? -1 : 1;
  const int action = std::abs(code);
  // Codes count modules from 1 and the switches from 0. Code -3 gives action 3, so the switch at
  // index 2, listed as "src", goes off.
  if (action <= static_cast<int>(module_count)) {
    trace_switches[Module{action - 1}] = code > 0;
  } else if (action == debug_all) {
    trace_switches.on.fill(code > 0);
  } else if (action == debug_list) {
    for (std::size_t i = 0; i < module_count; ++i) {
      show("%1% %2%", module_names[i], logical_text(trace_switches.on[i]));
    }
  } else if (action > debug_dump) {
    // Code 1003 gives 1003 - 1000 - 1 = 2, the same index that code 3 switches. The sign plays no
    // part here, and 1000 itself lists nothing.
    dump(Module{action - debug_dump - 1});
  }
}

// Reads the source afresh from `source()`, so it lists whichever one is current at the call,
// whatever the caption says.
void SRCDMP(std::string_view caption) {
  const Source& at = source();
  KSLMSG(Level::enter, "source state - %1%", caption);
  show("filnam: %1%", at.name.empty() ? "** none **" : at.name);
  show("xxname: %1%", at.name.empty() ? "** none **" : at.base_name());
  show("menuid: %1%", at.menu.id);
  show("qkache: %1%", logical_text(at.is_cached()));
  show("filcnu: %1,-3% fillin: %2,-3% fillun: %3,-3% filtyp: %4,-3%", at.joined, at.line, at.unit(),
       static_cast<int>(at.kind));
  show("wrnact: %1,-3% erract: %2,-3% qhndlr: %3%", at.on_warning.text(), at.on_error.text(),
       logical_text(at.is_in_handler()));
  show("qmenu:  %1% qalpha: %2%", logical_text(is_device_menu(at.kind)),
       logical_text(is_screen_menu(at.kind)));
  dump_menu(at);
  show("numlin: %1,-3% blstk: %2,-3% qbrkup: %3%", at.broken.count, at.broken.remaining.size(),
       logical_text(at.broken.is_active()));
  // The text of a broken-up line is shown only while that line is still being worked through.
  if (at.broken.is_active())
    show("leninp: %1,-3% inplin: %2%", at.broken.text.size(), at.broken.text);
  show("lclstk: %1,-3% dirstk: %2,-3% qztool: %3%", static_cast<int>(at.scope),
       at.constructs.size(), logical_text(at.is_tool));
  KSLMSG(Level::leave, "------");
}

// Two stars mark the current thread. The last column is the size of the thread's frozen list, or 0
// when it has none, and the list itself follows on a line of its own.
void THRDMP() {
  const ThreadTable& table = thread_table();
  KSLMSG(Level::enter, "thrdmp");
  show("      n  name------------  ty smgid UID  focus- thrmod foccnt");
  for (const int number : threads_in_use()) {
    const Thread& thread = table[number];
    show("%1,4%%2,-3%  %3,16%  %4,-2% %5,-5% %6,-3%  %7,6% %8,6% %9,-6%",
         number == table.current ? "**" : "", number, thread.name, static_cast<int>(thread.type()),
         thread.menu_id, thread.id, thread.focused ? "T" : "F", thread.frozen ? "T" : "F",
         thread.frozen ? thread.frozen->size() : 0);
    if (thread.frozen) show("frozen: %1%", fmt::to_string(fmt::join(*thread.frozen, " ")));
  }
  show("resume: %1%", fmt::to_string(fmt::join(table.resume, " ")));
  KSLMSG(Level::leave, "thrdmp");
}

void SRCTRC() {
  for (const int number : threads_in_use())
    list_thread(number, thread_table()[number]);
  // The full listing of the current source comes after the threads, and only while the sources are
  // being traced.
  if (tracing(Module::sources)) SRCDMP(current_thread().name);
}

}  // namespace zor::ksl
