// What each spelling of a keyword means: the keyword itself, in any case, or any beginning of it.
// The answers are those of `FNDLST` over the same list, which would otherwise be gone through for
// every statement; this table is made once.
//
//   static const Spellings<Directive> spellings(names, &DirectiveName::name,
//                                               &DirectiveName::directive, {none, ambiguous});
//   const Directive directive = spellings.find(word);
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/text.h"

namespace zor::ksl {

template <class Meaning>
struct NoMeanings {
  Meaning none;       ///< Of a word that no keyword begins with.
  Meaning ambiguous;  ///< Of a word that several begin with, and that is none of them.
};

template <class Meaning>
class Spellings {
 public:
  template <class Entries, class NameOf, class MeaningOf>
  Spellings(const Entries& entries, NameOf name_of, MeaningOf meaning_of, NoMeanings<Meaning> no)
      : no_(no) {
    std::vector<std::size_t> lengths;
    for (const auto& entry : entries) {
      const std::string_view keyword = trim_right(std::invoke(name_of, entry));
      if (keyword.size() > longest_keyword)
        throw std::length_error("Keyword too long to be spelled");
      keywords_ += upper(keyword);
      lengths.push_back(keyword.size());
    }
    // Kept small, as it is searched for every statement, and at most two thirds full.
    slots_.resize(std::bit_ceil(3 * keywords_.size() / 2 + 1));
    std::size_t start = 0;
    auto length = lengths.begin();
    for (const auto& entry : entries) {
      add(std::string_view(keywords_).substr(start, *length), std::invoke(meaning_of, entry));
      start += *length++;
    }
  }

  /// What `word`, which must be trimmed, means.
  [[nodiscard]] Meaning find(std::string_view word) const {
    // No spelling is longer than a keyword, so a word that is has no meaning; one that is not is
    // put in capitals once, and then compared as it stands.
    if (word.size() > longest_keyword) return no_.none;
    std::array<char, longest_keyword> capitals;
    std::ranges::transform(word, capitals.begin(), [](char c) { return upper(c); });
    const std::string_view spelling(capitals.data(), word.size());
    for (std::size_t at = first_slot(spelling);; at = next_slot(at)) {
      const Slot& slot = slots_[at];
      if (slot.spelling.empty()) return no_.none;
      if (slot.spelling == spelling) return slot.meaning;
    }
  }

  Spellings(const Spellings&) = delete;
  Spellings& operator=(const Spellings&) = delete;

 private:
  struct Slot {
    std::string_view spelling;  ///< In capitals, in `keywords_`; empty while the slot is free.
    Meaning meaning{};
    bool is_whole = false;  ///< A whole keyword means itself, though longer ones begin with it.
  };

  /// Where the search for `spelling`, in capitals, begins: by its FNV-1a hash.
  [[nodiscard]] std::size_t first_slot(std::string_view spelling) const {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char c : spelling)
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    return static_cast<std::size_t>(hash) & (slots_.size() - 1);
  }
  [[nodiscard]] std::size_t next_slot(std::size_t at) const {
    return (at + 1) & (slots_.size() - 1);
  }

  void add(std::string_view keyword, Meaning meaning) {
    for (std::size_t length = 1; length <= keyword.size(); ++length) {
      const std::string_view spelling = keyword.substr(0, length);
      const bool is_whole = length == keyword.size();
      std::size_t at = first_slot(spelling);
      while (!slots_[at].spelling.empty() && slots_[at].spelling != spelling)
        at = next_slot(at);
      Slot& slot = slots_[at];
      if (slot.spelling.empty()) {
        slot = {spelling, meaning, is_whole};
      } else if (!slot.is_whole) {
        slot = {spelling, is_whole ? meaning : no_.ambiguous, is_whole};
      }
    }
  }

  static constexpr std::size_t longest_keyword = 32;

  NoMeanings<Meaning> no_;
  std::string keywords_;  ///< All of them in capitals, one after the other.
  std::vector<Slot> slots_;
};

}  // namespace zor::ksl
