// The macro language: a counted loop, three nested functions in it, the loop among 100,000
// variables, each against bash doing the same; and jumps through a long macro against a short one.
#include <iterator>

#include <fmt/format.h>

#include "harness.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

constexpr int trips = 200000;

std::string numbered_lines(std::string_view form, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    fmt::format_to(std::back_inserter(text), fmt::runtime(form), i);
  return text;
}

Cost run(const std::string& macro) {
  test::write_file("job.ksl", macro);
  return measure({"zorexec", "run", "job"});
}

/// A wrong sum is an error, and so fails the run.
std::string loop_around(std::string_view body) {
  return fmt::format(
      "&s sum 0\n&do i = 1 &to {}\n{}\n&end\n&if %sum% ne {} &then &return &error\n&return\n",
      trips, body, 1LL * trips * (trips + 1) / 2);
}

const Benchmark registered("macro", [](Report& report) {
  const std::string add = "&s sum = %sum% + %i%";
  const std::string loop = loop_around(add);
  const Cost plain = run(loop);
  const Cost bash = measure(
      {"bash", "-c", fmt::format("for ((i = 1; i <= {}; i++)); do sum=$((sum + i)); done", trips)});
  report.add({"macro, counted loop", plain, "bash", bash, 0.5});

  // The same text work in bash's own expansions: the name upper-cased, what follows its N.
  const Cost bash_nested = measure(
      {"bash", "-c",
       fmt::format("for ((i = 1; i <= {}; i++)); do u=n$i; u=${{u^^}}; sum=$((sum + ${{u#*N}})); "
                   "done; [ $sum = {} ]",
                   trips, 1LL * trips * (trips + 1) / 2)});
  report.add({"macro, three nested functions",
              run(loop_around("&s sum [CALC %sum% + [AFTER [UPCASE n%i%] N]]")), "bash, the same",
              bash_nested});

  const std::string variables = "&do n = 1 &to 100000\n&s v%n% 1\n&end\n";
  const Cost bash_variables =
      measure({"bash", "-c",
               fmt::format("for ((n = 1; n <= 100000; n++)); do printf -v v$n 1; done; "
                           "for ((i = 1; i <= {}; i++)); do sum=$((sum + i)); done",
                           trips)});
  report.add(
      {"macro, among 100000 variables", run(variables + loop), "bash, the same", bash_variables});

  const auto jumping = [&](int routines) {
    return loop_around("&call add") + numbered_lines("&routine r{}\n&return\n", routines) +
           "&label back\n&return\n&routine add\n" + add + "\n&goto back\n";
  };
  report.add({"macro, &CALL and &GOTO in 20000 lines", run(jumping(10000)), "100 lines",
              run(jumping(50)), 1.5});
});

}  // namespace
}  // namespace zor::bench
