// Cuts the text of an expression into tokens. Internal.
#pragma once

#include <string>
#include <string_view>

#include "platform/vkfeat/expressions/program.h"

namespace zor {

struct ExpressionToken {
  enum class Kind {
    end,
    number,
    truth,
    text,
    item,
    operator_,
    open,
    close,
    open_list,
    close_list,
    comma,
    arrow,
    unknown_word,
    unmatched_quote,
  };

  Kind kind = Kind::end;
  Operation operation = Operation::number;  ///< Of an operator; IN is always `in_numbers`.
  double number = 0;                        ///< Of a number or truth value.
  std::string_view spelling = {};           ///< Of a text, with its quotes, or an unknown word.
  ItemDescriptor item = {};
};

class ExpressionScanner {
 public:
  ExpressionScanner(TableHandle table, std::string_view text) : table_(table), rest_(text) {}

  [[nodiscard]] ExpressionToken next();

 private:
  [[nodiscard]] ExpressionToken scan(bool sign_starts_number);
  [[nodiscard]] ExpressionToken scan_text();
  [[nodiscard]] ExpressionToken scan_word();
  std::string_view take(std::size_t count);

  TableHandle table_;
  std::string_view rest_;
  bool after_operand_ = false;
};

/// The characters of a text token: without the outer quotes, doubled ones made single.
[[nodiscard]] std::string unquoted_text(std::string_view spelling);

}  // namespace zor
