// Searches, queries, nearness and windows on a layer of 100 points, values set through update
// cursors, and the server's logs of feature ids.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/layers/interface/log_files.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "server_fixture.h"
#include "support/text.h"

namespace zor::layers::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Codes = std::vector<std::int32_t>;

/// The points (i, j), i and j from 0 to 9, whose CODE is 10 i + j, as the layer "Grid".
class GridLayer : public ServerLayers {
 protected:
  // The base class goes first, since load_grid needs the connection and the dataset that it sets
  // up.
  void SetUp() override {
    ServerLayers::SetUp();
    load_grid("Grid");
  }

  // Loads the coverage "grid" into a new layer and then reads CODE back through a cursor, so the
  // map from ids to codes rests on what the server holds and not on a guess about its numbering.
  void load_grid(std::string_view name) {
    // A test may load a second layer; the coverage is then used again instead of being imported
    // twice.
    if (!std::filesystem::exists("grid")) make_coverage();
    layer_ = create_layer(name, "point");
    // The coverage is given an item for CODE alone. NAME and DAY are there for the test of the
    // update cursors.
    add_attribute_table(layer_, "CODE integer, NAME varchar2(10), DAY date");
    const Table table = DABOAT("grid", FeatureClass::point, "");
    ASSERT_EQ(LAYER_LoadStart(name, true), 0);
    ASSERT_EQ(LAYER_LoadItems(name, *table, {}, {}), 0);
    const auto labels = LABOPN("grid");
    for (std::int32_t n = 1; n <= LABREC(*labels); ++n) {
      std::int32_t id = 0;
      ASSERT_EQ(LAYER_LoadAttributes(name, *table, n), 0);
      ASSERT_EQ(LAYER_LoadPoint(name, *labels, n, id), 0);
    }
    ASSERT_EQ(LAYER_LoadEnd(name), 0);
    const std::vector<std::string> columns{"CODE"};
    std::int32_t cursor = 0;
    ASSERT_EQ(LAYER_CursorOpen(name, columns, cursor), 0);
    for (std::int32_t id = 0, status = LAYER_CursorFirst(cursor, id); status == 0;
         status = LAYER_CursorNext(cursor, id)) {
      LayerValue value;
      ASSERT_EQ(LAYER_CursorGetValue(cursor, "CODE", value), 0);
      code_of_[id] = static_cast<std::int32_t>(value.number);
    }
    ASSERT_EQ(LAYER_CursorClose(cursor), 0);
    // The map is not emptied between loads. After a second layer the count is still 100 because
    // that layer's features get the same ids as the first one's.
    ASSERT_EQ(code_of_.size(), 100U);
  }

  static void make_coverage() {
    std::string moss;
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 10; ++j)
        moss += moss_feature(10 * i + j + 1, {{static_cast<double>(i), static_cast<double>(j)}});
    }
    import_coverage("grid", "point", moss);
    Table table = DABOAT("grid", FeatureClass::point, "", TableAccess::update);
    ASSERT_EQ(DABADI(*table, {"CODE", ItemType::integer, 4, 4}), AddItemStatus::ok);
    const auto code = DABEXI(*table, "CODE");
    const auto user_id = DABEXI(*table, "GRID-ID");
    Record row = DABIBF(*table);
    for (int r = 1; r <= record_count(*table); ++r) {
      ASSERT_EQ(DABGET(*table, r, row), ReadStatus::ok);
      // Takes the 1 off again: feature 35 gets CODE 34, which reads as i = 3, j = 4.
      ASSERT_EQ(row.set(*code, row.number(*user_id) - 1), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, r, row), Status::ok);
    }
    ASSERT_EQ(table.close(), Status::ok);
  }

  /// The codes of the features a cursor walk selects, in the order found.
  Codes codes(std::string_view name) {
    Codes found;
    for (const std::int32_t id : walk_layer(name))
      found.push_back(code_of_.at(id));
    return found;
  }

  static std::optional<LayerShape> box(Point low, Point high) {
    const std::vector<Point> corners{low, high};
    return LAYER_ShapeCreate(ShapeKind::box, corners);
  }

  // The number of the layer loaded last, which names its tables features_N and attributes_N. A
  // test that loads a second layer has to keep the first number itself.
  std::int32_t layer_ = 0;
  std::map<std::int32_t, std::int32_t> code_of_;
};

TEST_F(GridLayer, SearchesQueriesAndNearnessSelectTheirPoints) {
  // The box from (2.5, 2.5) to (5.5, 4.5) holds i from 3 to 5 and j from 3 to 4, so six points.
  const Codes in_box{33, 34, 43, 44, 53, 54};
  // Python's own selection of the stored points in the box.
  const std::string judged = python(fmt::format(
      "import sqlite3\nc = sqlite3.connect(FILE)\nprint(*[r[0] for r in c.execute('SELECT "
      "a.CODE FROM attributes_{0} a JOIN features_{0} f ON a.id = f.id WHERE f.xmin >= 250 AND "
      "f.xmax <= 550 AND f.ymin >= 250 AND f.ymax <= 450 ORDER BY a.CODE')])",
      layer_));
  EXPECT_EQ(judged, "33 34 43 44 53 54");

  LayerExtent extent;
  ASSERT_EQ(LAYER_GetExtent("Grid", extent), 0);
  EXPECT_EQ(extent.box, (Box{0, 0, 9, 9}));
  ASSERT_EQ(LAYER_SetSearch("Grid", SpatialRelation::envelope, 0, box({2.5, 2.5}, {5.5, 4.5})), 0);
  ASSERT_EQ(LAYER_GetExtent("Grid", extent), 0);
  // With a search set, the extent is that of the selected points, not of the search box and not of
  // the layer.
  EXPECT_EQ(extent.box, (Box{3, 3, 5, 4}));
  // The codes are sorted before comparing, as the order in which a search finds its features is
  // not part of the test.
  Codes found = codes("Grid");
  std::ranges::sort(found);
  EXPECT_EQ(found, in_box);
  // The query is added to the search still in force: of the six points in the box, 33 and 34 drop
  // out.
  ASSERT_EQ(LAYER_SetQuery("Grid", "CODE > 40"), 0);
  found = codes("Grid");
  std::ranges::sort(found);
  EXPECT_THAT(found, ElementsAre(43, 44, 53, 54));

  // Takes the search away, so that the next result depends on the query alone.
  ASSERT_EQ(LAYER_SetSearch("Grid", SpatialRelation::none, 0, std::nullopt), 0);
  ASSERT_EQ(LAYER_SetQuery("Grid", "CODE < 12"), 0);
  found = codes("Grid");
  std::ranges::sort(found);
  EXPECT_THAT(found, ElementsAreArray(Codes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Grid", {}, cursor), 0);
  // A window that holds the whole layer sets none.
  ASSERT_EQ(LAYER_CursorSetWindow(cursor, {-5, -5, 20, 20}), 0);
  // Still the 12 points of the query: the wide window neither adds to the selection nor limits it.
  EXPECT_EQ(walk(cursor).size(), 12U);
  ASSERT_EQ(LAYER_SetQuery("Grid", ""), 0);
  std::int32_t id = 0;
  // Points lie 1 apart, so a radius of 0.5 reaches 77 alone. The cursor was opened under CODE < 12
  // and yet finds 77: the query in force when the walk starts is the one that counts.
  ASSERT_EQ(LAYER_CursorFirstNear(cursor, {7, 7}, 0.5, id), 0);
  EXPECT_EQ(code_of_.at(id), 77);
  // The end of a walk is reported once as 1. After that the cursor has no current feature, and a
  // further step is -14.
  EXPECT_EQ(LAYER_CursorNext(cursor, id), 1);
  EXPECT_EQ(LAYER_CursorNext(cursor, id), -14);
  // The cursor stays a nearness search.
  ASSERT_EQ(LAYER_CursorFirst(cursor, id), 0);
  EXPECT_EQ(code_of_.at(id), 77);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);

  // A window narrower than the layer is clipped to it and sent.
  ASSERT_EQ(LAYER_CursorOpen("Grid", {}, cursor), 0);
  // Clipped to the layer the window is x from 8.5 to 9 and y from 0 to 1.5, which leaves (9, 0)
  // and (9, 1).
  ASSERT_EQ(LAYER_CursorSetWindow(cursor, {8.5, -5, 20, 1.5}), 0);
  Codes windowed;
  for (const std::int32_t feature : walk(cursor))
    windowed.push_back(code_of_.at(feature));
  std::ranges::sort(windowed);
  EXPECT_THAT(windowed, ElementsAre(90, 91));
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
}

// The ring of a donut around the points (1..3, 1..3) selects the 16 points on it and none in
// its hole: the server is sent an area with a hole, not the outline as a line.
TEST_F(GridLayer, ADonutSearchesByItsAreaAndLeavesItsHole) {
  // Eleven points: the outer ring of 5, the hole of 5 running the other way round, and a last step
  // back to the outer ring's start. first_ring_count marks where the hole begins.
  LayerShape donut{.type = ShapeType::donut,
                   .first_ring_count = 5,
                   .points = {{-0.5, -0.5},
                              {-0.5, 4.5},
                              {4.5, 4.5},
                              {4.5, -0.5},
                              {-0.5, -0.5},
                              {0.5, 0.5},
                              {3.5, 0.5},
                              {3.5, 3.5},
                              {0.5, 3.5},
                              {0.5, 0.5},
                              {-0.5, -0.5}}};
  // The donut is written out by hand and not made by LAYER_ShapeCreate, so its extent is worked
  // out before the search is set.
  LAYER_ShapeExtent(donut);
  ASSERT_EQ(LAYER_SetSearch("Grid", SpatialRelation::area_intersect, 0, donut), 0);
  Codes expected;
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      // Of the 5 x 5 points in the outer ring the inner 3 x 3 are left out, which makes 16. They
      // are produced in rising order, so the found codes need sorting but these do not.
      if (i == 0 || i == 4 || j == 0 || j == 4) expected.push_back(10 * i + j);
    }
  }
  Codes found = codes("Grid");
  std::ranges::sort(found);
  EXPECT_EQ(found, expected);
}

// A disconnection ends the driver's cursors and its load: a layer cursor opened before it neither
// walks nor closes the cursor that a later connection opens under the same number.
TEST_F(GridLayer, ACursorOfAnEndedConnectionWalksNoNewOne) {
  std::int32_t before = 0;
  std::int32_t id = 0;
  ASSERT_EQ(LAYER_CursorOpen("Grid", {}, before), 0);
  ASSERT_EQ(LAYER_CursorFirst(before, id), 0);
  ASSERT_EQ(ServerLayer_Disconnect(), 0);
  // The same dataset is connected again, so the layer "Grid" is found as before and nothing but
  // the connection has changed.
  ASSERT_EQ(ServerLayer_Connect(current_->address(), dataset_, zor::test::test_user,
                                zor::test::test_password),
            0);
  std::int32_t after = 0;
  ASSERT_EQ(LAYER_CursorOpen("Grid", {}, after), 0);
  ASSERT_EQ(LAYER_CursorFirst(after, id), 0);
  EXPECT_EQ(LAYER_CursorNext(before, id), -1);
  // Closing the old cursor reports 0 but must leave the new one open, which the step on after in
  // the next line proves.
  EXPECT_EQ(LAYER_CursorClose(before), 0);
  EXPECT_EQ(LAYER_CursorNext(after, id), 0);
  EXPECT_EQ(LAYER_CursorClose(after), 0);

  // Nor does a load begun before it go on into the dataset of the next connection.
  ASSERT_EQ(LAYER_LoadStart("Grid", false), 0);
  ASSERT_EQ(ServerLayer_Disconnect(), 0);
  ASSERT_EQ(ServerLayer_Connect(current_->address(), dataset_, zor::test::test_user,
                                zor::test::test_password),
            0);
  const auto labels = LABOPN("grid");
  ASSERT_TRUE(labels);
  // The load was begun on the earlier connection, so the point is refused with -3, the status that
  // an annotation insert without an open start gets too.
  EXPECT_EQ(LAYER_LoadPoint("Grid", *labels, 1, id), -3);
  EXPECT_EQ(LAYER_LoadEnd("Grid"), 0);
  // Still 100 points: neither the abandoned load nor the refused point has left a feature.
  EXPECT_EQ(walk_layer("Grid").size(), 100U);
}

TEST_F(GridLayer, UpdateCursorsSetTheFirstNamedColumn) {
  // The query picks a single row, so id stays the same feature through the whole test and can be
  // used in the SQL checks.
  ASSERT_EQ(LAYER_SetQuery("Grid", "CODE = 5"), 0);
  const std::vector<std::string> named{"NAME", "DAY"};
  std::int32_t cursor = 0;
  std::int32_t id = 0;
  ASSERT_EQ(LAYER_CursorOpen("Grid", named, cursor), 0);
  // There is no current row before LAYER_CursorFirstUpdate, so a value cannot be set yet.
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "NAME", 0, "x"), -14);
  ASSERT_EQ(LAYER_CursorFirstUpdate(cursor, id), 0);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "name", 0, "ab        "), 0);
  // Only the first named column is written: another is no column this cursor can set.
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "DAY", 19991231, ""), 1);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "NOPE", 1, ""), 1);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  // DAY has to be the first column of a cursor to be set, hence a second cursor for it.
  const std::vector<std::string> day{"DAY"};
  ASSERT_EQ(LAYER_CursorOpen("Grid", day, cursor), 0);
  ASSERT_EQ(LAYER_CursorFirstUpdate(cursor, id), 0);
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "DAY", 19991231, ""), 0);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);

  // The text is stored with its padding: "ab", its 8 blanks and the blank that print puts between
  // the values. The cursor below returns it without the trailing blanks.
  EXPECT_EQ(python(fmt::format("import sqlite3\nprint(*sqlite3.connect(FILE).execute('SELECT "
                               "NAME, DAY FROM attributes_{} WHERE id = {}').fetchone())",
                               layer_, id)),
            "ab         1999-12-31");
  ASSERT_EQ(LAYER_CursorOpen("Grid", named, cursor), 0);
  ASSERT_EQ(LAYER_CursorFirst(cursor, id), 0);
  LayerValue value;
  ASSERT_EQ(LAYER_CursorGetValue(cursor, "NAME", value), 0);
  EXPECT_EQ(value.text, "ab");
  ASSERT_EQ(LAYER_CursorGetValue(cursor, "DAY", value), 0);
  EXPECT_EQ(value.date.number(), 19991231);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);

  // A date of 0 clears the value; a number that is no date is refused and changes nothing.
  ASSERT_EQ(LAYER_CursorOpen("Grid", day, cursor), 0);
  ASSERT_EQ(LAYER_CursorFirstUpdate(cursor, id), 0);
  // The digits would mean month 13, day 40.
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "DAY", 19991340, ""), -10);
  EXPECT_EQ(python(fmt::format("import sqlite3\nprint(*sqlite3.connect(FILE).execute('SELECT "
                               "DAY FROM attributes_{} WHERE id = {}').fetchone())",
                               layer_, id)),
            "1999-12-31");
  EXPECT_EQ(LAYER_CursorSetValue(cursor, "DAY", 0, ""), 0);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);

  // A number its column cannot hold is refused, not wrapped, held to the range or made 0.
  const std::vector<std::string> code{"CODE"};
  ASSERT_EQ(LAYER_CursorOpen("Grid", code, cursor), 0);
  ASSERT_EQ(LAYER_CursorFirstUpdate(cursor, id), 0);
  // 1e12 and -3e9 lie outside the 32-bit range, which ends at -2147483648 on the low side, and a
  // NaN is no number at all.
  for (const double wrong : {1e12, -3e9, std::nan("")})
    EXPECT_EQ(LAYER_CursorSetValue(cursor, "CODE", wrong, ""), -10) << wrong;
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  EXPECT_EQ(python(fmt::format("import sqlite3\nprint(*sqlite3.connect(FILE).execute('SELECT "
                               "CODE FROM attributes_{} WHERE id = {}').fetchone())",
                               layer_, id)),
            "5");
  EXPECT_EQ(python(fmt::format("import sqlite3\nprint(*sqlite3.connect(FILE).execute('SELECT "
                               "DAY FROM attributes_{} WHERE id = {}').fetchone())",
                               layer_, id)),
            "None");
}

TEST_F(GridLayer, ANullValueIsReadAsEmpty) {
  // The null is written straight into the dataset file, past the layer calls. Python's sqlite3
  // needs the commit, as the change would otherwise be lost when the script ends.
  python(
      fmt::format("import sqlite3\nc = sqlite3.connect(FILE)\n"
                  "c.execute('UPDATE attributes_{} SET CODE = NULL WHERE CODE = 5')\nc.commit()",
                  layer_));
  // The row is found by its place, since a condition on CODE would not match a null. The box holds
  // (0, 5) and (0, 6), so one null and one plain value are read.
  ASSERT_EQ(LAYER_SetSearch("Grid", SpatialRelation::envelope, 0, box({-0.5, 4.5}, {0.5, 6.5})), 0);
  const std::vector<std::string> columns{"CODE"};
  std::int32_t cursor = 0;
  ASSERT_EQ(LAYER_CursorOpen("Grid", columns, cursor), 0);
  std::vector<std::string> read;
  for (std::int32_t id = 0, status = LAYER_CursorFirst(cursor, id); status == 0;
       status = LAYER_CursorNext(cursor, id)) {
    LayerValue value;
    ASSERT_EQ(LAYER_CursorGetValue(cursor, "CODE", value), 0);
    read.push_back(value.empty ? "-" : fmt::format("{}", value.number));
  }
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  std::ranges::sort(read);
  // The sort puts "-" ahead of the digits, so the empty value comes first.
  EXPECT_THAT(read, ElementsAre("-", "6"));
}

TEST_F(GridLayer, LogsHoldTheIdsOfASearchAndDeleteTheirFeatures) {
  ASSERT_EQ(LAYER_SetSearch("Grid", SpatialRelation::envelope, 0, box({2.5, 2.5}, {5.5, 4.5})), 0);
  // Kept in walk order and not sorted, because the log is expected to hold the ids in that order.
  const std::vector<std::int32_t> searched = walk_layer("Grid");
  ASSERT_EQ(LAYER_LogCreate("Grid", "boxlog"), 0);
  std::int32_t count = 0;
  ASSERT_EQ(LAYER_LogCount("Grid", "boxlog", count), 0);
  EXPECT_EQ(count, 6);
  std::vector<std::int32_t> read;
  // Positions count from 1. Position 0 reads the first id as well, and 6 is the last of the six.
  for (const std::int32_t position : {0, 1, 2, 6}) {
    std::int32_t id = 0;
    ASSERT_EQ(LAYER_LogRead("Grid", "boxlog", position, id), 0);
    read.push_back(id);
  }
  EXPECT_THAT(read, ElementsAre(searched[0], searched[0], searched[1], searched[5]));

  // load_grid puts the number of the new layer into layer_, so the number of "Grid" is saved for
  // the counts below.
  const std::int32_t grid = layer_;
  load_grid("Other");
  {
    const MessageCapture messages;
    EXPECT_EQ(LAYER_DeleteByLog("Other", "boxlog"), -100);
    EXPECT_THAT(messages.texts(), ElementsAre("Logfile does not belong to given layer"));
  }
  // The refused call has deleted nothing from "Grid", the layer the log belongs to.
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM features_{}", grid)), 100);
  ASSERT_EQ(LAYER_DeleteByLog("Grid", "boxlog"), 0);
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM features_{}", grid)), 94);
  // Deleting a log that does not exist is no error.
  EXPECT_EQ(LAYER_LogDelete("Grid", "missing"), 0);

  // With a filter the ids pass one by one.
  ASSERT_EQ(LAYER_SetSearch("Other", SpatialRelation::envelope, 0, box({-1, -1}, {2.5, 9.5})), 0);
  ASSERT_EQ(
      LAYER_SetFilter("Other", SpatialRelation::envelope, 0, box({0.5, 0.5}, {1.5, 1.5}), true), 0);
  ASSERT_EQ(LAYER_LogCreate("Other", "filtered"), 0);
  ASSERT_EQ(LAYER_LogCount("Other", "filtered", count), 0);
  EXPECT_EQ(count, 1);
}

TEST_F(GridLayer, FeaturesAreDeletedByIdBySelectionAndWhole) {
  const std::string count = fmt::format("SELECT count(*) FROM features_{}", layer_);
  const std::int32_t first = code_of_.begin()->first;
  ASSERT_EQ(LAYER_DeleteById("Grid", first), 0);
  EXPECT_EQ(sqlite_number(count), 99);
  // A second delete of the same id fails with a status of its own.
  EXPECT_EQ(LAYER_DeleteById("Grid", first), -70);
  ASSERT_EQ(LAYER_SetQuery("Grid", "CODE < 12"), 0);
  ASSERT_EQ(LAYER_DeleteSelected("Grid"), 0);
  // The feature deleted first was one of the 12 with a CODE below 12, so the query removes 11
  // more: 99 - 11 = 88.
  EXPECT_EQ(sqlite_number(count), 88);
  ASSERT_EQ(LAYER_SetQuery("Grid", ""), 0);
  // With the query taken back, the selection is whatever is left in the layer.
  ASSERT_EQ(LAYER_DeleteSelected("Grid"), 0);
  EXPECT_EQ(sqlite_number(count), 0);
}

TEST_F(GridLayer, LoadOnlyModeAndLocksReachTheServer) {
  std::int32_t mode = 0;
  ASSERT_EQ(LAYER_GetIoMode("Grid", mode), 0);
  EXPECT_EQ(mode, 1);
  // Mode 2 is read back from the server and then set to 1 again, so the locks below run in the
  // mode the layer began with.
  ASSERT_EQ(LAYER_SetIoMode("Grid", 2), 0);
  ASSERT_EQ(LAYER_GetIoMode("Grid", mode), 0);
  EXPECT_EQ(mode, 2);
  ASSERT_EQ(LAYER_SetIoMode("Grid", 1), 0);
  for (const LockKind kind : {LockKind::layer, LockKind::area, LockKind::release})
    EXPECT_EQ(LAYER_Lock("Grid", kind, {0, 0, 5, 5}, 1), 0) << static_cast<int>(kind);
  const MessageCapture messages;
  // An area reaching to 1e300 goes far beyond the coordinates a layer can hold. The driver's
  // status is -16, while the message carries the client's own number, -66.
  EXPECT_EQ(LAYER_Lock("Grid", LockKind::area, {0, 0, 1e300, 5}, 1), -16);
  EXPECT_THAT(messages.texts(), ElementsAre("RVX Error(-66) SPECIFIED PARAMETER VALUE IS INVALID"));
}

TEST_F(GridLayer, AWhereClauseIsAConditionAndNothingMore) {
  // The text is accepted here without being judged; opening a cursor passes too, and the refusal
  // comes when the walk starts.
  ASSERT_EQ(LAYER_SetQuery("Grid", "1=1); delete from attributes_2; --"), 0);
  const MessageCapture messages;
  std::int32_t cursor = 0;
  std::int32_t id = 0;
  ASSERT_EQ(LAYER_CursorOpen("Grid", {}, cursor), 0);
  EXPECT_EQ(LAYER_CursorFirst(cursor, id), -32);
  EXPECT_THAT(messages.texts(),
              ElementsAre("RVX Error(-42) USER SPECIFIED WHERE CLAUSE IS INVALID"));
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  // The rows are counted in the file itself, as the layer's query would make a walk fail again.
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM attributes_{}", layer_)), 100);
}

}  // namespace
}  // namespace zor::layers::test
