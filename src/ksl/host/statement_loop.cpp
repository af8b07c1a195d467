#include "ksl/host/statement_loop.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ksl/directives/control_flow.h"
#include "ksl/directives/directives.h"
#include "ksl/directives/echo.h"
#include "ksl/directives/statement.h"
#include "ksl/input/reader.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/loop/substitution.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/state/settings.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/syntax.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/messages.h"
#include "support/interrupt.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

enum class Outcome { done, failed, command, verbatim };

/// What a statement's text alone decides before anything in it is substituted.
struct StatementStart {
  bool is_suppressed = false;
  NamedDirective named;
  std::optional<std::size_t> deferred;  ///< As `find_deferred_text` has it.
};

/// The statements of a loop are read again on every trip, and begin as they did. The start of one
/// without quotes, which stand for reserved symbols made anew each time, is kept by the line it was
/// read from, and taken again while that line reads the same under the same syntax.
class KeptStarts {
 public:
  /// Null for a statement with quotes.
  const StatementStart* find(const std::string& statement) {
    if (statement.find('\'') != std::string::npos) return nullptr;
    Kept& kept = kept_[static_cast<std::size_t>(source().line) % kept_.size()];
    if (kept.syntax != syntax_changes() || kept.text != statement) {
      kept.text = statement;
      kept.syntax = syntax_changes();
      kept.start.is_suppressed = is_suppressed(statement);
      kept.start.deferred = find_deferred_text(statement, kept.start.named);
    }
    return &kept.start;
  }

 private:
  struct Kept {
    std::string text;
    std::uint64_t syntax = 0;
    StatementStart start;
  };
  std::array<Kept, 64> kept_;
};

KeptStarts kept_starts;

/// Takes the text that is not to be substituted yet, which begins at `start`, off the line.
std::optional<std::string> KSLTCN(std::string& line, std::optional<std::size_t> start) {
  if (!start) {
    complain("&IF directive lacking &THEN keyword");
    return std::nullopt;
  }
  std::string deferred = line.substr(*start);
  line.resize(*start);
  if (Words(deferred).at_end()) deferred.clear();
  return deferred;
}

/// `known` is the start of a statement without quotes, which leaves nothing for `KSLCRV` to do.
Outcome interpret(std::string& line, const StatementStart* known) {
  const QuoteScope scope;
  // Kept apart from `known`, as a function may run statements of its own.
  NamedDirective named;
  std::optional<std::size_t> start;
  if (known) {
    named = known->named;
    start = known->deferred;
  } else {
    if (KSLCRV(line) != Status::ok) return Outcome::failed;
    start = find_deferred_text(line, named);
  }
  const auto deferred = KSLTCN(line, start);
  if (!deferred) return Outcome::failed;
  if (settings().abbreviations && source().broken.is_active()) {
    if (KSLABB(line) != Status::ok) {
      complain("Error performing abbreviation substitution");
      return Outcome::failed;
    }
    if (KSLCRV(line) != Status::ok) return Outcome::failed;
  }
  if (substitute(line) != Status::ok) return Outcome::failed;

  Statement statement(line, *deferred, named);
  if (!statement.word.starts_with('&')) {
    return KSLRRV(line) == Status::ok ? Outcome::command : Outcome::failed;
  }
  if (KSLDIR(statement) != Status::ok) return Outcome::failed;
  if (tracing(Module::general)) statement.echo();
  return Outcome::done;
}

Outcome run_statement(std::string& line) {
  trace("Input line    : %1%", line);
  if (std::exchange(loop_state().next_is_verbatim, false)) return Outcome::verbatim;
  const StatementStart* known = kept_starts.find(line);
  if (known ? known->is_suppressed : is_suppressed(line)) {
    line.erase(0, line.find(syntax().suppression) + syntax().suppression.size());
    return Outcome::verbatim;
  }
  const std::string as_read = settings().echo == EchoMode::off ? "" : line;
  const Outcome outcome = interpret(line, known);
  if (outcome == Outcome::failed && is_echoing()) INFORM("Line causing error : %1%", as_read);
  return outcome;
}

void finish_statement() {
  step_constructs();
  KSLSEV();
  host_program().UPDDISP();
  poll_interrupt();
}

}  // namespace

LoopResult KSLRDL(std::string& line) {
  LoopState& state = loop_state();
  if (state.fault.is_pending()) {
    trace("back from a fault (KSLRDL)");
    resume_directive();
    if (state.fault.is_pending()) return LoopResult::suspended;
    finish_statement();
  }
  for (;; finish_statement()) {
    // A run of &TYPE lines goes out together.
    if (!std::exchange(state.has_just_typed, false)) MESFSH();
    const Reading read = SRCGET(line);
    if (read == Reading::end_of_input) return LoopResult::end_of_input;
    if (read == Reading::end_of_source) SRCRTN();
    if (read != Reading::ok) continue;
    if (line.empty()) {
      state.next_is_verbatim = false;
      return LoopResult::verbatim;
    }

    const Outcome outcome = run_statement(line);
    if (state.fault.is_pending()) return LoopResult::suspended;
    if (outcome == Outcome::command || outcome == Outcome::verbatim) {
      step_constructs();
      trace("Resultant line: %1%", line);
      return outcome == Outcome::command ? LoopResult::command : LoopResult::verbatim;
    }
  }
}

}  // namespace zor::ksl
