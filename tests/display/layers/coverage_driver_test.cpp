/*
 * Runs the layer interface against a real coverage that the fixture builds on disk by importing a
 * text file and running topology on it. Tests define layers over that coverage, narrow them by
 * query, search or filter, then walk cursors and check feature numbers, shapes, values and status
 * codes. Several damage or remove a coverage file after the layer is defined, to pin which calls
 * fail and with what status. Layer definitions are state shared by the calls, so a query or filter
 * set early in a test still applies to the later lines until it is replaced.
 */
#include "display/layers/coverages/coverage_driver.h"

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/layers/interface/cursors.h"
#include "display/layers/interface/log_files.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/related_tables.h"
#include "platform/vkfeat/tables/relates.h"

namespace zor::layers {
namespace {

using ::testing::ElementsAre;
using Points = std::vector<Point>;

// Builds one import record: a header with the id in 5 columns, 40 blanks and the point count in
// 10, then one line of two 11-column numbers for each point. The widths are fixed, so a longer id
// or coordinate would shift the fields after it.
std::string planar(int id, const Points& points) {
  std::string text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const Point& p : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", p.x, p.y);
  return text;
}

// Takes the left side by value, so the shared constants stay unchanged. Square + island gives one
// list of 10 points, which goes out under a single header and so a single id.
Points operator+(Points a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Points rectangle{{0, 0}, {0, 4}, {10, 4}, {10, 0}, {0, 0}};
const Points square{{100, 100}, {100, 200}, {200, 200}, {200, 100}, {100, 100}};
// The minus sign on the first x marks where the hole starts within the joined list. The corner
// itself is (120, 110), as the closing point shows, which makes the hole 40 by 80.
const Points island{{-120, 110}, {160, 110}, {160, 190}, {120, 190}, {120, 110}};

/// "cov": polygon 2 the rectangle of id 7, 3 the square of id 9 around its hole, 4 the hole; SEEN
/// is 1 February 1999 for id 7 and blank for the others.
class CoverageLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_file("cov.moss", planar(7, rectangle) + planar(9, square + island));
    const auto imported = test::zorexec({"moss", "import", "cov.moss", "cov", "--class", "poly"});
    ASSERT_EQ(imported.status, 0) << imported;
    ASSERT_EQ(test::zorexec({"topology", "cov", "--class", "poly"}).status, 0);
    {
      // The table is closed at the end of this block, before the layer is defined, so the layer
      // sees the added item and its value.
      Table table = DABOAT("cov", FeatureClass::polygon, "", TableAccess::update);
      ASSERT_TRUE(table);
      ASSERT_EQ(DABADI(*table, {"SEEN", ItemType::date, 8, 8}), AddItemStatus::ok);
      const auto seen = DABEXI(*table, "SEEN");
      // The row is made after SEEN was added, so that it has a place for the new item. Record 2 is
      // read into it before the write, which keeps the area, id and other items of that polygon.
      Record row = DABIBF(*table);
      ASSERT_EQ(DABGET(*table, 2, row), ReadStatus::ok);
      // Dates pass through numeric items as year, month, day digits: 19990201 is 1 February 1999.
      ASSERT_EQ(row.set(*seen, 19990201.0), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, 2, row), Status::ok);
      ASSERT_EQ(table.close(), Status::ok);
    }
    register_layer_driver(DatasourceKind::coverage, coverage_driver());
    LAYER_Init();
    ASSERT_EQ(LAYER_Define("Parcels", DatasourceKind::coverage, "cov", "", "poly"), 0);
  }
  void TearDown() override { LAYER_End(); }

  // Collects feature numbers until a status other than 0. A failure ends the loop just as the
  // normal end (1) does, so a walk that fails at once returns an empty list; tests of failures
  // call the cursor functions directly.
  std::vector<std::int32_t> walk(std::int32_t cursor) {
    std::vector<std::int32_t> features;
    std::int32_t feature = 0;
    for (auto status = LAYER_CursorFirst(cursor, feature); status == 0;
         status = LAYER_CursorNext(cursor, feature))
      features.push_back(feature);
    return features;
  }

  // Opens a new cursor on each call, so the result follows the query, search and filter in force
  // at that moment. The checks are EXPECT because ASSERT cannot be used in a function that returns
  // a value.
  std::vector<std::int32_t> walk_layer() {
    std::int32_t cursor = 0;
    EXPECT_EQ(LAYER_CursorOpen("Parcels", {}, cursor), 0);
    auto features = walk(cursor);
    EXPECT_EQ(LAYER_CursorClose(cursor), 0);
    return features;
  }

  // A failed read is recorded as a test failure but does not stop the test, and the number
  // returned then means nothing.
  double number(std::int32_t cursor, std::string_view column) {
    LayerValue value;
    EXPECT_EQ(LAYER_CursorGetValue(cursor, column, value), 0) << column;
    return value.number;
  }

  // Constructed before SetUp and destroyed after TearDown, so the layers are ended while the
  // workspace still exists.
  test::TempWorkspace workspace_;
};

TEST_F(CoverageLayers, PolygonsComeWithTheirRingsAndItems) {
  std::vector<LayerColumn> columns;
  ASSERT_EQ(LAYER_GetColumns("Parcels", columns), 0);
  std::vector<std::string> names;
  for (const LayerColumn& column : columns)
    names.push_back(column.name);
  EXPECT_THAT(names, ElementsAre("AREA", "PERIMETER", "COV#", "COV-ID", "DATA", "SEEN"));
  // SEEN was added to the table last, so it is the sixth column, index 5.
  EXPECT_EQ(columns[5].type, ColumnType::date);
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Parcels", names, cursor), 0);
  std::int32_t feature = 0;
  ASSERT_EQ(LAYER_CursorFirst(cursor, feature), 0);
  EXPECT_EQ(feature, 2);
  std::optional<LayerShape> shape;
  ASSERT_EQ(LAYER_CursorShape(cursor, shape), 0);
  EXPECT_EQ(shape->type, ShapeType::polygon);
  EXPECT_EQ(shape->count(), 5);
  EXPECT_EQ(shape->label, (Point{5, 2}));
  // The lower-case name finds AREA: column names match without regard to case. The rectangle is 10
  // by 4, hence area 40 and perimeter 28.
  EXPECT_EQ(number(cursor, "area"), 40);
  EXPECT_EQ(number(cursor, "PERIMETER"), 28);
  LayerValue seen;
  ASSERT_EQ(LAYER_CursorGetValue(cursor, "SEEN", seen), 0);
  // The month counts from 0 and the year from 1900, so February 1999 is month 1 of year 99, while
  // number() gives the plain calendar digits.
  EXPECT_EQ(seen.date, (LayerDate{1, 1, 99}));
  EXPECT_EQ(seen.date.number(), 19990201);
  EXPECT_FALSE(seen.empty);

  ASSERT_EQ(LAYER_CursorNext(cursor, feature), 0);
  EXPECT_EQ(feature, 3);
  ASSERT_EQ(LAYER_CursorShape(cursor, shape), 0);
  EXPECT_EQ(shape->type, ShapeType::donut);
  // Five points of the outer ring, five of the hole, and one more that returns to the very first
  // point: 11 in total.
  EXPECT_EQ(shape->count(), 11);
  EXPECT_EQ(shape->first_ring_count, 5);
  EXPECT_EQ(shape->points[10], shape->points[0]);
  // This is the centre of the outer square, and it lies within the hole, so a label is not
  // necessarily a point of the polygon's own area.
  EXPECT_EQ(shape->label, (Point{150, 150}));
  // The hole is taken from the area and added to the perimeter: 10000 - 3200 = 6800, and 400 + 240
  // = 640.
  EXPECT_EQ(number(cursor, "AREA"), 6800);
  EXPECT_EQ(number(cursor, "PERIMETER"), 640);
  ASSERT_EQ(LAYER_CursorGetValue(cursor, "SEEN", seen), 0);
  EXPECT_EQ(seen.date.number(), 0);
  EXPECT_TRUE(seen.empty);  // a blank item holds no value, not the date or number 0

  ASSERT_EQ(LAYER_CursorNext(cursor, feature), 0);
  EXPECT_EQ(feature, 4);
  ASSERT_EQ(LAYER_CursorShape(cursor, shape), 0);
  EXPECT_EQ(shape->type, ShapeType::polygon);
  EXPECT_EQ(number(cursor, "AREA"), 3200);
  // The hole became a polygon of its own through topology, but no imported record gave it an id,
  // so its id is 0.
  EXPECT_EQ(number(cursor, "COV-ID"), 0);
  // The first step past the last feature returns 1, the normal end. After that the cursor has no
  // current feature, and a further step is the error -14.
  EXPECT_EQ(LAYER_CursorNext(cursor, feature), 1);
  EXPECT_EQ(LAYER_CursorNext(cursor, feature), -14);
  LayerValue missing;
  // An unknown column gives 1 while a feature is current; here the missing feature is reported
  // first.
  EXPECT_EQ(LAYER_CursorGetValue(cursor, "NOPE", missing), -14);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
}

TEST_F(CoverageLayers, QueriesSearchesFiltersAndNearness) {
  ASSERT_EQ(LAYER_SetQuery("Parcels", "AREA GT 100"), 0);
  EXPECT_THAT(walk_layer(), ElementsAre(3, 4));
  // This box overlaps the rectangle alone, over x 8 to 10 and y 1 to 3. With the query still set
  // the result is empty, since the rectangle's area of 40 fails it; once the query is cleared,
  // polygon 2 appears.
  const Points corners = {{8, 1}, {21, 3}};
  ASSERT_EQ(LAYER_SetSearch("Parcels", SpatialRelation::area_intersect, 0,
                            LAYER_ShapeCreate(ShapeKind::box, corners)),
            0);
  EXPECT_THAT(walk_layer(), ElementsAre());
  ASSERT_EQ(LAYER_SetQuery("Parcels", ""), 0);
  EXPECT_THAT(walk_layer(), ElementsAre(2));
  // The point is inside the hole, so polygon 4 is found and the donut around it is not.
  const Points inside_hole = {{130, 150}};
  ASSERT_EQ(LAYER_SetSearch("Parcels", SpatialRelation::point_in_polygon, 0,
                            LAYER_ShapeCreate(ShapeKind::point, inside_hole)),
            0);
  EXPECT_THAT(walk_layer(), ElementsAre(4));
  // The final false keeps the features that do not meet the relation. Polygon 4 is clear of the
  // box, so it passes both search and filter.
  ASSERT_EQ(LAYER_SetFilter("Parcels", SpatialRelation::envelope, 0,
                            LAYER_ShapeCreate(ShapeKind::box, corners), false),
            0);
  EXPECT_THAT(walk_layer(), ElementsAre(4));
  // Removes the search. The query was cleared earlier, so the filter alone now leaves out polygon
  // 2.
  ASSERT_EQ(LAYER_SetSearch("Parcels", SpatialRelation::none, 0, std::nullopt), 0);
  EXPECT_THAT(walk_layer(), ElementsAre(3, 4));
  // An incomplete query is accepted here and when the cursor opens; it is refused with -29 when
  // the first feature is asked for.
  ASSERT_EQ(LAYER_SetQuery("Parcels", "AREA GT"), 0);
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Parcels", {}, cursor), 0);
  std::int32_t feature = 0;
  EXPECT_EQ(LAYER_CursorFirst(cursor, feature), -29);
  // The rectangle's edge at x = 10 is 1 unit from the point, within 1.5. Polygon 2 is found
  // although the query is invalid and the filter would drop it, so a nearness search applies
  // neither.
  ASSERT_EQ(LAYER_CursorFirstNear(cursor, {11, 2}, 1.5, feature), 0);
  EXPECT_EQ(feature, 2);
  EXPECT_EQ(LAYER_CursorNext(cursor, feature), 1);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
}

TEST_F(CoverageLayers, ShapesByNumberExtentsUpdatesAndSummaries) {
  std::optional<LayerShape> shape;
  // Features of this layer start at 2; number 1 is not one of them and gives -3.
  EXPECT_EQ(LAYER_GetShapeById("Parcels", 1, shape), -3);
  ASSERT_EQ(LAYER_GetShapeById("Parcels", 2, shape), 0);
  EXPECT_EQ(shape->count(), 5);
  LayerExtent extent;
  ASSERT_EQ(LAYER_GetExtent("Parcels", extent), 0);
  EXPECT_EQ(extent.box, (Box{0, 0, 200, 200}));
  ASSERT_EQ(LAYER_SetQuery("Parcels", "COV-ID = 7"), 0);
  ASSERT_EQ(LAYER_GetExtent("Parcels", extent), 0);
  EXPECT_EQ(extent.box, (Box{0, 0, 10, 4}));

  const std::vector<std::string> columns = {"SEEN"};
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Parcels", columns, cursor), 0);
  std::int32_t feature = 0;
  ASSERT_EQ(LAYER_CursorFirst(cursor, feature), 0);
  // A cursor started with CursorFirst is for reading, so setting a value is refused with -14.
  // Starting it again with CursorFirstUpdate allows the same call.
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "SEEN", 20010203, ""), -14);
  ASSERT_EQ(LAYER_CursorFirstUpdate(cursor, feature), 0);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "SEEN", 20010203, ""), 0);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "NOPE", 1, ""), 1);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  // The table is opened afresh after the cursor is closed, to check the value as stored and not as
  // the cursor holds it.
  const Table table = DABOAT("cov", FeatureClass::polygon);
  Record row = DABIBF(*table);
  ASSERT_EQ(DABGET(*table, 2, row), ReadStatus::ok);
  EXPECT_EQ(row.number(*DABEXI(*table, "SEEN")), 20010203);

  std::string summary;
  ASSERT_EQ(CoverLayer_Summary("cov", summary), 0);
  EXPECT_EQ(summary, "pslrPD-- 2D");
  EXPECT_EQ(CoverLayer_Summary("nothing", summary), 1);
}

TEST_F(CoverageLayers, ABoundaryThatCannotBeReadFailsTheExtentOfTheWholeLayer) {
  // The file still exists but is cut to 16 bytes, so the failure comes from reading it and not
  // from its absence.
  test::write_file("cov/bnd.adf", test::read_file("cov/bnd.adf").substr(0, 16));
  const MessageCapture messages;
  LayerExtent extent;
  EXPECT_EQ(LAYER_GetExtent("Parcels", extent), -4);
  EXPECT_EQ(extent.box, (Box{0, 0, 0, 0}));
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("bnd.adf of coverage cov cannot be read."));
  // A query makes the extent that of the features, which need no boundary.
  ASSERT_EQ(LAYER_SetQuery("Parcels", "COV-ID = 7"), 0);
  ASSERT_EQ(LAYER_GetExtent("Parcels", extent), 0);
  EXPECT_EQ(extent.box, (Box{0, 0, 10, 4}));
}

// The polygons of the coverage are gone after the layer was defined: a cursor cannot be had,
// rather than walking an empty layer.
TEST_F(CoverageLayers, AClassThatCannotBeOpenedGivesNoCursor) {
  ASSERT_EQ(LAYER_Define("Arcs", DatasourceKind::coverage, "cov", "", "arc"), 0);
  std::int32_t arcs = 0;
  // Opened before the polygon file is removed, so this cursor has a working driver cursor that
  // must survive the failed open below.
  ASSERT_EQ(LAYER_CursorOpen("Arcs", {}, arcs), 0);
  std::filesystem::remove("cov/pal.adf");
  const MessageCapture messages;
  std::int32_t cursor = 0;
  // The open fails with -4, yet the interface cursor it leaves in the variable can still be
  // closed, as is done further down.
  EXPECT_EQ(LAYER_CursorOpen("Parcels", {}, cursor), -4);
  std::optional<LayerShape> shape;
  EXPECT_EQ(LAYER_GetShapeById("Parcels", 2, shape), -4);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("pal.adf of coverage cov cannot be read.",
                          "pal.adf of coverage cov cannot be read."));
  // Closing the cursor that has no driver's cursor leaves the other layer's cursor open.
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  std::int32_t feature = 0;
  EXPECT_EQ(LAYER_CursorFirst(arcs, feature), 0);
  EXPECT_EQ(LAYER_CursorClose(arcs), 0);
  EXPECT_EQ(LAYER_LogCreate("Parcels", "parcels.log"), -1);
  EXPECT_FALSE(std::filesystem::exists("parcels.log"));
  LayerExtent extent;
  // With a query the extent is gathered from the features, so it needs the removed polygon file
  // and fails too.
  ASSERT_EQ(LAYER_SetQuery("Parcels", "AREA GT 100"), 0);
  EXPECT_EQ(LAYER_GetExtent("Parcels", extent), -4);
  EXPECT_FALSE(messages.texts(MessageKind::nonftl).empty());
}

TEST_F(CoverageLayers, AShapeThatCannotBeBuiltFailsTheExtent) {
  {
    auto notes = ANNCRE("cov", "NAMES");
    Annotation note;
    note.text = "Ames";
    note.points = {{5, 7}, {5, 7}};
    ASSERT_TRUE(ANNWT(*notes, note));
    ASSERT_EQ(notes.close(), Status::ok);
    Table table = DABCAT("cov", FeatureClass::annotation, "NAMES");
    ASSERT_EQ(DABADI(*table, {"TAG", ItemType::integer, 6, 6}), AddItemStatus::ok);
    Record row = DABIBF(*table);
    // The note is record 1 of the annotation, so its attributes go to record 1. TAG is above 0 so
    // that the query below selects the note and the extent has to build its shape.
    ASSERT_EQ(row.set(*DABEXI(*table, "TAG"), 5.0), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*table, 1, row), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }
  ASSERT_EQ(LAYER_Define("Notes", DatasourceKind::coverage, "cov", "", "anno.NAMES"), 0);
  ASSERT_EQ(LAYER_SetQuery("Notes", "TAG GT 0"), 0);
  LayerExtent extent;
  EXPECT_EQ(LAYER_GetExtent("Notes", extent), -22);
  EXPECT_EQ(extent.box, (Box{0, 0, 0, 0}));
}

TEST_F(CoverageLayers, AColumnNotSelectedIsRefusedBeforeTheRecordIsRead) {
  const std::vector<std::string> columns = {"SEEN"};
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Parcels", columns, cursor), 0);
  std::int32_t feature = 0;
  ASSERT_EQ(LAYER_CursorFirstUpdate(cursor, feature), 0);
  // Emptying the attribute file while a feature is current separates the two checks: NOPE is
  // refused with 1 without touching the record, while SEEN passes the column check and fails on
  // the read with -3.
  std::filesystem::resize_file("cov/pat.adf", 0);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "NOPE", 1, ""), 1);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "SEEN", 20010203, ""), -3);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
}

TEST_F(CoverageLayers, LogFilesHoldTheFeaturesACursorWalks) {
  ASSERT_EQ(LAYER_SetQuery("Parcels", "AREA GT 100"), 0);
  ASSERT_EQ(LAYER_LogCreate("Parcels", "parcels.log"), 0);
  std::int32_t count = 0;
  ASSERT_EQ(LAYER_LogCount("Parcels", "parcels.log", count), 0);
  EXPECT_EQ(count, 2);
  std::int32_t feature = -1;
  ASSERT_EQ(LAYER_LogRead("Parcels", "parcels.log", 1, feature), 0);
  EXPECT_EQ(feature, 3);
  // Record 0 is accepted and sets the feature to 0, replacing the 3 from the read before. With two
  // records in the log, record 3 is out of range.
  ASSERT_EQ(LAYER_LogRead("Parcels", "parcels.log", 0, feature), 0);
  EXPECT_EQ(feature, 0);
  EXPECT_EQ(LAYER_LogRead("Parcels", "parcels.log", 3, feature), -19);
  {
    // A record of no feature number, or of more than one word, is no record of a walk.
    auto damaged = VCREAT("damaged.log", 0);
    ASSERT_TRUE(damaged);
    // The lengths are given because the records contain zero bytes, at which a plain literal would
    // be cut short. Read high byte first, the first record is -5.
    for (const std::string_view record :
         {std::string_view("\xff\xff\xff\xfb", 4), std::string_view("\0\0\0\0", 4),
          std::string_view("\0\0\0\2\0\0\0\3", 8)})
      ASSERT_EQ(VWRITE(*damaged, record), Status::ok);
    ASSERT_EQ(damaged.close(), Status::ok);
    for (const std::int32_t record : {1, 2, 3})
      EXPECT_EQ(LAYER_LogRead("Parcels", "damaged.log", record, feature), -19) << record;
  }
  EXPECT_EQ(LAYER_LogDelete("Parcels", "parcels.log"), 0);
  EXPECT_EQ(LAYER_LogCount("Parcels", "parcels.log", count), -7);
  // Creating a log walks the layer, so the invalid query surfaces here as -29, and no file may be
  // left behind.
  ASSERT_EQ(LAYER_SetQuery("Parcels", "AREA GT"), 0);
  EXPECT_EQ(LAYER_LogCreate("Parcels", "refused.log"), -29);
  EXPECT_FALSE(std::filesystem::exists("refused.log"));
  EXPECT_EQ(LAYER_LogCreate("Nobody", "x.log"), -1);
}

TEST_F(CoverageLayers, RelatedItemsAreReadThroughTheirKeys) {
  {
    const std::vector<ItemDefinition> items = {{"CODE", ItemType::integer, 4, 4},
                                               {"LABEL", ItemType::character, 12, 12}};
    Table kinds = DABDEF(DABPTH("KINDS"), items);
    ASSERT_TRUE(kinds);
    Record row = DABIBF(*kinds);
    // One row serves both records, because CODE and LABEL are both set again before each write.
    for (const auto& [number, code, label] :
         {std::tuple{1, 7, "marsh"}, std::tuple{2, 9, "lake"}}) {
      ASSERT_EQ(row.set(*DABEXI(*kinds, "CODE"), code), EncodeStatus::ok);
      ASSERT_EQ(row.set(*DABEXI(*kinds, "LABEL"), label), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*kinds, number, row), Status::ok);
    }
    ASSERT_EQ(kinds.close(), Status::ok);
  }
  ASSERT_EQ(relputC({.name = "KINDS",
                     .table = "KINDS",
                     .item = "COV-ID",
                     .relate_item = "CODE",
                     .access = "RW"}),
            Status::ok);
  // NOPE is a relate that was never defined. The cursor opens all the same and leaves that column
  // out of its list, so two of the three are listed.
  const std::vector<std::string> columns = {"AREA", "KINDS//LABEL", "NOPE//LABEL"};
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Parcels", columns, cursor), 0);
  std::vector<LayerColumn> listed;
  ASSERT_EQ(LAYER_CursorColumns(cursor, listed), 0);
  ASSERT_EQ(listed.size(), 2U);
  EXPECT_EQ(listed[1], (LayerColumn{"KINDS//LABEL", ColumnType::text, 12}));
  std::vector<std::string> labels;
  std::int32_t feature = 0;
  for (auto status = LAYER_CursorFirst(cursor, feature); status == 0;
       status = LAYER_CursorNext(cursor, feature)) {
    LayerValue value;
    const auto found = LAYER_CursorGetValue(cursor, "kinds//label", value);
    labels.push_back(found == 0 ? std::string(value.text) : "-");
    EXPECT_EQ(LAYER_CursorGetValue(cursor, "NOPE//LABEL", value), 1);
  }
  // Ids 7 and 9 lead to marsh and lake. Polygon 4 has id 0, which no CODE matches, so its read
  // returns a status other than 0 and the loop records a dash.
  EXPECT_THAT(labels, ElementsAre("marsh", "lake", "-"));
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);

  // Storing a relate under the same name replaces the one before. A relate that cannot be opened
  // costs two messages but does not stop the cursor from opening.
  ASSERT_EQ(relputC({.name = "KINDS",
                     .table = "KINDS",
                     .database = "XYZ",
                     .item = "COV-ID",
                     .relate_item = "CODE"}),
            Status::ok);
  MessageCapture capture;
  ASSERT_EQ(LAYER_CursorOpen("Parcels", columns, cursor), 0);
  EXPECT_THAT(capture.texts(),
              ElementsAre("Relate KINDS Failed Test -", "XYZ is not a recognized Database."));
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);

  // The numeric key COV-ID joined on a text column.
  ASSERT_EQ(relputC({.name = "KINDS", .table = "KINDS", .item = "COV-ID", .relate_item = "LABEL"}),
            Status::ok);
  MessageCapture mismatch;
  ASSERT_EQ(LAYER_CursorOpen("Parcels", columns, cursor), 0);
  EXPECT_THAT(mismatch.texts(), ElementsAre("Relate KINDS Failed Test -", "Column-Type Mismatch."));
  EXPECT_EQ(LAYER_CursorColumns(cursor, listed), 0);
  // Only AREA is left, since neither related column could be opened.
  EXPECT_EQ(listed.size(), 1U);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  EXPECT_EQ(
      RDBOPN("DABL", "KINDS", "LABEL", "ORDERED", RelatedAccess::read, RelatedKey::number).status,
      -5);
  // The same table and column open once the key type agrees with the text column, which shows that
  // the -5 above came from the type. The table opened here is closed by the test itself.
  const RelatedOpen matched =
      RDBOPN("DABL", "KINDS", "LABEL", "ORDERED", RelatedAccess::read, RelatedKey::text);
  EXPECT_EQ(matched.status, 0);
  RDBCLS(matched.table);
}

}  // namespace
}  // namespace zor::layers
