// The interpreter's choice list as the tests and the form driver give it: the texts set here are
// what radio groups and lists read, and a field that has read them releases them.
#pragma once

#include <string>
#include <vector>

#include "platform/vkbase/macro_entries.h"

namespace zor::window {

/// The entries, from 1 as the fields number them.
inline std::vector<std::string>& choice_entries() {
  static std::vector<std::string> entries;
  return entries;
}

/// How often a field released the list.
inline int& choice_releases() {
  static int releases = 0;
  return releases;
}

/// Lets the base library read `choice_entries` as its choice list.
inline void install_choice_list() {
  CALL_SetCall(choice_entry_slot, [](int number) {
    const auto& entries = choice_entries();
    return number >= 1 && number <= static_cast<int>(entries.size()) ? entries[number - 1]
                                                                     : std::string();
  });
  CALL_SetCall(clear_choices_slot, [] {
    choice_entries().clear();
    ++choice_releases();
  });
}

inline void remove_choice_list() {
  CALL_SetCall(choice_entry_slot, nullptr);
  CALL_SetCall(clear_choices_slot, nullptr);
}

}  // namespace zor::window
