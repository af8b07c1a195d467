// Many short lists, numbered in the order in which they are opened. Values arrive for any open list
// in any order; once all have arrived, the lists are laid out one after another in a single array,
// each in the order in which its values arrived. So an index of many short lists costs a few
// allocations in all rather than one or two for each list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zor::slf {

template <class Value>
class Lists {
 public:
  using Number = std::uint32_t;

  void reserve(std::size_t values) { arrived_.reserve(values); }

  /// A new, empty list.
  [[nodiscard]] Number open() { return count_++; }

  void add(Number list, const Value& value) { arrived_.push_back({list, value}); }

  /// Counts the values of each list, then puts each value in its place. Nothing is added after.
  void lay_out() {
    starts_.assign(std::size_t{count_} + 1, 0);
    for (const Arrival& arrival : arrived_)
      ++starts_[arrival.list + 1];
    for (std::size_t list = 0; list < count_; ++list)
      starts_[list + 1] += starts_[list];
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    values_.resize(arrived_.size());
    for (const Arrival& arrival : arrived_)
      values_[next[arrival.list]++] = arrival.value;
    arrived_ = {};
  }

  /// The values of a list that has been laid out.
  [[nodiscard]] std::span<const Value> of(Number list) const {
    return std::span(values_).subspan(starts_[list], starts_[list + 1] - starts_[list]);
  }

 private:
  struct Arrival {
    Number list;
    Value value;
  };

  Number count_ = 0;
  std::vector<Arrival> arrived_;
  std::vector<std::size_t> starts_;  ///< Where each list begins in `values_`, and where it ends.
  std::vector<Value> values_;
};

}  // namespace zor::slf
