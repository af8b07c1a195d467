// Shapefile layers over files of the tests' own writer, read through the layer interface.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/layers/interface/cursors.h"
#include "display/layers/interface/definitions.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::layers {
namespace {

void python(const std::string& script) { test::run_shapefile_script(script); }

/// The polygons, line and multipoint of the foreign files, with six kinds of field.
void write_foreign_files() {
  // The coordinates and field values here are the source of the numbers expected below. Delta is a
  // triangle with corners (20, 0), (20, 5) and (25, 0), well apart from the square of Lake, so
  // that searches can tell the two records apart.
  python(
      "write({'base': 'poly', 'type': 5, 'shapes': ["
      " {'parts': [[[0,0],[0,10],[10,10],[10,0],[0,0]], [[2,2],[4,2],[4,4],[2,4],[2,2]]]},"
      " {'parts': [[[20,0],[20,5],[25,0],[20,0]]]}],"
      " 'fields': [['NAME','C',10,0], ['CODE','N',6,0], ['AREA','N',19,3],"
      "  ['RATIO','F',12,4], ['OK','L',1,0], ['SEEN','D',8,0]],"
      " 'rows': [['Lake', 7, 96.0, 0.25, True, '19980305'],"
      "          ['Delta', -3, 12.5, 1.5, False, '19990201']]})\n"
      "write({'base': 'line', 'type': 3, 'shapes': [{'parts': [[[0,0],[5,5]], "
      "[[10,0],[15,5]]]}]})\n"
      "write({'base': 'many', 'type': 8, 'shapes': [{'points': [[1,1],[2,2],[3,1]]}]})\n");
}

// SetUp writes the files but defines no layer, so that a test can change or damage a file at the
// moment it needs to. The tests go through the usual course of LAYER_Define, LAYER_CursorOpen, a
// First call and then Next until the status is no longer 0.
class ShapefileLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
    LAYER_Init();
    write_foreign_files();
  }
  void TearDown() override { LAYER_End(); }

  /// The features that a scan of `layer` delivers.
  static std::vector<std::int32_t> scan(std::string_view layer) {
    // EXPECT is used because a googletest ASSERT returns without a value and so does not compile
    // in a function that returns one. The cursor is opened anew on each call, after the caller has
    // set its search or filter.
    std::int32_t cursor = 0, feature = 0;
    std::vector<std::int32_t> features;
    EXPECT_EQ(LAYER_CursorOpen(layer, {}, cursor), 0);
    for (auto status = LAYER_CursorFirst(cursor, feature); status == 0;
         status = LAYER_CursorNext(cursor, feature))
      features.push_back(feature);
    LAYER_CursorClose(cursor);
    return features;
  }

  test::TempWorkspace workspace_;
};

TEST_F(ShapefileLayers, DeliversShapesAndValues) {
  ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "poly.shp", "", "poly"), 0);
  // The polygon file cannot be defined as a point layer: the shape type in the file has to suit
  // the type asked for.
  EXPECT_EQ(LAYER_Define("Wrong", DatasourceKind::shapefile, "poly.shp", "", "point"), -2);
  std::vector<LayerColumn> columns;
  ASSERT_EQ(LAYER_GetColumns("Lakes", columns), 0);
  // An N field without decimals becomes an integer and one with decimals a double, as does the F
  // field. The logical has no column type of its own and is reported as unknown with its width of
  // 1.
  const std::vector<std::pair<ColumnType, std::int32_t>> expected{
      {ColumnType::text, 10},    {ColumnType::small_integer, 6}, {ColumnType::double_, 19},
      {ColumnType::double_, 12}, {ColumnType::unknown, 1},       {ColumnType::date, 8}};
  ASSERT_EQ(columns.size(), expected.size());
  for (std::size_t i = 0; i < columns.size(); ++i)
    EXPECT_EQ(std::pair(columns[i].type, columns[i].width), expected[i]) << columns[i].name;

  std::int32_t cursor = 0, feature = 0;
  // The list names only two columns, yet RATIO can be read through this cursor further down. Names
  // match in any case.
  const std::vector<std::string> names{"name", "SEEN"};
  ASSERT_EQ(LAYER_CursorOpen("Lakes", names, cursor), 0);
  ASSERT_EQ(LAYER_CursorFirst(cursor, feature), 0);
  EXPECT_EQ(feature, 1);
  std::optional<LayerShape> shape;
  ASSERT_EQ(LAYER_CursorShape(cursor, shape), 0);
  EXPECT_EQ(shape->type, ShapeType::donut);
  // The outer ring and the hole have five points each, and one more leads back to the start of the
  // outer ring: 5 + 5 + 1 = 11. That last point is index 10, at (0, 0), and `first_ring_count`
  // tells where the hole begins.
  EXPECT_EQ(shape->count(), 11);
  EXPECT_EQ(shape->first_ring_count, 5);
  EXPECT_EQ(shape->points[10], (Point{0, 0}));
  LayerValue value;
  ASSERT_EQ(LAYER_CursorGetValue(cursor, "SEEN", value), 0);
  EXPECT_EQ(value.type, ColumnType::date);
  EXPECT_EQ(value.date.number(), 19980305);
  ASSERT_EQ(LAYER_CursorGetValue(cursor, "ratio", value), 0);
  EXPECT_EQ(value.number, 0.25);
  ASSERT_EQ(LAYER_CursorGetValue(cursor, "NAME", value), 0);
  EXPECT_EQ(value.text, "Lake");
  // An unknown column gives 1, a status of its own beside the negative errors.
  EXPECT_EQ(LAYER_CursorGetValue(cursor, "NOPE", value), 1);
  // The cursor was started with LAYER_CursorFirst, which is for reading. Writing needs
  // LAYER_CursorFirstUpdate, as in UpdatesValuesInTheFile.
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "NAME", 0, "Pond"), -14);
  ASSERT_EQ(LAYER_CursorNext(cursor, feature), 0);
  ASSERT_EQ(LAYER_CursorShape(cursor, shape), 0);
  EXPECT_EQ(shape->type, ShapeType::polygon);
  EXPECT_EQ(LAYER_CursorNext(cursor, feature), 1);
  LAYER_CursorClose(cursor);

  ASSERT_EQ(LAYER_Define("Lines", DatasourceKind::shapefile, "line", "", "line"), 0);
  ASSERT_EQ(LAYER_GetShapeById("Lines", 1, shape), 0);
  EXPECT_EQ(shape->type, ShapeType::line);
  // The two parts of two points each arrive as a single shape with four points.
  EXPECT_EQ(shape->count(), 4);
  // The file has one record, so feature 2 does not exist.
  EXPECT_EQ(LAYER_GetShapeById("Lines", 2, shape), -3);
  ASSERT_EQ(LAYER_Define("Many", DatasourceKind::shapefile, "many.shp", "", "point"), 0);
  ASSERT_EQ(LAYER_GetShapeById("Many", 1, shape), 0);
  // A multipoint record is delivered as a point shape with several points, which is why the layer
  // can be defined as "point".
  EXPECT_EQ(shape->type, ShapeType::point);
  EXPECT_EQ(shape->count(), 3);

  std::string summary;
  for (const auto& [file, flags] : std::vector<std::pair<std::string, std::string>>{
           {"poly", "----PD-- 2D"}, {"line", "-slr---- 2D"}, {"many", "------C- 2D"}}) {
    ASSERT_EQ(ShapeLayer_Summary(file, summary), 0);
    EXPECT_EQ(summary, flags);
  }
  EXPECT_EQ(ShapeLayer_Summary("none", summary), 1);
}

TEST_F(ShapefileLayers, AWindowTakesTheLayerExtentFromTheFileAndRestrictsNothing) {
  ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "poly.shp", "", "poly"), 0);
  // Defining the layer does not read its extent. Setting a window on a cursor does, which the
  // checks below show.
  ASSERT_FALSE(LAYER_Find("Lakes")->extent_known);
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Lakes", {}, cursor), 0);
  ASSERT_EQ(LAYER_CursorSetWindow(cursor, Box{21, 1, 30, 30}), 0);
  const LayerDef& lakes = *LAYER_Find("Lakes");
  EXPECT_TRUE(lakes.extent_known);
  EXPECT_EQ(lakes.extent, (Box{0, 0, 25, 10}));  // the header's box of both shapes
  std::int32_t feature = 0;
  std::vector<std::int32_t> features;
  for (auto status = LAYER_CursorFirst(cursor, feature); status == 0;
       status = LAYER_CursorNext(cursor, feature))
    features.push_back(feature);
  // The first shape ends at x = 10, far left of the window's edge at 21, and is still delivered.
  EXPECT_EQ(features, (std::vector<std::int32_t>{1, 2}));
  LAYER_CursorClose(cursor);
}

// The file is cut short after the layer was defined: its extent cannot be had, and the layer
// says so rather than giving an extent of zeros.
TEST_F(ShapefileLayers, AnExtentOfAFileThatCannotBeReadFails) {
  ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "poly.shp", "", "poly"), 0);
  // Fifty bytes are half of the 100-byte header, so the box stored there can no longer be read in
  // full.
  test::write_file("poly.shp", test::read_file("poly.shp").substr(0, 50));
  const MessageCapture messages;
  LayerExtent extent;
  EXPECT_EQ(LAYER_GetExtent("Lakes", extent), -4);
  EXPECT_EQ(extent.box, (Box{0, 0, 0, 0}));
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ::testing::ElementsAre("poly.shp is cut short within its header."));
}

TEST_F(ShapefileLayers, UpdatesValuesInTheFile) {
  ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "poly.shp", "", "poly"), 0);
  std::int32_t cursor = 0, feature = 0;
  ASSERT_EQ(LAYER_CursorOpen("Lakes", {}, cursor), 0);
  // This start opens the way to the LAYER_CursorSetValue calls. The step after it moves to record
  // 2, the one checked in the file.
  ASSERT_EQ(LAYER_CursorFirstUpdate(cursor, feature), 0);
  ASSERT_EQ(LAYER_CursorNext(cursor, feature), 0);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "name", 0, "Pond"), 0);
  // A date is passed as a number of the form year, month, day, with the text left empty.
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "SEEN", 20010917, ""), 0);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "SEEN", 20011340, ""), -10);  // no date: refused
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "CODE", 12, ""), 0);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "NOPE", 12, ""), 1);
  LAYER_CursorClose(cursor);
  // The file is read after the cursor is closed. Text is padded on the right to ten characters and
  // the number aligned to the right in six. The date still reads 20010917, so the refused 20011340
  // has changed nothing.
  python(
      "v = read('poly')['dbf']['values'][1]\n"
      "assert v[0] == 'Pond      ' and v[1] == '    12' and v[5] == '20010917', v\n");
}

TEST_F(ShapefileLayers, ScansBySearchFilterAndNearness) {
  ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "poly.shp", "", "poly"), 0);
  // The point (1, 1) lies in the square outside its hole. The point (3, 3) lies in the hole, which
  // runs from 2 to 4, and so belongs to no feature.
  const std::vector<Point> inside{{1, 1}}, hole{{3, 3}};
  ASSERT_EQ(LAYER_SetSearch("Lakes", SpatialRelation::point_in_polygon, 0,
                            LAYER_ShapeCreate(ShapeKind::point, inside)),
            0);
  EXPECT_EQ(scan("Lakes"), (std::vector<std::int32_t>{1}));
  ASSERT_EQ(LAYER_SetSearch("Lakes", SpatialRelation::point_in_polygon, 0,
                            LAYER_ShapeCreate(ShapeKind::point, hole)),
            0);
  EXPECT_TRUE(scan("Lakes").empty());
  // The box spans x from 8 to 21 and y from 1 to 3. It overlaps the right side of the square,
  // which ends at 10, and the left edge of the triangle at 20.
  const std::vector<Point> corners{{8, 1}, {21, 3}};
  ASSERT_EQ(LAYER_SetSearch("Lakes", SpatialRelation::area_intersect, 0,
                            LAYER_ShapeCreate(ShapeKind::box, corners)),
            0);
  EXPECT_EQ(scan("Lakes"), (std::vector<std::int32_t>{1, 2}));
  const std::vector<Point> far{{100, 100}, {110, 110}};
  // The search is taken off first, or its box would still take part in the scan that tests the
  // filter.
  ASSERT_EQ(LAYER_SetSearch("Lakes", SpatialRelation::none, 0, std::nullopt), 0);
  // Both features come back although the filter's box, from 100 to 110, is nowhere near them. With
  // the last argument false, this filter takes no feature out of the scan.
  ASSERT_EQ(LAYER_SetFilter("Lakes", SpatialRelation::area_intersect, 0,
                            LAYER_ShapeCreate(ShapeKind::box, far), false),
            0);
  EXPECT_EQ(scan("Lakes"), (std::vector<std::int32_t>{1, 2}));
  ASSERT_EQ(LAYER_SetFilter("Lakes", SpatialRelation::none, 0, std::nullopt, true), 0);

  std::int32_t cursor = 0, feature = 0;
  ASSERT_EQ(LAYER_CursorOpen("Lakes", {}, cursor), 0);
  // The nearest corner of the triangle is (20, 5), about 1.41 away from (19, 6) and within the 1.5
  // allowed. The square is 9 away, so the next step finds nothing more.
  ASSERT_EQ(LAYER_CursorFirstNear(cursor, {19, 6}, 1.5, feature), 0);
  EXPECT_EQ(feature, 2);
  EXPECT_EQ(LAYER_CursorNext(cursor, feature), 1);
  LAYER_CursorClose(cursor);

  // The query lacks its right-hand side. Setting it and opening the cursor both succeed, and the
  // failure comes only with the first fetch, so callers have to check that status too.
  ASSERT_EQ(LAYER_SetQuery("Lakes", "AREA GT"), 0);
  ASSERT_EQ(LAYER_CursorOpen("Lakes", {}, cursor), 0);
  EXPECT_EQ(LAYER_CursorFirst(cursor, feature), -29);
  LAYER_CursorClose(cursor);
}

TEST_F(ShapefileLayers, DamagedFilesAreReported) {
  // The last 8 bytes of the shapes are dropped while the index stays whole, so the index still
  // describes a record that the file no longer holds in full.
  python(
      "d = open('poly.shp', 'rb').read()\nopen('cut.shp', 'wb').write(d[:-8])\n"
      "import shutil\nshutil.copy('poly.shx', 'cut.shx')\n");
  const MessageCapture messages;
  std::vector<LayerColumn> columns;
  // A file that is there but cannot be read has columns that cannot be had; a missing one none.
  EXPECT_EQ(ShapeLayer_FileColumns("cut.shp", columns), -13);
  EXPECT_TRUE(columns.empty());
  ASSERT_FALSE(messages.texts().empty());
  EXPECT_TRUE(messages.texts().back().starts_with("cut.shp is cut short")) << messages.text();
  // For a missing file the status is 0 with an empty list, so an empty list alone does not tell a
  // caller that the file was read.
  EXPECT_EQ(ShapeLayer_FileColumns("gone.shp", columns), 0);
  EXPECT_TRUE(columns.empty());
  std::int32_t cursor = 0;
  // The status is the same as for the columns, but the last message is the general text for error
  // 4.
  EXPECT_EQ(ShapeLayer_OpenByName("cut.shp", cursor), -13);
  ASSERT_FALSE(messages.texts().empty());
  EXPECT_EQ(messages.texts().back(),
            "SHAPE Error(4) Hit end of file on read, more than one record past EOF on write.");
  // A number without a text still gives a message, with nothing after the blank.
  ShapeLayer_Error(43);
  EXPECT_EQ(messages.texts().back(), "SHAPE Error(43) ");
}

TEST_F(ShapefileLayers, AFileThatCannotBeReadIsNamedWithWhatIsWrong) {
  // Each script changes the byte arrays `shp` and `shx` before they are written out as bad.shp and
  // bad.shx. The intact size of 440 is 100 bytes of header and two records of 8 + 212 and 8 + 112
  // bytes. The header gives its length in 16-bit words, so a patched 200 is reported as 400 bytes.
  struct Damage {
    const char* name;
    const char* script;
    const char* message;
  };
  // poly.shp is 440 bytes long.
  const std::vector<Damage> cases{
      {"cut shp", "shp = shp[:-8]",
       "bad.shp is cut short: its header gives 440 bytes, the file holds 432."},
      {"header length that lies", "shp[24:28] = struct.pack('>i', 200)",
       "bad.shp is longer than its header says: its header gives 400 bytes, the file holds 440."},
      {"empty shp", "shp = b''", "bad.shp is empty."},
      {"empty shx", "shx = b''", "bad.shx is empty."},
      {"header cut", "shp = shp[:60]", "bad.shp is cut short within its header."},
      {"not a shapefile", "shp[2] = 7", "bad.shp is not a shapefile."},
      {"heights", "shp[32:36] = shx[32:36] = struct.pack('<i', 15)",
       "bad.shp has shape type 15 (with Z), which is not read."},
      {"measures", "shp[32:36] = shx[32:36] = struct.pack('<i', 23)",
       "bad.shp has shape type 23 (with M), which is not read."},
      {"unknown type", "shp[32:36] = shx[32:36] = struct.pack('<i', 7)",
       "bad.shp has shape type 7, which is unknown."},
      {"types differ", "shx[32:36] = struct.pack('<i', 3)",
       "bad.shx gives shape type 3, bad.shp shape type 5."},
  };
  for (const auto& damage : cases) {
    SCOPED_TRACE(damage.name);
    // Every case starts from intact copies of the poly files, so only its own damage is present.
    // The cases about one shape type patch both files alike, since a patch to one alone is
    // reported as a difference between the two, as the last case shows.
    python(
        "import struct\n"
        "shp, shx = (bytearray(open('poly.' + e, 'rb').read()) for e in ('shp', 'shx'))\n" +
        std::string(damage.script) +
        "\nopen('bad.shp', 'wb').write(shp)\nopen('bad.shx', 'wb').write(shx)\n");
    const MessageCapture messages;
    EXPECT_EQ(LAYER_Define("Bad", DatasourceKind::shapefile, "bad.shp", "", "poly"), -2);
    // Exactly one message is expected, so the first fault found ends the checks. No bad.dbf is
    // written, and nothing may be said about that.
    ASSERT_EQ(messages.texts().size(), 1U);
    EXPECT_EQ(messages.texts().back(), damage.message);
  }
  // A missing file stays as quiet as before.
  const MessageCapture messages;
  // The status is the same -2 as for a damaged file; only the absence of a message tells the two
  // apart.
  EXPECT_EQ(LAYER_Define("Gone", DatasourceKind::shapefile, "gone.shp", "", "poly"), -2);
  EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace zor::layers
