// [GETCHOICE] and [GETSYMBOL]: an entry of the choice list as it stands, or a symbol number of a
// range, picked from a pop-up or typed. Typed answers are matched against the entries, and form
// fields with choice lists use the same matching.
//
//   if (const auto given = GETCHOICE_LIST(arguments)) answer = FUNCHC(given->flags, given->prompt);
#pragma once

#include <string>
#include <string_view>

#include "ksl/functions/call.h"
#include "ksl/menus/symbol_lists.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "support/result.h"

namespace zor::ksl {

/// Offers the choice list; the entry picked, or the answer typed that matches one. Empty when
/// nothing was chosen.
[[nodiscard]] Answer FUNCHC(ChoiceFlags flags, std::string_view prompt);

/// Whether a typed answer names one entry of the first `count`; it then becomes that entry. With
/// -OTHER any answer is taken as typed.
[[nodiscard]] bool FUNVCH(std::string& answer, int count, ChoiceFlags flags);

/// The entry among the first `count` that `text` names: first as typed, the start of the text
/// anywhere after leading blanks, then ignoring case, the start of the entry. 0 for none, -1 when
/// several entries fit. At most `width` characters of the text count.
[[nodiscard]] int FUNMCH(std::string_view text, int count, std::size_t width);

/// What [GETSYMBOL] offers.
struct SymbolRequest {
  SymbolKind kind = SymbolKind::line;
  std::string range = "1-1035";
  bool numbered = false;  ///< -NUMBER; -NONUMBER is the default
  std::string prompt;
  ChoiceFlags flags;
};

/// [GETSYMBOL kind {-NUMBER | -NONUMBER} {-RANGE range} {prompt}], the numbering word before or
/// after the range.
[[nodiscard]] Result<SymbolRequest, FunctionStatus> FUNASY(const Arguments& arguments);

/// Offers the symbol numbers of the request; the one picked, or the one typed that lies in the
/// range, justified to its widest bound.
[[nodiscard]] Answer FUNSYM(const SymbolRequest& request);

}  // namespace zor::ksl
