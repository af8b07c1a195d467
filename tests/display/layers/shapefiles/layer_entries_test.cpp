// The fixed-width entries of the layer interface over shapefile layers of the tests' own writer.
#include "display/layers/entries/layer_entries.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "display/layers/entries/path_shapes.h"
#include "display/layers/entries/plain_entries.h"
#include "display/layers/interface/cursors.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "harness/workspace.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::layers {
namespace {

// Wells and Pumps share one point shapefile, with the polygon layer Lakes defined between them, so
// a filter by class has to skip over a layer.
class LayerEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
    LAYER_Init();
    // The second polygon has points in the middle of straight edges, (0,5) and (5,10) outside and
    // (3,2) in the hole, for the thinning test to remove. The files must exist before the
    // definitions that name them.
    test::run_shapefile_script(
        "write({'base': 'pt', 'type': 1, 'shapes': [{'points': [[1, 2]]}],"
        " 'fields': [['NAME','C',10,0], ['CODE','N',6,0], ['AREA','N',19,3],"
        "  ['OK','L',1,0], ['SEEN','D',8,0]],"
        " 'rows': [['Lake', 7, 96.0, True, '19980305']]})\n"
        "write({'base': 'pg', 'type': 5, 'shapes': ["
        " {'parts': [[[0,0],[0,10],[10,10],[10,0],[0,0]]]},"
        " {'parts': [[[0,0],[0,5],[0,10],[5,10],[10,10],[10,0],[0,0]],"
        "            [[2,2],[3,2],[4,2],[4,4],[2,4],[2,2]]]}]})\n");
    ASSERT_EQ(LAYER_Define("Wells", DatasourceKind::shapefile, "pt", "", "point"), 0);
    ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "pg", "", "poly"), 0);
    ASSERT_EQ(LAYER_Define("Pumps", DatasourceKind::shapefile, "pt", "", "point"), 0);
  }
  void TearDown() override { LAYER_End(); }

  /// Every name `LAYER_NEXTLAYER_F` gives for the class and kind word, with its final status.
  static std::vector<std::string> layers(std::string_view feature_class, std::string_view kind) {
    std::vector<std::string> names;
    std::string name;
    // A first argument of 0 starts the iteration and 1 goes on from the last call, so the position
    // is held by the interface and not by the caller.
    auto status = LAYER_NEXTLAYER_F(0, feature_class, kind, 8, name);
    for (; status == 0; status = LAYER_NEXTLAYER_F(1, feature_class, kind, 8, name))
      names.push_back(name);
    // The final status joins the names, so that one comparison checks both the list and how it
    // ended.
    names.push_back(std::to_string(status));
    return names;
  }

  test::TempWorkspace workspace_;
};

TEST_F(LayerEntries, IterateOverLayersOfAKindAndClass) {
  using Names = std::vector<std::string>;
  // Class and kind words are taken with or without a leading dash and in either case, and an empty
  // word matches everything. An unknown class is no error but an iteration that ends at once.
  EXPECT_EQ(layers("", "-shape"), (Names{"Wells   ", "Lakes   ", "Pumps   ", "1"}));
  EXPECT_EQ(layers("-POINT", "SHAPE"), (Names{"Wells   ", "Pumps   ", "1"}));
  EXPECT_EQ(layers("poly", ""), (Names{"Lakes   ", "1"}));
  EXPECT_EQ(layers("", "-rvx"), (Names{"1"}));
  EXPECT_EQ(layers("bogus", ""), (Names{"1"}));
  // A layer dropped during the iteration is not given.
  std::string name;
  ASSERT_EQ(LAYER_NEXTLAYER_F(0, "", "", 8, name), 0);
  ASSERT_EQ(LAYER_Drop("Lakes"), 0);
  ASSERT_EQ(LAYER_NEXTLAYER_F(1, "", "", 8, name), 0);
  EXPECT_EQ(name, "Pumps   ");
  EXPECT_EQ(LAYER_NEXTLAYER_F(1, "", "", 8, name), 1);

  std::int32_t count = 0;
  Names names;
  // There is room for one name of 6 characters, yet the count gives both layers that remain after
  // the drop.
  EXPECT_EQ(LAYER_GETALL_F(1, 6, count, names), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(names, (Names{"Wells "}));
}

TEST_F(LayerEntries, ListColumnsAndTheirTypes) {
  std::vector<std::string> names;
  std::string name;
  auto status = LAYER_NEXTCOLUMN_F("Wells", 0, 6, name);
  for (; status == 0; status = LAYER_NEXTCOLUMN_F("Wells", 1, 6, name))
    names.push_back(name);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"NAME  ", "CODE  ", "AREA  ", "OK    ", "SEEN  "}));
  // An unknown layer is an error on the starting call only; a call to go on just reports the end.
  EXPECT_EQ(LAYER_NEXTCOLUMN_F("Nowhere", 0, 6, name), -1);
  EXPECT_EQ(LAYER_NEXTCOLUMN_F("Nowhere", 1, 6, name), 1);

  ColumnArrays columns;
  // Room for two of the five columns: here the count is the number of columns given, not the
  // number there are.
  ASSERT_EQ(LAYER_GETCOLUMNS_F("Wells", 2, 4, columns), 0);
  EXPECT_EQ(columns.count, 2);
  EXPECT_EQ(columns.names, (std::vector<std::string>{"NAME", "CODE"}));
  EXPECT_EQ(columns.types, (std::vector<std::int32_t>{5, 1}));
  EXPECT_EQ(columns.widths, (std::vector<std::int32_t>{10, 6}));
  EXPECT_EQ(LAYER_GETCOLUMNS_F("Nowhere", 2, 4, columns), -1);
  EXPECT_EQ(columns.count, 0);

  // Set to 9 so that the checks can tell written results from values left alone.
  std::int32_t type = 9, width = 9;
  EXPECT_EQ(LAYER_COLUMNTYPE_F("Wells", "seen", type, width), 0);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(width, 8);
  // A logical column has type 0, so it counts as none.
  EXPECT_EQ(LAYER_COLUMNTYPE_F("Wells", "OK", type, width), 1);
  EXPECT_EQ(LAYER_COLUMNTYPE_F("Wells", "NOPE", type, width), 1);
  EXPECT_EQ(type, 0);
}

TEST_F(LayerEntries, ReadValuesInTheFixedForms) {
  std::int32_t cursor = -1, feature = 0;
  const std::vector<std::string> wanted{"NAME", "AREA", "SEEN"};
  ASSERT_EQ(LAYER_CursorOpen("Wells", wanted, cursor), 0);
  ASSERT_EQ(LAYER_CursorFirst(cursor, feature), 0);
  // The length of the string on entry is the fixed width to fill: "Lake" comes back padded to 8,
  // with its own 4 characters in `length`.
  ReferenceValue value{.text = std::string(8, '#')};
  ASSERT_EQ(LAYER_CURSORGETVALUE_F(cursor, "SEEN", value), 0);
  EXPECT_EQ(value.type, 7);
  EXPECT_EQ(value.number, 19980305.0);
  ASSERT_EQ(LAYER_CURSORGETVALUE_F(cursor, "NAME", value), 0);
  EXPECT_EQ(value.text, "Lake    ");
  EXPECT_EQ(value.length, 4);
  // A logical column, of no layer type, gives the letter it holds.
  ASSERT_EQ(LAYER_CURSORGETVALUE_F(cursor, "OK", value), 0);
  EXPECT_EQ(value.type, 0);
  EXPECT_EQ(value.text, "T       ");
  EXPECT_EQ(value.length, 1);
  std::int32_t type = 0, width = 0;
  EXPECT_EQ(LAYER_CURSORCOLUMNTYPE_F(cursor, "area", type, width), 0);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  EXPECT_EQ(LAYER_CURSORGETVALUE_F(cursor, "NAME", value), -1);
}

TEST_F(LayerEntries, HoldAPathShapeThinnedRingByRing) {
  std::int32_t cursor = -1, feature = 0;
  ASSERT_EQ(LAYER_CURSOROPEN_F("Lakes  ", {}, cursor), 0);
  ASSERT_EQ(LAYER_CURSORFIRST_F(cursor, feature), 0);
  // Moves on to the second polygon, the one with the hole.
  ASSERT_EQ(LAYER_CURSORNEXT_F(cursor, feature), 0);
  PathShape path;
  // Unthinned: the donut as the driver reads it, outer ring, hole, and the return to its start.
  ASSERT_EQ(SHPPTH(cursor, 100, 0.0, path), 0);
  EXPECT_EQ(path.type, ShapeType::donut);
  // 7 points of the outer ring, 6 of the hole and 1 for the return to the start.
  EXPECT_EQ(path.count, 14);
  EXPECT_EQ(path.first_ring_count, 7);
  // Thinned, the collinear points go, each ring stays closed and the counts are those written.
  ASSERT_EQ(SHPPTH(cursor, 100, 0.1, path), 0);
  EXPECT_EQ(path.first_ring_count, 5);
  ASSERT_EQ(path.count, 11);
  EXPECT_EQ(path.points.size(), 11U);
  EXPECT_EQ(path.points[4], path.points[0]);
  EXPECT_EQ(path.points[5], path.points[9]);
  EXPECT_EQ(path.points[10], path.points[0]);
  EXPECT_EQ(path.extent.xmax, 10.0);

  std::vector<Point> points;
  // Asks for up to 5 points from the 11th, counting from 1. Only one is left, so one is given;
  // starting at 12 is past the end and fails.
  EXPECT_EQ(SHPPTC(5, 11, points), 0);
  EXPECT_EQ(points, (std::vector<Point>{path.points[10]}));
  EXPECT_EQ(SHPPTC(5, 12, points), -1);
  Point label;
  // The label of a shapefile polygon is found afresh inside the map, which has no extent here.
  EXPECT_EQ(SHPLBL(label), -1);
  // Opening a cursor lets the held shape go.
  std::int32_t other = -1;
  ASSERT_EQ(LAYER_CURSOROPEN_F("Wells", {}, other), 0);
  EXPECT_EQ(SHPPTC(5, 1, points), -1);
  EXPECT_EQ(SHPLBL(label), -1);
  LAYER_CURSORCLOSE_F(other);
  LAYER_CURSORCLOSE_F(cursor);
}

TEST_F(LayerEntries, GiveDefinitionsBack) {
  EXPECT_EQ(LAYER_FEATURETYPE_F("lakes  "), LAYER_Find("Lakes")->feature_type);
  EXPECT_EQ(LAYER_FEATURETYPE_F("none"), 0);
  // Holds a known text to show that a failing call leaves the caller's variable alone, while a
  // layer without a query fills it with blanks.
  std::string query = "kept";
  EXPECT_EQ(LAYER_GETQUERY_F("none", 6, query), -1);
  EXPECT_EQ(query, "kept");
  EXPECT_EQ(LAYER_GETQUERY_F("Wells", 6, query), 0);
  EXPECT_EQ(query, "      ");
  ASSERT_EQ(LAYER_SETQUERY_F("Wells", "CODE EQ 7   "), 0);
  EXPECT_EQ(LAYER_GETQUERY_F("Wells", 12, query), 0);
  EXPECT_EQ(query, "CODE EQ 7   ");

  ConditionResult result;
  EXPECT_EQ(LAYER_GETSEARCH_F("Wells", 4, 8, result), -1);  // nothing set
  const std::vector<double> x{0, 10}, y{0, 10};
  ASSERT_EQ(LAYER_SETSEARCH_F("Wells", 1, 0.0, {.kind = 4, .count = 2, .x = x, .y = y}), 0);
  // Room for one point when the search holds two gives status 1, apart from the -1 for no search
  // at all.
  EXPECT_EQ(LAYER_GETSEARCH_F("Wells", 1, 8, result), 1);
  ASSERT_EQ(LAYER_GETSEARCH_F("Wells", 4, 8, result), 0);
  EXPECT_EQ(result.relation, 1);
  EXPECT_EQ(result.count, 2);
  EXPECT_EQ(result.points, (std::vector<Point>{{0, 0}, {10, 10}}));
  // Points that make no shape of the kind, fewer coordinates than the count, or a number that is
  // not finite: refused, and the search stays as it was.
  const std::vector<double> three{0, 10, 20}, nan{0, std::nan("")};
  // In turn: a point too many for kind 4, an unknown kind, a count of 3 over two coordinates, a
  // NaN coordinate and a NaN distance.
  for (const auto& [kind, count, xs, ys, distance] :
       {std::tuple{4, 3, three, three, 0.0}, std::tuple{9, 2, x, y, 0.0},
        std::tuple{3, 3, x, y, 0.0}, std::tuple{2, 2, nan, y, 0.0},
        std::tuple{2, 2, x, y, std::nan("")}}) {
    EXPECT_EQ(
        LAYER_SETSEARCH_F("Wells", 2, distance, {.kind = kind, .count = count, .x = xs, .y = ys}),
        -2)
        << kind << " " << count;
    EXPECT_EQ(LAYER_SETFILTER_F("Wells", 2, distance,
                                {.kind = kind, .count = count, .x = xs, .y = ys}, 1),
              -2)
        << kind << " " << count;
  }
  ASSERT_EQ(LAYER_GETSEARCH_F("Wells", 4, 8, result), 0);
  // The refused calls all passed relation 2, so a 1 here shows that none of them got as far as
  // changing the search.
  EXPECT_EQ(result.relation, 1);
  EXPECT_EQ(result.count, 2);
  // A filter by another layer has no points of its own: it comes back with count 0 and the name of
  // that layer, padded to the 8 characters asked for.
  ASSERT_EQ(LAYER_SETFILTERBYLAYER_F("Wells", 7, 1.5, "Lakes ", 1, 0), 0);
  ASSERT_EQ(LAYER_GETFILTER_F("Wells", 4, 8, result), 0);
  EXPECT_EQ(result.shape_type, 10);
  EXPECT_EQ(result.count, 0);
  EXPECT_EQ(result.other, "Lakes   ");
  EXPECT_EQ(result.include, 0);
  EXPECT_EQ(result.distance, 1.5);

  InfoResult info{.datasource = "unchanged", .dataset = "x", .feature_class = "y"};
  EXPECT_EQ(LAYER_GETINFO_F("none", info), -1);
  EXPECT_EQ(info.datasource, "unchanged");
  // The incoming length sets the width again: 9 characters for the datasource and 8 for the class.
  // The class comes back as POLYGON although the layer was defined with "poly".
  info.feature_class = std::string(8, '#');
  ASSERT_EQ(LAYER_GETINFO_F("Lakes", info), 0);
  EXPECT_EQ(info.kind, 2);
  EXPECT_EQ(info.datasource, "pg       ");
  EXPECT_EQ(info.feature_class, "POLYGON ");
  EXPECT_EQ(LAYER_STAMP_F(), LAYER_Stamp());
  EXPECT_EQ(LAYER_LOADSTART_F("none  ", 1), -1);
}

TEST(LayerItemDefinitions, FollowTheColumnType) {
  struct Case {
    std::int32_t type, mode;
    ItemDefinition expected;
  };
  // All sevens, so that any value the call does not write can be seen in the result.
  const ItemDefinition before{7, 7, 7, 7, 7};
  // The first value tells whether the type has an item form. Types 6 and 0 have none, so it
  // becomes 0 and the rest stay 7. The width of 30 is used for type 5 only, the others having
  // fixed widths, and in the one case with mode 0 the last value is left alone.
  for (const Case& each :
       {Case{1, 5, {1, 2, 5, 0, 5}}, Case{2, 5, {1, 4, 5, 0, 10}}, Case{3, 5, {1, 4, 6, 3, 10}},
        Case{4, 0, {1, 8, 6, 3, 7}}, Case{5, 5, {1, 30, 2, 0, 30}}, Case{7, 5, {1, 8, 1, 3, 10}},
        Case{6, 5, {0, 7, 7, 7, 7}}, Case{0, 5, {0, 7, 7, 7, 7}}}) {
    ItemDefinition definition = before;
    LAYER_ITEMDEF_F(each.type, 30, each.mode, definition);
    EXPECT_EQ(definition, each.expected) << each.type;
  }
}

}  // namespace
}  // namespace zor::layers
