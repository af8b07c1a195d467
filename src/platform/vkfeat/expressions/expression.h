// Arithmetic and logical expressions over constants and table items; docs/expressions.md defines
// the language. Translate once, then evaluate for any number of records:
//
//   const auto large = DABTRN(table, "AREA GT 1000 AND NAME CN 'MILL'");
//   if (large && large->type() == ValueType::logical) selected = DABEVL(*large, record) ...
//
// For a text that is evaluated once and names no items, `evaluate` is shorter and quicker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"

namespace zor {

enum class ValueType { numeric = 1, logical = 2, character = 3 };

enum class ExpressionError {
  // Found by translation.
  empty = 1,
  syntax,
  unmatched_quote,
  unknown_word,
  wrong_type,
  too_deep,
  // Found by evaluation.
  division_by_zero,
  fractional_power,
  bad_logarithm,
  overflow,
  bad_item_value,
  no_related_record,  ///< Never comes with a message.
};

/// Whether the text is no expression at all, as opposed to one that has no value.
[[nodiscard]] constexpr bool is_translation_error(ExpressionError error) {
  return error < ExpressionError::division_by_zero;
}

struct ExpressionProgram;

/// A translated expression. Cheap to copy; one that names related items needs its table open.
class Expression {
 public:
  explicit Expression(std::shared_ptr<const ExpressionProgram> program);

  [[nodiscard]] ValueType type() const;
  [[nodiscard]] const ExpressionProgram& program() const { return *program_; }

 private:
  std::shared_ptr<const ExpressionProgram> program_;
};

/// Translates a text whose words are items of `table`; with `TableHandle{}` it can name none.
/// A failure is also reported through `NONFTL`, unless gagged.
[[nodiscard]] Result<Expression, ExpressionError> DABTRN(TableHandle table, std::string_view text);

/// The value for one record of the table: the number, or 1 and 0 for true and false. A character
/// expression gives 0. A failure is also reported through `NONFTL`, unless gagged.
[[nodiscard]] Result<double, ExpressionError> DABEVL(const Expression& expression,
                                                     std::string_view record = {});

/// Releases an expression before the end of its scope, which does the same.
inline void DABCLE(Expression&& expression) { const Expression released = std::move(expression); }

/// Silences the messages of `DABTRN`, `DABEVL` and `evaluate`, or restores them. Returns the
/// setting before.
bool DABGAG(bool silent);

struct ExpressionValue {
  ValueType type = ValueType::numeric;
  double number = 0;      ///< As `DABEVL` gives it.
  std::string text = {};  ///< Of a character expression, without its quotes.
};

/// Which failures `evaluate` reports through `NONFTL`, when not gagged.
enum class ReportErrors { none, evaluation, all };

/// Translates and evaluates a text without a table.
[[nodiscard]] Result<ExpressionValue, ExpressionError> evaluate(
    std::string_view text, ReportErrors report = ReportErrors::all);

/// Lets the table select by itself: sets in `selected` the bits of the records 1 to `count` for
/// which `text`, a logical expression behind a "^", is true, clears the others, and answers how
/// many it set. Deleted and unreadable records are not selected. An expression that does not
/// translate, or is not logical (`ExpressionError::wrong_type`), changes nothing.
[[nodiscard]] Result<std::int32_t, ExpressionError> DABRES(TableHandle table, std::string_view text,
                                                           std::int32_t count, Bitmap selected);

}  // namespace zor
