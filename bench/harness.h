// `make bench`: every job against a yardstick measured in the same run, so that the figures mean
// the same on any machine. A file in this folder registers its jobs:
//
//   const Benchmark registered("moss", [](Report& report) {
//     write_input();
//     report.add({.job = "moss import", .cost = measure(...), .yardstick = "mawk", ...});
//   });
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zor::bench {

struct Cost {
  double seconds = 0;
  double cpu_seconds = 0;
  std::optional<double> megabytes;       ///< The peak resident size of the largest process.
  std::optional<double> median_seconds;  ///< Of the runs that `seconds` is the best of.
};

/// The best of three runs of a program, which must succeed. `prepare` runs before each, untimed.
[[nodiscard]] Cost measure(const std::vector<std::string>& command,
                           const std::function<void()>& prepare = {});

/// The same for work inside this process.
[[nodiscard]] Cost measure_here(const std::function<void()>& work,
                                const std::function<void()>& prepare = {});

/// The yardstick of a conversion: reads every byte of `files` and writes as many bytes to one new
/// file in the directory of the first, through a buffer of 1 MiB and without fsync, in this process.
/// The copy is removed before each run and after the last, untimed.
[[nodiscard]] Cost measure_copying(const std::vector<std::filesystem::path>& files);

/// `md5sum` of `files`: the yardstick of earlier figures.
[[nodiscard]] Cost measure_md5sum(const std::vector<std::filesystem::path>& files);

/// The regular files in `directory` and below it.
[[nodiscard]] std::vector<std::filesystem::path> files_in(const std::filesystem::path& directory);

/// Runs a program untimed; throws unless it succeeds.
void must_run(const std::vector<std::string>& command);

struct Row {
  std::string job;
  Cost cost;
  std::string yardstick;  ///< Empty when there is none.
  Cost yardstick_cost;
  double most_ratio = 0;                 ///< The aim for cost over yardstick; 0 for none.
  std::optional<double> most_megabytes;  ///< The aim for the peak size.
  /// Of a quarter of the input. The aim is 5 times at most for the best runs, and 4.5 for the
  /// medians where both costs have them.
  std::optional<Cost> quarter_cost;
  /// What both growth aims are multiplied by: log(n) / log(n / 4) for a job that sorts its n items.
  double growth_allowance = 1;
  /// A yardstick of earlier figures, kept beside `yardstick` for comparison, without an aim.
  std::string earlier_yardstick;
  Cost earlier_cost;
};

class Report {
 public:
  /// Prints the row at once.
  void add(const Row& row);
  [[nodiscard]] int misses() const { return misses_; }

 private:
  int misses_ = 0;
};

/// Registers `run`, which is called in an empty workspace of its own.
struct Benchmark {
  Benchmark(std::string name, std::function<void(Report&)> run);
};

}  // namespace zor::bench
