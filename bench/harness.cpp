/*
 * Runs the registered benchmarks in one process and prints a table row for each job as soon as it
 * is measured. Registrations fill a map before main starts; main then calls the chosen ones, each
 * in a fresh workspace. Programs and in-process work are both timed through the same best-of loop,
 * and the resulting costs go to the report, which sets them against yardsticks and aims and counts
 * the misses. A failing command or any other exception ends the whole run.
 */
#include "harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

// Odd, so that the middle of the sorted times is a true median.
constexpr int runs = 3;
// For four times the input, so a linear job comes to about 4 and has some room for noise.
constexpr double most_growth = 5;
constexpr double most_median_growth = 4.5;

// A local static, because registrations in other source files run during static initialization,
// when a global map here might not exist yet. The map runs benchmarks in order of name, and a
// second registration under the same name is ignored.
auto& benchmarks() {
  static std::map<std::string, std::function<void(Report&)>> all;
  return all;
}

test::Outcome run_checked(const std::vector<std::string>& command) {
  test::Outcome outcome = test::run_program(command);
  if (outcome.status == 0) return outcome;
  std::ostringstream text;
  text << fmt::format("{}: ", fmt::join(command, " ")) << outcome;
  throw std::runtime_error(text.str());
}

// The answer can mix runs: it takes the least seconds, the least CPU seconds and the greatest
// peak, each on its own. Runs of 1.2, 1.0 and 1.5 seconds give 1.0 with a median of 1.2.
Cost best_of(const std::function<Cost()>& run, const std::function<void()>& prepare) {
  std::optional<Cost> best;
  std::array<double, runs> seconds{};
  for (double& taken : seconds) {
    if (prepare) prepare();
    const Cost cost = run();
    taken = cost.seconds;
    // On the first run value_or compares the cost with itself. An empty optional orders below any
    // number, so the peak stays empty only if no run reports one.
    best = Cost{std::min(cost.seconds, best.value_or(cost).seconds),
                std::min(cost.cpu_seconds, best.value_or(cost).cpu_seconds),
                std::max(cost.megabytes, best.value_or(cost).megabytes)};
  }
  std::ranges::sort(seconds);
  // Set after the loop, since each pass assigns a new Cost without a median.
  best->median_seconds = seconds[runs / 2];
  return *best;
}

void print_columns(const auto&... cells) {
  fmt::print("| {:<34} | {:>7} | {:<25} | {:>15} | {:>9} | {:>13} | {:>11} | {:>13} | {:>28} |\n",
             cells...);
  // Shows the row at once even when the output goes to a pipe or a file.
  static_cast<void>(std::fflush(stdout));
}

/// A file descriptor that closes itself, for the copy loop.
class Descriptor {
 public:
  Descriptor(const std::filesystem::path& path, int flags)
      : descriptor_(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
    if (descriptor_ < 0) throw std::runtime_error("cannot open " + path.string());
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Closes only what close() has not already closed, and drops the error because it may run while
  // an exception unwinds.
  ~Descriptor() {
    if (descriptor_ >= 0) static_cast<void>(::close(descriptor_));
  }
  [[nodiscard]] int get() const { return descriptor_; }
  // Called for written files, whose errors may surface only on closing. The member becomes -1
  // first, so the destructor never closes the same number twice. A second call throws.
  void close() {
    const int closing = std::exchange(descriptor_, -1);
    if (::close(closing) != 0) throw std::runtime_error("cannot close a copy");
  }

 private:
  int descriptor_;
};

// A write may take fewer bytes than asked, so the rest is offered again. Zero counts as a failure,
// or the loop could spin forever.
void write_all(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(descriptor, bytes, count);
    if (written <= 0) throw std::runtime_error("cannot write a copy");
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

void copy_bytes(const std::vector<std::filesystem::path>& files,
                const std::filesystem::path& copy) {
  constexpr std::size_t buffer_size = std::size_t{1} << 20;
  static std::vector<char> buffer(buffer_size);
  // O_EXCL makes the open fail if a copy is left over, so the caller must remove it before each
  // run.
  Descriptor out(copy, O_WRONLY | O_CREAT | O_EXCL);
  for (const auto& file : files) {
    const Descriptor in(file, O_RDONLY);
    for (;;) {
      const ssize_t read = ::read(in.get(), buffer.data(), buffer.size());
      if (read < 0) throw std::runtime_error("cannot read " + file.string());
      if (read == 0) break;
      write_all(out.get(), buffer.data(), static_cast<std::size_t>(read));
    }
  }
  out.close();
}

}  // namespace

Cost measure_copying(const std::vector<std::filesystem::path>& files) {
  if (files.empty()) throw std::runtime_error("no files to copy");
  // For a bare file name the parent path is empty, and the copy goes to the current directory.
  const std::filesystem::path copy = files.front().parent_path() / ".bytes.copy";
  const auto remove_copy = [&] { std::filesystem::remove(copy); };
  const Cost cost = measure_here([&] { copy_bytes(files, copy); }, remove_copy);
  remove_copy();
  return cost;
}

Cost measure_md5sum(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> command = {"md5sum"};
  command.insert(command.end(), files.begin(), files.end());
  return measure(command);
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting gives the files in the same order each time.
  std::ranges::sort(files);
  return files;
}

void must_run(const std::vector<std::string>& command) { run_checked(command); }

Cost measure(const std::vector<std::string>& command, const std::function<void()>& prepare) {
  // Through GNU time: a process forked from this one would start with this one's peak size.
  std::vector<std::string> timed{"/usr/bin/time", "--format=%M"};
  timed.insert(timed.end(), command.begin(), command.end());
  // Element 2 is the program's name, after time and its format. Only this first word is looked up
  // among our own programs, so one started through env or sh needs its full path.
  if (const auto own = test::program_directory() / command.at(0); exists(own)) timed[2] = own;
  return best_of(
      [&] {
        const test::Outcome outcome = run_checked(timed);
        // GNU time writes its figure after the program's own error output, hence the last line. It
        // is in kilobytes: 32768 becomes 32 MB.
        const double kilobytes = std::stod(test::lines_of(outcome.err).back());
        return Cost{outcome.seconds, outcome.cpu_seconds, kilobytes / 1024};
      },
      prepare);
}

// The CPU figure covers all threads of this process. No peak is given, so the report leaves that
// column blank.
Cost measure_here(const std::function<void()>& work, const std::function<void()>& prepare) {
  return best_of(
      [&] {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu_start = std::clock();
        work();
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        return Cost{taken.count(), static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC};
      },
      prepare);
}

void Report::add(const Row& row) {
  // Formats a figure with its aim and counts a miss; an aim of 0 prints the figure alone. With two
  // places, 2.31 against 3 gives "2.31 <= 3", and 5.2 against 4.5 gives "5.20 MISS 4.5". The
  // unrounded value is compared, so 3.004 against 3 prints "3.00 MISS 3".
  const auto against = [this](double value, double aim, int places) {
    if (aim <= 0) return fmt::format("{:.{}f}", value, places);
    if (value > aim) ++misses_;
    const int aim_places = places == 0 || aim == std::round(aim) ? 0 : 1;
    return fmt::format("{:.{}f} {} {:.{}f}", value, places, value > aim ? "MISS" : "<=", aim,
                       aim_places);
  };
  const auto median_growth = [&]() -> std::string {
    if (!row.quarter_cost || !row.cost.median_seconds || !row.quarter_cost->median_seconds) {
      return "";
    }
    return against(*row.cost.median_seconds / *row.quarter_cost->median_seconds,
                   most_median_growth * row.growth_allowance, 2);
  };
  const Cost& cost = row.cost;
  const bool compared = !row.yardstick.empty();
  // Ratios without a yardstick stay blank, as its default cost is zero. The CPU ratio is shown for
  // information, with no aim.
  print_columns(
      row.job, fmt::format("{:.3f}", cost.seconds), row.yardstick,
      compared ? against(cost.seconds / row.yardstick_cost.seconds, row.most_ratio, 2) : "",
      compared ? against(cost.cpu_seconds / row.yardstick_cost.cpu_seconds, 0, 2) : "",
      cost.megabytes ? against(*cost.megabytes, row.most_megabytes.value_or(0), 0) : "",
      row.quarter_cost
          ? against(cost.seconds / row.quarter_cost->seconds, most_growth * row.growth_allowance, 2)
          : "",
      median_growth(),
      row.earlier_yardstick.empty()
          ? ""
          : fmt::format("{:.2f} {}", cost.seconds / row.earlier_cost.seconds,
                        row.earlier_yardstick));
}

Benchmark::Benchmark(std::string name, std::function<void(Report&)> run) {
  benchmarks().emplace(std::move(name), std::move(run));
}

}  // namespace zor::bench

int main(int argc, char** argv) try {
  using namespace zor::bench;
  const std::vector<std::string> chosen(argv + 1, argv + argc);
  print_columns("job", "seconds", "yardstick", "time ratio", "CPU ratio", "peak MB", "4 x input",
                "4 x, medians", "earlier yardstick");
  print_columns("---", "--:", "---", "--:", "--:", "--:", "--:", "--:", "--:");
  Report report;
  for (const auto& [name, run] : benchmarks()) {
    // No arguments means every benchmark; a name that matches none is passed over silently.
    if (!chosen.empty() && std::ranges::count(chosen, name) == 0) continue;
    const zor::test::TempWorkspace workspace;
    run(report);
  }
  fmt::print("\n{} aims missed\n", report.misses());
  // Missed aims do not change the exit status; only an exception gives 1.
  return 0;
} catch (const std::exception& fault) {
  fmt::print(stderr, "{}\n", fault.what());
  return 1;
}
