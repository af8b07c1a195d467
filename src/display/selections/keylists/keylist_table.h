// The channel table under the key lists, shared by their operations and their sort and algebra.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zor::drawing::selections::detail {

/// One channel's list: its flags and its entries, live keys and deleted marks.
struct KeyList {
  bool in_use = false;
  bool inverted = false;
  std::int32_t key_count = 0;  ///< Live stored keys; -1 marks the universe.
  bool sorted = true;          ///< Live entries strictly ascending.
  bool has_deletions = false;
  std::int32_t largest = -999999;
  std::int32_t cursor = -1;  ///< -1 closed, else the slot last visited (0 just opened).
  std::vector<std::int32_t> slots;

  /// Whether it stands for every key: the universe, or the complement of nothing.
  [[nodiscard]] bool every_key() const {
    return (key_count == -1 && !inverted) || (key_count == 0 && inverted);
  }
  /// The complement of the universe stands for no key and is kept as the plain empty list.
  void normalise() {
    if (key_count == -1 && inverted) *this = KeyList{.in_use = true};
  }
};

/// The list of a channel in use; ends the program, naming `routine`, for any other channel.
KeyList& list_of(int channel, std::string_view routine);

/// A channel newly in use, whose list is empty.
int take_channel();

}  // namespace zor::drawing::selections::detail
