/*
 * Measures the zorexec sdts export of a square block coverage at full side and at half side,
 * drawing each coverage before the clock starts. Both exports write to out/TR01, so the whole one
 * runs last: the files it leaves in out set the copying yardstick and the memory limit.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "blocks.h"
#include "harness.h"

namespace zor::bench {
namespace {

constexpr int side = 354;  // which takes 251,340 arcs

Cost export_blocks(const std::string& cover, int count) {
  draw_blocks(cover, count);
  return measure({"zorexec", "sdts", "export", cover, "out/TR01"},
                 [] { std::filesystem::remove_all("out"); });
}

const Benchmark registered("sdts-export", [](Report& report) {
  const Cost quarter = export_blocks("quarter", side / 2);
  const Cost whole = export_blocks("whole", side);

  const auto written = files_in("out");
  report.add({.job = "sdts export",
              .cost = whole,
              .yardstick = "copying the bytes written",
              .yardstick_cost = measure_copying(written),
              .most_ratio = 5,
              .most_megabytes = megabytes_in("out"),
              .quarter_cost = quarter,
              .earlier_yardstick = "md5sum",
              .earlier_cost = measure_md5sum(written)});
});

}  // namespace
}  // namespace zor::bench
