#include <cmath>
#include <filesystem>
#include <iterator>
#include <numbers>

#include <fmt/format.h>

#include "harness.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

constexpr int feature_count = 40000;
constexpr int points_each = 100;

/// Separate circles on a grid, which serve as lines and as polygons.
void write_circles(const std::string& file, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    fmt::format_to(std::back_inserter(text), "{:5}{:10}FEATURE {:<22}{:10}\n", i + 1, "", i,
                   points_each);
    const auto [row, column] = std::div(i, 200);
    for (int k = 0; k < points_each; ++k) {
      const double angle = 2 * std::numbers::pi * (k % (points_each - 1)) / (points_each - 1);
      fmt::format_to(std::back_inserter(text), "{:11.2f}{:11.2f}\n",
                     500000 + column * 1000 + 400 * std::sin(angle),
                     4000000 + row * 1000 + 400 * std::cos(angle));
    }
  }
  test::write_file(file, text);
}

struct Costs {
  Cost import;
  Cost export_;
};

Costs convert(const std::string& file, const std::string& feature_class) {
  const auto empty_workspace = [] {
    std::filesystem::remove_all("cover");
    std::filesystem::remove_all("dabl");
  };
  const Cost import = measure(
      {"zorexec", "moss", "import", file, "cover", "--class", feature_class}, empty_workspace);
  if (feature_class == "poly") must_run({"zorexec", "topology", "cover", "--class", "poly"});
  return {import, measure({"zorexec", "moss", "export", "cover", "out.moss", "--class",
                           feature_class, "--item", "DATA"},
                          [] { std::filesystem::remove("out.moss"); })};
}

const Benchmark registered("moss", [](Report& report) {
  write_circles("whole.moss", feature_count);
  write_circles("quarter.moss", feature_count / 4);
  const Cost mawk = measure({"mawk", "{x+=$1;y+=$2}", "whole.moss"});

  const Costs lines = convert("whole.moss", "line");
  const Costs fewer_lines = convert("quarter.moss", "line");
  report.add({"moss import, lines", lines.import, "mawk", mawk, 1, 64, fewer_lines.import});
  report.add({"moss export, lines", lines.export_, "mawk", mawk, 2, 64, fewer_lines.export_});

  const Costs areas = convert("whole.moss", "poly");
  const Costs fewer_areas = convert("quarter.moss", "poly");
  report.add({"moss import, polygons", areas.import, "mawk", mawk, 0, {}, fewer_areas.import});
  report.add({"moss export, polygons", areas.export_, "mawk", mawk, 0, {}, fewer_areas.export_});
});

}  // namespace
}  // namespace zor::bench
