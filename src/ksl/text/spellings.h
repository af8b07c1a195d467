// What each spelling of a keyword means: the keyword itself, in any case, or any beginning of it.
// The answers are those of `FNDLST` over the same list, which would otherwise be gone through for
// every statement; this table is made once.
//
//   static const Spellings<Directive> spellings(names, &DirectiveName::name,
//                                               &DirectiveName::directive, {none, ambiguous});
//   const Directive directive = spellings.find(word);
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    for (std::size_t at = first_slot(word);; at = next_slot(at)) {
      const Slot& slot = slots_[at];
      if (slot.spelling.empty()) return no_.none;
      if (is_spelled(slot.spelling, word)) return slot.meaning;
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

  /// Whether `word`, in any case, is `spelling`, which is in capitals.
  static bool is_spelled(std::string_view spelling, std::string_view word) {
    if (spelling.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (upper(word[i]) != spelling[i]) return false;
    }
    return true;
  }

  /// Where the search for `spelling` begins: by its FNV-1a hash in capitals.
  [[nodiscard]] std::size_t first_slot(std::string_view spelling) const {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char c : spelling)
      hash = (hash ^ static_cast<unsigned char>(upper(c))) * 0x100000001b3;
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

  NoMeanings<Meaning> no_;
  std::string keywords_;  ///< All of them in capitals, one after the other.
  std::vector<Slot> slots_;
};

}  // namespace zor::ksl
