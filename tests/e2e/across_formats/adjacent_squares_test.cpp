// A map of polygons that lie side by side, as MOSS holds them: every square its own whole ring, so
// that each inner border is written twice. The MOSS file goes in, its polygons are built and go out
// again as MOSS and as SDTS. What comes out is read here, by readers of this file's own.

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "support/text.h"
#include "transfers/ddf.h"

namespace zor::test {
namespace {

constexpr int side = 20;

std::string name_of(int column, int row) { return fmt::format("lot {} {}", column, row); }

/// Each square clockwise from its lower left corner, row after row.
std::string grid_file() {
  std::string text;
  for (int row = 0, id = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      text += fmt::format("{:5}{:10}{:30}{:10}\n", ++id, "", name_of(column, row), 5);
      const int corners[][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
      for (const auto& [x, y] : corners)
        text += fmt::format("{:11.2f}{:11.2f}\n", 1.0 * (column + x), 1.0 * (row + y));
    }
  }
  return text;
}

struct MossPolygon {
  std::string name;
  double area = 0;
  double west = 0;
  double south = 0;
};

/// A MOSS file of polygons without islands, in planar coordinates.
std::vector<MossPolygon> read_moss(const std::string& text) {
  const std::vector<std::string> lines = lines_of(text);
  std::vector<MossPolygon> polygons;
  for (std::size_t at = 0; at < lines.size();) {
    const std::string& header = lines.at(at++);
    const std::size_t count = std::stoul(header.substr(45, 10));
    std::vector<std::pair<double, double>> ring;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& record = lines.at(at++);
      ring.emplace_back(std::stod(record.substr(0, 11)), std::stod(record.substr(11, 11)));
    }
    MossPolygon polygon{std::string(trim(header.substr(15, 30)))};
    polygon.west = polygon.south = INFINITY;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      polygon.area += (ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second) / 2;
      polygon.west = std::min(polygon.west, ring[i].first);
      polygon.south = std::min(polygon.south, ring[i].second);
    }
    polygon.area = std::abs(polygon.area);
    polygons.push_back(polygon);
  }
  return polygons;
}

using Step = std::pair<long long, long long>;
using Segment = std::pair<Step, Step>;

/// The segments of every chain, as the stored whole numbers, each with its ends in one order.
std::vector<Segment> chain_segments(const Ddf& lines) {
  std::vector<Segment> segments;
  for (const DdfRecord& record : lines.records) {
    const Texts& values = record.fields.at("SADR").values;
    for (std::size_t i = 0; i + 3 < values.size(); i += 2) {
      const Step from{std::stoll(values[i]), std::stoll(values[i + 1])};
      const Step to{std::stoll(values[i + 2]), std::stoll(values[i + 3])};
      segments.emplace_back(std::min(from, to), std::max(from, to));
    }
  }
  return segments;
}

TEST(AcrossFormats, AdjacentMossPolygonsAreBuiltWithEachBorderOnce) {
  const TempWorkspace workspace;
  write_file("grid.moss", grid_file());
  write_file("utm.prj", "PROJECTION UTM\nZONE 17\nDATUM NAD83\nPARAMETERS\n");
  const std::vector<std::string> commands[] = {
      {"moss", "import", "grid.moss", "grid", "--class", "poly"},
      {"topology", "grid", "--class", "poly"},
      {"moss", "export", "grid", "out.moss", "--class", "poly", "--item", "DATA"},
      {"projection", "grid", "utm.prj"},
      {"sdts", "export", "grid", "out/TR01"}};
  for (const std::vector<std::string>& command : commands) {
    const Outcome outcome = zorexec(command);
    ASSERT_EQ(outcome.status, 0) << command.at(0) << " " << command.at(1) << outcome;
  }

  const std::vector<MossPolygon> polygons = read_moss(read_file("out.moss"));
  ASSERT_EQ(polygons.size(), side * side);
  std::set<std::string> names;
  for (const MossPolygon& polygon : polygons) {
    SCOPED_TRACE(polygon.name);
    EXPECT_EQ(polygon.area, 1);
    EXPECT_EQ(polygon.name,
              name_of(static_cast<int>(polygon.west), static_cast<int>(polygon.south)));
    names.insert(polygon.name);
  }
  EXPECT_EQ(names.size(), polygons.size());

  const Ddf reference("out/TR01IREF.DDF");
  const double scale_x = std::stod(reference.records.at(0).value("IREF", "SFAX"));
  const double scale_y = std::stod(reference.records.at(0).value("IREF", "SFAY"));
  const std::vector<Segment> segments = chain_segments(Ddf("out/TR01LE01.DDF"));
  const std::set<Segment> distinct(segments.begin(), segments.end());
  EXPECT_EQ(distinct.size(), segments.size());
  double length = 0;
  for (const auto& [from, to] : segments) {
    length += std::hypot((to.first - from.first) * scale_x, (to.second - from.second) * scale_y);
  }
  EXPECT_NEAR(length, 2 * side * (side + 1), 1e-6);
  EXPECT_EQ(segments.size(), 2 * side * (side + 1));
}

}  // namespace
}  // namespace zor::test
