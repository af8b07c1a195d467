/*
 * Builds a square street grid as lines and labels in memory, draws them into a coverage, then runs
 * the zorexec commands on it in turn. Geometry and names come first, because topology is built
 * from what the coverage already holds. A separate helper adds up file sizes in a directory.
 */
#include "blocks.h"

#include <filesystem>
#include <vector>

#include "coverages/drawing.h"
#include "harness.h"
#include "harness/workspace.h"

namespace zor::bench {

void draw_blocks(const std::string& cover, int count) {
  constexpr int points_each = 20;
  const auto edge = [](Point from, double dx, double dy) {
    test::Line line;
    for (int k = 0; k < points_each; ++k) {
      // Dividing by 19 puts the last point at exactly 100, so an edge ends on the next corner.
      const double along = 100.0 * k / (points_each - 1);
      line.push_back({from.x + dx * along, from.y + dy * along});
    }
    return line;
  };
  std::vector<test::Line> lines;
  std::vector<Label> labels;
  for (int row = 0; row <= count; ++row) {
    for (int column = 0; column <= count; ++column) {
      const Point corner{500000.0 + 100 * column, 4000000.0 + 100 * row};
      // The last column and row only close the grid: a count of 2 gives 12 edges and 4 labels.
      if (column < count) lines.push_back(edge(corner, 1, 0));
      if (row < count) lines.push_back(edge(corner, 0, 1));
      if (column == count || row == count) continue;
      labels.push_back(Label::at(row * count + column + 1, 0, {corner.x + 50, corner.y + 50}));
    }
  }
  test::draw(cover, lines, labels);
  test::add_names(cover, FeatureClass::arc, std::vector<std::string>(lines.size(), "STREET"));
  test::add_names(cover, FeatureClass::point, std::vector<std::string>(labels.size(), "BLOCK"));
  must_run({"zorexec", "topology", cover, "--class", "poly"});
  must_run({"zorexec", "topology", cover, "--class", "line"});
  // The projection file stays in the working directory and serves later calls.
  if (!std::filesystem::exists("utm.prj")) {
    test::write_file("utm.prj", "PROJECTION UTM\nZONE 17\nPARAMETERS\n");
  }
  must_run({"zorexec", "projection", cover, "utm.prj"});
}

double megabytes_in(const std::string& directory) {
  double megabytes = 0;
  for (const auto& file : std::filesystem::directory_iterator(directory)) {
    megabytes += static_cast<double>(file.file_size()) / (1 << 20);
  }
  return megabytes;
}

}  // namespace zor::bench
