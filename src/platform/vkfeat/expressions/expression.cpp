/*
 * Translates expression texts, runs them and turns their failures into messages. `DABTRN` builds a
 * new program for each text and hands it out as shared constant data, which `DABEVL` can run for
 * one record after another. `evaluate` does both steps at once for a text without a table, reusing
 * a single program. All three report through `report_error`, which the flag set by `DABGAG`
 * silences; the error itself is returned either way.
 */
#include "platform/vkfeat/expressions/expression.h"

#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/expressions/program.h"
#include "support/text.h"

namespace zor {
namespace {

bool gagged = false;

void report_error(ExpressionError error, std::string_view word = {}) {
  if (gagged) return;
  using enum ExpressionError;
  switch (error) {
    case empty: return NONFTL("** NOT AN EXPRESSION **");
    case syntax: return NONFTL("** SYNTAX ERROR **");
    case unmatched_quote: return NONFTL("** Unmatched quote in token **");
    case unknown_word: return NONFTL("** ITEM \"%1%\" NOT FOUND **", upper(word));
    case wrong_type: return NONFTL("** ERROR - Wrong Item Type. Cannot perform operation. **");
    case too_deep: return NONFTL("** EXPRESSION NESTED TOO DEEPLY **");
    case division_by_zero: return NONFTL("** ATTEMPTED DIVIDE BY ZERO **");
    case fractional_power:
      return NONFTL("** ATTEMPTED EXPONENTIATION OF A NEGATIVE NUMBER TO A FRACTIONAL POWER **");
    case bad_logarithm: return NONFTL("** ATTEMPTED LOG OF A NON-POSITIVE NUMBER **");
    case overflow: return NONFTL("** NUMERIC OVERFLOW **");
    case bad_item_value: return NONFTL("Cannot decode DABL item");
    case no_related_record: return;
  }
}

}  // namespace

Expression::Expression(std::shared_ptr<const ExpressionProgram> program)
    : program_(std::move(program)) {}

ValueType Expression::type() const { return program_->type; }

Result<Expression, ExpressionError> DABTRN(TableHandle table, std::string_view text) {
  auto program = std::make_shared<ExpressionProgram>();
  if (const auto failure = translate(table, text, *program)) {
    report_error(failure->error, failure->word);
    return failure->error;
  }
  return Expression(std::move(program));
}

Result<double, ExpressionError> DABEVL(const Expression& expression, std::string_view record) {
  const auto value = run(expression.program(), record);
  if (value) return value->number;
  report_error(value.error());
  return value.error();
}

// To restore the setting, pass back the value returned here instead of false: inside a caller that
// was already silent it is true, and the outer silence then stays in force.
bool DABGAG(bool silent) { return std::exchange(gagged, silent); }

Result<ExpressionValue, ExpressionError> evaluate(std::string_view text, ReportErrors report) {
  // Macros evaluate a text on every trip of a loop; one program's memory serves them all.
  static ExpressionProgram program;
  if (const auto failure = translate(TableHandle{}, text, program)) {
    if (report == ReportErrors::all) report_error(failure->error, failure->word);
    return failure->error;
  }
  const auto value = run(program, {});
  // The text is copied because it may lie in `program`, which the next call translates over.
  if (value) return ExpressionValue{program.type, value->number, std::string(value->text)};
  // With `ReportErrors::evaluation`, "1 / 0" brings a message but a text with a syntax error does
  // not.
  if (report != ReportErrors::none) report_error(value.error());
  return value.error();
}

}  // namespace zor
