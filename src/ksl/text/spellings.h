// What each spelling of a keyword means: the keyword itself, in any case, or any beginning of it.
// The answers are those of `FNDLST` over the same list, which would otherwise be gone through for
// every statement; this table is made once.
//
//   static const Spellings<Directive> spellings(names, &DirectiveName::name,
//                                               &DirectiveName::directive, {none, ambiguous});
//   const Directive directive = spellings.find(word);
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/text.h"
#include "support/text_map.h"

namespace zor::ksl {

template <class Meaning>
struct NoMeanings {
  Meaning none;       ///< Of a word that no keyword begins with.
  Meaning ambiguous;  ///< Of a word that several begin with, and that is none of them.
};

template <class Meaning>
class Spellings {
 public:
  /// Keywords are at most `longest_keyword` characters long.
  static constexpr std::size_t longest_keyword = 32;

  template <class Entries, class NameOf, class MeaningOf>
  Spellings(const Entries& entries, NameOf name_of, MeaningOf meaning_of, NoMeanings<Meaning> no)
      : no_(no) {
    for (const auto& entry : entries)
      add(upper(trim_right(std::invoke(name_of, entry))), std::invoke(meaning_of, entry));
  }

  /// What `word`, which must be trimmed, means.
  [[nodiscard]] Meaning find(std::string_view word) const {
    if (word.empty() || word.size() > longest_keyword) return no_.none;
    std::array<char, longest_keyword> capitals{};
    for (std::size_t i = 0; i < word.size(); ++i)
      capitals[i] = upper(word[i]);
    const auto spelling = spellings_.find(std::string_view(capitals.data(), word.size()));
    return spelling == spellings_.end() ? no_.none : spelling->second.meaning;
  }

 private:
  struct Spelling {
    Meaning meaning;
    bool is_whole;  ///< A whole keyword means itself, though longer ones begin with it.
  };

  void add(const std::string& keyword, Meaning meaning) {
    if (keyword.size() > longest_keyword) throw std::length_error("keyword too long: " + keyword);
    for (std::size_t length = 1; length <= keyword.size(); ++length) {
      const bool is_whole = length == keyword.size();
      const auto [known, is_new] =
          spellings_.try_emplace(keyword.substr(0, length), Spelling{meaning, is_whole});
      if (is_new || known->second.is_whole) continue;
      known->second = is_whole ? Spelling{meaning, true} : Spelling{no_.ambiguous, false};
    }
  }

  NoMeanings<Meaning> no_;
  TextMap<Spelling> spellings_;
};

}  // namespace zor::ksl
