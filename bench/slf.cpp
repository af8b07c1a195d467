/*
 * Measures the zorexec slf import of a generated grid of square areas and the export of the
 * resulting coverage, each against copying a file's bytes. The grid is built as text in memory,
 * with segments shared by neighbouring areas, and written at full and half side. Both sizes use
 * the same output names, so each conversion takes its import, export and copying costs before the
 * next one starts.
 */
#include <filesystem>

#include "e2e/slf/sample_files.h"
#include "harness.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

using namespace test::slf;

// Gives 300 * 300 = 90,000 areas and 2 * 300 * 301 = 180,600 segments.
constexpr int whole_side = 300;
constexpr int cell = 3000;

/// `side` by `side` square areas, each edge a segment that its neighbours share.
std::string grid_file(int side) {
  const auto area = [&](int column, int row) { return row * side + column + 1; };
  const auto level_edge = [&](int column, int row) { return row * side + column + 1; };
  // Upright edges are numbered after the (side + 1) * side level ones, so the two kinds never
  // share a number. With side 2 the level edges are 1 to 6 and the upright ones 7 to 12.
  const auto upright_edge = [&](int column, int row) {
    return (side + 1 + column) * side + row + 1;
  };
  std::string segments;
  std::string features;
  for (int line = 0; line <= side; ++line) {
    for (int i = 0; i < side; ++i) {
      References level;
      References upright;
      // A level edge runs towards greater x, so the area above is on its left and the one below on
      // its right. An upright edge runs towards greater y, with the lower column on its left.
      // Edges on the rim get one reference.
      if (line > 0) level.emplace_back(area(i, line - 1), 'R');
      if (line < side) level.emplace_back(area(i, line), 'L');
      if (line > 0) upright.emplace_back(area(line - 1, i), 'L');
      if (line < side) upright.emplace_back(area(line, i), 'R');
      const int across = line * cell;
      const int along = i * cell;
      segments += segment(level_edge(i, line), level, {{along, across}, {along + cell, across}});
      segments +=
          segment(upright_edge(line, i), upright, {{across, along}, {across, along + cell}});
      // There are side + 1 lines of edges but side rows of areas, so the last pass adds edges
      // alone.
      if (line == side) continue;
      // The ring goes along the bottom, up the right, then back along the top and down the left,
      // these last two against their segments' direction. With side 2, area 1 is 1 F, 9 F, 3 R, 7
      // R.
      features += feature(area(i, line), 'A', "5C030             12     20            01 3",
                          {{level_edge(i, line), 'F'},
                           {upright_edge(i + 1, line), 'F'},
                           {level_edge(i, line + 1), 'R'},
                           {upright_edge(i, line), 'R'}});
    }
  }
  return header({.areas = side * side, .segments = 2 * side * (side + 1)}, " V") +
         blocks("SEG", segments) + blocks("FEA", features);
}

struct Costs {
  Cost import;
  // The trailing underscore is there because export is a C++ keyword.
  Cost export_;
  Cost copying_written;  ///< The yardstick of the export.
};

Costs convert(const std::string& file) {
  const auto empty_workspace = [] {
    std::filesystem::remove_all("grid");
    std::filesystem::remove_all("dabl");
  };
  const Cost import = measure({"zorexec", "slf", "import", file, "grid"}, empty_workspace);
  const Cost export_ =
      measure({"zorexec", "slf", "export", "out.slf", "--header", "grid.hdr", "--areas", "grid"},
              [] { std::filesystem::remove("out.slf"); });
  // The copy is measured here, while out.slf still holds this size's export.
  return {import, export_, measure_copying({"out.slf"})};
}

const Benchmark registered("slf", [](Report& report) {
  test::write_file("whole.slf", grid_file(whole_side));
  test::write_file("quarter.slf", grid_file(whole_side / 2));
  const Costs quarter = convert("quarter.slf");
  const Costs whole = convert("whole.slf");
  const Cost md5sum = measure_md5sum({"whole.slf"});
  report.add({.job = "slf import, areas",
              .cost = whole.import,
              .yardstick = "copying its bytes",
              .yardstick_cost = measure_copying({"whole.slf"}),
              .most_ratio = 8,
              .quarter_cost = quarter.import,
              .earlier_yardstick = "md5sum",
              .earlier_cost = md5sum});
  report.add({.job = "slf export, areas",
              .cost = whole.export_,
              .yardstick = "copying the bytes written",
              .yardstick_cost = whole.copying_written,
              .most_ratio = 5,
              .quarter_cost = quarter.export_,
              .earlier_yardstick = "md5sum",
              .earlier_cost = md5sum});
});

}  // namespace
}  // namespace zor::bench
