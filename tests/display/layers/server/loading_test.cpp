// Loading coverages into server layers and reading them back: attributes, rings, points,
// annotation values, and polygons whose rings touch.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/labels/annotation.h"
#include "display/layers/interface/layer_records.h"
#include "display/layers/server/column_definitions.h"
#include "platform/server_client/client.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/record_packing.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "server_fixture.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::layers::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs clockwise, as hole does, and is closed by repeating its first point. The hole lies wholly
// inside, so the two features give polygons of 100 - 4 = 96 and 4 square units, which the ring
// test expects.
const std::vector<Point> outer{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
const std::vector<Point> hole{{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}};

// ORDER and LAND-USE# are the names that cannot pass unchanged: their columns are expected as
// ISP_ORDER and LAND_USE_, with the hyphen and the # each turned into an underscore. ORDER is also
// the 2-byte integer that becomes a smallint.
const std::vector<ItemDefinition> parcel_items{{"NAME", ItemType::character, 12, 12},
                                               {"CODE", ItemType::integer, 4, 4},
                                               {"ORDER", ItemType::integer, 2, 2},
                                               {"RATE", ItemType::numeric, 8, 8, 2},
                                               {"LAND-USE#", ItemType::character, 8, 8}};

/// The twice-signed area of a ring: above 0 counterclockwise.
double signed_area(const std::vector<Point>& ring) {
  // The sum runs over the edges between neighbouring points and adds no closing edge, so the ring
  // must repeat its first point at the end.
  double twice = 0;
  // Writing i + 1 < size() rather than i < size() - 1 keeps an empty ring from wrapping the
  // unsigned size; it gives 0.
  for (std::size_t i = 0; i + 1 < ring.size(); ++i)
    twice += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  // The halved sum is the area itself, with its sign. For outer the four edges give 0, -100, -100
  // and 0, so the result is -100: clockwise.
  return twice / 2;
}

/// The rings of a polygon as its arc list gives them, in the coverage's own units.
std::vector<std::vector<Point>> arc_list_rings(PolygonChannel polygons, ArcChannel arcs,
                                               std::int32_t number) {
  // Follows the polygon's arc list, joining arcs end to end into the current ring and opening a
  // new ring at each separator. The result serves as the reference for the direction in which the
  // layer stores its rings.
  Polygon polygon;
  // EXPECT and not ASSERT, because gtest's fatal assertions can stand only in a function that
  // returns void.
  EXPECT_EQ(PALRDR(polygons, number, polygon), FeatureRead::ok);
  // One empty ring is there from the start, so that arcs ahead of the first separator have a ring
  // to go to.
  std::vector<std::vector<Point>> rings(1);
  for (const PolygonArc& step : polygon.arcs) {
    if (step.is_separator()) {
      rings.emplace_back();
      continue;
    }
    // The sign of an entry gives the direction and its absolute value the arc's number: -3 means
    // arc 3 walked from its last point to its first.
    Arc arc;
    EXPECT_EQ(ARCRDR(arcs, std::abs(step.arc), arc), FeatureRead::ok);
    // An arc with the same polygon on both sides bounds nothing. Left in, it would add a spur to
    // the ring.
    if (arc.left_polygon == arc.right_polygon) continue;
    std::vector<Point> points = arc.points;
    if (step.arc < 0) std::ranges::reverse(points);
    auto& ring = rings.back();
    // The first point of a following arc equals the last point of the one before, so it is dropped
    // for all but the ring's first arc. Arcs of 3 and 4 points join to 6, not 7.
    ring.insert(ring.end(), points.begin() + (ring.empty() ? 0 : 1), points.end());
  }
  // A separator at either end of the list, or a ring made of skipped arcs alone, leaves an empty
  // ring, which must not count as one.
  std::erase_if(rings, [](const auto& ring) { return ring.empty(); });
  return rings;
}

// The stored features of a layer as Python reads them from the dataset file: for each, its id,
// then for each ring (each ending where the walk first comes back to its start) shapely's
// is_ccw, then the area of the polygon with its holes and whether shapely finds it valid.
constexpr std::string_view ring_judge = R"(
import sqlite3, struct
from shapely.geometry import LinearRing, Polygon
for fid, record in sqlite3.connect(FILE).execute('SELECT id, record FROM features_{} ORDER BY id'):
    n = struct.unpack_from('<i', record, 32)[0]
    p = [tuple(c / 100 for c in struct.unpack_from('<2i', record, 112 + 8 * i)) for i in range(n)]
    rings, s = [], 0
    while s < n:
        e = next(j for j in range(s + 1, n) if p[j] == p[s])
        rings.append(p[s:e + 1])
        s = e + 1
    shape = Polygon(rings[0], rings[1:])
    print(fid, *[int(LinearRing(r).is_ccw) for r in rings], round(shape.area, 6), shape.is_valid)
)";

class LoadedLayers : public ServerLayers {
 protected:
  // Builds the coverage "parcels" from the two squares and gives its polygon table the extra
  // items. The values follow from the record number, so a row loaded from the wrong record shows
  // up.
  void make_parcels() {
    import_coverage("parcels", "poly", moss_feature(1, outer) + moss_feature(2, hole));
    Table table = DABOAT("parcels", FeatureClass::polygon, "", TableAccess::update);
    ASSERT_TRUE(table);
    // The items have to be added before the loop below, which dereferences the result of DABEXI
    // for each of them without testing it.
    for (const ItemDefinition& item : parcel_items)
      ASSERT_EQ(DABADI(*table, item), AddItemStatus::ok);
    Record row = DABIBF(*table);
    // Record 1 is left as it is; the two squares are records 2 and 3, and the load in the ring
    // test starts at 2 as well.
    for (int r = 2; r <= record_count(*table); ++r) {
      ASSERT_EQ(DABGET(*table, r, row), ReadStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*table, "NAME"), fmt::format("lot {}", r)), EncodeStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*table, "CODE"), 100.0 * r), EncodeStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*table, "ORDER"), -r), EncodeStatus::ok);
      // Records 2 and 3 get 2.5 and 3.75, which binary floating point holds exactly, so the values
      // read back can be compared with ==.
      ASSERT_EQ(row.set(*DABEXI(*table, "RATE"), 1.25 * r), EncodeStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*table, "LAND-USE#"), "farm"), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, r, row), Status::ok);
    }
    // Closed with its status checked, because the tests open the same table again by name.
    ASSERT_EQ(table.close(), Status::ok);
  }
};

TEST_F(LoadedLayers, ALayerMadeFromACoverageTakesItsItemsAsColumns) {
  make_parcels();
  // With no renames given, the column names come from the items alone.
  ASSERT_EQ(ServerLayer_CreateLayer(dataset_, "Lots", "parcels", "poly", 1, "", ColumnRenames{}),
            0);
  std::string described;
  ASSERT_EQ(ServerLayer_DescribeLayer(dataset_, "Lots", described), 0);
  // The description starts with the layer's number, which the client call below needs because it
  // knows layers by number and not by name.
  const std::int32_t layer = parse_int(split(described, ' ').front()).value_or(0);
  ServerColumnList list;
  ASSERT_EQ(server_client().RVX_DescribeColumns(layer, list), 0);
  std::vector<std::string> names;
  for (const ServerColumn& column : list.columns)
    names.push_back(column.name);
  // Contains is used, so further columns, such as those the import itself brings, do not matter
  // here.
  for (const char* name : {"NAME", "CODE", "ISP_ORDER", "RATE", "LAND_USE_"})
    EXPECT_THAT(names, testing::Contains(name));

  // A rename to a name that is no plain identifier leaves no layer behind.
  const std::vector<std::string> from{"NAME"};
  // The quote and the semicolon are what make the name unfit as a plain SQL identifier.
  const std::vector<std::string> to{"a'b;c"};
  const MessageCapture messages;
  EXPECT_EQ(
      ServerLayer_CreateLayer(dataset_, "Bad", "parcels", "poly", 1, "", ColumnRenames{from, to}),
      -10);
  EXPECT_THAT(messages.texts(), testing::Contains("a'b;c is not a valid column name."));
  // A status other than 0 shows that the refused call left no layer that can be described.
  EXPECT_NE(ServerLayer_DescribeLayer(dataset_, "Bad", described), 0);
}

TEST_F(LoadedLayers, PolygonsComeBackWithTheirAttributesAndRings) {
  make_parcels();
  const Table table = DABOAT("parcels", FeatureClass::polygon, "");
  ASSERT_TRUE(table);
  // The definitions are made from the coverage's table and then used as they are to create the
  // attribute table, so this test covers the whole way from items to columns and back.
  const auto definitions =
      ServerLayer_ColumnDefinitions(*table, {}, ServerLayer_ColumnTypeNames("oracle 8"));
  ASSERT_TRUE(definitions);
  EXPECT_THAT(
      *definitions,
      HasSubstr("PARCELS_ integer, PARCELS_ID integer, DATA varchar2(30), NAME varchar2(12), "
                "CODE integer, ISP_ORDER smallint, RATE double precision, "
                "LAND_USE_ varchar2(8)"));
  const std::int32_t layer = create_layer("Parcels", "poly");
  add_attribute_table(layer, *definitions);

  // The flag is true in the loads of these tests that fill an attribute table too, and false in
  // those that store shapes alone.
  ASSERT_EQ(LAYER_LoadStart("Parcels", true), 0);
  ASSERT_EQ(LAYER_LoadItems("Parcels", *table, {}, {}), 0);
  const auto polygons = PALOPN("parcels");
  const auto arcs = ARCOPN("parcels");
  // Leads from the feature id that the load gives back to the coverage record it came from, so the
  // checks need not assume how ids are numbered.
  std::map<std::int32_t, std::int32_t> record_of;
  for (std::int32_t r = 2; r <= PALREC(*polygons); ++r) {
    std::int32_t id = 0;
    // The attributes are handed over before the shape in each round; the id of the new feature
    // comes from the shape call.
    ASSERT_EQ(LAYER_LoadAttributes("Parcels", *table, r), 0);
    ASSERT_EQ(LAYER_LoadPolygon("Parcels", *polygons, *arcs, r, id), 0);
    record_of[id] = r;
  }
  ASSERT_EQ(LAYER_LoadEnd("Parcels"), 0);
  // Two entries also show that the ids differ, since a repeated id would have replaced the first
  // entry.
  ASSERT_EQ(record_of.size(), 2U);

  // AREA is left out on purpose: asking for it further down must give status 1, for a column the
  // cursor was not opened with.
  const std::vector<std::string> columns{"NAME", "CODE",      "ISP_ORDER",
                                         "RATE", "LAND_USE_", "PARCELS_ID"};
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Parcels", columns, cursor), 0);
  Record row = DABIBF(*table);
  // The cursor is walked once for the count and then again by the loop below, so a finished walk
  // must be able to start over.
  const std::vector<std::int32_t> ids = walk(cursor);
  ASSERT_EQ(ids.size(), 2U);
  for (std::int32_t id = 0, status = LAYER_CursorFirst(cursor, id); status == 0;
       status = LAYER_CursorNext(cursor, id)) {
    ASSERT_EQ(DABGET(*table, record_of.at(id), row), ReadStatus::ok);
    LayerValue value;
    // The column was opened as NAME and is asked for as name: the case of the letters does not
    // matter.
    ASSERT_EQ(LAYER_CursorGetValue(cursor, "name", value), 0);
    EXPECT_EQ(value.text, row.text(*DABEXI(*table, "NAME")));
    // Each pair names a column and the item it came from, as the two differ for ISP_ORDER and
    // PARCELS_ID.
    for (const auto& [column, item] :
         std::vector<std::pair<std::string, std::string>>{{"CODE", "CODE"},
                                                          {"ISP_ORDER", "ORDER"},
                                                          {"RATE", "RATE"},
                                                          {"PARCELS_ID", "PARCELS-ID"}}) {
      ASSERT_EQ(LAYER_CursorGetValue(cursor, column, value), 0);
      EXPECT_EQ(value.number, row.number(*DABEXI(*table, item))) << column;
    }
    ASSERT_EQ(LAYER_CursorGetValue(cursor, "LAND_USE_", value), 0);
    EXPECT_EQ(value.text, "farm");
    EXPECT_EQ(LAYER_CursorGetValue(cursor, "AREA", value), 1);
  }
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);

  // Every ring is stored against the order of its arcs.
  const std::string judged = python(fmt::format(ring_judge, layer));
  std::vector<std::string> expected;
  // The map goes through the ids in rising order, which matches ORDER BY id in the script, so line
  // i of both lists is the same feature.
  for (const auto& [id, r] : record_of) {
    std::string line = std::to_string(id);
    for (const auto& ring : arc_list_rings(*polygons, *arcs, r))
      line += signed_area(ring) > 0 ? " 0" : " 1";
    expected.push_back(line);
  }
  const auto lines = zor::test::lines_of(judged);
  ASSERT_EQ(lines.size(), 2U) << judged;
  std::vector<double> areas;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_THAT(lines[i], ::testing::StartsWith(expected[i] + " ")) << judged;
    EXPECT_THAT(lines[i], ::testing::EndsWith(" True")) << judged;
    // The area follows the ring flags and one blank; stod reads it and stops at the blank before
    // "True".
    areas.push_back(std::stod(lines[i].substr(expected[i].size() + 1)));
  }
  // Which of the two squares got the lower id is left open, so the areas are sorted before they
  // are compared.
  std::ranges::sort(areas);
  EXPECT_THAT(areas, ElementsAre(4.0, 96.0));
}

// Record 1 of "values" leaves CODE, SEEN and DUE blank, record 2 holds letters in CODE and a
// date as text in DUE; OTHER has no item at all. What a record does not give is stored as no
// value, not as 0 or a date of day 0; a date written as text is a date.
TEST_F(LoadedLayers, ValuesARecordDoesNotGiveAreStoredAsNone) {
  // The coverage supplies one polygon as a shape; the attributes come from the separate table
  // "values".
  import_coverage("lots", "poly", moss_feature(1, outer));
  const std::vector<ItemDefinition> items{{"CODE", ItemType::integer, 4, 4},
                                          {"SEEN", ItemType::date, 8, 8},
                                          {"NAME", ItemType::character, 6, 6},
                                          {"DUE", ItemType::character, 8, 8}};
  Table values = DABDEF(DABPTH("values"), items);
  ASSERT_TRUE(values);
  Record blank = DABIBF(*values);
  ASSERT_EQ(blank.set(*DABEXI(*values, "NAME"), "blank"), EncodeStatus::ok);
  ASSERT_EQ(DABPUT(*values, 1, blank), Status::ok);
  Record letters = DABIBF(*values);
  // A date is set as the number yyyymmdd, here 1 February 1999. DUE below is a character item with
  // the same digits, and its column is a date.
  ASSERT_EQ(letters.set(*DABEXI(*values, "SEEN"), 19990201.0), EncodeStatus::ok);
  ASSERT_EQ(letters.set(*DABEXI(*values, "DUE"), "19990301"), EncodeStatus::ok);
  // The letters are copied straight into the record's bytes to get text into an integer item. The
  // item's position counts from 1, hence the - 1, and the 4 bytes fill CODE exactly.
  std::memcpy(letters.data() + DABEXI(*values, "CODE")->position - 1, "x1y ", 4);
  ASSERT_EQ(DABPUT(*values, 2, letters), Status::ok);
  const std::int32_t layer = create_layer("Lots", "poly");
  add_attribute_table(layer, "CODE integer, SEEN date, NAME varchar2(6), OTHER integer, DUE date");
  const auto polygons = PALOPN("lots");
  const auto arcs = ARCOPN("lots");
  ASSERT_EQ(LAYER_LoadStart("Lots", true), 0);
  ASSERT_EQ(LAYER_LoadItems("Lots", *values, {}, {}), 0);
  for (const std::int32_t record : {1, 2}) {
    std::int32_t id = 0;
    ASSERT_EQ(LAYER_LoadAttributes("Lots", *values, record), 0);
    // Polygon 2 is loaded both times: the test is about the two attribute records, and the shape
    // only gives each of them a feature.
    ASSERT_EQ(LAYER_LoadPolygon("Lots", *polygons, *arcs, 2, id), 0);
  }
  ASSERT_EQ(LAYER_LoadEnd("Lots"), 0);
  // The second row has two blanks after its first date: NAME, which record 2 leaves blank, comes
  // back as empty text and not as None.
  EXPECT_EQ(python(fmt::format("import sqlite3\nfor row in sqlite3.connect(FILE).execute("
                               "'SELECT CODE, SEEN, NAME, OTHER, DUE FROM attributes_{} ORDER BY "
                               "id'):\n    print(*row)",
                               layer)),
            "None None blank None None\nNone 1999-02-01  None 1999-03-01");
}

TEST_F(LoadedLayers, PointsLinesAndTicsKeepTheirCoordinates) {
  import_coverage("wells", "point",
                  moss_feature(1, {{1.25, 2.5}}) + moss_feature(2, {{-3.0, 4.75}}));
  import_coverage("roads", "line", moss_feature(1, {{0, 0}, {5, 0}, {5, 5.5}}));
  create_layer("Wells", "point");
  create_layer("Roads", "line");
  std::vector<std::vector<Point>> loaded;
  {
    ASSERT_EQ(LAYER_LoadStart("Wells", false), 0);
    const auto labels = LABOPN("wells");
    // Label points are read from record 1, while the polygon loads start at record 2.
    for (std::int32_t n = 1; n <= LABREC(*labels); ++n) {
      std::int32_t id = 0;
      ASSERT_EQ(LAYER_LoadPoint("Wells", *labels, n, id), 0);
    }
    const auto tics = TICOPN("wells");
    // The channel is tested in the loop condition, so a coverage without tics loads none and is no
    // failure.
    for (std::int32_t n = 1; tics && n <= TICREC(*tics); ++n) {
      std::int32_t id = 0;
      // Tics go into the same layer as the label points and after them, so the layer may hold more
      // than the two wells.
      ASSERT_EQ(LAYER_LoadTic("Wells", *tics, n, id), 0);
    }
    ASSERT_EQ(LAYER_LoadEnd("Wells"), 0);
  }
  {
    ASSERT_EQ(LAYER_LoadStart("Roads", false), 0);
    const auto arcs = ARCOPN("roads");
    std::int32_t id = 0;
    ASSERT_EQ(LAYER_LoadLine("Roads", *arcs, 1, id), 0);
    ASSERT_EQ(LAYER_LoadEnd("Roads"), 0);
  }
  // Wells is walked before Roads, which puts the two label points at the front of loaded and the
  // line at its end.
  for (const char* name : {"Wells", "Roads"}) {
    std::int32_t cursor = 0;
    ASSERT_EQ(LAYER_CursorOpen(name, {}, cursor), 0);
    for (std::int32_t id = 0, status = LAYER_CursorFirst(cursor, id); status == 0;
         status = LAYER_CursorNext(cursor, id)) {
      std::optional<LayerShape> shape;
      ASSERT_EQ(LAYER_CursorShape(cursor, shape), 0);
      loaded.push_back(shape->points);
    }
    EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  }
  // A line given as an arc record, and records whose vertex count they cannot hold.
  std::string record;
  ByteWriter out(record, std::endian::native);
  // Six 4-byte words make a header of 24 bytes. The last of them, at byte 20, is the vertex count
  // 2, and the 2 x 2 doubles after it bring the record to 56 bytes.
  for (const std::int32_t word : {7, 1, 2, 0, 0, 2})
    out.write(word);
  for (const double value : {1.0, 1.0, 2.0, 3.0})
    out.write(value);
  ASSERT_EQ(LAYER_LoadStart("Roads", false), 0);
  std::int32_t id = 0;
  // Three vertices need 48 bytes where 32 follow, -1 is no count, and 1 << 30 vertices of 16 bytes
  // come to 2^34 bytes, more than 32 bits can count.
  for (const std::int32_t count : {3, -1, 1 << 30}) {
    std::string bad = record;
    store(bad.data() + 20, count, std::endian::native);
    EXPECT_EQ(LAYER_LoadShape("Roads", bad, id), -10) << count;
  }
  // The unchanged record goes in through the same open load: the three refusals before it have not
  // ended the load.
  ASSERT_EQ(LAYER_LoadShape("Roads", record, id), 0);
  ASSERT_EQ(LAYER_LoadEnd("Roads"), 0);
  std::optional<LayerShape> shape;
  ASSERT_EQ(LAYER_GetShapeById("Roads", id, shape), 0);
  EXPECT_THAT(shape->points, ElementsAre(Point{1, 1}, Point{2, 3}));

  // At least 3 and not exactly 3, as tics may stand between the wells and the line; the last
  // element is taken with back() for the same reason.
  ASSERT_GE(loaded.size(), 3U);
  EXPECT_THAT(loaded[0], ElementsAre(Point{1.25, 2.5}));
  EXPECT_THAT(loaded[1], ElementsAre(Point{-3.0, 4.75}));
  EXPECT_THAT(loaded.back(), ElementsAre(Point{0, 0}, Point{5, 0}, Point{5, 5.5}));
}

TEST_F(LoadedLayers, AnnotationsTravelAsTaggedBigEndianValues) {
  import_coverage("notes", "point", moss_feature(1, {{1, 1}}));
  Annotation note;
  note.text = "Mill Road";
  note.height = 2.5;
  note.points = {{1, 1}, {6, 2}};
  {
    // The channel lives in a block of its own, so it is gone before ANNOPN opens the same
    // annotation for reading.
    const auto file = ANNCRE("notes", "");
    ASSERT_TRUE(file);
    ASSERT_TRUE(ANNWT(*file, note));
  }
  const std::int32_t layer = create_layer("Notes", "anno");
  add_attribute_table(layer, "VK_ANNO_TEXT long raw");
  ASSERT_EQ(LAYER_LoadStart("Notes", true), 0);
  const auto notes = ANNOPN("notes", "");
  std::int32_t id = 0;
  ASSERT_EQ(LAYER_LoadAnno("Notes", *notes, 1, id), 0);
  ASSERT_EQ(LAYER_LoadEnd("Notes"), 0);

  // The stored value is 4 bytes longer than what the cursor hands out, 580 against 576. Those
  // leading bytes are the tag, 71 with its high byte first, and the cursor takes them off.
  EXPECT_EQ(python(fmt::format("import sqlite3\nv = sqlite3.connect(FILE).execute('SELECT "
                               "\"VK_ANNO_TEXT\" FROM attributes_{}').fetchone()[0]\n"
                               "print(len(v), list(v[:4]))",
                               layer)),
            "580 [0, 0, 0, 71]");
  Annotation stored;
  // The expected record is packed from the annotation as the coverage gives it back, not from
  // note, so anything that writing it to the coverage changes is on both sides of the comparison.
  ASSERT_EQ(ANNRDR(*notes, 1, stored), FeatureRead::ok);
  std::string record;
  ASSERT_EQ(RecordPacking<Annotation>::pack(stored, Precision::double_, record), Status::ok);
  const std::vector<std::string> columns{"VK_ANNO_TEXT"};
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Notes", columns, cursor), 0);
  ASSERT_EQ(LAYER_CursorFirst(cursor, id), 0);
  // The value is read twice on the same row, because the first read must neither use it up nor
  // alter it.
  for (int read = 0; read < 2; ++read) {
    LayerValue value;
    ASSERT_EQ(LAYER_CursorGetValue(cursor, "vk_anno_text", value), 0);
    EXPECT_EQ(value.type, ColumnType::binary);
    EXPECT_EQ(value.text.size(), 576U);
    EXPECT_EQ(value.text, record) << read;
  }
  // The shape can still be had after the long value was read. An annotation of two points is a
  // line in the layer.
  std::optional<LayerShape> shape;
  ASSERT_EQ(LAYER_CursorShape(cursor, shape), 0);
  EXPECT_EQ(shape->type, ShapeType::line);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
}

TEST_F(LoadedLayers, AnAnnotationRecordPutToALayerIsStoredWhole) {
  import_coverage("notes", "point", moss_feature(1, {{1, 1}}));
  Annotation note;
  note.level = 2;
  note.text = "Mill Road";
  note.height = 2.5;
  // The first point is given twice on purpose: the record must keep the repeat, although it adds
  // nothing to the line.
  note.points = {{1, 1}, {1, 1}, {6, 2}};
  const std::vector<std::int32_t> words = drawing::labels::pack_annotation(note);
  const std::int32_t layer = create_layer("Notes", "anno");
  add_attribute_table(layer, "VK_ANNO_TEXT long raw");
  EXPECT_EQ(LAYPUT("Nowhere", layer_record::annotation, words), unknown_layer);
  // The layer exists, so what is refused here is the record kind 3.
  EXPECT_EQ(LAYPUT("Notes", 3, words), not_supported);
  // Put while an insert is open, as the name comes padded from annotation put.
  ASSERT_EQ(LAYER_AnnoStart("Notes", "VK_ANNO_TEXT"), 0);
  // The name is padded to 5 + 123 = 128 characters and must still find the layer and the insert
  // opened on it.
  EXPECT_EQ(LAYPUT("Notes" + std::string(123, ' '), layer_record::annotation, words), 0);
  ASSERT_EQ(LAYER_AnnoEnd("Notes"), 0);

  const std::vector<std::string> columns{"VK_ANNO_TEXT"};
  std::int32_t cursor = 0;
  std::int32_t id = 0;
  ASSERT_EQ(LAYER_CursorOpen("Notes", columns, cursor), 0);
  ASSERT_EQ(LAYER_CursorFirst(cursor, id), 0);
  LayerValue value;
  ASSERT_EQ(LAYER_CursorGetValue(cursor, "VK_ANNO_TEXT", value), 0);
  Annotation stored;
  // The cursor gives raw bytes, which unpack as a double precision annotation record, the same
  // form that the test above packs.
  ASSERT_EQ(RecordPacking<Annotation>::unpack(value.text, Precision::double_, stored), Status::ok);
  EXPECT_EQ(stored.text, "Mill Road");
  EXPECT_EQ(stored.level, 2);
  EXPECT_EQ(stored.height, 2.5);
  EXPECT_THAT(stored.points, ElementsAre(Point{1, 1}, Point{1, 1}, Point{6, 2}));
  // One feature and no more: the two refused puts stored nothing.
  EXPECT_NE(LAYER_CursorNext(cursor, id), 0);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
}

// An annotation insert belongs to the connection it was opened on: once that is gone, a put finds
// none open rather than writing into the layer of that number in the next dataset.
TEST_F(LoadedLayers, AnAnnotationInsertEndsWithItsConnection) {
  Annotation note;
  note.text = "Mill Road";
  note.points = {{1, 1}, {6, 2}};
  const std::vector<std::int32_t> words = drawing::labels::pack_annotation(note);
  const std::int32_t first = create_layer("Notes", "anno");
  add_attribute_table(first, "VK_ANNO_TEXT long raw");
  ASSERT_EQ(LAYER_AnnoStart("Notes", "VK_ANNO_TEXT"), 0);
  // Connects anew while the insert on "Notes" is still open, which is what leaves it without a
  // connection.
  connect(*current_);
  const std::int32_t second = create_layer("Later", "anno");
  // The case depends on this: with the same layer number in both datasets, an insert remembered by
  // number alone would seem to fit "Later".
  ASSERT_EQ(second, first);
  add_attribute_table(second, "VK_ANNO_TEXT long raw");
  std::int32_t id = 0;
  EXPECT_EQ(LAYER_AnnoInsert("Later", words, id), -3);
  // Ending an insert when none is open is no error.
  EXPECT_EQ(LAYER_AnnoEnd("Later"), 0);
  EXPECT_THAT(walk_layer("Later"), ::testing::IsEmpty());
}

TEST_F(LoadedLayers, TouchingRingsAreMergedThroughTheirCommonVertex) {
  import_coverage("touch", "line", moss_feature(1, {{0, 0}, {1, 1}}));
  {
    const auto arcs = ARCCRE("touch");
    ASSERT_TRUE(arcs);
    // The square runs counterclockwise and has an additional vertex at (20, 5) on its left side.
    // The triangle starts at that vertex and runs clockwise inside the square, touching it nowhere
    // else.
    Arc square{1, 1, 1, 2, 3, {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {20, 0}}};
    Arc triangle{2, 2, 2, 3, 2, {{20, 5}, {24, 7}, {24, 3}, {20, 5}}};
    ASSERT_TRUE(ARCWT(*arcs, square));
    ASSERT_TRUE(ARCWT(*arcs, triangle));
  }
  const std::int32_t layer = create_layer("Touch", "poly");
  ASSERT_EQ(LAYER_LoadStart("Touch", false), 0);
  const auto arcs = ARCOPN("touch");
  std::int32_t id = 0;
  // An entry of 0 ends a ring, so this is arc 1 as one ring and arc 2 as another.
  const std::vector<std::int32_t> entries{1, 0, 2, 0};
  ASSERT_EQ(LAYER_LoadRegion("Touch", entries, *arcs, id), 0);
  // An arc number that no arc has, the lowest one too, is an arc that cannot be read.
  for (const std::int32_t bad : {3, -3, std::numeric_limits<std::int32_t>::min()}) {
    // Arc 1 can be read, so the load is given up when the ring has already been begun.
    const std::vector<std::int32_t> wrong{1, bad};
    MessageCapture capture;
    EXPECT_THROW(static_cast<void>(LAYER_LoadRegion("Touch", wrong, *arcs, id)), CommandAborted);
    EXPECT_THAT(capture.texts(), ElementsAre("Error in reading ARC")) << bad;
  }
  // The load still ends with 0 after the three aborted regions.
  ASSERT_EQ(LAYER_LoadEnd("Touch"), 0);

  // One ring that starts at the common vertex and passes it again: its area is the square's
  // less the triangle's, as shapely finds it for the square with the triangle as a hole.
  const std::string judged = python(fmt::format(
      "import sqlite3, struct\nfrom shapely.geometry import Polygon\n"
      "r = sqlite3.connect(FILE).execute('SELECT record FROM features_{}').fetchone()[0]\n"
      "n = struct.unpack_from('<i', r, 32)[0]\n"
      "p = [tuple(c / 100 for c in struct.unpack_from('<2i', r, 112 + 8 * i)) for i in range(n)]\n"
      "a = sum(p[i][0] * p[i + 1][1] - p[i + 1][0] * p[i][1] for i in range(n - 1)) / 2\n"
      "hole = Polygon([(20, 0), (30, 0), (30, 10), (20, 10)], [[(20, 5), (24, 7), (24, 3)]])\n"
      "print(p[0], p[-1], p.count((20.0, 5.0)), abs(a), hole.area)",
      layer));
  // The common vertex is counted at the start, between the two loops and at the end: 3 times. The
  // area is 100 - 8 = 92, as the triangle has a base of 4 and a height of 4.
  EXPECT_EQ(judged, "(20.0, 5.0) (20.0, 5.0) 3 92.0 92.0");
}

// A node lies at the first vertex of the arc its record names when the record's number is the
// arc's from-node, else at its last; a record that cannot be read is -4, and an arc number that
// names no arc, however large, ends the load as an arc that cannot be read.
TEST_F(LoadedLayers, NodesLieAtTheEndOfTheArcTheirRecordNames) {
  import_coverage("roads", "line", moss_feature(1, {{0, 0}, {1, 1}}));
  {
    const auto arcs = ARCCRE("roads");
    ASSERT_TRUE(arcs);
    // The arc runs from node 2 at (1.5, 2) to node 3 at (7.25, -1); its middle vertex must not
    // turn up as a node.
    ASSERT_TRUE(ARCWT(*arcs, Arc{1, 2, 3, 0, 0, {{1.5, 2}, {4, 4}, {7.25, -1}}}));
  }
  Table nodes =
      DABDEF(DABPTH("nodes"), std::vector<ItemDefinition>{{"ARC#", ItemType::integer, 12, 12}});
  ASSERT_TRUE(nodes);
  // The record number is the node's number. Records 2 and 3 name arc 1, of which they are the
  // from-node and the to-node; record 4 names an arc number too large for 32 bits.
  for (const auto& [record, arc] : {std::pair{2, 1.0}, {3, 1.0}, {4, 99999999999.0}}) {
    Record row = DABIBF(*nodes);
    ASSERT_EQ(row.set(*DABEXI(*nodes, "ARC#"), arc), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*nodes, record, row), Status::ok);
  }
  create_layer("Nodes", "point");
  ASSERT_EQ(LAYER_LoadStart("Nodes", false), 0);
  const auto arcs = ARCOPN("roads");
  std::int32_t id = 0;
  ASSERT_EQ(LAYER_LoadNode("Nodes", *nodes, *arcs, 2, id), 0);
  ASSERT_EQ(LAYER_LoadNode("Nodes", *nodes, *arcs, 3, id), 0);
  // Record 9 was never written. That is reported as a status, whereas the unreadable arc below
  // throws.
  EXPECT_EQ(LAYER_LoadNode("Nodes", *nodes, *arcs, 9, id), -4);
  MessageCapture capture;
  EXPECT_THROW(static_cast<void>(LAYER_LoadNode("Nodes", *nodes, *arcs, 4, id)), CommandAborted);
  EXPECT_THAT(capture.texts(), ElementsAre("Error in reading ARC"));
  ASSERT_EQ(LAYER_LoadEnd("Nodes"), 0);
  std::vector<Point> loaded;
  for (const std::int32_t feature : walk_layer("Nodes")) {
    std::optional<LayerShape> shape;
    ASSERT_EQ(LAYER_GetShapeById("Nodes", feature, shape), 0);
    loaded.insert(loaded.end(), shape->points.begin(), shape->points.end());
  }
  // The failed calls add no feature, and the two nodes come back in the order they were loaded.
  EXPECT_THAT(loaded, ElementsAre(Point{1.5, 2}, Point{7.25, -1}));
}

}  // namespace
}  // namespace zor::layers::test
