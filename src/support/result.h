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

/// Holds a `T` or an `E`. `E{}` must mean success, so that `error()` of a value is no failure.
template <class T, class E = Status>
class [[nodiscard]] Result {
 public:
  template <class U = T>
    requires std::is_convertible_v<U, T> && (!std::is_same_v<std::remove_cvref_t<U>, E>) &&
             (!std::is_same_v<std::remove_cvref_t<U>, Result>)
  /// A value: anything that converts to `T` and is not itself an `E`.
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  /// No value, for the reason `error`.
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  /// Whether a value is held; the same as the conversion to `bool`.
  [[nodiscard]] bool has_value() const { return state_.index() == 0; }
  /// As `has_value`.
  explicit operator bool() const { return has_value(); }

  // The value, which must be there: `std::bad_variant_access` is thrown otherwise.

  /// The value held.
  T& operator*() & { return std::get<0>(state_); }
  /// The value held, read-only.
  const T& operator*() const& { return std::get<0>(state_); }
  /// The value held, moved out of a `Result` that is going.
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  /// A member of the value held.
  T* operator->() { return &**this; }
  /// As above, read-only.
  const T* operator->() const { return &**this; }

  /// A copy of the value, or `other` when there is none.
  [[nodiscard]] T value_or(T other) const { return has_value() ? **this : std::move(other); }

  /// The reason; with a value, the zero of `E`, which is success in every status type.
  [[nodiscard]] E error() const { return has_value() ? E{} : std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

}  // namespace zor
