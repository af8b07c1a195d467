// Values gathered in any order and then read by polygon.
//
//   grouping.add(polygon, value); ...
//   grouping.sort();
//   for (const Value& value : grouping[polygon]) ...
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

namespace zor::polygons {

/// Time and memory grow with the values and the highest key. Each group keeps its order of arrival.
template <class Value>
class Grouping {
 public:
  void reserve(std::size_t count) {
    keys_.reserve(count);
    values_.reserve(count);
  }

  /// `key` is not negative.
  void add(std::int32_t key, const Value& value) {
    keys_.push_back(key);
    values_.push_back(value);
  }

  /// Ends the gathering.
  void sort() {
    if (keys_.empty()) return;
    starts_.assign(static_cast<std::size_t>(std::ranges::max(keys_)) + 2, 0);
    for (const std::int32_t key : keys_)
      ++starts_[key];
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());

    std::vector<Value> sorted(values_.size());
    for (std::size_t i = values_.size(); i-- > 0;)
      sorted[--starts_[keys_[i]]] = values_[i];
    values_ = std::move(sorted);
    keys_ = std::vector<std::int32_t>();
  }

  [[nodiscard]] std::span<const Value> operator[](std::int32_t key) const {
    if (static_cast<std::size_t>(key) + 1 >= starts_.size()) return {};
    return {values_.data() + starts_[key], values_.data() + starts_[key + 1]};
  }

 private:
  std::vector<std::int32_t> keys_;
  std::vector<Value> values_;
  std::vector<std::size_t> starts_;
};

}  // namespace zor::polygons
