// Sorting keys: a key list against the standard sort, and the file sort-merge within 64 MB against
// the standard sort in memory plus the bytes a spilling sort must at least write and read.
#include <cmath>
#include <string>

#include "harness.h"

namespace zor::bench {
namespace {

Cost sortkeys(const std::string& mode, long count, long capacity = 0) {
  std::vector<std::string> command{"sortkeys", mode, std::to_string(count)};
  if (capacity > 0) command.push_back(std::to_string(capacity));
  return measure(command);
}

/// log(n) / log(n / 4): what both growth aims allow a job that sorts its n items.
double sorting_allowance(long count) {
  const auto n = static_cast<double>(count);
  return std::log(n) / std::log(n / 4);
}

/// Records a work area within 64 MB holds: a word each of key, index, run number and tree node,
/// less the run-file buffers.
constexpr long capacity_in_64_megabytes = 3'500'000;

const Benchmark registered("sorting", [](Report& report) {
  constexpr long list_keys = 10'000'000;
  report.add({.job = "key list sort, 10,000,000 keys",
              .cost = sortkeys("list", list_keys),
              .yardstick = "std::sort",
              .yardstick_cost = sortkeys("memory", list_keys),
              .most_ratio = 1.5,
              .quarter_cost = sortkeys("list", list_keys / 4),
              .growth_allowance = sorting_allowance(list_keys)});
  constexpr long file_keys = 100'000'000;
  const Cost yardstick = sortkeys("bytes", file_keys);
  report.add({.job = "file sort-merge, 100,000,000 keys",
              .cost = sortkeys("merge", file_keys, capacity_in_64_megabytes),
              .yardstick = "std::sort + bytes twice",
              .yardstick_cost = yardstick,
              .most_ratio = 3,
              .most_megabytes = 64,
              .quarter_cost = sortkeys("merge", file_keys / 4, capacity_in_64_megabytes),
              .growth_allowance = sorting_allowance(file_keys)});
});

}  // namespace
}  // namespace zor::bench
