/*
 * Marks which of the records 1 to `count` fulfil a logical expression and counts them: the text is
 * translated once, and the result is evaluated on each record in turn.
 */
#include <string>
#include <utility>

#include "platform/vkfeat/expressions/expression.h"
#include "support/text.h"

namespace zor {

Result<std::int32_t, ExpressionError> DABRES(TableHandle table, std::string_view text,
                                             std::int32_t count, Bitmap selected) {
  auto expression = trim(text);
  if (expression.starts_with('^')) expression.remove_prefix(1);
  const auto translated = DABTRN(table, expression);
  if (!translated) return translated.error();
  // Checked before the first bit is written, so this failure leaves `selected` as it was.
  if (translated->type() != ValueType::logical) return ExpressionError::wrong_type;
  Record row = DABIBF(table);
  std::int32_t chosen = 0;
  for (std::int32_t number = 1; number <= count; ++number) {
    // A record that cannot be read or evaluated counts as not chosen.
    bool holds = false;
    if (DABGET(table, number, row) == ReadStatus::ok) {
      const auto value = DABEVL(*translated, std::as_const(row).bytes());
      holds = value && *value == 1;
    }
    static_cast<void>(BITSET(selected, number, holds));
    if (holds) ++chosen;
  }
  return chosen;
}

}  // namespace zor
