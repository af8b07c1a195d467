// Many short lists, numbered in the order in which they are opened. Values arrive for any open list
// in any order; once all have arrived, the lists are laid out one after another in a single array,
// each in the order in which its values arrived. So an index of many short lists costs a few
// allocations in all rather than one or two for each list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace zor::slf {

template <class Value>
class Lists {
 public:
  using Number = std::uint32_t;

  /// Makes room for `values` in all.
  void reserve(std::size_t values) {
    lists_.reserve(values);
    values_.reserve(values);
  }

  /// A new, empty list.
  [[nodiscard]] Number open() { return count_++; }

  void add(Number list, const Value& value) {
    in_order_ = in_order_ && (lists_.empty() || lists_.back() <= list);
    lists_.push_back(list);
    values_.push_back(value);
  }

  /// Counts the values of each list, then puts each value in its place unless all arrived in the
  /// order of their lists. Nothing is added after.
  void lay_out() {
    starts_.assign(std::size_t{count_} + 1, 0);
    for (const Number list : lists_)
      ++starts_[list + 1];
    for (std::size_t list = 0; list < count_; ++list)
      starts_[list + 1] += starts_[list];
    if (!in_order_) {
      std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
      std::vector<Value> placed(values_.size());
      for (std::size_t i = 0; i < values_.size(); ++i)
        placed[next[lists_[i]]++] = values_[i];
      values_ = std::move(placed);
    }
    lists_ = {};
  }

  /// The values of a list that has been laid out.
  [[nodiscard]] std::span<const Value> of(Number list) const {
    return std::span(values_).subspan(starts_[list], starts_[list + 1] - starts_[list]);
  }

 private:
  Number count_ = 0;
  bool in_order_ = true;
  std::vector<Number> lists_;        ///< The list of each value in `values_`, until laid out.
  std::vector<Value> values_;        ///< As they arrived, until laid out.
  std::vector<std::size_t> starts_;  ///< Where each list begins in `values_`, and where it ends.
};

}  // namespace zor::slf
