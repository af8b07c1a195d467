// Features of a coverage loaded into shapefiles through the layer interface, read back by the
// tests' own reader and judged by shapely.
#include "display/layers/shapefiles/shapefile_loading.h"

#include <sys/resource.h>

#include <bit>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "display/channel_driver/file_size_limit.h"
#include "display/layers/interface/cursors.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::layers {
namespace {

using Points = std::vector<Point>;

void python(const std::string& script) { test::run_shapefile_script(script); }

// Lays out one polygon as fixed columns: the id in 5, 40 blanks and the point count in 10, then a
// line per point with x and y in 11 columns each and two decimals. The text ends in a newline, so
// polygons can be joined end to end in one file.
std::string planar(int id, const Points& points) {
  std::string text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const Point& p : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", p.x, p.y);
  return text;
}

/// An arc record of the feature library holding `points`, its count at byte 20.
std::vector<char> arc_record(const Points& points, std::int32_t count) {
  // The count is passed apart from the points so that a test can make the two disagree. Two points
  // give 24 + 2 * 16 = 56 bytes whatever count is stored, and the rest of the header stays zero.
  std::vector<char> bytes(24 + points.size() * 16);
  std::memcpy(bytes.data() + 20, &count, 4);
  // Copying 16 bytes per point relies on Point being two adjacent doubles, x before y.
  for (std::size_t i = 0; i < points.size(); ++i)
    std::memcpy(bytes.data() + 24 + i * 16, &points[i], 16);
  return bytes;
}

/// "cov": polygon 2 the rectangle (0,0)-(10,4), 3 the square (100,100)-(200,200) around its
/// island (120,110)-(160,190), 4 the island; "zones" a table of their values; "z" an empty
/// polygon shapefile and "pts" an empty point one.
class ShapefileLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both rings stand in one list of 10 points. The negated x in (-120, 110) marks where the
    // island's ring starts; the ring then closes on the plain (120, 110).
    const Points square{{100, 100},  {100, 200}, {200, 200}, {200, 100}, {100, 100},
                        {-120, 110}, {160, 110}, {160, 190}, {120, 190}, {120, 110}};
    test::write_file("cov.moss",
                     planar(7, {{0, 0}, {0, 4}, {10, 4}, {10, 0}, {0, 0}}) + planar(9, square));
    // The import has to come first, as the topology step works on the coverage it creates. The
    // tests then open the polygons by the numbers given above.
    ASSERT_EQ(test::zorexec({"moss", "import", "cov.moss", "cov", "--class", "poly"}).status, 0);
    ASSERT_EQ(test::zorexec({"topology", "cov", "--class", "poly"}).status, 0);
    // ZONE#CODE and AREA-SQ answer to the fields ZONE_CODE and AREA_SQ of "z", whose names have an
    // underscore for the sign. NAME-1 has no such partner and must be paired with LABEL by hand.
    const std::vector<ItemDefinition> items{{"NAME-1", ItemType::character, 12, 12},
                                            {"ZONE#CODE", ItemType::integer, 6, 6},
                                            {"AREA-SQ", ItemType::numeric, 12, 12, 2},
                                            {"SEEN", ItemType::date, 8, 8}};
    Table table = DABDEF(DABPTH("zones"), items);
    ASSERT_TRUE(table);
    // The first value is also the record number, so "marsh" is record 1 and "lake" record 2. One
    // code is negative, and the areas have fewer decimals than the three of the shapefile's field.
    for (const auto& [n, name, code, area] :
         {std::tuple{1, "marsh", 12, 6800.5}, std::tuple{2, "lake", -3, 40.25}}) {
      Record row = DABIBF(*table);
      ASSERT_EQ(row.set(*DABEXI(*table, "NAME-1"), name), EncodeStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*table, "ZONE#CODE"), code), EncodeStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*table, "AREA-SQ"), area), EncodeStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*table, "SEEN"), 19990201.0), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, n, row), Status::ok);
    }
    ASSERT_EQ(table.close(), Status::ok);
    // Types 5, 1 and 3 are the shapefile codes for polygon, point and polyline. OTHER matches no
    // item of "zones", so it shows what happens to a field that gets no value.
    python(
        "write({'base': 'z', 'type': 5, 'shapes': [], 'rows': [], 'fields': [['LABEL','C',12,0],"
        " ['ZONE_CODE','N',6,0], ['AREA_SQ','N',19,3], ['SEEN','D',8,0], ['OTHER','C',4,0]]})\n"
        "write({'base': 'pts', 'type': 1, 'shapes': []})\n"
        "write({'base': 'lines', 'type': 3, 'shapes': []})\n");
    // The driver is registered before the layers that name its kind are defined, and the files
    // those layers name have been written by then.
    register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
    LAYER_Init();
    ASSERT_EQ(LAYER_Define("Zones", DatasourceKind::shapefile, "z.shp", "", "poly"), 0);
    ASSERT_EQ(LAYER_Define("Points", DatasourceKind::shapefile, "pts.shp", "", "point"), 0);
    ASSERT_EQ(LAYER_Define("Lines", DatasourceKind::shapefile, "lines.shp", "", "line"), 0);
  }
  void TearDown() override { LAYER_End(); }

  // Members are destroyed after TearDown, so LAYER_End still runs with the workspace in place.
  test::TempWorkspace workspace_;
};

TEST_F(ShapefileLoading, PolygonsWithTheirIslandsAndRenamedItems) {
  const auto arcs = ARCOPN("cov");
  const auto polygons = PALOPN("cov");
  const auto zones = DABOPN(DABPTH("zones"));
  ASSERT_TRUE(arcs && polygons && zones);
  std::int32_t feature = -1;
  // Without a LAYER_LoadStart the shape is refused with -3.
  EXPECT_EQ(LAYER_LoadPolygon("Zones", *polygons, *arcs, 3, feature), -3);
  ASSERT_EQ(LAYER_LoadStart("Zones", true), 0);
  const std::vector<std::string> items{"NAME-1"}, columns{"LABEL"};
  // Only NAME-1 is paired explicitly; the other fields still find their items by name, as the
  // values read back below show.
  ASSERT_EQ(LAYER_LoadItems("Zones", *zones, items, columns), 0);
  // Attributes are loaded ahead of the shape they belong to: these are written with the next
  // polygon.
  ASSERT_EQ(LAYER_LoadAttributes("Zones", *zones, 1), 0);
  ASSERT_EQ(LAYER_LoadPolygon("Zones", *polygons, *arcs, 3, feature), 0);
  EXPECT_EQ(feature, 1);
  {
    // An unclosed ring is refused with its message and nothing is written.
    const MessageCapture messages;
    // The count of 4 is true and all four points are there, so the missing return to (0, 0) is the
    // only reason to refuse the ring.
    const auto open = arc_record({{0, 0}, {0, 5}, {5, 5}, {5, 0}}, 4);
    EXPECT_EQ(LAYER_LoadShape("Zones", open, feature), -10);
    ASSERT_EQ(messages.texts(MessageKind::nonftl).size(), 1U);
    EXPECT_TRUE(messages.texts(MessageKind::nonftl)[0].starts_with("SHAPE Error(31) "));
  }
  // Counts that the record does not hold.
  for (const std::int32_t count : {0, 501, 3})
    EXPECT_EQ(LAYER_LoadShape("Zones", arc_record({{0, 0}, {1, 1}}, count), feature), -4);
  // The values stay for the next shape until new ones are loaded.
  ASSERT_EQ(LAYER_LoadPolygon("Zones", *polygons, *arcs, 4, feature), 0);
  // "zones" has two records, so record 9 cannot be read.
  EXPECT_EQ(LAYER_LoadAttributes("Zones", *zones, 9), -4);
  ASSERT_EQ(LAYER_LoadAttributes("Zones", *zones, 2), 0);
  ASSERT_EQ(LAYER_LoadPolygon("Zones", *polygons, *arcs, 2, feature), 0);
  // Refused shapes use up no number: polygon 3 became feature 1, polygon 4 feature 2 and polygon 2
  // feature 3.
  EXPECT_EQ(feature, 3);
  ASSERT_EQ(LAYER_LoadEnd("Zones"), 0);
  // Outer rings come out clockwise, with negative area, and the island's hole the other way round:
  // 10000 - 40 * 80 = 6800. Row 2 repeats row 1 because no attributes were loaded between their
  // shapes. The 1 added to the table's size is its end-of-file byte.
  python(
      "from shapely.geometry import Polygon\n"
      "d = read('z')\n"
      "r = [r['shape'] for r in d['records']]\n"
      "assert len(r) == 3 and d['shp']['box'] == [0, 0, 200, 200], d['shp']\n"
      "assert r[0]['starts'] == [0, 5] and r[0]['signed_areas'] == [-10000, 3200], r[0]\n"
      "assert Polygon(r[0]['parts'][0], [r[0]['parts'][1]]).area == 6800\n"
      "assert r[1]['signed_areas'] == [-3200] and r[2]['signed_areas'] == [-40], r\n"
      "t = d['dbf']\n"
      "assert t['rows'] == 3 and t['bytes'] == t['header_length'] + 3 * t['row_length'] + 1, t\n"
      "assert t['values'][0] == ['marsh       ', '    12', '           6800.500', '19990201',"
      " ' ' * 4], t['values'][0]\n"
      "assert t['values'][1] == t['values'][0], t['values']\n"
      "assert t['values'][2][:3] == ['lake        ', '    -3', '             40.250'], t\n");
}

TEST_F(ShapefileLoading, PointsFromLabelsTicsAndNodesAndLinesFromArcs) {
  const auto arcs = ARCOPN("cov");
  const auto labels = LABOPN("cov");
  const auto tics = TICOPN("cov");
  ASSERT_TRUE(arcs && labels && tics);
  Arc arc;
  // Arc 1 is read here for its nodes and end points, which the node features are later compared
  // with.
  ASSERT_EQ(ARCRDR(*arcs, 1, arc), FeatureRead::ok);
  Label label;
  ASSERT_EQ(LABRDR(*labels, 1, label), FeatureRead::ok);
  // The record number is the node number, and ARC# names an arc that ends there. LAYER_LoadNode
  // needs both this table and the arcs to arrive at a position.
  Table nodes =
      DABDEF(DABPTH("nodes"), std::vector<ItemDefinition>{{"ARC#", ItemType::binary, 4, 5}});
  ASSERT_TRUE(nodes);
  for (const std::int32_t node : {arc.from_node, arc.to_node}) {
    Record row = DABIBF(*nodes);
    ASSERT_EQ(row.set(*DABEXI(*nodes, "ARC#"), 1), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*nodes, node, row), Status::ok);
  }
  std::int32_t feature = 0;
  ASSERT_EQ(LAYER_LoadStart("Points", false), 0);
  ASSERT_EQ(LAYER_LoadPoint("Points", *labels, 1, feature), 0);
  ASSERT_EQ(LAYER_LoadNode("Points", *nodes, *arcs, arc.from_node, feature), 0);
  ASSERT_EQ(LAYER_LoadNode("Points", *nodes, *arcs, arc.to_node, feature), 0);
  // Neither a missing tic nor a line offered to a point shapefile may leave a record: the script
  // below compares the whole list with exactly three points.
  EXPECT_EQ(LAYER_LoadTic("Points", *tics, 999, feature), -4);
  EXPECT_EQ(LAYER_LoadLine("Points", *arcs, 1, feature), -10);
  ASSERT_EQ(LAYER_LoadEnd("Points"), 0);
  Points long_line;
  // Vertex i is (i, i mod 7), so the last one is (499, 2), as 499 = 71 * 7 + 2. The script checks
  // that vertex to see that the tail of a long line survives.
  for (int i = 0; i < 500; ++i)
    long_line.push_back({i * 1.0, (i % 7) * 1.0});
  ASSERT_EQ(LAYER_LoadStart("Lines", true), 0);
  ASSERT_EQ(LAYER_LoadLine("Lines", *arcs, 1, feature), 0);
  ASSERT_EQ(LAYER_LoadShape("Lines", arc_record(long_line, 500), feature), 0);
  ASSERT_EQ(LAYER_LoadShape("Lines", arc_record({{1, 2}, {3, 4}}, 2), feature), 0);
  EXPECT_EQ(feature, 3);
  ASSERT_EQ(LAYER_LoadEnd("Lines"), 0);
  const Point first = arc.points.front(), last = arc.points.back();
  // The coordinates are printed with as many digits as they need to read back as the same double,
  // so Python can compare them exactly. The from-node has to give the arc's first point and the
  // to-node its last.
  python(fmt::format(
      "p = [r['shape']['points'][0] for r in read('pts')['records']]\n"
      "assert p == [[{}, {}], [{}, {}], [{}, {}]], p\n"
      "r = [r['shape'] for r in read('lines')['records']]\n"
      "assert len(r[0]['parts'][0]) == {} and len(r[1]['parts'][0]) == 500, r\n"
      "assert r[1]['parts'][0][499] == [499, 2] and r[2]['parts'] == [[[1, 2], [3, 4]]], r\n",
      label.point.x, label.point.y, first.x, first.y, last.x, last.y, arc.points.size()));
}

// Record 3 of "zones" leaves its numbers blank; record 4 holds letters in ZONE#CODE: neither
// becomes a 0 in the shapefile, their fields stay empty beside the values that are there.
TEST_F(ShapefileLoading, ANumberThatIsBlankOrUnreadableStaysEmpty) {
  {
    Table table = DABOPN(DABPTH("zones"), TableAccess::update);
    ASSERT_TRUE(table);
    const auto name = DABEXI(*table, "NAME-1");
    const auto code = DABEXI(*table, "ZONE#CODE");
    const auto area = DABEXI(*table, "AREA-SQ");
    // Only the name is set, so the code and the area keep what a fresh record holds.
    Record blank = DABIBF(*table);
    ASSERT_EQ(blank.set(*name, "pond"), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*table, 3, blank), Status::ok);
    Record letters = DABIBF(*table);
    ASSERT_EQ(letters.set(*name, "bog"), EncodeStatus::ok);
    ASSERT_EQ(letters.set(*area, 5.0), EncodeStatus::ok);
    // The letters are copied straight into the record, past the encoding that row.set does.
    // Positions count from 1, hence the - 1, and the six characters fill the item's whole width.
    std::memcpy(letters.data() + code->position - 1, "  x1y ", 6);
    ASSERT_EQ(DABPUT(*table, 4, letters), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }
  const auto arcs = ARCOPN("cov");
  const auto polygons = PALOPN("cov");
  const auto zones = DABOPN(DABPTH("zones"));
  ASSERT_TRUE(arcs && polygons && zones);
  std::int32_t feature = 0;
  ASSERT_EQ(LAYER_LoadStart("Zones", true), 0);
  // With no pairs given, fields are matched by name alone. LABEL then has no item, which is why
  // the script looks only at columns 1 and 2.
  ASSERT_EQ(LAYER_LoadItems("Zones", *zones, {}, {}), 0);
  for (const std::int32_t record : {3, 4}) {
    ASSERT_EQ(LAYER_LoadAttributes("Zones", *zones, record), 0);
    ASSERT_EQ(LAYER_LoadPolygon("Zones", *polygons, *arcs, 2, feature), 0);
  }
  ASSERT_EQ(LAYER_LoadEnd("Zones"), 0);
  python(
      "t = read('z')['dbf']\n"
      "assert t['values'][0][1:3] == [' ' * 6, ' ' * 19], t['values']\n"
      "assert t['values'][1][1:3] == [' ' * 6, '              5.000'], t['values']\n");
}

TEST_F(ShapefileLoading, AFullDiskIsReported) {
  const auto arcs = ARCOPN("cov");
  const auto polygons = PALOPN("cov");
  ASSERT_TRUE(arcs && polygons);
  ASSERT_EQ(LAYER_LoadStart("Zones", true), 0);
  const MessageCapture messages;
  std::int32_t status = 0;
  // The load is ended inside the callback, so whatever is written at the end meets the full disk
  // too. The status lives outside to be checked once there is room again.
  test::on_a_full_disk([&] {
    std::int32_t feature = 0;
    // A write may fail some shapes after the disk is full, so the loop goes on until the first bad
    // status, with 20000 as its bound.
    for (int i = 0; i < 20000 && status == 0; ++i)
      status = LAYER_LoadPolygon("Zones", *polygons, *arcs, 2, feature);
    static_cast<void>(LAYER_LoadEnd("Zones"));
  });
  EXPECT_EQ(status, -10);
  ASSERT_FALSE(messages.texts(MessageKind::nonftl).empty());
  EXPECT_TRUE(messages.texts(MessageKind::nonftl)[0].starts_with("SHAPE Error(7) "));
  python("d = read('z')\nassert d['records'] == [] and d['dbf']['rows'] == 0, d\n");
}

TEST_F(ShapefileLoading, ALoadThatCannotEndLeavesTheFileAsItWas) {
  const auto arcs = ARCOPN("cov");
  const auto polygons = PALOPN("cov");
  ASSERT_TRUE(arcs && polygons);
  std::int32_t feature = 0;
  ASSERT_EQ(LAYER_LoadStart("Zones", true), 0);
  // These 1000 polygons give the file contents worth keeping, which the second load then tries to
  // extend.
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(LAYER_LoadPolygon("Zones", *polygons, *arcs, 3, feature), 0);
  ASSERT_EQ(LAYER_LoadEnd("Zones"), 0);
  const auto contents = [] {
    return std::vector<std::string>{test::read_file("z.shp"), test::read_file("z.shx"),
                                    test::read_file("z.dbf")};
  };
  const auto before = contents();
  // The disk fills a little way past the end of the file: part of what follows reaches it.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of ending the
  // process.
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit tight = previous;
  // Only the soft limit is lowered, so it can be raised again without privileges. A polygon with
  // its island takes about 220 bytes in z.shp, so roughly 181 more fit into the 40000 before
  // writing fails.
  tight.rlim_cur = std::filesystem::file_size("z.shp") + 40000;
  setrlimit(RLIMIT_FSIZE, &tight);
  std::int32_t status = 0;
  ASSERT_EQ(LAYER_LoadStart("Zones", true), 0);
  for (int i = 0; i < 20000 && status == 0; ++i)
    status = LAYER_LoadPolygon("Zones", *polygons, *arcs, 3, feature);
  // The limit still holds here, so the end of the load fails as well, and it is this failing end
  // that must leave the old contents.
  const auto ended = LAYER_LoadEnd("Zones");
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previous_handler);
  EXPECT_EQ(status, -10);
  EXPECT_EQ(ended, -10);
  // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of three binary files.
  EXPECT_TRUE(contents() == before) << "the shapefile changed";
}

}  // namespace
}  // namespace zor::layers
