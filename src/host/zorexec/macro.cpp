// `zorexec run`: zorexec as the program of a macro, whose commands are its verbs.

#include <algorithm>

#include "host/zorexec/command_line.h"
#include "host/zorexec/verbs.h"
#include "ksl/host/start_up.h"
#include "ksl/loop/loop_state.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/strings.h"
#include "support/interrupt.h"
#include "support/rollback.h"

namespace zor::zorexec {
namespace {

bool macro_is_running = false;

/// Quoted unless the macro language can make nothing of it but a word.
std::string as_macro_word(const std::string& argument) {
  if (argument.empty()) return "' '";
  const bool is_plain = argument.find_first_of(" \t,'%[]{}()&~;") == argument.npos;
  return is_plain ? argument : ksl::STRQOT(argument);
}

Status push_macro(const Arguments& arguments) {
  std::string text;
  for (const std::string& argument : arguments.texts("ARG")) {
    text.append(text.empty() ? "" : " ").append(as_macro_word(argument));
  }
  if (text.size() > ksl::line_capacity) {
    NONFTL("The arguments are longer than %1% characters.", ksl::line_capacity);
  } else if (KSLFIL(arguments.text("MACRO"), text) != Status::ok) {
    NONFTL("Unable to run file %1%", arguments.text("MACRO"));
  } else {
    return Status::ok;
  }
  return Status::failed;
}

bool is_verb(std::string_view word) {
  return word.starts_with('-') || std::ranges::any_of(all_verbs(), [&](const Verb& verb) {
           return split(verb.words, ' ').front() == word;
         });
}

/// Only the outcome of the verb decides whether the macro meets an error.
void run_verb(std::vector<std::string> words) {
  const int interrupts = interrupt_count();
  // An interrupt that came before the verb, while the macro's own statements ran and nothing
  // polled for it, stops the macro too: the verb would meet it at its first file and fail under
  // &SEVERITY as if the interrupt were its own.
  if (interrupt_pending()) throw CommandAborted{ExitCode::error};
  KSLTTD();
  const ExitStatus status = run_command(std::move(words));
  KSLTTX();
  // No &SEVERITY may keep a macro going that the user has interrupted.
  if (interrupt_count() != interrupts) throw CommandAborted{ExitCode::error};
  MESSET(status == ExitStatus::done ? std::min(MESSEV(), Severity::warning) : Severity::error);
}

void obey(const std::string& command) {
  const auto tokens = CHRTKN_NOCOMMA(command);
  if (!tokens) return NONFTL("Unclosed quoted string");
  if (tokens->empty()) return;
  std::vector<std::string> words;
  std::ranges::transform(*tokens, std::back_inserter(words), ksl::FUNUNQ);
  words.front() = lower(words.front());
  if (is_verb(words.front())) return run_verb(std::move(words));
  if (KSLATL(command) != Status::ok) NONFTL("Unknown command: %1%", tokens->front());
}

Status run_macro(const Arguments& arguments) {
  if (macro_is_running) return push_macro(arguments);
  ksl::ensure_started();
  macro_is_running = true;
  const Rollback quit([] {
    KSLQIT();
    macro_is_running = false;
  });
  KSLPRM(MESWHO());
  KSLNTT();
  if (push_macro(arguments) != Status::ok) return Status::failed;
  for (auto command = RDLINE(); command && !equal_ignoring_case(trim(*command), "QUIT");
       command = RDLINE()) {
    obey(*command);
  }
  return status_of(!ksl::loop_state().outermost_macro_failed);
}

}  // namespace

std::vector<Verb> macro_verbs() {
  return {{"run",
           "Run a macro whose commands are these verbs",
           "convert.ksl roads rivers",
           {{"MACRO", "", "The macro file; .ksl may be left out"},
            {"ARG", "", "What the macro's &ARGS receives", Parameter::Kind::rest}},
           run_macro}};
}

}  // namespace zor::zorexec
