#include "display/channels/manager/reselection_engine.h"

#include <cmath>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/expressions/expression.h"

namespace zor::channels {
namespace {

constexpr std::int32_t bad_equation = -2;

}  // namespace

bool is_table_side(std::string_view expression) {
  return expression.size() > 1 && expression[0] == '^' && expression[1] != ' ';
}

ReselectionOutcome reselect(const ReselectionClass& subject, SelectionMode mode,
                            std::string_view expression, std::int32_t count, Bitmap selection) {
  ReselectionOutcome outcome;
  if (subject.table_side && is_table_side(expression)) {
    const auto chosen = BITCRE();
    const auto selected = DABRES(subject.table, expression, subject.table_records, *chosen);
    if (!selected) {
      outcome.status = static_cast<std::int32_t>(selected.error());
      return outcome;
    }
    outcome.selected = apply_mode(
        mode, count, selection, [&](std::int32_t n) { return subject.chosen(n, *chosen); },
        subject.untouched);
    return outcome;
  }
  const auto translated = DABTRN(subject.table, expression);
  if (!translated) {
    outcome.status = static_cast<std::int32_t>(translated.error());
    return outcome;
  }
  if (translated->type() != ValueType::logical) {
    NONFTL("Bad Selection Equation.");
    if (subject.bell) MESBEL();
    outcome.status = bad_equation;
    return outcome;
  }
  outcome.selected = apply_mode(
      mode, count, selection,
      [&](std::int32_t n) -> std::optional<bool> {
        const auto record = subject.record(n);
        if (!record) {
          if (subject.unreadable == UnreadableFeature::stays) return std::nullopt;
          return false;
        }
        const auto value = DABEVL(*translated, *record);
        if (!value) return false;
        // Truncated toward zero, as an integer would be; a value that is not finite is neither.
        const auto truth = std::trunc(*value);
        if (truth != 0 && truth != 1) FATAL(subject.not_logical);
        return truth == 1;
      },
      subject.untouched);
  return outcome;
}

}  // namespace zor::channels
