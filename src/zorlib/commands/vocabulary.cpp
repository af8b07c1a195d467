/*
 * Resolves typed words and indexes against whichever of two keyword tables is active, and lists
 * its command words. LNTVOC changes only the numbers in the shared `state`; lookup, indexing and
 * listing fetch the table through active_vocabulary at each call, so a new selection takes effect
 * at once.
 */
#include "zorlib/commands/vocabulary.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/paging.h"
#include "support/text.h"
#include "zorlib/commands/listing.h"

namespace zor {
namespace {

constexpr TokenCode first_value_code = 1000;

struct {
  Vocabulary first = projection_vocabulary();
  Vocabulary second;
  int active = 1;
  int saved = 0;
} state;

bool is_visible(const Keyword& keyword, Lookup lookup) {
  constexpr TokenCode first_closing_code = 8000;
  constexpr TokenCode last_closing_code = 8999;
  return lookup == Lookup::full || keyword.code < first_value_code ||
         (keyword.code >= first_closing_code && keyword.code <= last_closing_code);
}

Keyword keyword_at(int index) {
  return index >= 1 && index <= NVW() ? active_vocabulary()[index - 1] : Keyword{{}, 0};
}

}  // namespace

void install_vocabularies(Vocabulary first, Vocabulary second) {
  state.first = first;
  state.second = second;
}

TokenCode FNDVOC(std::string_view word, Lookup lookup) {
  const std::string typed = upper(trim_right(word.substr(0, keyword_width)));
  const Vocabulary words = active_vocabulary();
  TokenCode found = token::word;
  // In a sorted table the words that begin with `typed` stand together, an exact match first. So
  // LINE finds its own entry even when LINES follows, provided that LINE is visible.
  for (auto entry = std::ranges::lower_bound(words, std::string_view(typed), {}, &Keyword::word);
       entry != words.end() && entry->word.starts_with(typed); ++entry) {
    if (!is_visible(*entry, lookup)) continue;
    if (entry->word == typed) return entry->code;
    // Codes are not compared, so a prefix shared by two synonyms is ambiguous as well.
    if (found != token::word) return token::ambiguous;
    found = entry->code;
  }
  return found;
}

void LNTVOC(int number) {
  if (number == previous_vocabulary) {
    // Restoring empties the slot. With 2 active, -3 saves 2 and selects 3; a first -1 returns to
    // 2, and a second finds 0 and selects 1.
    state.active = std::max(std::exchange(state.saved, 0), 1);
    return;
  }
  if (number < 0) state.saved = state.active;
  state.active = std::abs(number);
}

int LNTVGT() { return state.active; }

Vocabulary active_vocabulary() {
  if (state.active == 1) return state.first;
  return state.active == 2 ? state.second : Vocabulary{};
}

std::string_view VOCWRD(int index) { return keyword_at(index).word; }

TokenCode VOCCOD(int index) { return keyword_at(index).code; }

void LSTVOC(std::string_view pattern) {
  std::vector<std::string_view> listed;
  for (const auto& [word, code] : active_vocabulary()) {
    if (code < first_value_code && commands::is_listed(word, pattern)) listed.push_back(word);
  }
  const PagedListing listing;
  if (commands::list_in_columns(listed) == Status::ok) KSLLAT(pattern);
}

}  // namespace zor
