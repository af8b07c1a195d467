/*
 * Times zorexec turning a text file of circles into a cover and back into text, once with the
 * circles as lines and once as polygons. The whole file and one of a quarter of the features are
 * written first, then each goes through import and export for both classes. Export works on the
 * cover that the import just before it left behind, so the two cannot be swapped. Copying the same
 * bytes is the yardstick for each direction.
 */
#include <cmath>
#include <filesystem>
#include <iterator>
#include <numbers>

#include <fmt/format.h>

#include "harness.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

// With 100 points each this makes 4,000,000 points in the whole file and 1,000,000 in the quarter.
constexpr int feature_count = 40000;
constexpr int points_each = 100;

/// Separate circles on a grid, which serve as lines and as polygons.
void write_circles(const std::string& file, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // The widths are minimums, so the columns hold only while numbers fit: the highest feature
    // number, 40000, just fills its five places.
    fmt::format_to(std::back_inserter(text), "{:5}{:10}FEATURE {:<22}{:10}\n", i + 1, "", i,
                   points_each);
    // Centres lie 1000 apart and the radius is 400, so neighbouring circles keep a gap of 200 and
    // never touch.
    const auto [row, column] = std::div(i, 200);
    for (int k = 0; k < points_each; ++k) {
      // The remainder takes the last point, k = 99, back to angle 0, so it repeats the first point
      // exactly and the ring closes without rounding error.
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
  Cost copying_written;  ///< The yardstick of the export.
};

Costs convert(const std::string& file, const std::string& feature_class) {
  // Clears what an earlier import left, so that an import starts without a cover.
  const auto empty_workspace = [] {
    std::filesystem::remove_all("cover");
    std::filesystem::remove_all("dabl");
  };
  const Cost import = measure(
      {"zorexec", "moss", "import", file, "cover", "--class", feature_class}, empty_workspace);
  // Polygons get their topology between import and export. It runs outside both measurements, so
  // its time counts towards neither.
  if (feature_class == "poly") must_run({"zorexec", "topology", "cover", "--class", "poly"});
  const Cost export_ = measure({"zorexec", "moss", "export", "cover", "out.moss", "--class",
                                feature_class, "--item", "DATA"},
                               [] { std::filesystem::remove("out.moss"); });
  // The copy is measured here, while out.moss still holds this export; the next conversion
  // replaces it.
  return {import, export_, measure_copying({"out.moss"})};
}

/// The rows of one feature class: the import against copying the input, the export against
/// copying what it wrote, both beside the earlier yardstick.
void add_rows(Report& report, const std::string& feature_class, const std::string& name,
              const Cost& mawk) {
  const Costs fewer = convert("quarter.moss", feature_class);
  const Costs all = convert("whole.moss", feature_class);
  report.add({.job = "moss import, " + name,
              .cost = all.import,
              .yardstick = "copying its bytes",
              .yardstick_cost = measure_copying({"whole.moss"}),
              .most_ratio = 4,
              .most_megabytes = 64,
              .quarter_cost = fewer.import,
              .earlier_yardstick = "mawk",
              .earlier_cost = mawk});
  report.add({.job = "moss export, " + name,
              .cost = all.export_,
              .yardstick = "copying the bytes written",
              .yardstick_cost = all.copying_written,
              .most_ratio = 4,
              .most_megabytes = 64,
              .quarter_cost = fewer.export_,
              .earlier_yardstick = "mawk",
              .earlier_cost = mawk});
}

const Benchmark registered("moss", [](Report& report) {
  write_circles("whole.moss", feature_count);
  write_circles("quarter.moss", feature_count / 4);
  // Measured once and used for both classes, since they read the same input file.
  const Cost mawk = measure({"mawk", "{x+=$1;y+=$2}", "whole.moss"});
  add_rows(report, "line", "lines", mawk);
  add_rows(report, "poly", "polygons", mawk);
});

}  // namespace
}  // namespace zor::bench
