// A map that travels through every format that holds polygons: read from SLF, written as an SDTS
// transfer, read back and written as MOSS. The areas are worked out here from the coordinates of
// the SLF file, and compared with those that the MOSS file's own coordinates enclose.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "e2e/slf/sample_files.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "support/text.h"

namespace zor::test {
namespace {

using slf::Pairs;
using testing::ElementsAre;
using testing::Pair;

/// SLF coordinates count hundredths of a second from the origin.
constexpr double units_per_degree = 360000;

/// In square degrees, whichever way the ring runs.
double area_of(const std::vector<std::pair<double, double>>& ring) {
  double twice = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    twice += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
  }
  return std::abs(twice) / 2;
}

double area_of(const Pairs& ring) {
  std::vector<std::pair<double, double>> degrees;
  for (const auto& [x, y] : ring)
    degrees.emplace_back(x / units_per_degree, y / units_per_degree);
  return area_of(degrees);
}

struct MossPolygon {
  std::string name;
  double area = 0;  ///< Of the outer ring less its islands.
};

/// Reads a MOSS file of polygons in the geographic form, column by column.
std::map<int, MossPolygon> read_moss(const std::string& text) {
  const std::vector<std::string> lines = lines_of(text);
  std::map<int, MossPolygon> polygons;
  for (std::size_t at = 0; at < lines.size();) {
    const std::string& header = lines.at(at++);
    const int id = -std::stoi(header.substr(0, 5));
    const std::size_t count = std::stoul(header.substr(50, 5));
    std::vector<std::vector<std::pair<double, double>>> rings;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& record = lines.at(at++);
      if (rings.empty() || record.substr(20, 2) == " 1") rings.emplace_back();
      rings.back().emplace_back(std::stod(record.substr(0, 10)), std::stod(record.substr(10, 10)));
    }
    double area = area_of(rings.at(0));
    for (std::size_t i = 1; i < rings.size(); ++i)
      area -= area_of(rings[i]);
    polygons[id] = {std::string(trim(header.substr(15, 30))), area};
  }
  return polygons;
}

TEST(AcrossFormats, PolygonsKeepTheirAreasAndAttributesFromSlfThroughSdtsToMoss) {
  const TempWorkspace workspace;
  // Area 5 is a square degree round the island 6; area 7, apart from them, is an L.
  const Pairs square = slf::box(0, 0, 360000, 360000);
  const Pairs island = slf::box(90000, 90000, 270000, 270000);
  const Pairs ell = {{540000, 0},      {720000, 0},      {720000, 360000}, {630000, 360000},
                     {630000, 180000}, {540000, 180000}, {540000, 0}};
  const std::map<int, std::pair<std::string, double>> areas = {
      {5, {"4A010", area_of(square) - area_of(island)}},
      {6, {"2A040", area_of(island)}},
      {7, {"5B020", area_of(ell)}}};
  write_file("in.slf", slf::header({.areas = 3, .segments = 3}) +
                           slf::blocks("SEG", slf::segment(1, {{5, 'L'}}, square) +
                                                  slf::segment(2, {{5, 'R'}, {6, 'L'}}, island) +
                                                  slf::segment(3, {{7, 'L'}}, ell)) +
                           slf::blocks("FEA", slf::feature(5, 'A', "4A010", {{1, 'F'}, {2, 'J'}}) +
                                                  slf::feature(6, 'A', "2A040", {{2, 'F'}}) +
                                                  slf::feature(7, 'A', "5B020", {{3, 'F'}})));

  const std::vector<std::string> commands[] = {{"slf", "import", "in.slf", "map"},
                                               {"sdts", "export", "map", "out/TR01"},
                                               {"sdts", "import", "out/TR01", "copy"},
                                               {"moss", "export", "copy", "out.moss", "--class",
                                                "poly", "--geographic", "--item", "COPY-ID"}};
  for (const std::vector<std::string>& command : commands) {
    const Outcome outcome = zorexec(command);
    ASSERT_EQ(outcome.status, 0) << command.at(0) << " " << command.at(1) << outcome;
  }

  const std::map<int, MossPolygon> polygons = read_moss(read_file("out.moss"));
  ASSERT_EQ(polygons.size(), areas.size());
  const std::vector<double> copied_areas = numbers_in("COPY.PAT", "AREA");
  const std::vector<double> ids = numbers_in("COPY.PAT", "COPY-ID");
  for (const auto& [number, polygon] : polygons) {
    SCOPED_TRACE(number);
    const auto& [code, area] = areas.at(std::stoi(polygon.name));
    EXPECT_NEAR(polygon.area, area, 1e-9);
    EXPECT_NEAR(copied_areas.at(number - 1), area, 1e-9);
    EXPECT_EQ(ids.at(number - 1), std::stoi(polygon.name));
  }

  std::map<int, std::string> codes;
  const std::vector<double> features = numbers_in("COPY.PCODE", "FEAT-ID");
  const std::vector<std::string> feature_codes = texts_in("COPY.PCODE", "FEACODE");
  for (std::size_t i = 0; i < features.size(); ++i)
    codes[static_cast<int>(features[i])] = feature_codes.at(i);
  EXPECT_THAT(codes, ElementsAre(Pair(5, "4A010"), Pair(6, "2A040"), Pair(7, "5B020")));
  EXPECT_EQ(rows_of("COPY.PCODE"), rows_of("MAP.PCODE"));
}

}  // namespace
}  // namespace zor::test
