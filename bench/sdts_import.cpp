/*
 * Measures the zorexec sdts import of transfers that the program's own export has just made, so
 * drawing and exporting stay outside the measured cost. The two sizes go to separate directories,
 * because the yardsticks and the memory limit are taken from all the files in large and must not
 * count the quarter's.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "blocks.h"
#include "harness.h"
#include "platform/vkfeat/coverage/coverage.h"

namespace zor::bench {
namespace {

constexpr int side = 354;  // which takes 251,340 arcs

/// Imports the export of `count` by `count` blocks, topology and attributes included.
Cost import_blocks(const std::string& cover, int count, const std::string& transfer) {
  draw_blocks(cover, count);
  must_run({"zorexec", "sdts", "export", cover, transfer});
  // The import writes to the same coverage name at both sizes, so the second callable deletes that
  // copy.
  return measure({"zorexec", "sdts", "import", transfer, "copy"},
                 [] { static_cast<void>(CDELET("copy")); });
}

const Benchmark registered("sdts-import", [](Report& report) {
  const Cost quarter = import_blocks("quarter", side / 2, "small/TR01");
  const Cost whole = import_blocks("whole", side, "large/TR01");

  const auto transfer = files_in("large");
  report.add({.job = "sdts import",
              .cost = whole,
              .yardstick = "copying its bytes",
              .yardstick_cost = measure_copying(transfer),
              .most_ratio = 6,
              .most_megabytes = 2 * megabytes_in("large"),
              .quarter_cost = quarter,
              .earlier_yardstick = "md5sum",
              .earlier_cost = measure_md5sum(transfer)});
});

}  // namespace
}  // namespace zor::bench
