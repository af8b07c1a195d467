// &DO, which decides whether a loop is entered, and its &END, which decides whether to go back.

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ksl/directives/control_flow.h"
#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/input/constructs.h"
#include "ksl/input/reader.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/loop/substitution.h"
#include "ksl/report/messages.h"
#include "ksl/state/variables.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/tokens.h"
#include "ksl/text/usage.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

enum class Keyword { ambiguous = -1, none = 0, while_, until, list, to, by, repeat };

Keyword keyword_of(std::string_view word) {
  return Keyword{FNDLST(word, {"&WHILE", "&UNTIL", "&LIST", "&TO", "&BY", "&REPEAT"})};
}

bool is_guard(Keyword keyword) { return keyword == Keyword::while_ || keyword == Keyword::until; }

Status usage() {
  KSLUSG(Directive::do_);
  return Status::failed;
}

template <class... Values>
Status fail_with_usage(std::string_view form, const Values&... values) {
  complain(form, values...);
  return usage();
}

Status store_text(std::string_view text, std::string& field) {
  field = restored(strip(text));
  if (field.size() > line_capacity) return fail("Expression string too long:  %1%", field);
  return Status::ok;
}

/// Reads what follows &DO, and gives the index variable its first value.
class LoopParser {
 public:
  LoopParser(std::string_view text, Loop& loop) : words_(text), loop_(loop) {}

  Status parse() {
    if (words_.at_end()) return Status::ok;
    const Keyword first = keyword_of(words_.peek());
    if (is_guard(first)) {
      loop_.type = first == Keyword::while_ ? LoopType::while_ : LoopType::until;
      return guard();
    }
    if (first != Keyword::none) return usage();
    if (index() != Status::ok) return Status::failed;

    const std::string_view word = words_.next();
    if (keyword_of(word) == Keyword::list) return list();
    if (word == "=" || word == ":=") return assignment();
    return fail_with_usage("Expecting =, := or &LIST, found:  %1%", restored(word));
  }

  [[nodiscard]] bool has_empty_list() const { return has_empty_list_; }

 private:
  Status index() {
    const std::string_view name = words_.next();
    if (SYMISR(name)) return fail("Invalid index variable:  %1%", restored(name));
    loop_.index = restored(name);
    if (loop_.index.size() <= short_name_capacity) return Status::ok;
    return fail("Index variable name too long:  %1%", loop_.index);
  }

  Status list() {
    loop_.type = LoopType::list;
    has_empty_list_ = words_.at_end();
    if (has_empty_list_) return Status::ok;
    SYMSET(loop_.index, restored(words_.next()));
    std::string elements;
    while (!at_guard_or_end())
      elements.append(" ").append(words_.next());
    return store_text(elements, loop_.operand) == Status::ok ? guard() : Status::failed;
  }

  Status assignment() {
    const std::string_view as_written = words_.peek();
    if (number(loop_.value) != Status::ok) return Status::failed;
    SYMSET(loop_.index, as_written);
    const std::string_view word = words_.next();
    if (word.empty()) return Status::ok;
    if (keyword_of(word) == Keyword::to) return counted();
    if (keyword_of(word) == Keyword::repeat) return repeat();
    return fail("Invalid token after index variable initial value:  %1%", restored(word));
  }

  Status counted() {
    loop_.type = LoopType::counted;
    loop_.step = 1;
    if (number(loop_.limit) != Status::ok) return Status::failed;
    if (at_guard_or_end()) return guard();
    if (keyword_of(words_.next()) != Keyword::by) return usage();
    if (number(loop_.step) != Status::ok) return Status::failed;
    if (loop_.step == 0) return fail_with_usage("Zero increment invalid");
    if (at_guard_or_end()) return guard();
    return fail("Invalid token after &BY increment:  %1%", restored(words_.next()));
  }

  Status repeat() {
    loop_.type = LoopType::repeat;
    const std::size_t start = words_.position();
    while (!at_guard_or_end())
      words_.next();
    const std::string_view expression = words_.line().substr(start, words_.position() - start);
    return store_text(expression, loop_.operand) == Status::ok ? guard() : Status::failed;
  }

  Status guard() {
    if (words_.at_end()) return Status::ok;
    const bool is_while = keyword_of(words_.next()) == Keyword::while_;
    loop_.guard = is_while ? LoopGuard::while_ : LoopGuard::until;
    if (words_.at_end()) return fail("End-of-line invalid after &UNTIL and &WHILE");
    return store_text(words_.rest(), loop_.condition);
  }

  Status number(double& value) {
    const std::string_view word = words_.next();
    const auto number = DECSTR(word);
    if (!number) return fail_with_usage("Expecting an integer value, found:  %1%", restored(word));
    value = *number;
    return Status::ok;
  }

  [[nodiscard]] bool at_guard_or_end() const {
    return words_.at_end() || is_guard(keyword_of(words_.peek()));
  }

  Words words_;
  Loop& loop_;
  bool has_empty_list_ = false;
};

void trace_loop(const Loop& loop) {
  if (!tracing(Module::general)) return;
  trace("DIRTYP %1%  DOTYPE %2%  IDXVAR %3%  IDXLEN %4%", static_cast<int>(Directive::do_),
        static_cast<int>(loop.type), loop.index, loop.index.size());
  trace("BEG %1%  END %2%  INC %3%", loop.value, loop.limit, loop.step);
  trace("QUNTIL %1%  QWHILE %2%", logical_text(loop.guard == LoopGuard::until),
        logical_text(loop.guard == LoopGuard::while_));
  trace("EXP1LN %1%  EXP2LN %2%", loop.condition.size(), loop.operand.size());
  trace("EXP1: %1%", loop.condition);
  trace("EXP2: %1%", loop.operand);
}

std::optional<bool> ADDOEX(std::string_view condition) {
  const auto expression = substituted(condition);
  if (expression) trace("Evaluating expression %1% (ADDOEX)", *expression);
  const auto truth = expression ? truth_of(*expression) : std::nullopt;
  if (!truth) complain("Error occured while evaluating &WHILE or &UNTIL expression");
  return truth;
}

enum class Verdict { go_on, leave, failed };

/// What the loop's condition says, if it is of the kind asked about.
Verdict consult(const Loop& loop, LoopGuard kind) {
  if (loop.guard != kind) return Verdict::go_on;
  const auto truth = ADDOEX(loop.condition);
  if (!truth) return Verdict::failed;
  return *truth == (kind == LoopGuard::while_) ? Verdict::go_on : Verdict::leave;
}

/// The condition of &WHILE, and then the range of a counted loop.
Verdict test_before_trip(const Loop& loop) {
  const Verdict verdict = consult(loop, LoopGuard::while_);
  if (verdict != Verdict::go_on || loop.type != LoopType::counted) return verdict;
  const bool in_range = loop.step >= 0 ? loop.value <= loop.limit : loop.value >= loop.limit;
  return in_range ? Verdict::go_on : Verdict::leave;
}

Verdict set_index(const Loop& loop, const std::optional<std::string>& value) {
  if (!value) {
    complain("Error evaluating &REPEAT expression");
    return Verdict::failed;
  }
  if (loop.type == LoopType::repeat && !DECSTR(*value)) {
    complain("&REPEAT expression value is not a number");
    return Verdict::failed;
  }
  SYMSET(loop.index, *value);
  return Verdict::go_on;
}

Verdict advance_index(Loop& loop) {
  switch (loop.type) {
    case LoopType::block: return Verdict::leave;
    case LoopType::counted:
      if (!std::isfinite(loop.value + loop.step)) return Verdict::leave;
      SYMSET(loop.index, CHRDBL(loop.value += loop.step));
      return Verdict::go_on;
    case LoopType::repeat: {
      const auto expression = substituted(loop.operand);
      return set_index(loop, expression ? FUNCLC(*expression) : std::nullopt);
    }
    case LoopType::list: {
      const auto element = SCNCHR(' ', loop.operand, loop.next_element);
      return element ? set_index(loop, substituted(*element)) : Verdict::leave;
    }
    default: return Verdict::go_on;
  }
}

/// What the end of a trip decides: the condition of &UNTIL, the next value of the index, and what
/// is decided before every trip.
Verdict next_trip(Loop& loop) {
  Verdict verdict = consult(loop, LoopGuard::until);
  if (verdict == Verdict::go_on) verdict = advance_index(loop);
  return verdict == Verdict::go_on ? test_before_trip(loop) : verdict;
}

/// Whether the end of a trip runs no condition or expression, which could call a function.
bool runs_nothing_at_end(const Loop& loop) {
  return loop.guard == LoopGuard::none &&
         (loop.type == LoopType::counted || loop.type == LoopType::block);
}

}  // namespace

Status ADDO(Statement& statement) {
  Loop loop{.body = source().next_position()};
  const std::string text = std::string(statement.rest()).append(statement.deferred);
  LoopParser parser(text, loop);
  if (parser.parse() != Status::ok) return Status::failed;
  const bool runs_once = loop.type == LoopType::block;
  if (!KSLOKD("&DO", runs_once ? Placement::file_or_separators : Placement::file_only)) {
    return Status::failed;
  }
  trace_loop(loop);

  const Verdict verdict = parser.has_empty_list() ? Verdict::leave : test_before_trip(loop);
  if (verdict == Verdict::go_on) return KSLDPS(std::move(loop));
  if (verdict == Verdict::leave) {
    loop_state().pending = "&DO";
    KSLSKP();
  }
  return status_of(verdict != Verdict::failed);
}

Status end_of_trip() {
  Loop& open = *innermost<Loop>();
  const FilePosition body = open.body;
  Verdict verdict = Verdict::go_on;
  if (runs_nothing_at_end(open)) {
    verdict = next_trip(open);
  } else {
    // A function in the condition may open sources, so no reference is held meanwhile.
    Loop loop = std::move(open);
    verdict = next_trip(loop);
    if (Loop* innermost_now = innermost<Loop>()) *innermost_now = std::move(loop);
  }

  if (verdict == Verdict::leave) KSLDPP();
  if (verdict == Verdict::go_on && SRCMOV(body) != Status::ok) {
    return fail("Unable to reposition to beginning of &DO loop");
  }
  return status_of(verdict != Verdict::failed);
}

}  // namespace zor::ksl
