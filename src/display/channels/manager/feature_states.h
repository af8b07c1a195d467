// The states that a channel keeps of its features, by feature number from 1: a vector of which
// an entry is empty for a number that the feature file skips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zor::channels {

/// The state of feature `number`; none below 1, past the last, or for a number that holds none.
template <class State>
[[nodiscard]] State* state_at(std::vector<std::optional<State>>& states, std::int32_t number) {
  if (number < 1 || static_cast<std::size_t>(number) > states.size()) return nullptr;
  auto& state = states[static_cast<std::size_t>(number) - 1];
  return state ? &*state : nullptr;
}

/// The state that a read answers for a feature: its replacement mark negated once an edit has
/// replaced or deleted it, else the state value it was made with.
template <class State>
[[nodiscard]] constexpr std::int32_t read_state(const State& state) {
  return state.mark > 0 ? -state.mark : state.state;
}

}  // namespace zor::channels
