// What the GET functions share: their common options, and offering the choice list to the user.
//
//   const ChoiceArguments words = FUNPOS(arguments);  // then parse words.positions
//   if (!KSLOKT()) return FunctionStatus::reported;
//   CHLCLR(); ...                                     // then fill the choice list
//   const auto choice = offer_choices({.flags = words.flags, .request = "Enter item", ...});
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/functions/call.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "support/result.h"

namespace zor::ksl {

struct ChoiceArguments {
  /// The numbers of the arguments other than -NONE, -OTHER, -SORT and -NOSORT.
  std::vector<int> positions;
  ChoiceFlags flags;
};

enum class DefaultOrder { as_found, sorted };

/// Picks out the common options, which may stand anywhere.
[[nodiscard]] ChoiceArguments FUNPOS(const Arguments& arguments,
                                     DefaultOrder order = DefaultOrder::as_found);

struct ChoiceOffer {
  ChoiceFlags flags;
  std::string_view prompt = {};  ///< As the macro wrote it; may be empty.
  std::size_t widest = 80;       ///< Of the pop-up.

  /// For a typed answer: the question when there is no prompt, the test, which may rewrite the
  /// answer, and what is said of one that fails it. That is information for the user, who is
  /// asked again: it is no error of the macro.
  std::string_view request = {};
  std::function<bool(std::string& answer)> accepts = {};
  std::string_view rejection = {};
};

struct Choice {
  std::string text = {};  ///< Empty when nothing was chosen.
  int entry = 0;          ///< Of the choice list; 0 unless one was picked.
};

/// Screen pixels.
struct PopupCorner {
  int x = 0;
  int y = 0;
};

/// While it lives, the pop-ups of the GET functions are those of a form field: each stands with
/// its top left at `corner` and never offers to type another answer, which the user types into
/// the field itself.
class FieldPopup {
 public:
  explicit FieldPopup(PopupCorner corner);
  ~FieldPopup();
  FieldPopup(const FieldPopup&) = delete;
  FieldPopup& operator=(const FieldPopup&) = delete;
};

/// The flags as the pop-up shown now takes them: without "other" over a form field.
[[nodiscard]] ChoiceFlags offered(ChoiceFlags flags);

/// Asks for a typed answer until one passes the offer's test: nothing for a blank line.
[[nodiscard]] std::optional<std::string> typed_choice(const ChoiceOffer& offer);

/// Sorts the choice list if the flags say so, and shows it until the user picks an entry, types an
/// acceptable answer or gives up.
[[nodiscard]] Result<Choice, FunctionStatus> offer_choices(const ChoiceOffer& offer);

}  // namespace zor::ksl
