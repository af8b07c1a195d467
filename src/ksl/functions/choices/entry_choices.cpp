/*
 * Lets the user pick an entry of the choice list, or a symbol number, from a pop-up or by typing
 * it. FUNCHC offers the list as it stands and passes typed answers through FUNVCH to FUNMCH, which
 * turns an unambiguous start into the whole entry. FUNASY sets the words of [GETSYMBOL] against a
 * layout chosen by their count and yields the request that FUNSYM takes. On a terminal that is not
 * windowed, FUNSYM refills the shared choice list, so the entries that stood there before are
 * gone.
 */
#include "ksl/functions/choices/entry_choices.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/choice_loop.h"
#include "ksl/functions/choices/value_lists.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/state/host_program.h"
#include "ksl/text/limits.h"
#include "ksl/windowed_screen/symbol_chooser.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/translation.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// Where the first `n` characters of `text` stand in `entry` with only blanks before them.
std::optional<std::size_t> after_blanks(std::string_view entry, std::string_view start) {
  // Only the first occurrence is looked at. A start of "10" is found at 3 in "   10" and fits; in
  // "210" it is found at 1, behind a "2", and does not.
  const std::size_t at = entry.find(start);
  if (at == std::string_view::npos) return std::nullopt;
  if (!is_blank(entry.substr(0, at))) return std::nullopt;
  return at;
}

/// Counts the entries that fit; one that fits whole is the match at once.
template <class Fits>
int find_match(int count, Fits fits) {
  int found = 0;
  int counted = 0;
  for (int entry = 1; entry <= count; ++entry) {
    switch (fits(CHLGET(entry))) {
      // A whole fit wins even after partial ones: typing 10 against the entries 100 and 10 first
      // counts 100, then returns 2 for the second entry.
      case 2: return entry;
      case 1:
        ++counted;
        found = entry;
        break;
      default: break;
    }
  }
  // Several partial fits give -1 and not 0, because FUNMCH makes its second pass only after a 0.
  if (counted > 1) return -1;
  return counted == 1 ? found : 0;
}

enum class RangeWord { kind, numbering, range, prompt };

std::optional<SymbolKind> kind_word(std::string_view word) {
  const int found = FNDLST(trim(word).substr(0, 8), {"-LINE", "-MARKER", "-SHADE", "-TEXT"});
  if (found <= 0) return std::nullopt;
  // The cast ties the order of the words above to the numbering of SymbolKind: -MARKER stands
  // second and becomes the kind of value 2. Reordering either one alone would select the wrong
  // kind.
  return static_cast<SymbolKind>(found);
}

// Nothing means the word is not about numbering, which take_symbol_word needs to tell apart from a
// plain -NONUMBER. Ten characters leave room for all nine of -NONUMBER.
std::optional<bool> numbering_word(std::string_view word) {
  const int found = FNDLST(trim(word).substr(0, 10), {"-NUMBER", "-NONUMBER"});
  if (found <= 0) return std::nullopt;
  return found == 1;
}

bool is_range_word(std::string_view word) { return FNDLST(trim(word), {"-RANGE"}) == 1; }

/// Whether every entry of a range text reads and stays within the symbol numbers.
bool FUNSRG(std::string_view range) {
  std::size_t position = 0;
  const std::string_view text = trim_right(range);
  // Without this a blank range would skip the loop and pass as valid.
  if (text.empty()) return false;
  while (position < text.size()) {
    // FUNSNO moves the position past the entry it reads, which is what brings the loop to its end.
    const auto entry = FUNSNO(text, position);
    if (!entry || entry->first > highest_symbol || entry->last > highest_symbol) return false;
  }
  return true;
}

/// The layout of the words after the kind, by their count: -RANGE second or not.
std::vector<RangeWord> arrangement(std::size_t count, bool range_second) {
  using enum RangeWord;
  // FUNASY lets through one to five words, so the default branch stands for exactly five.
  switch (count) {
    case 1: return {kind};
    case 2: return {kind, numbering};  // a prompt when it is no numbering word
    case 3:
      return range_second ? std::vector{kind, range, range} : std::vector{kind, numbering, prompt};
    case 4:
      return range_second ? std::vector{kind, range, range, numbering}
                          : std::vector{kind, numbering, range, range};
    default:
      return range_second ? std::vector{kind, range, range, numbering, prompt}
                          : std::vector{kind, numbering, range, range, prompt};
  }
}

}  // namespace

int FUNMCH(std::string_view text, int count, std::size_t width) {
  const std::string_view typed = trim_right(text);
  // The cut start decides whether an entry fits at all, while the whole typed text decides whether
  // it fits completely.
  const std::string_view start = typed.substr(0, std::min(typed.size(), width));
  if (start.empty()) return 0;
  const int as_typed = find_match(count, [&](const std::string& entry) {
    const auto at = after_blanks(entry, start);
    if (!at) return 0;
    return std::string_view(entry).substr(*at) == typed ? 2 : 1;
  });
  // A -1 returns here as well: text that is ambiguous as typed is not tried again without regard
  // to case.
  if (as_typed != 0) return as_typed;
  const std::string folded_start = CHRFCS8(start);
  const std::string folded = CHRFCS8(typed);
  return find_match(count, [&](const std::string& entry) {
    const std::string folded_entry = CHRFCS8(entry);
    // Leading blanks are not skipped in this pass, so an entry "  Road" fits the typed "Ro" above
    // but not the typed "ro" here.
    if (!folded_entry.starts_with(folded_start)) return 0;
    return entry == typed || folded_entry == folded ? 2 : 1;
  });
}

bool FUNVCH(std::string& answer, int count, ChoiceFlags flags) {
  if (flags.other) return true;
  // One character more than the pop-up is wide takes part in the matching.
  const int match = FUNMCH(answer, count, choice_width() + 1);
  if (match <= 0) return false;
  answer = CHLGET(match);
  return true;
}

Answer FUNCHC(ChoiceFlags flags, std::string_view prompt) {
  const ChoiceField own;
  // The index is cleared before the offer, so that leaving without a choice does not keep the
  // index of an earlier one.
  SETVALIDX(-1, own);
  const int count = static_cast<int>(choice_list().size());
  const auto choice =
      offer_choices({.flags = flags,
                     .prompt = prompt,
                     .widest = line_capacity,
                     .request = "Enter choice",
                     .accepts = [&](std::string& answer) { return FUNVCH(answer, count, flags); },
                     .rejection = "Invalid choice"});
  if (!choice) return choice.error();
  // Entries count from 1 and the value list from 0: the third entry sets index 2. This matches the
  // order in which GETCHOICE_LIST stores its values.
  if (choice->entry > 0) SETVALIDX(choice->entry - 1, own);
  if (choice->text.size() > line_capacity) return FunctionStatus::too_long;
  return choice->text;
}

namespace {

/// What the words of [GETSYMBOL] have said so far.
struct SymbolWords {
  SymbolRequest request;
  bool range_given = false;       ///< the range word has stood, its value may follow
  bool prompt_may_stand = false;  ///< a word in the numbering place that is none is the prompt
};

/// One word in its place of the arrangement; false when it does not fit there.
bool take_symbol_word(SymbolWords& words, RangeWord place, std::string_view text) {
  SymbolRequest& request = words.request;
  switch (place) {
    case RangeWord::kind: {
      const auto kind = kind_word(text);
      if (kind) request.kind = *kind;
      return kind.has_value();
    }
    case RangeWord::numbering:
      // A numbering word is tried first, so a prompt spelled like one is taken as the numbering.
      if (const auto numbered = numbering_word(text)) {
        request.numbered = *numbered;
        return true;
      }
      if (!words.prompt_may_stand) return false;
      request.prompt = CHRUNQ(text);
      return true;
    case RangeWord::range:
      // The layout has two range places in a row. The first must hold the word -RANGE and sets the
      // flag; the second then finds the flag set and reads its text as the range.
      if (!words.range_given) return words.range_given = is_range_word(text);
      if (!FUNSRG(text)) return false;
      request.range = std::string(trim(text));
      return true;
    case RangeWord::prompt: request.prompt = CHRUNQ(text); return true;
  }
  return false;
}

}  // namespace

Result<SymbolRequest, FunctionStatus> FUNASY(const Arguments& arguments) {
  const ChoiceArguments split = FUNPOS(arguments);
  const auto& at = split.positions;
  if (at.empty() || at.size() > 5) return FunctionStatus::argument_count;
  const auto word = [&](std::size_t place) { return arguments[at[place]]; };
  const bool range_second = at.size() >= 2 && is_range_word(word(1));
  // These are the two layouts that end in a numbering place. In -LINE "Pick one" or -LINE -RANGE
  // 1-50 "Pick one" the last word is no numbering word and becomes the prompt.
  SymbolWords words{.request = {.flags = split.flags},
                    .prompt_may_stand = at.size() == 2 || (at.size() == 4 && range_second)};
  const auto layout = arrangement(at.size(), range_second);
  for (std::size_t place = 0; place < layout.size(); ++place) {
    // The place in the layout is turned back into the position among all the arguments, so that
    // the error points at the word as it was given.
    if (!take_symbol_word(words, layout[place], word(place))) return invalid_argument(at[place]);
  }
  return words.request;
}

namespace {

/// The symbols shown in the chooser's window: the one picked, nothing, or one typed when the
/// chooser offered to type another.
std::string chosen_by_sight(const SymbolRequest& request, const ChoiceOffer& offer) {
  const int shows_numbers = request.numbered ? 1 : 2;
  const ChoiceFlags offers = offered(request.flags);
  // The two offers add up as bits: 1 for none, 2 for other, 3 for both.
  const int flags = (offers.none ? 1 : 0) + (offers.other ? 2 : 0);
  const std::string title = I18NSUB(TextOwner::macros, CHRUNQ(request.prompt));
  for (;;) {
    const SymbolChoice choice = SM2SYM(request.kind, request.range, shows_numbers, flags, title);
    if (choice.status == 1) return std::string(trim(choice.text));
    if (choice.status != wants_to_type) return {};
    // When typing ends without an answer the loop opens the window again, so only the window
    // itself can end in an empty choice.
    if (auto typed = typed_choice(offer)) return std::move(*typed);
  }
}

}  // namespace

Answer FUNSYM(const SymbolRequest& request) {
  const ChoiceOffer offer{.flags = request.flags,
                          .prompt = request.prompt,
                          .request = "Enter a symbol number",
                          .accepts =
                              [&](std::string& answer) {
                                const auto typed = SMGSNO(answer, request.kind, request.range);
                                // The answer is replaced by the form SMGSNO returns, so the caller
                                // gets that and not the raw keystrokes.
                                if (typed) answer = *typed;
                                return typed.has_value();
                              },
                          .rejection = "Invalid symbol number"};
  // The window terminal shows the symbols themselves.
  if (display_class() == DisplayClass::windowed) return chosen_by_sight(request, offer);
  const SymbolList list = SMGSLS(request.kind, request.range);
  // Checked before CHLCLR, so a failed lookup does not empty the choice list here.
  if (list.status != 0) return FunctionStatus::evaluation_failed;
  CHLCLR();
  for (const std::string& entry : list.entries)
    append_choice(entry);
  const auto choice = offer_choices(offer);
  if (!choice) return choice.error();
  return choice->text;
}

}  // namespace zor::ksl
