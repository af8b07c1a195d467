/*
 * Reselects features by one of two routes, then lets apply_mode change the selection bits and
 * count them. A "^" expression goes to the tables, whose chosen records are gathered in a bitmap
 * that the class's `chosen` callback consults; any other expression is translated once and
 * evaluated on the record of each tested feature. A failure found before apply_mode returns its
 * status and leaves the selection as it was.
 */
#include "display/channels/manager/reselection_engine.h"

#include <cmath>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/expressions/expression.h"

namespace zor::channels {
namespace {

constexpr std::int32_t bad_equation = -2;

/// Lets the tables choose their records for a "^" expression: the status of the failure, else 0.
[[nodiscard]] std::int32_t table_side_choice(const ReselectionClass& subject,
                                             std::string_view expression, Bitmap chosen) {
  const bool split = subject.main_table && subject.main_table != subject.table;
  const auto own = DABRES(split ? subject.main_table : subject.table, expression,
                          split ? subject.main_records : subject.table_records, chosen);
  if (!own) return static_cast<std::int32_t>(own.error());
  if (!split) return 0;
  // The added table numbers its own records from 1, so its choice needs a bitmap of its own before
  // it is shifted: with 200 main records, added record 3 becomes bit 203.
  const auto added = BITCRE();
  const auto added_records = record_count(subject.table);
  const auto more = DABRES(subject.table, expression, added_records, *added);
  if (!more) return static_cast<std::int32_t>(more.error());
  for (std::int32_t n = 1; n <= added_records; ++n) {
    if (BITGET(*added, n)) static_cast<void>(BITSET(chosen, subject.main_records + n, true));
  }
  return 0;
}

}  // namespace

bool is_table_side(std::string_view expression) {
  // A lone "^", or one followed by a blank, goes to the translation instead.
  return expression.size() > 1 && expression[0] == '^' && expression[1] != ' ';
}

ReselectionOutcome reselect(const ReselectionClass& subject, SelectionMode mode,
                            std::string_view expression, std::int32_t count, Bitmap selection) {
  ReselectionOutcome outcome;
  if (subject.table_side && is_table_side(expression)) {
    const auto chosen = BITCRE();
    if (const auto status = table_side_choice(subject, expression, *chosen); status != 0) {
      outcome.status = status;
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
          // False drops the feature in narrow mode but keeps it in remove mode, where only a true
          // verdict drops.
          return false;
        }
        const auto value = DABEVL(*translated, *record);
        if (!value) return false;
        // Truncated toward zero, as an integer would be; a value that is not finite is neither.
        const auto truth = std::trunc(*value);
        // 0.9 becomes 0 and is false, 1.9 becomes 1 and is true; 2 ends in FATAL.
        if (truth != 0 && truth != 1) FATAL(subject.not_logical);
        return truth == 1;
      },
      subject.untouched);
  return outcome;
}

}  // namespace zor::channels
