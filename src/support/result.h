// A value, or the reason why there is none.
//
//   Result<Table, OpenStatus> table = open_table(name);
//   if (!table) return table.error();
//   use(*table);
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "support/status.h"

namespace zor {

template <class T, class E = Status>
class [[nodiscard]] Result {
 public:
  template <class U = T>
    requires std::is_convertible_v<U, T> && (!std::is_same_v<std::remove_cvref_t<U>, E>) &&
             (!std::is_same_v<std::remove_cvref_t<U>, Result>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  [[nodiscard]] bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }

  [[nodiscard]] T value_or(T other) const { return has_value() ? **this : std::move(other); }

  /// The reason; with a value, the zero of `E`, which is success in every status type.
  [[nodiscard]] E error() const { return has_value() ? E{} : std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

}  // namespace zor
