/*
 * Runs the dialogue the GET functions have in common: FUNPOS parts the option words from the
 * positional ones, then offer_choices sorts and shows the choice list and, if the user wants to
 * type, asks through typed_choice. The pop-up depends on two pieces of shared state, the choice
 * list and field_corner, which a FieldPopup sets while it lives.
 */
#include "ksl/functions/choices/choice_loop.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/prompts.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/translation.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t narrowest_pop_up = 7;

/// Where the pop-ups of the field being helped stand; nothing outside a field's popup.
std::optional<PopupCorner> field_corner;

}  // namespace

FieldPopup::FieldPopup(PopupCorner corner) { field_corner = corner; }
// Clears the corner without restoring an earlier one, so two of these must not overlap.
FieldPopup::~FieldPopup() { field_corner.reset(); }

ChoiceFlags offered(ChoiceFlags flags) {
  if (field_corner) flags.other = false;
  return flags;
}

std::optional<std::string> typed_choice(const ChoiceOffer& offer) {
  const std::string question =
      offer.prompt.empty() ? I18NSUB(TextOwner::system, offer.request) : std::string(offer.prompt);
  for (;;) {
    std::string answer(trim_right(FUNRSP(question)));
    if (answer.empty()) return std::nullopt;
    // `accepts` may have rewritten `answer`, so the rewritten form is what goes back. Without a
    // test, anything but a blank line passes.
    if (!offer.accepts || offer.accepts(answer)) return answer;
    issue_message(MessageKind::inform, offer.rejection);
  }
}

ChoiceArguments FUNPOS(const Arguments& arguments, DefaultOrder order) {
  // Starts at 1 to match the places of the words in the list below.
  enum { none = 1, other, sort, no_sort };
  ChoiceArguments split{{}, {.sort = order == DefaultOrder::sorted}};
  for (int number = 1; number <= arguments.count(); ++number) {
    switch (FNDLST(arguments[number], {"-NONE", "-OTHER", "-SORT", "-NOSORT"})) {
      case none: split.flags.none = true; break;
      case other: split.flags.other = true; break;
      // The later of -SORT and -NOSORT wins, and either one overrides the default order.
      case sort: split.flags.sort = true; break;
      case no_sort: split.flags.sort = false; break;
      default: split.positions.push_back(number);
    }
  }
  return split;
}

Result<Choice, FunctionStatus> offer_choices(const ChoiceOffer& offer) {
  // Sorted before it is shown, because the entry number handed back counts in the sorted list.
  if (offer.flags.sort) FUNSRT();
  const std::string title = I18NSUB(TextOwner::macros, CHRUNQ(offer.prompt));
  // With `widest` at 80, entries 120 long give a width of 80 and entries 3 long give 7.
  const std::size_t width = std::max(std::min(choice_width(), offer.widest), narrowest_pop_up);
  const ChoiceFlags flags = offered(offer.flags);
  const std::array<int, 4> placement =
      field_corner ? std::array{field_corner->x, field_corner->y, 0, 0} : std::array<int, 4>{};
  for (;;) {
    const int count = static_cast<int>(choice_list().size());
    const int selection = SMGPOP(count, static_cast<int>(width), flags, placement, title);
    if (selection > 0 && selection <= count) return Choice{CHLGET(selection), selection};
    if (selection != wants_to_type) return Choice{};
    // A blank line gives no answer, so the loop shows the pop-up again and the user can still pick
    // or give up.
    if (auto answer = typed_choice(offer)) return Choice{std::move(*answer)};
  }
}

}  // namespace zor::ksl
