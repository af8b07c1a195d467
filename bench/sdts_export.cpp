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

  std::vector<std::string> md5sum = {"md5sum"};
  for (const auto& file : std::filesystem::directory_iterator("out")) {
    md5sum.push_back(file.path());
  }
  report.add({"sdts export", whole, "md5sum", measure(md5sum), 2, megabytes_in("out"), quarter});
});

}  // namespace
}  // namespace zor::bench
