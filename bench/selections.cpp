// Selections: a box over the label points of a coverage without a bin index, against a bare loop
// that reads the same label file's bytes and makes the same comparisons.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "display/selections/box_selection.h"
#include "display/selections/selection_state.h"
#include "harness.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

using namespace drawing::selections;

/// A point coverage of `side` x `side` points on the unit grid, imported from a MOSS file.
void import_points(const std::string& cover, int side) {
  std::string text;
  for (int i = 0; i < side * side; ++i) {
    fmt::format_to(std::back_inserter(text), "{:5}{:10}{:30}{:10}\n", i + 1, "", "", 1);
    fmt::format_to(std::back_inserter(text), "{:11.2f}{:11.2f}\n", static_cast<double>(i % side),
                   static_cast<double>(i / side));
  }
  test::write_file(cover + ".moss", text);
  std::filesystem::remove_all(cover);
  must_run({"zorexec", "moss", "import", cover + ".moss", cover, "--class", "point"});
}

/// The left half of the grid.
Box half_of(int side) { return {-0.5, -0.5, side / 2.0 - 0.5, side - 0.5}; }

Cost select_box(const std::string& cover, int side) {
  return measure_here(
      [&] {
        const BoxOutcome chosen = SELBOX(cover, 1, "", 1, half_of(side));
        if (chosen.status != BoxStatus::ok || chosen.counts.selected != side * side / 2)
          throw std::runtime_error("box selection failed");
      },
      [&] {
        SELEND();
        SELINI();
        if (SELRD2(cover, 1, "", -1) != SelectStatus::ok)
          throw std::runtime_error("no selection set");
      });
}

/// A little-endian value of the file, which is this machine's order.
template <typename Value>
Value value_at(const std::vector<unsigned char>& bytes, std::uint64_t at) {
  static_assert(std::endian::native == std::endian::little);
  Value value{};
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

/// Reads the label file whole and tests each record's point against the box through the index.
Cost bare_scan(const std::string& cover, int side) {
  const std::string path = cover + "/lab.adf";
  // The buffer is made before the clock starts, as a reader's buffer would be.
  std::vector<unsigned char> bytes(std::filesystem::file_size(path));
  return measure_here([&] {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
      throw std::runtime_error("cannot read " + path);
    std::fclose(file);
    const std::uint64_t highest = value_at<std::uint32_t>(bytes, 12);
    if (bytes.size() < 28) throw std::runtime_error("no header in " + path);
    const std::uint64_t index = value_at<std::uint64_t>(bytes, 16);
    if (index + 8 * highest > bytes.size()) throw std::runtime_error("index beyond " + path);
    const Box box = half_of(side);
    std::int64_t inside = 0;
    for (std::uint64_t record = 1; record <= highest; ++record) {
      const std::uint64_t at = value_at<std::uint64_t>(bytes, index + 8 * (record - 1));
      if (at == 0) continue;
      // Length and checksum, then user id and polygon, then the point.
      const double x = value_at<double>(bytes, at + 16);
      const double y = value_at<double>(bytes, at + 24);
      inside += x >= box.xmin && x <= box.xmax && y >= box.ymin && y <= box.ymax ? 1 : 0;
    }
    if (inside != side * side / 2) throw std::runtime_error("bare scan miscounted");
  });
}

const Benchmark registered("selections", [](Report& report) {
  constexpr int side = 1000;
  import_points("pts", side);
  import_points("quarter", side / 2);
  report.add({.job = "box selection of 1,000,000 label points",
              .cost = select_box("pts", side),
              .yardstick = "reading the label file and comparing",
              .yardstick_cost = bare_scan("pts", side),
              .most_ratio = 2,
              .quarter_cost = select_box("quarter", side / 2)});
  SELEND();
});

}  // namespace
}  // namespace zor::bench
