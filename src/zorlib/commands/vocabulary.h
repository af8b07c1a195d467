// Keyword vocabularies. A program has two, numbered 1 and 2, of which one is active. Unless its
// main installs others, vocabulary 1 holds the projection words and vocabulary 2 is empty.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "zorlib/commands/token.h"

namespace zor {

/// Only this many characters of a word take part in a lookup.
inline constexpr std::size_t keyword_width = 16;

struct Keyword {
  std::string_view word;  ///< Upper case, at most `keyword_width` characters.
  TokenCode code;         ///< Positive; synonyms share one.
};

/// Keywords in ascending order of their words.
using Vocabulary = std::span<const Keyword>;

/// The words of projection definitions.
[[nodiscard]] Vocabulary projection_vocabulary();

/// Makes `first` vocabulary 1 and `second` vocabulary 2. Both must outlive their use.
void install_vocabularies(Vocabulary first, Vocabulary second);

enum class Lookup {
  restricted = 0,  ///< Sees only command words: codes below 1000 and from 8000 to 8999.
  full = 1,
};

/// The code of `word`, in any case, typed in full or as a prefix that no other visible word shares;
/// otherwise `token::word` (not found) or `token::ambiguous`.
[[nodiscard]] TokenCode FNDVOC(std::string_view word, Lookup lookup = Lookup::full);

/// The argument of `LNTVOC` that undoes a saving selection.
inline constexpr int previous_vocabulary = -1;

/// Activates vocabulary `number` (any but 1 and 2: none). A number below -1 saves the active number
/// and activates -`number`. `previous_vocabulary` activates the saved one, or else vocabulary 1.
/// There is one save slot, so saving selections do not nest.
void LNTVOC(int number);

/// The number of the active vocabulary.
[[nodiscard]] int LNTVGT();

/// The words of the active vocabulary; none when no vocabulary is active.
[[nodiscard]] Vocabulary active_vocabulary();

/// The number of words in the active vocabulary.
[[nodiscard]] inline int NVW() { return static_cast<int>(active_vocabulary().size()); }

/// The word at `index` (from 1) of the active vocabulary; empty when there is none.
[[nodiscard]] std::string_view VOCWRD(int index);

/// The code at `index` (from 1) of the active vocabulary; 0 when there is none.
[[nodiscard]] TokenCode VOCCOD(int index);

/// Lists, through the paged output, the active vocabulary's words with codes below 1000 that begin
/// with `pattern` or match it as a wildcard (all of them when it is empty), then the macro tools.
void LSTVOC(std::string_view pattern);

}  // namespace zor
