// A coverage's polygons exported to a shapefile, read back by the tests' own reader and judged by
// shapely.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "display/layers/coverages/coverage_driver.h"
#include "display/layers/export/shape_export.h"
#include "display/layers/interface/cursors.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::layers {
namespace {

using Points = std::vector<Point>;

// The count in the header covers all rings of the feature together, so a square with a hole of
// five points each is announced as 10.
std::string planar(int id, const Points& points) {
  std::string text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const Point& p : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", p.x, p.y);
  return text;
}

TEST(CoverageExport, PolygonsWithTheirHolesAndItems) {
  test::TempWorkspace workspace;
  Points square{{100, 100}, {100, 200}, {200, 200}, {200, 100}, {100, 100}};
  // The minus sign on the first x marks the start of a new ring and is not part of the coordinate:
  // the ring closes at 120, and the exported box below still begins at 0.
  const Points hole{{-120, 110}, {160, 110}, {160, 190}, {120, 190}, {120, 110}};
  square.insert(square.end(), hole.begin(), hole.end());
  test::write_file("cov.moss",
                   planar(7, {{0, 0}, {0, 4}, {10, 4}, {10, 0}, {0, 0}}) + planar(9, square));
  ASSERT_EQ(test::zorexec({"moss", "import", "cov.moss", "cov", "--class", "poly"}).status, 0);
  ASSERT_EQ(test::zorexec({"topology", "cov", "--class", "poly"}).status, 0);
  {
    Table table = DABOAT("cov", FeatureClass::polygon, "", TableAccess::update);
    ASSERT_TRUE(table);
    // Wider than the 254 characters a dBASE character field can hold, to bring out the truncation
    // warning.
    ASSERT_EQ(DABADI(*table, {"NOTE", ItemType::character, 300, 300}), AddItemStatus::ok);
    ASSERT_EQ(DABADI(*table, {"SEEN", ItemType::date, 8, 8}), AddItemStatus::ok);
    const auto seen = DABEXI(*table, "SEEN");
    Record row = DABIBF(*table);
    // Record 2 of the polygon table is the first polygon exported, so its date must appear in the
    // first row below, while the rows left unset give eight blanks.
    ASSERT_EQ(DABGET(*table, 2, row), ReadStatus::ok);
    ASSERT_EQ(row.set(*seen, 19990201.0), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*table, 2, row), Status::ok);
    // Closed before the export, so that the new items and the date are written out by the time the
    // layer reads the coverage.
    ASSERT_EQ(table.close(), Status::ok);
  }
  register_layer_driver(DatasourceKind::coverage, coverage_driver());
  LAYER_Init();
  ASSERT_EQ(LAYER_Define("Parcels", DatasourceKind::coverage, "cov", "", "poly"), 0);
  std::filesystem::create_directory("out");
  {
    const MessageCapture messages;
    ASSERT_EQ(LAYER_ExportShape("Parcels", "out/p.shp", {}), 0);
    EXPECT_EQ(messages.texts(MessageKind::warn),
              std::vector<std::string>{"Truncating column NOTE to a width of 254 from 300."});
  }
  // The sizes can be worked out. A polygon of one ring and five points takes 44 + 4 + 80 = 128
  // bytes, or 64 words, and the one with two rings 44 + 8 + 160 = 212, or 106. With a 50-word file
  // header and 4 words before each record, the offsets are 50, 118 and 228 and the end is 296
  // words, or 592 bytes. The hole appears twice: as the second ring of the square, which leaves
  // 10000 - 3200 = 6800, and as a polygon of its own.
  test::run_shapefile_script(
      "from shapely.geometry import Polygon\n"
      "d = read('out/p')\n"
      "s, x, t = d['shp'], d['shx'], d['dbf']\n"
      "assert (s['bytes'], s['words'], s['type']) == (592, 296, 5), s\n"
      "assert s['box'] == [0, 0, 200, 200], s['box']\n"
      "assert x['bytes'] == 124 and d['index'] == [[50, 64], [118, 106], [228, 64]], d['index']\n"
      "r = [r['shape'] for r in d['records']]\n"
      "assert r[0]['signed_areas'] == [-40], r[0]\n"
      "assert r[1]['starts'] == [0, 5] and r[1]['signed_areas'] == [-10000, 3200], r[1]\n"
      "assert r[2]['signed_areas'] == [-3200], r[2]\n"
      "p = Polygon(r[1]['parts'][0], [r[1]['parts'][1]])\n"
      "assert p.is_valid and p.area == 6800\n"
      "names = [f[0] for f in t['fields']]\n"
      "assert t['rows'] == 3 and len(names) == 7 and names[-2:] == ['note', 'seen'], t['fields']\n"
      "assert t['fields'][-2] == ['note', 'C', 254, 0], t['fields']\n"
      "assert [v[-1] for v in t['values']] == ['19990201', ' ' * 8, ' ' * 8], t['values']\n");
  LAYER_End();
}

}  // namespace
}  // namespace zor::layers
