// The arc channel: made over 200,000 arcs against reading the bytes of their arc file, and a
// point search of a small box against one over every arc.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "display/channels/arcs/arc_channels.h"
#include "harness.h"
#include "platform/vkfeat/layout/coverage_files.h"

namespace zor::bench {
namespace {

constexpr int full_size = 200'000;

/// `count` lines of 10 points on a grid of 1000 by 1000 units, each a short zigzag.
void write_lines(const std::string& cover, int count) {
  {
    std::ofstream moss(cover + ".moss");
    for (int number = 1; number <= count; ++number) {
      const double x = number % 1000 * 10.0;
      const double y = number / 1000 * 10.0;
      moss << fmt::format("{:5}{:10}{:30}{:10}\n", number % 100000, "", "", 10);
      for (int i = 0; i < 10; ++i) {
        moss << fmt::format("{:11.2f}{:11.2f}\n", x + i * 0.8, y + (i % 2) * 0.5);
      }
    }
  }
  must_run({"zorexec", "moss", "import", cover + ".moss", cover, "--class", "line"});
}

/// The arc file of the coverage read through, a mebibyte at a time.
void read_arc_file(const std::string& cover) {
  const std::string path = coverage_file(cover, CoverageFile::arcs);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("no arc file");
  std::vector<char> buffer(std::size_t{1} << 20);
  std::size_t total = 0;
  for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
    total += got;
  std::fclose(file);
  if (total == 0) throw std::runtime_error("empty arc file");
}

void create_channel(const std::string& cover) {
  const auto made = channels::ACTCRE(cover, 1, 1);
  if (made.status != 0) throw std::runtime_error("no arc channel");
  channels::ACTCLS(made.channel);
}

/// A point search whose box (440 by 440 of 10000 by 2000) holds about 1 % of the arcs, or one
/// over every arc.
void search(std::int32_t channel, bool small_box) {
  channels::ACTPNT(channel, 5000, 1000, small_box ? 220 : 1e9);
  while (channels::ACTNXT(channel, 1).status == 0) {
  }
}

const Benchmark registered("channels", [](Report& report) {
  write_lines("arcs", full_size);
  write_lines("quarter", full_size / 4);
  report.add({.job = "arc channel over 200k arcs",
              .cost = measure_here([] { create_channel("arcs"); }),
              .yardstick = "reading the arc file",
              .yardstick_cost = measure_here([] { read_arc_file("arcs"); }),
              .quarter_cost = measure_here([] { create_channel("quarter"); })});
  const auto made = channels::ACTCRE("arcs", 1, 1);
  if (made.status != 0) throw std::runtime_error("no arc channel");
  report.add({.job = "arc search of 1 %",
              .cost = measure_here([&] { search(made.channel, true); }),
              .yardstick = "walk over every arc",
              .yardstick_cost = measure_here([&] { search(made.channel, false); }),
              .most_ratio = 0.05});
});

}  // namespace
}  // namespace zor::bench
