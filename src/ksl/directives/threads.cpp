// &THREAD, &ENABLE for the controls of a thread's menu, and &IACRETURN for the thread of a request.

#include "ksl/input/threads.h"

#include <algorithm>
#include <array>

#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/inter_application/server.h"
#include "ksl/loop/substitution.h"
#include "ksl/report/messages.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/limits.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/usage.h"
#include "ksl/windowed_screen/control_switches.h"
#include "platform/vkbase/strings.h"

namespace zor::ksl {
namespace {

// The numbers are the places of the words in start_of, counted from 1, so the two must stay in the
// same order. The value none is 0, the result for a word that is not in the list.
enum class Start { none = 0, run, menu, terminal, modal };

// A menu id divided by ids_of_a_kind gives the kind of menu: 7,000,012 / 1,000,000 is 7, a form,
// and 1,000,003 gives 1, a screen menu.
constexpr int screen_menu_ids = 1;
constexpr int form_ids = 7;
constexpr int ids_of_a_kind = 1'000'000;

Start start_of(std::string_view word) {
  const int entry = FNDLST(word, {"&RUN", "&MENU", "&TTY", "&MODAL"});
  // An ambiguous word counts as &MENU. "&M", for example, abbreviates both &MENU and &MODAL, so
  // &MODAL needs at least "&MO".
  return entry == ambiguous_keyword ? Start::menu : Start{entry};
}

// Gives 0 for a plain name. The places from 1 are cast to Threads by the callers, so the order of
// the words must follow that enumeration.
int group_of(std::string_view name) { return FNDLST(name, {"&SELF", "&ALL", "&OTHERS"}); }

// The name comes back in lower case. An empty or too long one has been complained about here, so
// callers add just the usage.
std::optional<std::string> ADTHNM(Statement& statement) {
  const std::string name = CHRLOW(statement.next_name());
  if (!name.empty() && name.size() <= short_name_capacity) return name;
  complain("Invalid thread name");
  return std::nullopt;
}

// Hands the rest of the statement to the directive that feeds the new thread, after relabelling
// the statement as that directive. What is neither menu nor run is taken as terminal, so the
// caller must have ruled out none and modal.
Status start_source(Statement& statement, Start start) {
  if (start == Start::menu) {
    statement.directive = Directive::menu;
    return ADMENU(statement);
  }
  statement.directive = start == Start::run ? Directive::run : Directive::tty;
  return start == Start::run ? ADRUN(statement) : ADTTY(statement);
}

// The thread's name may be left out: the first word is tried as a way to start, and just when it
// is none is it the name, with the way to start read from the next word.
Status ADTHCR(Statement& statement) {
  auto name = ADTHNM(statement);
  if (!name) return statement.usage();
  Start start = start_of(*name);
  if (start == Start::none) {
    start = start_of(statement.next());
  } else {
    // The word was &RUN or the like, so THRCRE must get an empty name rather than that word.
    name->clear();
  }
  // &MODAL comes before the real way to start, which is read now; a second &MODAL, or no known
  // word, ends in the usage before a thread has been created.
  const bool is_modal = start == Start::modal;
  if (is_modal) start = start_of(statement.next());
  if (start == Start::none || start == Start::modal) return statement.usage();

  const int creator = THRCUR();
  switch (THRCRE(*name)) {
    case CreateStatus::name_taken: return fail("Thread %1% already exists", *name);
    case CreateStatus::table_full: return fail("Limit of %1% threads reached", THRMAX);
    case CreateStatus::ok: break;
  }
  // THRCRE has made the new thread current, so its number is read here, before the started source
  // can change which thread is current.
  const int created = THRCUR();
  trace(Module::threads, "adthrd - old %1%, new %2%, current %3%", creator, created, THRCUR());
  if (start_source(statement, start) != Status::ok) {
    // A menu that fails may have taken its thread with it already.
    if (THRCUR() == created) THRABO();
    return fail("Unable to create new thread");
  }
  // Done after the source has started, so that a failed start leaves nothing modal behind.
  if (is_modal) THRMDL(created);
  return Status::ok;
}

Status ADTHDL(Statement& statement) {
  const auto name = ADTHNM(statement);
  if (!name || !statement.at_end()) return statement.usage();
  if (const int group = group_of(*name); group > 0) {
    // A group goes to THRREM and a single name to THRDEL. A name that can't be deleted gives a
    // warning, and the directive still succeeds.
    THRREM(Threads{group});
  } else if (THRDEL(*name) != Status::ok) {
    warn("Unable to delete thread %1%", *name);
  }
  if (THRCUR() == 0) THRFND();
  return Status::ok;
}

Status ADTHFC(Statement& statement) {
  const int state = statement.next_keyword({"&ON", "&OFF"});
  if (state <= 0) return statement.usage();
  const auto name = ADTHNM(statement);
  // An ambiguous group word is refused before the cast below, as it stands for no value of
  // Threads.
  if (!name || group_of(*name) == ambiguous_keyword) return statement.usage();
  const Threads which{group_of(*name)};
  const bool on = state == 1;
  if (which == Threads::named && THRNDX(*name) == 0)
    return fail("Thread %1% does not exist", *name);
  // Turning the focus on for the current thread alone is done by turning it off for the others.
  if (which == Threads::self && on) {
    THRFOC(Threads::others, "", false);
  } else {
    THRFOC(which, *name, on);
  }
  return Status::ok;
}

Status ADTHSY(Statement& statement) {
  const auto name = ADTHNM(statement);
  if (!name || !statement.at_end()) return statement.usage();
  // A negative result of group_of becomes 0, so that the word is handled as a plain name.
  THRSYN(*name, Threads{std::max(group_of(*name), 0)});
  return Status::ok;
}

}  // namespace

Status ADTHRD(Statement& statement) {
  // In the order of the keywords below: &DELETE is keyword 2 and runs routines[1], ADTHDL.
  constexpr auto routines = std::to_array<DirectiveRoutine*>({ADTHCR, ADTHDL, ADTHFC, ADTHSY});
  const int keyword = statement.next_keyword({"&CREATE", "&DELETE", "&FOCUS", "&SYNCHRONIZE"});
  return keyword > 0 ? routines[keyword - 1](statement) : statement.usage();
}

Status ADENABLE(Statement& statement) {
  const int state = statement.next_keyword({"&ON", "&OFF"});
  const std::string name = statement.next_text();
  if (state <= 0 || name.empty()) return statement.usage();
  // Here, and only here, the name must be given as it is stored.
  const Thread& thread = thread_table()[THRNDX(name)];
  // THRNDX gives 0 for an unknown name, and entry 0 is then compared like another. As ADTHNM
  // stores names in lower case, "Roads" is refused here even when "roads" exists.
  if (thread.name != name) return fail("Thread %1% does not exist", name);
  const int kind = thread.menu_id / ids_of_a_kind;
  if (kind != screen_menu_ids && kind != form_ids) {
    return fail("Thread %1% does not contain enablable controls", name);
  }
  const std::string control = CHRCAS(statement.next_text());
  if (control.empty()) return statement.usage();
  const auto enable = kind == form_ids ? FMENABLE : PDENABLE;
  if (enable(thread.menu_id, control, state == 1) == Status::ok) return Status::ok;
  return fail("%1% is not a valid control", control);
}

Status ADIACRET(Statement& statement) {
  // Hidden quoted strings are put back before the expression is evaluated. If that fails, no reply
  // is set.
  const auto reply = expression_value(restored(statement.rest()));
  if (!reply) return Status::failed;
  iac_set_reply(*reply);
  return Status::ok;
}

}  // namespace zor::ksl
