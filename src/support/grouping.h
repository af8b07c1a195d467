// Values gathered in any order under small whole-number keys, then read key by key: many short
// lists in one array, at a few allocations in all rather than one or two for each list.
//
//   grouping.add(polygon, value); ...
//   grouping.sort();
//   for (const Value& value : grouping[polygon]) ...
//
// When the keys are known before the values, each value can go straight to its place instead:
//
//   grouping.expect(polygon); ...
//   grouping.lay_out();
//   grouping.add(polygon, value); ...
//   grouping.sort();
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace zor {

/// Where `Grouping::sort` orders values that did not arrive in the order of their keys.
enum class SortRoom {
  in_place,  ///< among themselves: no more memory, but a walk from place to place at random
  beside,    ///< into a second array, read in order: faster, for callers that have the room
};

/// Time and memory grow with the values and the highest key. Each group keeps its order of arrival;
/// values that arrived in the order of their keys are not moved.
template <class Value>
class Grouping {
 public:
  using Key = std::int32_t;

  void reserve(std::size_t count) {
    keys_.reserve(count);
    values_.reserve(count);
  }

  /// The key after every one that `open` has given: for groups numbered as they are made.
  [[nodiscard]] Key open() { return opened_++; }

  /// Counts a value that will be added under `key`, which is not negative. Either every value is
  /// counted before `lay_out`, or none is.
  void expect(Key key) {
    const auto index = static_cast<std::size_t>(key);
    if (index + 2 > starts_.size()) starts_.resize(index + 2);
    ++starts_[index + 1];
  }

  /// Makes room for the values counted, which `add` then puts in their places.
  void lay_out() {
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    places_.assign(starts_.begin(), starts_.end());
    values_.resize(starts_.empty() ? 0 : starts_.back());
  }

  /// `key` is not negative, and was counted as often if the values were. Always inlined, as values
  /// come one at a time from the callers' innermost loops.
  [[gnu::always_inline]] void add(Key key, const Value& value) {
    if (!places_.empty()) {
      values_[places_[key]++] = value;
      return;
    }
    in_order_ = in_order_ && (keys_.empty() || keys_.back() <= key);
    keys_.push_back(key);
    values_.push_back(value);
  }

  /// Gives every group gathered so far the key `renumbered[key]` in place of its own, before
  /// `sort`: for groups that are opened in one order and read in another. Not for counted values.
  void renumber(std::span<const Key> renumbered) {
    for (Key& key : keys_)
      key = renumbered[static_cast<std::size_t>(key)];
    in_order_ = std::ranges::is_sorted(keys_);
  }

  /// Ends the gathering.
  void sort(SortRoom room = SortRoom::in_place) {
    places_ = std::vector<std::size_t>();
    if (keys_.empty()) return;
    starts_.assign(static_cast<std::size_t>(std::ranges::max(keys_)) + 2, 0);
    for (const Key key : keys_)
      ++starts_[key];
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    if (in_order_) {
      std::shift_right(starts_.begin(), starts_.end(), 1);
      starts_.front() = 0;
    } else if (room == SortRoom::in_place && std::in_range<Key>(values_.size())) {
      move_in_place();
    } else {
      std::vector<Value> sorted(values_.size());
      for (std::size_t i = values_.size(); i-- > 0;)
        sorted[--starts_[keys_[i]]] = values_[i];
      values_ = std::move(sorted);
    }
    keys_ = std::vector<Key>();
  }

  /// None for a key that no value was added under.
  [[nodiscard]] std::span<const Value> operator[](Key key) const {
    if (static_cast<std::size_t>(key) + 1 >= starts_.size()) return {};
    return {values_.data() + starts_[key], values_.data() + starts_[key + 1]};
  }

 private:
  /// Puts each value where a stable counting sort would, without a second array of values: each
  /// key becomes the place of its value, and the values move round the cycles of those places.
  void move_in_place() {
    for (std::size_t i = values_.size(); i-- > 0;)
      keys_[i] = static_cast<Key>(--starts_[keys_[i]]);
    for (std::size_t i = 0; i < values_.size(); ++i) {
      for (auto to = static_cast<std::size_t>(keys_[i]); to != i;
           to = static_cast<std::size_t>(keys_[i])) {
        std::swap(values_[i], values_[to]);
        std::swap(keys_[i], keys_[to]);
      }
    }
  }

  Key opened_ = 0;
  bool in_order_ = true;
  std::vector<Key> keys_;
  std::vector<Value> values_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> places_;  ///< where the next value of each key goes, once laid out
};

}  // namespace zor
