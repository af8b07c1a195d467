// The directives that change a setting of the interpreter.

#include "ksl/state/settings.h"

#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/input/debug.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/state/search_path.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/syntax.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/translation.h"
#include "support/status.h"
#include "support/text.h"
#include "zorlib/files/workspaces.h"

namespace zor::ksl {
namespace {

// The order is that of SyntaxCode, counted from 1: ADSETC turns a place in this list into a code,
// and KSLGT2 turns the code back into a keyword. &ALL must stay last, because it is recognised by
// the size of the list.
constexpr auto syntax_keywords = std::to_array<std::string_view>(
    {"&STANDARD", "&IBM", "&FUNCTION", "&EXPANSION", "&REPETITION", "&SUPPRESSION", "&CONTINUATION",
     "&SEPARATOR", "&SUBSTITUTION", "&ALL"});

constexpr std::size_t code_page_name_length = 15;

// The cut to special_string_capacity comes after CHRFCS, so the limit applies to the converted
// text; a longer string is shortened without a message.
std::string next_special_string(Statement& statement) {
  return CHRFCS(trim_right(statement.next_name())).substr(0, special_string_capacity);
}

Status KSLGT1(Statement& statement, SyntaxCode code) {
  const std::string text = next_special_string(statement);
  if (text.empty()) return statement.usage();
  KSLENV(code, text);
  return Status::ok;
}

// Both strings are read and checked before KSLENV is called, so a missing or equal pair changes
// nothing. They are compared after shortening: two strings that differ only beyond the capacity
// count as equal.
Status KSLGT2(Statement& statement, SyntaxCode code) {
  const std::string open = next_special_string(statement);
  const std::string close = next_special_string(statement);
  if (open.empty() || close.empty()) return statement.usage();
  if (open == close) {
    return fail("Strings must be different for %1% option",
                syntax_keywords[static_cast<int>(code) - 1]);
  }
  KSLENV(code, open, close);
  return Status::ok;
}

// Depends on the order of the codes, tested from the top: &SUPPRESSION and later take one string,
// &FUNCTION to &REPETITION take an opening and a closing one, and &STANDARD and &IBM take none.
Status set_special_strings(Statement& statement, SyntaxCode code) {
  if (code >= SyntaxCode::suppression) return KSLGT1(statement, code);
  if (code >= SyntaxCode::function) return KSLGT2(statement, code);
  KSLENV(code);
  return Status::ok;
}

// The caller names the setting by a pointer to member, so one routine serves ADABBR and ADTEST.
Status set_switch(Statement& statement, bool Settings::*which) {
  const int keyword = statement.last_keyword({"&ON", "&OFF"});
  if (keyword <= 0) return statement.usage();
  change_settings().*which = keyword == 1;
  return Status::ok;
}

}  // namespace

Status ADSETC(Statement& statement) {
  // Marked up front because options take effect one at a time: a line that fails midway may
  // already have changed some.
  changes.state = true;
  do {
    const int keyword = FNDLST(statement.next(), syntax_keywords);
    if (keyword <= 0) return statement.usage();
    // &ALL is the tenth keyword and stands for codes 3 to 9, &FUNCTION to &SUBSTITUTION. It
    // therefore expects ten strings in a row: three pairs, then four single ones.
    const bool all = keyword == std::ssize(syntax_keywords);
    const int last = all ? static_cast<int>(SyntaxCode::substitution) : keyword;
    for (int code = all ? static_cast<int>(SyntaxCode::function) : keyword; code <= last; ++code) {
      if (set_special_strings(statement, SyntaxCode{code}) != Status::ok) return Status::failed;
    }
  } while (!statement.at_end());
  return Status::ok;
}

Status ADLSTC(Statement& statement) {
  if (!statement.at_end()) return statement.usage();
  KSLENV(SyntaxCode::list);
  return Status::ok;
}

Status ADABBR(Statement& statement) { return set_switch(statement, &Settings::abbreviations); }

Status ADTEST(Statement& statement) { return set_switch(statement, &Settings::test); }

Status ADPT(Statement& statement) {
  enum { single = 1, on, off };
  const int keyword =
      statement.at_end() ? single : statement.last_keyword({"&SINGLE", "&ON", "&OFF"});
  if (keyword <= 0) return statement.usage();
  // The single timing has a flag of its own, so &SINGLE, or no word at all, leaves the lasting on
  // or off state alone.
  if (keyword == single) {
    change_settings().timing_once = true;
  } else {
    change_settings().timing = keyword == on;
  }
  return Status::ok;
}

Status ADPATH(Statement& statement) {
  if (statement.at_end()) return statement.usage();
  // One routine serves several directives and tells them apart by the name used; any other than
  // the two tested here sets the tools path.
  const PathList list = statement.directive == Directive::kslpath    ? PathList::macros
                        : statement.directive == Directive::menupath ? PathList::menus
                                                                     : PathList::tools;
  switch (SRCPTH(list, statement.rest_text())) {
    case PathStatus::ok: return Status::ok;
    case PathStatus::invalid: return fail("Invalid pathname detected");
    default: return statement.usage();
  }
}

Status ADWORK(Statement& statement) {
  const std::string name = statement.next_name();
  if (name.empty() || !statement.at_end()) return statement.usage();
  // WRKSET is not called when the program allows no side effects; that refusal gives the same
  // message as a missing workspace.
  if (!host_program().allows_side_effects() || WRKSET(name) == WorkspaceChange::failed) {
    return fail("Workspace %1% does not exist", name);
  }
  changes.state = true;
  return Status::ok;
}

// The name is taken from just after the separating blank, so further leading blanks count towards
// the fifteen characters kept.
Status ADSETCPG(Statement& statement) {
  SETCPG(statement.message_text().substr(0, code_page_name_length));
  return Status::ok;
}

Status ADTRAN(Statement& statement) {
  enum { zor = 1, ksl, on, off, domain, bind, drop };
  const Keywords keywords{"&ZOR", "&KSL", "&ON", "&OFF", "&DOMAIN", "&BINDDOMAIN", "&DROPDOMAIN"};
  const int keyword = statement.next_keyword(keywords);
  if (keyword == zor || keyword == ksl) {
    // The second word is looked up in the same list, so it must be told apart from the other
    // keywords. The switch functions below receive true for &OFF and false for &ON.
    const int state = statement.last_keyword(keywords);
    if (state != on && state != off) return statement.usage();
    (keyword == zor ? I18NZOR : I18NKSL)(state == off);
    return Status::ok;
  }

  const std::string name = CHRLOW(statement.next_name());
  // Only &BINDDOMAIN reads a directory; the dot merely lets the other keywords pass the test for
  // an empty one.
  const std::string directory = keyword == bind ? statement.next_name() : ".";
  // The first comparison refuses unknown and ambiguous words, which are not positive, and also &ON
  // or &OFF standing first.
  if (keyword < domain || name.empty() || directory.empty() || !statement.at_end()) {
    return statement.usage();
  }
  if (keyword == domain) I18NSET(TextOwner::macros, name);
  if (keyword == bind) I18NBIND(TextOwner::macros, name, ANAME(directory, PathCode::directory));
  if (keyword == drop) I18NDROP(TextOwner::macros, name);
  return Status::ok;
}

Status KSET(Statement&) {
  change_settings().file_caching = !settings().file_caching;
  // Reads the setting after the flip, so the message tells the new state.
  INFORM(settings().file_caching ? "KSL file caching (KFILE) is now ON"
                                 : "KSL file caching (KFILE) is now OFF");
  return Status::ok;
}

Status DIRTRC(Statement& statement) {
  enum { on = 1, off, dump };
  const Keywords modules{"GEN", "STR", "SRC", "SYM", "STK", "FUN", "THR", "MENU", "IAC", "ALL"};
  // Keeps the mode of the latest module, which decides after the loop whether to flip or list.
  int mode = no_keyword;
  while (!statement.at_end()) {
    const int entry = statement.next_keyword(modules);
    if (entry <= 0) {
      MESCMD("&TRACE&");
      USAGE("gen str src sym stk fun thr menu iac all on|off|dump");
      return Status::failed;
    }
    // Peeks, since the next word may be another module: in "GEN STR OFF", GEN has no mode and is
    // switched on, and OFF belongs to STR.
    const int named = FNDLST(statement.peek(), {"ON", "OFF", "DUMP"});
    if (named > 0) {
      statement.next();
    } else if (!statement.at_end() && FNDLST(statement.peek(), modules) <= 0) {
      break;
    }
    mode = named > 0 ? named : on;
    const int module = entry == std::ssize(modules) ? debug_all : entry;
    // Mode and module travel in one number: STR is 2, so on sends 2, off sends -2 and dump sends 2
    // plus debug_dump.
    KSLDBG(mode == off ? -module : mode == dump ? module + debug_dump : module);
  }
  if (mode == no_keyword) KSLDBG(debug_flip_general);
  if (mode != dump) KSLDBG(debug_list);
  return Status::ok;
}

}  // namespace zor::ksl
