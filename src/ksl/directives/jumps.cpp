// Moving about in a macro and leaving it, and taking its arguments.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/input/constructs.h"
#include "ksl/input/data_block.h"
#include "ksl/input/labels.h"
#include "ksl/input/reader.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/state/variables.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

constexpr std::string_view missing_argument = "' '";
constexpr std::string_view rest_mark = ":REST";
constexpr std::size_t argument_name_length = 32;

/// The one word of the statement, in capitals; empty when there is not exactly one.
std::string only_label(Statement& statement) {
  const std::string label = CHRFCS(statement.next_text());
  return statement.at_end() ? label : "";
}

Status return_from_routine() {
  while (!innermost<Routine>()) {
    trace("Popping an intervening directive");
    if (innermost<DataConstruct>()) abort_data_block();
    KSLDPP();
  }
  const Routine routine = *innermost<Routine>();
  trace("Returning from a &CALL to line %1%", routine.return_to.line);
  if (SRCMOV(routine.return_to) != Status::ok) fatal("Unable to return from a &ROUTINE");
  KSLDPP();
  // The statement that raised the condition has been counted already.
  if (routine.is_handler) loop_state().skips_steps_once = true;
  return Status::ok;
}

void give_parting_message(Statement& statement) {
  enum { inform = 1, warning, error };
  const std::string whole = statement.message_text();
  const int keyword = statement.next_keyword({"&INFORM", "&WARNING", "&ERROR"});
  const std::string text = keyword > 0 ? statement.message_text() : whole;
  if (keyword == error) return text.empty() ? MESSET(Severity::error) : NONFTL("%1%", text);
  if (keyword == warning) return text.empty() ? MESSET(Severity::warning) : WARN("%1%", text);
  if (!text.empty()) INFORM("%1%", text);
}

/// Several words become one quoted value.
std::string rest_as_one_value(const Words& arguments) {
  const std::string_view rest = strip(arguments.rest());
  return rest.find(' ') == rest.npos ? restored(rest) : STRQOT(restored(rest));
}

}  // namespace

Status ADGOTO(Statement& statement) {
  const std::string label = only_label(statement);
  if (label.empty()) return statement.usage();
  if (KSLLOC(Directive::label, label) != Status::ok) return fail("Cannot find label %1%", label);
  return Status::ok;
}

Status ADLABE(Statement& statement) {
  return only_label(statement).empty() ? statement.usage() : Status::ok;
}

Status ADCALL(Statement& statement) {
  const std::string name = only_label(statement);
  if (name.empty()) return statement.usage();
  const int return_line = source().next_line();
  trace("curlno: %1% calling routine: %2%", return_line, name);
  if (KSLLOC(Directive::routine, name) != Status::ok) return fail("Cannot find routine %1%", name);
  return KSLDPS(Routine{{return_line}});
}

Status ADROUT(Statement&) {
  return fail("&ROUTINE directive encountered.  &ROUTINEs may only be executed by being &CALLed");
}

Status ADRETU(Statement& statement) {
  if (statement.at_end() && source().is_in_routine()) return return_from_routine();
  give_parting_message(statement);
  SRCRTN();
  return Status::ok;
}

Status ADSTOP(Statement& statement) {
  if (!statement.at_end()) INFORM("%1%", FUNUNQ(statement.message_text()));
  SRCSTP();
  return Status::ok;
}

Status ADARGS(Statement& statement) {
  changes.state = true;
  if (!std::exchange(source().before_first_directive, false)) {
    return fail("&ARGS must be the first directive in an KSL file");
  }
  if (statement.at_end()) return statement.usage();
  std::string text = source().arguments;
  if (KSLCRV(text) != Status::ok) return fail("Cannot trim quoted strings (ADARGS)");

  for (Words arguments(text); !statement.at_end();) {
    const std::string word = CHRFCS(statement.next());
    const std::size_t mark = word.find(rest_mark);
    const bool takes_rest = mark != std::string::npos;
    const std::string name = word.substr(0, std::min(mark, argument_name_length));
    if (name.empty() || restored(name) != name) {
      return fail("Invalid argument name:  %1%", restored(word));
    }
    const std::string value = arguments.at_end() ? std::string(missing_argument)
                              : takes_rest       ? rest_as_one_value(arguments)
                                                 : restored(arguments.next());
    if (value.size() > line_capacity) return fail("Argument value too long");
    SYMSET(name, value);
    if (takes_rest && !statement.at_end()) {
      complain(":REST must be the last token");
      return statement.usage();
    }
  }
  return Status::ok;
}

}  // namespace zor::ksl
