// A hash map keyed by text, searched with a view of the text and no copy of it.
//
//   TextMap<int> counts;
//   ++counts[std::string(word)];
//   if (const auto found = counts.find(word); found != counts.end()) use(found->second);
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zor {

/// Hashes a text, whichever type holds it. Not noexcept on purpose: libstdc++ then keeps each key's
/// hash beside it, so that a search hashes only the text it looks for and not the keys it passes.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

}  // namespace zor
