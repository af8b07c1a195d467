// Runs of values that are only ever added to, kept where views of them stay valid.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace zor::slf {

template <class Value>
class Runs {
 public:
  /// A copy of `values`, valid for as long as this store is.
  std::span<const Value> add(std::span<const Value> values) {
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < values.size()) {
      blocks_.emplace_back().reserve(std::max(block_size, values.size()));
    }
    std::vector<Value>& block = blocks_.back();
    const std::size_t first = block.size();
    block.insert(block.end(), values.begin(), values.end());
    return std::span<const Value>(block).subspan(first);
  }

 private:
  /// The values go into blocks of about a megabyte, or more for a longer run. A block is never
  /// moved, so neither are the values that the views show.
  static constexpr std::size_t block_size =
      std::max<std::size_t>(1, (std::size_t{1} << 20) / sizeof(Value));

  std::vector<std::vector<Value>> blocks_;
};

}  // namespace zor::slf
