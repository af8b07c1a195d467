// Sorting records that are not held in one container.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace zor {

/// Calls `read` until it gives an empty optional, then `write` for each record in the ascending
/// order of `compare`, which answers -1, 0 or 1. Equal records keep their order.
template <class Read, class Compare, class Write>
void SRTFIL(Read read, Compare compare, Write write) {
  std::vector<typename decltype(read())::value_type> records;
  while (auto record = read())
    records.push_back(std::move(*record));
  std::ranges::stable_sort(records,
                           [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
  for (const auto& record : records)
    write(record);
}

}  // namespace zor
