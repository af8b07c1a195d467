/*
 * Lists map layers, their columns and data layers, and offers them in a pop-up. Each list is
 * gathered by stepped, which calls a step function until it has no more names, and offer_names
 * then puts the names in the shared choice list, replacing what was there. FUNLAYERS checks its
 * words through FUNALAYERS first, while the other two take their one argument as it is. All three
 * ask KSLOKT before they gather anything.
 */
#include "ksl/functions/choices/layer_choices.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "display/layers/entries/layer_entries.h"
#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/choice_loop.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// The longest name a step gives, and the characters of a word that count.
constexpr std::size_t step_width = 128;
// Twelve characters are exactly the length of -ANNOTATIONS, the longest class word; whatever
// follows them in a word is ignored.
constexpr std::size_t significant = 12;
constexpr std::size_t class_width = 32;

/// Every name a step gives, trailing blanks removed, until it reports the end or gives none.
template <class Step>
std::vector<std::string> stepped(Step step) {
  std::vector<std::string> names;
  std::string name;
  // The first call passes 0 to begin the list and the later ones pass 1 to go on with it.
  for (std::int32_t again = 0;; again = 1) {
    // Cleared each time, so a step that reports success without writing a name ends the loop and
    // does not repeat the last one.
    name.clear();
    if (step(again, name) != 0) break;
    const std::string_view given = trim_right(name);
    if (given.empty()) break;
    names.emplace_back(given);
  }
  return names;
}

/// The data-layer step: no database offers data layers, so it reports the end at once.
std::int32_t FUNLDN(std::string_view /*database*/, std::int32_t /*again*/, std::string& /*name*/) {
  return 1;
}

/// The layer-request step, which takes no request here.
void FUNLYE(std::string_view /*request*/) {}

bool is_class_word(std::string_view word) {
  return FNDLST(word.substr(0, std::min(word.size(), significant)),
                {"-ALL", "-POINT", "-LINE", "-POLYGON", "-NODE", "-TIC", "-TAT", "-SECTION",
                 "-ROUTE", "-ARC", "-REGION", "-LINK", "-ANNOTATIONS"}) > 0;
}

bool is_source_word(std::string_view word) {
  return FNDLST(word.substr(0, std::min(word.size(), significant)), {"-RVX", "-SHAPE", "-ALL"}) > 0;
}

/// Offers `names` in a pop-up as wide as the longest; the one picked, or empty.
Answer offer_names(const std::vector<std::string>& names) {
  CHLCLR();
  std::size_t width = 0;
  for (const auto& name : names) {
    append_choice(name);
    width = std::max(width, name.size());
  }
  const auto choice =
      offer_choices({.prompt = " ", .widest = std::clamp<std::size_t>(width, 7, 80)});
  if (!choice) return choice.error();
  // Nothing picked is an empty answer and not an error.
  if (choice->entry == 0) return std::string();
  if (choice->text.size() > line_capacity) return FunctionStatus::too_long;
  return choice->text;
}

}  // namespace

Result<LayerRequest, FunctionStatus> FUNALAYERS(const Arguments& arguments) {
  const ChoiceArguments split = FUNPOS(arguments, DefaultOrder::sorted);
  const auto& at = split.positions;
  if (at.size() > 2) return FunctionStatus::argument_count;
  LayerRequest request{.flags = split.flags};
  if (!at.empty()) {
    const std::string word = CHRUNQ(arguments[at[0]]);
    const bool every =
        trim(word) == "#" || FNDLST(trim(word).substr(0, significant), {"-ALL"}) == 1;
    // Both # and -ALL leave the feature class at its default; any other word must be in the class
    // list, or the error gives its position.
    if (!every && !is_class_word(trim(word))) return invalid_argument(at[0]);
    if (!every) request.feature_class = word.substr(0, std::min(word.size(), class_width));
  }
  if (at.size() == 2) {
    const std::string word = CHRUNQ(arguments[at[1]]);
    // Unlike the first word, # does not stand for every source here; the word is -ALL.
    if (!is_source_word(trim(word))) return invalid_argument(at[1]);
    request.source = word;
  }
  return request;
}

std::vector<std::string> FUNLLD(std::string_view feature_class, std::string_view source) {
  return stepped([&](std::int32_t again, std::string& name) {
    // The request keeps its words untrimmed, so the blanks are taken off here.
    return layers::LAYER_NEXTLAYER_F(again, trim(feature_class), trim(source), step_width, name);
  });
}

std::vector<std::string> FUNLLC(std::string_view layer) {
  return stepped([&](std::int32_t again, std::string& name) {
    return layers::LAYER_NEXTCOLUMN_F(trim(layer), again, step_width, name);
  });
}

std::vector<std::string> FUNLDL(std::string_view database) {
  return stepped(
      [&](std::int32_t again, std::string& name) { return FUNLDN(trim(database), again, name); });
}

// Gives 0 when the name is among the layers and -1 when it is not. The comparison heeds case, and
// the whole list is gathered anew on each call. A blank name is not found, since stepped keeps no
// empty names.
std::int32_t FUNVLD(std::string_view feature_class, std::string_view source,
                    std::string_view name) {
  const std::vector<std::string> names = FUNLLD(feature_class, source);
  return std::ranges::find(names, trim(name)) == names.end() ? -1 : 0;
}

void FUNLYX(std::string_view request) { FUNLYE(request); }

Answer FUNLAYERS(const Arguments& arguments) {
  // The words are checked before KSLOKT, so a wrong argument is reported whatever KSLOKT would
  // answer.
  const auto request = FUNALAYERS(arguments);
  if (!request) return request.error();
  if (!KSLOKT()) return FunctionStatus::reported;
  return offer_names(FUNLLD(request->feature_class, request->source));
}

Answer FUNDATALAYERS(const Arguments& arguments) {
  if (!KSLOKT()) return FunctionStatus::reported;
  return offer_names(FUNLDL(arguments.unquoted(1)));
}

Answer FUNLAYERCOLS(const Arguments& arguments) {
  if (!KSLOKT()) return FunctionStatus::reported;
  return offer_names(FUNLLC(arguments.unquoted(1)));
}

}  // namespace zor::ksl
