// The table library's list vocabulary over std::forward_list. A position stands *before* the
// element it addresses; the head is the position before the first element.
//
//   auto list = ll_init<int>();
//   ll_insert(7, ll_tail(list), list);
//   const int first = ll_copy_out(ll_head(list));
#pragma once

#include <forward_list>
#include <iterator>
#include <optional>
#include <utility>

namespace zor::vpf {

template <typename T>
using LinkedList = std::forward_list<T>;
template <typename T>
using ListPosition = typename LinkedList<T>::iterator;

template <typename T>
[[nodiscard]] LinkedList<T> ll_init() {
  return {};
}

template <typename T>
[[nodiscard]] bool ll_is_empty(const LinkedList<T>& list) {
  return list.empty();
}

template <typename T>
[[nodiscard]] ListPosition<T> ll_head(LinkedList<T>& list) {
  return list.before_begin();
}

template <std::forward_iterator Position>
[[nodiscard]] Position ll_after(Position position) {
  return std::next(position);
}

/// Whether no element follows the position.
template <typename T>
[[nodiscard]] bool ll_at_end(ListPosition<T> position, const LinkedList<T>& list) {
  return ll_after(position) == list.end();
}

/// The position after the last element.
template <typename T>
[[nodiscard]] ListPosition<T> ll_tail(LinkedList<T>& list) {
  auto position = ll_head(list);
  while (!ll_at_end(position, list)) {
    ++position;
  }
  return position;
}

/// The position that `target` follows; the head for the head; none when it is not in the list.
template <typename T>
[[nodiscard]] std::optional<ListPosition<T>> ll_before(ListPosition<T> target,
                                                       LinkedList<T>& list) {
  auto position = ll_head(list);
  if (position == target) return position;
  for (; !ll_at_end(position, list); ++position) {
    if (ll_after(position) == target) return position;
  }
  return std::nullopt;
}

/// The position, from `position` on, of the first element equal to `key`.
template <typename T>
[[nodiscard]] std::optional<ListPosition<T>> ll_search(const T& key, ListPosition<T> position,
                                                       const LinkedList<T>& list) {
  for (; !ll_at_end(position, list); ++position) {
    if (*ll_after(position) == key) return position;
  }
  return std::nullopt;
}

/// A copy of the element after the position, which must exist.
template <std::forward_iterator Position>
[[nodiscard]] auto ll_copy_out(Position position) {
  return *ll_after(position);
}

template <typename T>
void ll_overwrite(T element, ListPosition<T> position) {
  *ll_after(position) = std::move(element);
}

template <typename T>
void ll_insert(T element, ListPosition<T> position, LinkedList<T>& list) {
  list.insert_after(position, std::move(element));
}

template <typename T>
void ll_remove_after(ListPosition<T> position, LinkedList<T>& list) {
  if (!ll_at_end(position, list)) list.erase_after(position);
}

template <typename T>
void ll_destroy(LinkedList<T>& list) {
  list.clear();
}

}  // namespace zor::vpf
