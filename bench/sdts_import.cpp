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
  return measure({"zorexec", "sdts", "import", transfer, "copy"},
                 [] { static_cast<void>(CDELET("copy")); });
}

const Benchmark registered("sdts-import", [](Report& report) {
  const Cost quarter = import_blocks("quarter", side / 2, "small/TR01");
  const Cost whole = import_blocks("whole", side, "large/TR01");

  std::vector<std::string> md5sum = {"md5sum"};
  for (const auto& file : std::filesystem::directory_iterator("large")) {
    md5sum.push_back(file.path());
  }
  const double megabytes = megabytes_in("large");
  report.add({"sdts import", whole, "md5sum", measure(md5sum), 4, 2 * megabytes, quarter});
});

}  // namespace
}  // namespace zor::bench
