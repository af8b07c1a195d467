#include "ksl/directives/control_flow.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "ksl/directives/statement.h"
#include "ksl/input/constructs.h"
#include "ksl/input/labels.h"
#include "ksl/input/reader.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

bool read_statement(std::string& statement) {
  do {
    if (SRCGET(statement) != Reading::ok) return false;
  } while (Words(statement).at_end());
  return true;
}

/// Follows the nesting of the statements that are passed over.
class Skipper {
 public:
  /// Whether `statement` completes one that stands outside all blocks.
  bool completes(std::string_view statement) {
    const std::string_view governed = without_conditions(statement);
    const std::string_view word = Words(governed).next();
    switch (find_directive(word)) {
      case Directive::do_:
      case Directive::select:
      case Directive::data: ++open_blocks_; break;
      case Directive::end: open_blocks_ -= open_blocks_ > 0 ? 1 : 0; break;
      default: break;
    }
    return !word.empty() && open_blocks_ == 0;
  }

  [[nodiscard]] bool else_may_follow() const { return ifs_without_else_ > 0; }
  void take_else() { --ifs_without_else_; }

 private:
  /// What follows every leading "&IF ... &THEN" and "&ELSE"; empty when that is on the next line.
  std::string_view without_conditions(std::string_view statement) {
    for (;;) {
      const Directive directive = find_directive(Words(statement).next());
      if (directive != Directive::if_ && directive != Directive::else_) return statement;
      const auto governed = find_deferred_text(statement);
      if (!governed) return statement;
      if (directive == Directive::if_ && open_blocks_ == 0) ++ifs_without_else_;
      statement.remove_prefix(*governed);
    }
  }

  int open_blocks_ = 0;
  int ifs_without_else_ = 0;
};

/// The skipper may read from a menu or another application, and so leave the construct behind.
void skip_then_statement() {
  KSLSKP();
  if (Conditional* conditional = innermost<Conditional>()) conditional->is_done = true;
}

void step_if(Conditional& conditional) {
  const bool just_opened = std::exchange(conditional.just_opened, false);
  if (conditional.is_done) return KSLDPP();
  if (conditional.is_false) return skip_then_statement();
  conditional.is_done = !just_opened;
}

/// &FAIL: the statements of the source below go on.
void fail_source(std::string_view condition) {
  if (stop_source(condition)) step_constructs();
}

void call_handler(const std::string& routine, std::string_view condition) {
  if (routine.empty()) {
    fatal("Internal error finding &ROUTINE name when error/warning condition raised");
  }
  // A handler entered again for its own error would never end, also when it comes back through a
  // macro that the handler runs.
  if (is_under_handler()) return fail_source(condition);
  const int return_line = source().next_line();
  if (KSLLOC(Directive::routine, routine) == Status::ok) {
    trace("Transferring control to routine %1% due to %2% condition", routine, condition);
    // A full stack has stopped the macro file, and the source below goes on.
    if (KSLDPS(Routine{{return_line}, true}) != Status::ok) return step_constructs();
    MESSET(Severity::none);
    return KSLCLR();
  }
  complain("Cannot find routine %1% when executing &SEVERITY handler for condition %2%", routine,
           condition);
  MESSET(Severity::none);
  SRCRTN();
  note_if_outermost();
  KSLCLR();
  step_constructs();
}

}  // namespace

void KSLSKP() {
  Skipper skipper;
  for (std::string statement;;) {
    if (!read_statement(statement)) {
      return complain("Premature end-of-file or unclosed block construct");
    }
    trace("skipping -- %1%", statement);
    if (!skipper.completes(statement)) continue;
    if (!skipper.else_may_follow() || !read_statement(statement)) return;
    loop_state().pending = statement;
    if (find_directive(Words(statement).next()) != Directive::else_) return;
    skipper.take_else();
  }
}

void KSLIFU() {
  while (Conditional* conditional = innermost<Conditional>()) {
    if (!conditional->is_else) return step_if(*conditional);
    if (!conditional->is_false) {
      KSLSKP();
    } else if (std::exchange(conditional->just_opened, false)) {
      return;
    }
    // The &ELSE ends with its &IF, which may be the statement of another.
    KSLDPP();
    KSLDPP();
  }
}

void KSLSLU() {
  Selection* selection = innermost<Selection>();
  if (!selection || std::exchange(selection->just_opened, false) ||
      std::exchange(selection->just_tested, false) || std::exchange(selection->is_running, false)) {
    return;
  }
  complain("Statement position invalid in &SELECT block");
  KSLDPP();
}

void step_constructs() {
  if (std::exchange(loop_state().skips_steps_once, false)) return;
  // Only an &IF, an &ELSE or a &SELECT takes a step after a statement.
  const Construct* innermost = innermost_construct();
  if (!innermost || !(std::holds_alternative<Conditional>(*innermost) ||
                      std::holds_alternative<Selection>(*innermost))) {
    return;
  }
  KSLIFU();
  KSLSLU();
}

void KSLSEV() {
  const Severity severity = MESSEV();
  const TraceLevel level(Module::general, "kslsev");
  if (tracing(Module::general)) {
    trace("Current severity %1%, Warning(1) action is %2%, Error(2) action is %3%",
          static_cast<int>(severity), source().on_warning.text(), source().on_error.text());
  }
  if (severity == Severity::none) return;

  const bool is_warning = severity == Severity::warning;
  const std::string_view condition = is_warning ? "WARNING" : "ERROR";
  const Action action = is_warning ? source().on_warning : source().on_error;
  const int line = source().line;
  record_last_error(static_cast<int>(severity));
  switch (action.kind) {
    case Action::Kind::ignore:
      trace("Ignoring %1% condition", condition);
      return MESSET(Severity::none);
    case Action::Kind::fail: fail_source(condition); break;
    case Action::Kind::call: call_handler(action.routine, condition); break;
  }
  trace("fillin: %1%  filcnu: %2%  curlno: %3%", source().line, source().joined, line);
}

}  // namespace zor::ksl
