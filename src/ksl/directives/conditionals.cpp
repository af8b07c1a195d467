// &IF and &ELSE, &SELECT with &WHEN and &OTHERWISE, and &END. They open constructs and set their
// flags; which statements then run is decided between statements (control_flow.h).

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ksl/directives/control_flow.h"
#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/input/constructs.h"
#include "ksl/input/data_block.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/loop/substitution.h"
#include "ksl/report/messages.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/tokens.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

std::optional<std::string_view> condition_of(Statement& statement) {
  const std::size_t start = statement.position();
  for (std::size_t end = start; !statement.at_end(); end = statement.position()) {
    const std::string_view word = statement.next();
    if (word.size() > 1 && starts_with_ignoring_case("&THEN", word)) {
      return statement.line().substr(start, end - start);
    }
  }
  return std::nullopt;
}

void run_next(std::string_view deferred) {
  if (!deferred.empty()) loop_state().pending = restored(strip(deferred));
}

void close_conditionals() {
  while (innermost<Conditional>())
    KSLDPP();
}

/// An &IF stays open after its statement in case an &ELSE follows. A &WHEN shows that none does.
Selection* enclosing_selection() {
  const Conditional* conditional = innermost<Conditional>();
  if (conditional && conditional->is_done) close_conditionals();
  return innermost<Selection>();
}

Status take_branch(Selection& selection, bool is_taken) {
  selection.just_tested = true;
  selection.is_running = is_taken;
  selection.is_matched |= is_taken;
  if (!is_taken) KSLSKP();
  return Status::ok;
}

bool is_end_well_placed(std::string_view word) {
  const auto& open = source().constructs;
  const auto block = std::find_if(open.rbegin(), open.rend(), [](const Construct& construct) {
    return !std::holds_alternative<Conditional>(construct);
  });
  if (block == open.rend()) return KSLOKD(word, Placement::file_only);
  if (std::holds_alternative<DataConstruct>(*block)) return true;
  const auto* loop = std::get_if<Loop>(&*block);
  const bool runs_once =
      std::holds_alternative<Selection>(*block) || (loop && loop->type == LoopType::block);
  return KSLOKD(word, runs_once ? Placement::file_or_separators : Placement::file_only);
}

}  // namespace

Status ADIF(Statement& statement) {
  const auto condition = condition_of(statement);
  if (!condition) return statement.usage();
  const std::string expression = restored(*condition);
  trace("Expression being evaluated: %1%", expression);
  const auto truth = truth_of(expression);
  if (!truth) return fail("Invalid expression on &IF directive");
  run_next(statement.deferred);
  return KSLDPS(Conditional{.is_false = !*truth, .just_opened = true});
}

Status ADELSE(Statement& statement) {
  run_next(statement.deferred);
  const Conditional* before = innermost<Conditional>();
  if (!before || !before->is_done) return fail("&ELSE directive must follow &IF statement block");
  return KSLDPS(Conditional{.is_else = true, .is_false = before->is_false, .just_opened = true});
}

Status ADSELE(Statement& statement) {
  if (statement.at_end()) return statement.usage();
  std::string value = statement.rest_text();
  if (value.size() > name_capacity) return fail("Select expression too long");
  return KSLDPS(Selection{.value = std::move(value), .just_opened = true});
}

Status ADWHEN(Statement& statement) {
  Selection* selection = enclosing_selection();
  if (!selection) return fail("&WHEN directive occurs outside of a &SELECT block");
  if (selection->is_matched) return take_branch(*selection, false);
  if (statement.at_end()) return statement.usage();
  std::size_t position = 0;
  while (const auto value = SCNCHR(',', statement.rest(), position)) {
    if (value->empty()) return statement.usage();
    if (restored(strip(*value)) == selection->value) return take_branch(*selection, true);
  }
  return take_branch(*selection, false);
}

Status ADOTHE(Statement& statement) {
  Selection* selection = enclosing_selection();
  if (!selection) return fail("&OTHERWISE directive occurs outside of a &SELECT block");
  if (!statement.at_end()) return statement.usage();
  return take_branch(*selection, !selection->is_matched);
}

Status ADEND(Statement& statement) {
  if (!is_end_well_placed(statement.word)) return Status::failed;
  if (!statement.at_end()) return statement.usage();
  close_conditionals();
  if (innermost<Loop>()) return end_of_trip();
  if (innermost<DataConstruct>()) {
    if (is_recording_data()) KSLDTX(DataEnding::run);
  } else if (!innermost<Selection>()) {
    return fail("&END matches an unrecognized directive");
  }
  KSLDPP();
  return Status::ok;
}

}  // namespace zor::ksl
