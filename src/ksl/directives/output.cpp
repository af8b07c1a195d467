// Text for the user, which messages reach the user, and what warnings and errors lead to.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ksl/directives/directives.h"
#include "ksl/directives/screen_directives.h"
#include "ksl/directives/statement.h"
#include "ksl/functions/prompts.h"
#include "ksl/functions/settings_report.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/state/host_program.h"
#include "ksl/state/settings.h"
#include "ksl/state/variables.h"
#include "ksl/text/quoting.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/terminal.h"
#include "support/result.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t longest_timed_prompt = 80;

Status set_messages(bool informing, bool all_off) {
  change_settings().informing = informing;
  change_settings().all_messages_off = all_off;
  apply_message_switches();
  return Status::ok;
}

Status pop_up_messages(Statement& statement) {
  const auto place = read_popup_place(statement);
  if (!place) return Status::failed;
  if (!KSLOKT()) return Status::failed;
  if (MESPOP(true, *place) != Status::ok) warn("cannot set &MESSAGES &POPUP");
  return set_messages(true, false);
}

/// The "&SECONDS n" of a &PAUSE.
std::optional<int> read_seconds(std::string_view clause) {
  Words words(clause);
  const bool has_keyword = starts_with_ignoring_case("&SECONDS", words.next());
  const std::string_view word = words.next();
  const auto seconds = DECINT(word);
  if (!has_keyword) {
    complain("Expected to find keyword &seconds");
  } else if (word.empty()) {
    complain("Expected an integer after &seconds");
  } else if (!seconds) {
    complain("Token after &seconds is not an integer");
  } else if (*seconds < 0) {
    complain("&seconds value must be non-negative");
  } else {
    return seconds;
  }
  return std::nullopt;
}

void wait_for_user(std::string prompt) {
  const bool pops_up = VALMES(MessageSetting::popup) == 1;
  if (prompt.empty()) prompt = pops_up ? "Press OK to continue" : "Hit <return> to continue";
  static_cast<void>(FUNRSP(STRQOT(prompt), pops_up ? "*NOINPUT*" : ""));
}

}  // namespace

Status ADTYPE(Statement& statement) {
  const MessagesShown shown;
  const std::string text = FUNUNQ(statement.message_text());
  INFKSL(text.empty() ? " " : text);
  loop_state().has_just_typed = true;
  return Status::ok;
}

Status ADECHO(Statement& statement) {
  const Keywords modes{"&OFF", "&ON", "&BRIEF"};
  const int mode = statement.next_keyword(modes);
  if (mode <= 0) return statement.usage();
  if (const std::string_view name = statement.next(); !name.empty()) {
    if (SYMISR(name)) return fail("Invalid variable name:  %1%", restored(name));
    SYMSET(restored(name), modes.begin()[static_cast<int>(settings().echo) - 1]);
  }
  change_settings().echo = EchoMode{mode};
  statement.echo();
  return Status::ok;
}

Status ADMESS(Statement& statement) {
  enum { on = 1, off, info, all, popup };
  const Keywords keywords{"&ON", "&OFF", "&INFO", "&ALL", "&POPUP"};
  const int first = statement.next_keyword(keywords);
  if (first == popup) return pop_up_messages(statement);
  if (first == on && statement.at_end()) {
    static_cast<void>(set_messages(true, false));
    return MESPOP(false);
  }
  const int second = statement.at_end() ? info : statement.last_keyword(keywords);
  if (first != off || (second != info && second != all)) return statement.usage();
  static_cast<void>(set_messages(second == all && settings().informing, second == all));
  return MESPOP(false);
}

Status ADSEVE(Statement& statement) {
  enum { warning = 1, error, ignore, stop, routine };
  const Keywords keywords{"&WARNING", "&ERROR", "&IGNORE", "&FAIL", "&ROUTINE"};
  const int condition = statement.next_keyword(keywords);
  const int response = statement.next_keyword(keywords);
  if ((condition != warning && condition != error) || response < ignore) return statement.usage();

  Action action{response == stop ? Action::Kind::fail : Action::Kind::ignore};
  if (response == routine) {
    if (source().kind != SourceKind::macro_file) {
      return fail("&ROUTINE option invalid except when executing KSL files");
    }
    action = {Action::Kind::call, CHRFCS(statement.next_text())};
    if (action.routine.empty()) return statement.usage();
  } else if (!statement.at_end()) {
    return statement.usage();
  }
  trace(condition == warning ? "Setting WRNACT to %1%" : "Setting ERRACT to %1%", action.text());
  (condition == warning ? source().on_warning : source().on_error) = std::move(action);
  changes = {true, true};
  return Status::ok;
}

Status ADPAUS(Statement& statement) {
  const MessagesShown shown;
  const std::string_view rest = statement.rest();
  // Only a prompt without "&S" is searched for "&s".
  const std::size_t capitals = rest.find("&S");
  const std::size_t clause = capitals != rest.npos ? capitals : rest.find("&s");
  const std::string prompt = FUNUNQ(restored(strip(rest.substr(0, clause))));
  if (clause == rest.npos) {
    wait_for_user(prompt);
    return Status::ok;
  }
  const auto seconds = read_seconds(rest.substr(clause));
  if (!seconds) return statement.usage();
  if (*seconds == 0 || !host_program().allows_side_effects()) return Status::ok;
  const std::string_view text = std::string_view(prompt).substr(0, longest_timed_prompt);
  if (settings().terminal_is_set) {
    SMGTIM(text, *seconds, 3);
  } else {
    CMDTIM(text, *seconds);
  }
  return Status::ok;
}

Status ADSHOW(Statement& statement) {
  if (statement.at_end()) return statement.usage();
  const auto answer = KSLSHO(statement.rest_text());
  if (!answer) return statement.usage();
  const MessagesShown shown;
  INFORM("%1%", *answer);
  return Status::ok;
}

Status ADFMT(Statement& statement) {
  const auto places = DECINT(statement.next());
  if (!places) return statement.usage();
  MESNDC(*places);
  return Status::ok;
}

Status ADDFMT(Statement& statement) {
  const std::string format = FUNUNQ(statement.rest_text());
  if (is_blank(format)) return statement.usage();
  switch (DTECHK(format)) {
    case DateFormatStatus::too_long: return fail("Date format too long.");
    case DateFormatStatus::bad_order: return fail("Invalid Y,M,D order specifier");
    case DateFormatStatus::bad_option: return fail("Invalid code for Military option");
    case DateFormatStatus::ok: break;
  }
  MESSDF(DTEUPD(format));
  return Status::ok;
}

}  // namespace zor::ksl
