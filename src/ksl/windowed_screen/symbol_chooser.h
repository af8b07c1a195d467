// The windowed symbol chooser: a form of the symbol numbers of a range, in which the user picks
// one, types one, or chooses "none" or "other" when they are offered.
//
//   const SymbolChoice choice = SM2SYM(SymbolKind::marker, "1-3", 2, 3, "Marker for the wells");
//   if (choice.status == 1 && !is_blank(choice.text)) use(choice.text);
#pragma once

#include <string>
#include <string_view>

#include "ksl/menus/symbol_lists.h"

namespace zor::ksl {

struct SymbolChoice {
  /// 1 a symbol (blank when the window was closed), -99 "none", -1 "other".
  int status = 1;
  std::string text;
};

/// `number_option` 1 shows the numbers, 2 does not; `flags` 1 offers "none", 2 "other" (3 both).
/// The chooser's form is freed when it ends.
[[nodiscard]] SymbolChoice SM2SYM(SymbolKind kind, std::string_view range, int number_option,
                                  int flags, std::string_view prompt);

struct SymbolStep {
  int status = -1;  ///< 0 ends the chooser, -1 waits for more
  std::string text;
};

/// One event of the chooser's form: the text of the field it gives, once it gives one.
[[nodiscard]] SymbolStep SM2SYE(int value, int code);

}  // namespace zor::ksl
