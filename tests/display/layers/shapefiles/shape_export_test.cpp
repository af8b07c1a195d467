// Layers exported to new shapefiles, read back by the tests' own reader and judged by shapely.
#include "display/layers/export/shape_export.h"

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "display/layers/interface/cursors.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::layers {
namespace {

// The scripts call `write` and `read` without importing them, so they depend on the runner to
// supply both.
void python(const std::string& script) { test::run_shapefile_script(script); }

// Each test starts in a workspace of its own with two layers: Lakes, with a holed polygon, a
// triangle and six kinds of field, and Dots, a single multipoint record. The tests export through
// LAYER_ExportShape and mostly judge the files in Python, so a mistake shared by the project's own
// reader and writer does not hide itself.
class ShapeExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The definitions below name this datasource kind, so its driver is registered first.
    register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
    LAYER_Init();
    // The first shape is a 10 by 10 square with a 2 by 2 hole, which agrees with its AREA of 96.
    // POPULATION1 has 11 characters, one more than a dBASE field name holds, so every full export
    // of Lakes has to shorten it.
    python(
        "write({'base': 'poly', 'type': 5, 'shapes': ["
        " {'parts': [[[0,0],[0,10],[10,10],[10,0],[0,0]], [[2,2],[4,2],[4,4],[2,4],[2,2]]]},"
        " {'parts': [[[20,0],[20,5],[25,0],[20,0]]]}],"
        " 'fields': [['NAME','C',10,0], ['CODE','N',6,0], ['AREA','N',19,3],"
        "  ['OK','L',1,0], ['SEEN','D',8,0], ['POPULATION1','N',11,0]],"
        " 'rows': [['Lake', 7, 96.0, True, '19980305', 5], ['Delta', -3, 12.5, False, None, 6]]})\n"
        "write({'base': 'many', 'type': 8, 'shapes': [{'points': [[1,1],[2,2],[3,1]]}],"
        " 'fields': [['NAME','C',4,0]], 'rows': [['dots']]})\n");
    ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "poly.shp", "", "poly"), 0);
    ASSERT_EQ(LAYER_Define("Dots", DatasourceKind::shapefile, "many.shp", "", "point"), 0);
  }
  void TearDown() override { LAYER_End(); }

  // As a member it is built before SetUp and destroyed after TearDown, so LAYER_End still runs
  // while the workspace exists.
  test::TempWorkspace workspace_;
};

TEST_F(ShapeExport, WritesWhatAnotherReaderReads) {
  std::filesystem::create_directory("out");
  ASSERT_EQ(LAYER_ExportShape("Lakes", "out/p.shp", {}), 0);
  // Signed areas give the ring direction: -100 is the clockwise outer ring and 4 the hole running
  // the other way. The index counts 16-bit words. The 100-byte header puts the first record at 50,
  // and its content is 44 + 2 * 4 + 10 * 16 = 212 bytes, or 106 words. With 4 words of record
  // header the second record starts at 50 + 4 + 106 = 160, and its 44 + 4 + 4 * 16 = 112 bytes
  // give 56.
  python(
      "from shapely.geometry import Polygon\n"
      "d = read('out/p')\n"
      "s, t = d['shp'], d['dbf']\n"
      "assert s['type'] == 5 and s['box'] == [0, 0, 25, 10], s\n"
      "r1, r2 = (r['shape'] for r in d['records'])\n"
      "assert r1['starts'] == [0, 5] and r1['signed_areas'] == [-100, 4], r1\n"
      "assert r2['signed_areas'] == [-12.5], r2\n"
      "p = Polygon(r1['parts'][0], [r1['parts'][1]])\n"
      "assert p.is_valid and p.area == 96\n"
      "assert d['index'] == [[50, 106], [160, 56]], d['index']\n"
      "assert t['fields'] == [['name', 'C', 10, 0], ['code', 'N', 6, 0], ['area', 'N', 19, 9],"
      " ['ok', 'C', 1, 0], ['seen', 'D', 8, 0], ['population', 'N', 11, 0]], t['fields']\n"
      "assert t['values'][0] == ['Lake      ', '     7', '       96.000000000', 'T', '19980305',"
      " '          5'], t['values'][0]\n"
      "assert t['values'][1][4] == ' ' * 8 and t['values'][1][1] == '    -3', t['values'][1]\n"
      "assert t['values'][1][3] == 'F', t['values'][1]\n");
  // A shapefile layer on the new file gives the same shapes.
  ASSERT_EQ(LAYER_Define("Copy", DatasourceKind::shapefile, "out/p.shp", "", "poly"), 0);
  std::optional<LayerShape> before, after;
  // Record 2 is the triangle. Only the number of points is compared here, since the script above
  // has already checked the geometry.
  ASSERT_EQ(LAYER_GetShapeById("Lakes", 2, before), 0);
  ASSERT_EQ(LAYER_GetShapeById("Copy", 2, after), 0);
  EXPECT_EQ(before->count(), after->count());
}

TEST_F(ShapeExport, WritesChosenColumnsAndEachPoint) {
  // The names differ in case from each other and stand in another order than in the table. The new
  // file takes the order of this list and writes the names in lower case.
  const std::vector<std::string> columns{"SEEN", "name"};
  ASSERT_EQ(LAYER_ExportShape("Lakes", "two", columns), 0);
  // A point file holds one point per record, so the single multipoint becomes three records, and
  // its row is repeated for each of them.
  ASSERT_EQ(LAYER_ExportShape("Dots", "dots.shp", {}), 0);
  python(
      "t = read('two')['dbf']\n"
      "assert [f[0] for f in t['fields']] == ['seen', 'name'], t['fields']\n"
      "d = read('dots')\n"
      "assert [r['shape']['points'] for r in d['records']] == [[[1, 1]], [[2, 2]], [[3, 1]]]\n"
      "assert d['dbf']['values'] == [['dots']] * 3, d['dbf']\n");
}

TEST_F(ShapeExport, RefusesAndLeavesNoFile) {
  // Compared again after the refused exports, so that a file left behind by one of them shows up.
  const auto before = test::snapshot();
  const MessageCapture messages;
  // The leading "./" spells the layer's own source file differently. The export must still
  // recognise it and refuse, or it would write over the data it is reading.
  EXPECT_EQ(LAYER_ExportShape("Lakes", "./poly.shp", {}), 12);
  EXPECT_EQ(test::snapshot(), before);
  EXPECT_EQ(LAYER_ExportShape("Nope", "x.shp", {}), -1);
  EXPECT_EQ(messages.texts().back(), "Cannot access Nope.");

  // The first and last names differ only in case, so they collide once cut to ten characters. The
  // harmless name between them shows that the comparison goes beyond neighbours.
  const std::vector<std::string> alike{"POPULATION1", "name", "population1"};
  EXPECT_EQ(LAYER_ExportShape("Lakes", "x.shp", alike), 21);
  EXPECT_EQ(messages.texts().back(),
            "Column POPULATION1 and POPULATION1 will have identical names when truncated.");
  EXPECT_EQ(test::snapshot(), before);

  // The search belongs to the layer and also narrows an export. No polygon contains (100, 100), so
  // nothing is selected and no file may appear.
  const std::vector<Point> far{{100, 100}};
  ASSERT_EQ(LAYER_SetSearch("Lakes", SpatialRelation::point_in_polygon, 0,
                            LAYER_ShapeCreate(ShapeKind::point, far)),
            0);
  EXPECT_EQ(LAYER_ExportShape("Lakes", "x.shp", {}), 1);
  EXPECT_EQ(messages.texts().back(), "No features found.");
  EXPECT_EQ(test::snapshot(), before);
}

// The dates lie on both sides of 1900 and include 29 February 1600, which exists because 1600 is
// divisible by 400. The second record has a row but no shape.
TEST_F(ShapeExport, KeepsNullShapesAndOldDates) {
  python(
      "write({'base': 'dated', 'type': 1, 'shapes': [{'points': [[1, 1]]}, None,"
      " {'points': [[2, 2]]}, {'points': [[3, 3]]}, {'points': [[4, 4]]}, {'points': [[5, 5]]}],"
      " 'fields': [['NAME','C',4,0], ['SEEN','D',8,0]],"
      " 'rows': [['a', '16000229'], ['b', '18991231'], ['c', '19000101'], ['d', '19001113'],"
      " ['e', '19010101'], ['f', None]]})\n");
  ASSERT_EQ(LAYER_Define("Dated", DatasourceKind::shapefile, "dated.shp", "", "point"), 0);
  ASSERT_EQ(LAYER_ExportShape("Dated", "out.shp", {}), 0);
  // The null shape has to keep its place: dropping it would move every later shape onto the row
  // before its own. The missing date of the last row comes out as eight blanks.
  python(
      "d = read('out')\n"
      "assert [r['shape'] for r in d['records']][:3] == [{'points': [[1, 1]]}, None,"
      " {'points': [[2, 2]]}], d['records']\n"
      "assert d['dbf']['values'] == [['a   ', '16000229'], ['b   ', '18991231'],"
      " ['c   ', '19000101'], ['d   ', '19001113'], ['e   ', '19010101'], ['f   ', ' ' * 8]],"
      " d['dbf']['values']\n");
}

TEST_F(ShapeExport, KeepsEmptyNumbersAndLogicals) {
  // A blank number, one that is no number and a blank logical stay blank; a zero stays a zero.
  python(
      "write({'base': 'kept', 'type': 1, 'shapes': [{'points': [[i, i]]} for i in range(4)],"
      " 'fields': [['CODE','N',6,0], ['AREA','N',19,3], ['OK','L',1,0]],"
      " 'rows': [[None, 2.5, True], [7, None, False], ['12abc', -1.25, '?'], [0, 0.0, None]]})\n");
  ASSERT_EQ(LAYER_Define("Kept", DatasourceKind::shapefile, "kept.shp", "", "point"), 0);
  ASSERT_EQ(LAYER_ExportShape("Kept", "out.shp", {}), 0);
  // '12abc' becomes six blanks, not 12 and not 0, so it stays distinct from the true zero in the
  // last row. Logicals go out as text of one character, which lets '?' and a blank through
  // unchanged. AREA goes from three decimals to nine within the same 19 characters.
  python(
      "t = read('out')['dbf']\n"
      "assert t['fields'] == [['code', 'N', 6, 0], ['area', 'N', 19, 9], ['ok', 'C', 1, 0]],"
      " t['fields']\n"
      "assert t['values'] == [[' ' * 6, '        2.500000000', 'T'], ['     7', ' ' * 19, 'F'],"
      " [' ' * 6, '       -1.250000000', '?'], ['     0', '        0.000000000', ' ']],"
      " t['values']\n");
}

TEST_F(ShapeExport, AnEmptyKeyRelatesToNothing) {
  {
    const std::vector<ItemDefinition> items = {{"CODE", ItemType::integer, 4, 4},
                                               {"LABEL", ItemType::character, 8, 8}};
    Table kinds = DABDEF(DABPTH("KINDS"), items);
    ASSERT_TRUE(kinds);
    Record row = DABIBF(*kinds);
    // The row with code 0 is what gives the test its force: if a blank key were read as zero, the
    // keyed record without a CODE would pick up the label "zero".
    for (const auto& [number, code, label] :
         {std::tuple{1, 0, "zero"}, std::tuple{2, 7, "seven"}}) {
      ASSERT_EQ(row.set(*DABEXI(*kinds, "CODE"), code), EncodeStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*kinds, "LABEL"), label), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*kinds, number, row), Status::ok);
    }
    // The table is closed and its handle goes out of scope before the export reaches the same
    // table through the relate.
    ASSERT_EQ(kinds.close(), Status::ok);
  }
  ASSERT_EQ(relputC({.name = "KINDS", .table = "KINDS", .item = "CODE", .relate_item = "CODE"}),
            Status::ok);
  python(
      "write({'base': 'keyed', 'type': 1, 'shapes': [{'points': [[i, i]]} for i in range(3)],"
      " 'fields': [['CODE','N',6,0]], 'rows': [[7], [None], [0]]})\n");
  ASSERT_EQ(LAYER_Define("Keyed", DatasourceKind::shapefile, "keyed.shp", "", "point"), 0);
  // KINDS//LABEL is looked up through the relate, with the layer's CODE as the key.
  const std::vector<std::string> columns{"CODE", "KINDS//LABEL"};
  ASSERT_EQ(LAYER_ExportShape("Keyed", "out.shp", columns), 0);
  // The related label comes ahead of CODE in the new file, although the list names CODE first. The
  // record with the blank key keeps its place, with blanks in both columns.
  python(
      "t = read('out')['dbf']\n"
      "assert t['values'] == [['seven   ', '     7'], [' ' * 8, ' ' * 6], ['zero    ', '     0']],"
      " t['values']\n");
}

TEST_F(ShapeExport, AnUnreadableRecordFailsTheExportAndLeavesNoFile) {
  // Index entries are 8 bytes long after a 100-byte header, so the patch changes the offset of the
  // seventh record. An offset of 4000 words is byte 8000, far past the end of a file of 100 + 12 *
  // 28 = 436 bytes.
  python(
      "import struct\n"
      "write({'base': 'twelve', 'type': 1, 'shapes': [{'points': [[i, i]]} for i in range(12)],"
      " 'fields': [['N','N',6,0]], 'rows': [[i] for i in range(12)]})\n"
      "shx = bytearray(open('twelve.shx', 'rb').read())\n"
      "shx[100 + 6 * 8:104 + 6 * 8] = struct.pack('>i', 4000)\n"
      "open('twelve.shx', 'wb').write(shx)\n");
  // The definition still succeeds with the bad offset; the fault shows only when the export reads
  // the records.
  ASSERT_EQ(LAYER_Define("Twelve", DatasourceKind::shapefile, "twelve.shp", "", "point"), 0);
  const auto before = test::snapshot();
  const MessageCapture messages;
  // Six readable records come before the damaged one, so a failure partway through must also leave
  // nothing behind.
  EXPECT_EQ(LAYER_ExportShape("Twelve", "out.shp", {}), -23);
  ASSERT_FALSE(messages.texts().empty());
  EXPECT_EQ(messages.texts().back(),
            "SHAPE Error(4) Hit end of file on read, more than one record past EOF on write.");
  EXPECT_EQ(test::snapshot(), before);
}

}  // namespace
}  // namespace zor::layers
