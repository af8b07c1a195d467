/*
 * Tests the topology command and the library calls around it on coverages drawn in a temporary
 * workspace. A test draws arcs and labels, attaches names to their rows, builds, and then reads
 * back the tables and feature files to see that geometry, numbering and attributes agree. The
 * fixture's helpers cover the two outcomes: must_build for success, and expect_refusal for a
 * failure that has to leave the coverage, the workspace and its tables as they were. Later steps
 * in a test often depend on the state left by earlier ones, so their order matters.
 */
#include <numeric>

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "general/regions/rebuild.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "zorlib/topology/build.h"
#include "zorlib/topology/carried_data.h"
#include "zorlib/topology/spatial_indexes.h"

namespace zor::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using List = std::vector<PolygonArc>;

class Topology : public testing::Test {
 protected:
  static Outcome build(const std::string& feature_class = "poly", const RunOptions& options = {}) {
    return zorexec({"topology", "map", "--class", feature_class}, options);
  }

  // A failed assertion leaves only this helper; the calling test carries on.
  static void must_build(const std::string& feature_class = "poly") {
    const Outcome run = build(feature_class);
    ASSERT_EQ(run.status, 0) << run;
  }

  static std::vector<std::string> table_names() {
    std::vector<std::string> names;
    // Deleted entries stay in the directory table and are passed over. Sorting makes two results
    // comparable whatever the order of the entries.
    for (const auto entries = DABOD0("dabl/zor.dir"); const auto& entry : *entries) {
      if (!entry.deleted) names.push_back(entry.name);
    }
    std::ranges::sort(names);
    return names;
  }

  /// The build fails with `message`, and neither the coverage nor its workspace has changed.
  static void expect_refusal(const std::string& feature_class, const std::string& message,
                             const RunOptions& options = {}) {
    // Taken before and after the build: the contents of the coverage, the names in the workspace
    // and the tables listed there, so a leftover scratch file or table counts as a change too.
    const auto state = [] { return std::tuple{snapshot("map"), names_in(), table_names()}; };
    const auto before = state();
    const Outcome run = build(feature_class, options);
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(message));
    // Compared inside EXPECT_TRUE, so a failure prints the program's outcome and not the contents
    // of the files.
    EXPECT_TRUE(state() == before) << run;
  }

  /// Two squares side by side, their labels in the order east, west.
  static void draw_parcels() {
    draw("map",
         {{{10, 0}, {0, 0}, {0, 10}, {10, 10}},
          {{10, 10}, {20, 10}, {20, 0}, {10, 0}},
          {{10, 0}, {10, 10}}},
         {Label::at(7, 0, {15, 5}), Label::at(8, 0, {5, 5})});
  }

  // The park attributes are made in a coverage of their own and brought into map by REGREP. That
  // coverage is deleted afterwards, so tests that list the workspace do not find it.
  static void add_region() {
    ASSERT_TRUE(RXPADD(*RXPCRE("map", "LU"), {1, 3}));
    draw("input", {});
    add_names("input", FeatureClass::region, {"park"}, "LU");
    regions::REGREP("input", "map");
    ASSERT_EQ(CDELET("input"), Status::ok);
  }

  TempWorkspace workspace;
};

TEST_F(Topology, AGridOfLooseArcs) {
  draw_grid("map", 300);
  must_build();
  const std::vector<double> areas = numbers_in("MAP.PAT", "AREA");
  // One row for each of the 300 * 300 cells and one for the outside, which comes first with the
  // total area made negative.
  ASSERT_EQ(areas.size(), 90001U);
  EXPECT_EQ(areas[0], -90000);
  EXPECT_EQ(std::ranges::count(areas, 1.0), 90000);
  std::vector<double> ids(areas.size());
  std::iota(ids.begin(), ids.end(), 0);
  EXPECT_TRUE(numbers_in("MAP.PAT", "MAP-ID") == ids);
  Centroid centroid;
  // Record 303 belongs to label 302, as the outside takes record 1. The first row of cells holds
  // labels 1 to 300, so 302 is the second cell of the second row, centred on (1.5, 1.5).
  ASSERT_EQ(CNTRDR(*CNTOPN("map"), 1 + 302, centroid), FeatureRead::ok);
  EXPECT_EQ(centroid, (Centroid{{1.5, 1.5}, {302}}));
  EXPECT_EQ(CNTARC("map")->highest_node, 301 * 301);
}

TEST_F(Topology, TheRowsOfLargeTablesAreCarriedOverWithEveryGap) {
  constexpr int side = 40;
  draw_grid("map", side);
  const auto numbered = [](char kind, int count) {
    std::vector<std::string> names;
    for (int number = 1; number <= count; ++number)
      names.push_back(kind + std::to_string(number));
    return names;
  };
  // A grid of 40 cells a side has 2 * 40 * 41 = 3280 edges, each a separate arc.
  std::vector<std::string> arcs = numbered('a', 2 * side * (side + 1));
  std::vector<std::string> labels = numbered('p', side * side);
  add_names("map", FeatureClass::arc, arcs);
  add_names("map", FeatureClass::point, labels);
  // A deleted row, somewhere within what is read at a time, comes back blank.
  for (const int row : {5, 2500}) {
    ASSERT_EQ(DABDEL(*DABOAT("map", FeatureClass::arc, {}, TableAccess::update), row), Status::ok);
    // Rows count from 1 and the vector from 0. The row keeps its place as a blank, so the names
    // after it do not move up.
    arcs[row - 1].clear();
  }
  must_build();
  EXPECT_TRUE(texts_in("MAP.AAT", "NAME") == arcs);
  // The outside polygon has no label, so its blank row goes ahead of those that came from the
  // labels.
  labels.insert(labels.begin(), "");
  EXPECT_TRUE(texts_in("MAP.PAT", "NAME") == labels);
}

TEST_F(Topology, IslandsWithinIslandsDanglesAndRingsThatTouch) {
  Line lake = rectangle(2, 2, 12, 12);
  std::ranges::reverse(lake);
  const std::vector<Line> lines{
      lake,
      rectangle(0, 0, 20, 20),
      rectangle(4, 4, 8, 8),                 // an island in the lake
      {{0, 0}, {10, 1}, {10, 0.5}, {0, 0}},  // a hole that touches the outer ring
      {{2, 2}, {4, 4}},                      // a bridge to the island
      {{15, 15}, {15, 15}, {15, 18}},
      {{5, 5}},
      {{0, 0}, {-3, 0}, {0, -3}, {0, 0}},  // outside, touching at the same node
  };
  draw("map", lines,
       {Label::at(1, 0, {15, 10}), Label::at(2, 0, {3, 8}), Label::at(3, 0, {6, 6}),
        Label::at(4, 0, {30, 0})});
  const Outcome run = build();
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("Labels outside every polygon: 1"));
  // The outside is 400 for the square and 4.5 for the triangle beside it, made negative. Polygon 2
  // is 400 less the lake's 100 and the thin hole's 2.5, and the lake is 100 less the island's 16.
  // Polygons without a label come last, with the id 0.
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-404.5, 297.5, 84, 16, 2.5, 4.5));
  EXPECT_THAT(numbers_in("MAP.PAT", "MAP-ID"), ElementsAre(0, 1, 2, 3, 0, 0));

  const auto outlines = all_of(PALOPN("map"));
  // Each entry gives an arc, the node where it is entered and the polygon on its other side; an
  // empty entry separates the parts. A negative arc is followed backwards: -6 starts from node 5,
  // its to-node. The loose arc has polygon 2 on the other side too, since it lies wholly within
  // it.
  EXPECT_EQ(outlines[1].arcs, (List{{2, 2, 1}, {}, {-4, 2, 5}, {}, {1, 1, 3}, {}, {-6, 5, 2}}));
  EXPECT_EQ(outlines[2].arcs, (List{{-1, 1, 2}, {}, {-3, 3, 4}, {}, {-5, 3, 3}}));
  const auto arcs = all_of(ARCOPN("map"));
  // The repeated point is still in the stored arc, though it adds no node.
  EXPECT_EQ(arcs[5], (Arc{106, 4, 5, 2, 2, lines[5]}));
  EXPECT_EQ(arcs[6], (Arc{107, 6, 6, 4, 4, lines[6]}));
  // The box reaches x = 30 because of the label that lies outside every polygon.
  EXPECT_EQ(BOXGET("map"), (Box{-3, -3, 30, 20}));
}

TEST_F(Topology, AttributesFollowTheirLabelsInSinglePrecisionToo) {
  // Coverages drawn after this call are in single precision. The setting is put back before the
  // build, which must take the precision from the coverage itself.
  c32bitC();
  // Each label's second argument names the old polygon it stood for: label 7 belongs to row 3,
  // "large", and label 8 to row 2, "small". The new polygons follow the order of the labels, so
  // the names change places, and row 4 has no label to carry it over.
  draw("map", {rectangle(0, 0, 1, 1), rectangle(2, 0, 4, 2)},
       {Label::at(7, 3, {3, 1}), Label::at(8, 2, {0.5, 0.5})});
  c64bitC();
  ASSERT_TRUE(PALCRE("map", PolygonFile::preliminary));
  add_names("map", FeatureClass::polygon, {"", "small", "large", "unlabelled"});
  EXPECT_THAT(build().err, HasSubstr("no label ties them to a polygon: 1"));
  EXPECT_THAT(texts_in("MAP.PAT", "NAME"), ElementsAre("", "large", "small"));
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-5, 4, 1));
  EXPECT_EQ(CTYPE("map"), Precision::single);
  EXPECT_THAT(names_in("map"), ElementsAre("arc.adf", "bnd.adf", "cnt.adf", "lab.adf", "log",
                                           "pal.adf", "pat.adf", "tic.adf"));
}

TEST_F(Topology, BuildingAgainLosesAndChangesNothing) {
  draw_parcels();
  add_names("map", FeatureClass::point, {"east", "west"});
  add_names("map", FeatureClass::arc, {"a", "b", "c"});
  must_build();
  must_build("node");
  add_region();
  ASSERT_TRUE(ANNWT(*ANNCRE("map", "town"), {.text = "Here"}));
  must_build("anno.town");
  ASSERT_TRUE(TICWT(*TICOPN("map", FeatureAccess::update), {1, {2, 3}}));
  add_names("map", FeatureClass::route, {"nine"}, "bus");
  add_names("map", FeatureClass::section, {"first", "last"}, "bus");
  // Three more tables with the arc table's rows. Two get their data in a file inside the coverage,
  // and TRN keeps its own where it is, so both ways of storing a table go through the build.
  for (const std::string extension : {"CODES", "TRN", "ADD"}) {
    const Table table = DABDEF(DABPTH("MAP." + extension), *DABOAT("map", FeatureClass::arc));
    ASSERT_EQ(DABCPY(*DABOAT("map", FeatureClass::arc), *table), Status::ok);
    if (extension == "TRN") continue;
    ASSERT_EQ(DABXTN(*table, extension == "ADD" ? "map/add.adf" : "map/codes"), Status::ok);
  }
  // Files that the build does not make itself, one of them in a subdirectory, must come through as
  // well.
  for (const char* file : {"prj.adf", "arh.adf", "notes/read me"})
    write_file("map" / std::filesystem::path(file), file);
  Snapshot before = snapshot("map");
  const auto tables = table_names();

  must_build();
  Snapshot after = snapshot("map");
  // The log gains one line for the build. It is then set back to the earlier text so that the rest
  // can be compared exactly.
  EXPECT_EQ(lines_of(after["log"]).size(), lines_of(before["log"]).size() + 1);
  after["log"] = before["log"];
  EXPECT_EQ(after, before);
  EXPECT_EQ(table_names(), tables);
  EXPECT_THAT(names_in(), ElementsAre("dabl", "map"));
  EXPECT_THAT(texts_in("MAP.PAT", "NAME"), ElementsAre("", "east", "west"));
  // Arcs 1 and 2 run clockwise round the west and east parcels, so those lie to their right as
  // polygons 3 and 2. The shared edge runs north and has the east parcel on its right.
  EXPECT_THAT(numbers_in("MAP.AAT", "RPOLY#"), ElementsAre(3, 2, 2));
  EXPECT_THAT(numbers_in("MAP.NAT", "MAP#"), ElementsAre(1, 2));
  EXPECT_THAT(numbers_in("MAP.TATTOWN", "TOWN-ID"), ElementsAre(1));
  EXPECT_THAT(texts_in("MAP.PATLU", "NAME"), ElementsAre("park"));
  EXPECT_THAT(texts_in("MAP.RATBUS", "NAME"), ElementsAre("nine"));
  EXPECT_THAT(texts_in("MAP.SECBUS", "NAME"), ElementsAre("first", "last"));
  for (const char* table : {"MAP.CODES", "MAP.TRN", "MAP.ADD"}) {
    EXPECT_THAT(numbers_in(table, "MAP#"), ElementsAre(1, 2, 3)) << table;
  }
}

TEST_F(Topology, AWorkspaceMayLieDeeperThanAnArgumentIsLong) {
  const std::string deep(150, 'd');
  std::filesystem::create_directory(deep);
  // From inside the directory the coverage is plain "map", so the command's argument stays short
  // however deep the workspace is.
  std::filesystem::current_path(deep);
  draw_parcels();
  for (const char* feature_class : {"line", "poly"})
    must_build(feature_class);
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-200, 100, 100));

  // The same coverage named from the parent directory makes an argument of 154 characters, which
  // is refused.
  const Outcome from_afar = run_program({"env", "-C", "..", program_directory() / "zorexec",
                                         "topology", deep + "/map", "--class", "poly"});
  EXPECT_EQ(from_afar.status, 1) << from_afar;
}

TEST_F(Topology, CrossingArcsAreRefusedWithThePlace) {
  draw("map", {rectangle(0, 0, 4, 4), {{-1, 2.5}, {1, 2.5}}});
  expect_refusal("poly", "Arcs 1 and 2 cross, touch or overlap at 0,2.5");
  // The arcs are named as the user numbered them, before the squares were split.
  ASSERT_EQ(CDELET("map"), Status::ok);
  draw("map", {rectangle(0, 0, 4, 4), rectangle(4, 0, 8, 4), {{-1, 2.5}, {1, 2.5}}});
  expect_refusal("poly", "Arcs 1 and 3 cross, touch or overlap at 0,2.5");
}

TEST_F(Topology, RingsSideBySideAreSplitAndTheirPiecesKeepTheirAttributes) {
  draw("map", {rectangle(0, 0, 10, 10), rectangle(10, 0, 20, 10)},
       {Label::at(7, 0, {15, 5}), Label::at(8, 0, {5, 5})});
  add_names("map", FeatureClass::arc, {"west", "east"});
  must_build();
  // West is cut at (10,10) and (10,0) into lengths of 20, 10 and 10. The shared edge is kept from
  // west alone, which leaves east one arc of 30.
  EXPECT_THAT(texts_in("MAP.AAT", "NAME"), ElementsAre("west", "west", "west", "east"));
  EXPECT_THAT(numbers_in("MAP.AAT", "LENGTH"), ElementsAre(20, 10, 10, 30));
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-200, 100, 100));
  EXPECT_THAT(numbers_in("MAP.PAT", "MAP-ID"), ElementsAre(0, 7, 8));
  EXPECT_EQ(CNTARC("map")->highest_node, 3);

  // Routes name arcs by number, so arcs that they run along are not split.
  ASSERT_TRUE(ARCWT(*ARCOPN("map", FeatureAccess::update), {.points = rectangle(20, 0, 30, 10)}));
  add_names("map", FeatureClass::section, {"first"}, "bus");
  expect_refusal("poly", "its routes or turns refer to them by number");
}

TEST_F(Topology, RegionsThatNoLongerHoldAreRefused) {
  draw_parcels();
  must_build();
  add_region();
  // The new ring cuts a further polygon out of the west parcel after the region was made.
  ASSERT_TRUE(ARCWT(*ARCOPN("map", FeatureAccess::update), {.points = rectangle(1, 1, 2, 2)}));
  expect_refusal("poly", "Bailing out of REGIONCHECK");
}

TEST_F(Topology, WhatCannotBeCopiedKeepsTheOriginal) {
  draw_parcels();
  const std::string tics = read_file("map/dbltic.adf");
  write_file("map/dbltic.adf", "half a tic");
  expect_refusal("poly", "Unable to copy");
  // Put back so that the next refusal can come only from the turn table.
  write_file("map/dbltic.adf", tics);

  // A turn table that cannot be read is not left behind.
  const std::vector<std::string> before = names_in("dabl");
  {
    const ItemDefinition code{"CODE", ItemType::integer, 4, 4};
    const Table turns = DABDEF(DABPTH("MAP.TRN"), std::span(&code, 1));
    ASSERT_TRUE(turns);
    ASSERT_EQ(DABPUT(*turns, 1, DABIBF(*turns)), Status::ok);
  }
  const std::vector<std::string> after = names_in("dabl");
  std::vector<std::string> added;
  // Finds the files that the new table added, in sorted order, so added[0] is the .dat file with
  // its rows. Both lists must be sorted for set_difference.
  std::ranges::set_difference(after, before, std::back_inserter(added));
  ASSERT_THAT(added, ElementsAre(testing::EndsWith(".dat"), testing::EndsWith(".nit")));
  const std::string rows = read_file("dabl/" + added[0]);
  // One byte short, the only row is incomplete.
  write_file("dabl/" + added[0], rows.substr(0, rows.size() - 1));
  expect_refusal("poly", "Unable to copy");
}

TEST_F(Topology, AFullDiskLeavesEverythingAsItWas) {
  draw_grid("map", 20);
  add_names("map", FeatureClass::point, {"first"});
  {
    const Table wide = DABCAT("map", FeatureClass::arc);
    // The grid has 2 * 20 * 21 = 840 arcs, so this item alone takes 840 * 320 = 268,800 bytes in
    // their table. That is over the larger limit below, while the arcs themselves fit within it.
    ASSERT_EQ(DABADI(*wide, {"NOTE", ItemType::character, 320, 320}), AddItemStatus::ok);
  }
  // Before the arcs are complete, and after them in the middle of their table.
  for (const std::uint64_t limit : {30'000, 200'000}) {
    for (const char* feature_class : {"poly", "line"}) {
      // A limit on the size of a file makes a write fail part of the way, as it would on a full
      // disk.
      expect_refusal(feature_class, "File too large", {.file_size_limit = limit});
    }
  }
  expect_refusal("point", "File too large", {.file_size_limit = 10'000});
}

TEST_F(Topology, LinesGetNodesAndTables) {
  // Six different node numbers are given for ends at four places. NODEFIX has to match them by
  // position, with -0.0 equal to 0, which leaves nodes 1 to 4.
  draw_arcs("map", {{5, 1, 2, 0, 0, {{0, 0}, {3, 4}}},
                    {6, 3, 4, 0, 0, {{3, 4}, {3, -0.0}}},
                    {7, 5, 6, 0, 0, {{3, 0}, {9, 0}}}});
  const MessageCapture quiet;
  ASSERT_EQ(NODEFIX("map"), TopologyStatus::ok);
  EXPECT_EQ(CNTARC("map")->highest_node, 4);
  EXPECT_EQ(CFCEXI("map", FeatureClass::arc), ClassState::present);

  must_build("line");
  EXPECT_THAT(numbers_in("MAP.AAT", "TNODE#"), ElementsAre(2, 3, 4));
  EXPECT_THAT(numbers_in("MAP.AAT", "LENGTH"), ElementsAre(5, 4, 6));
  EXPECT_THAT(numbers_in("MAP.AAT", "MAP-ID"), ElementsAre(5, 6, 7));
  EXPECT_EQ(BOXGET("map"), (Box{0, 0, 9, 4}));

  // Once nodes have attributes, they keep their numbers.
  add_names("map", FeatureClass::node, {"a", "b", "c", "d"});
  // Arc 1 now starts at (8,8), where there was no node. It gets the new number 5; node 1 stays in
  // the table with arc 0 and keeps its name, and row 5 has a blank one.
  ASSERT_EQ(ARCWTR(*ARCOPN("map", FeatureAccess::update), 1, {.points = {{8, 8}, {3, 4}}}),
            Status::ok);
  ASSERT_EQ(NODEFIX("map"), TopologyStatus::ok);
  EXPECT_THAT(numbers_in("MAP.AAT", "FNODE#"), ElementsAre(5, 2, 3));
  EXPECT_THAT(numbers_in("MAP.NAT", "ARC#"), ElementsAre(0, 1, 2, 3, 1));
  EXPECT_THAT(texts_in("MAP.NAT", "NAME"), ElementsAre("a", "b", "c", "d", ""));
}

TEST_F(Topology, PointsGetTheirTableAndSummaries) {
  draw("map", {}, {Label::at(7, 0, {1, 2}), Label::at(8, 12, {3, 4})});
  must_build("point");
  EXPECT_THAT(numbers_in("MAP.PAT", "MAP-ID"), ElementsAre(7, 8));
  // The 12 given with the second label comes back as the last field of its summary.
  EXPECT_THAT(all_of(PRFOPN<PointSummary>("map")),
              ElementsAre(PointSummary{{1, 2}, 1, 7, 1, 0}, PointSummary{{3, 4}, 2, 8, 2, 12}));
}

TEST_F(Topology, ImpossibleRequestsRunNoProgram) {
  draw_parcels();
  // With a polygon file the coverage counts as a polygon coverage, which is why the class "point"
  // is refused below.
  ASSERT_TRUE(PALCRE("map"));
  ASSERT_EQ(CCREAT("bare"), Status::ok);
  // Captures from here on, so the list at the end holds the messages of these calls alone, in
  // order.
  const MessageCapture messages;
  EXPECT_EQ(TOPOMAKE("nothing", "POLY"), TopologyStatus::no_coverage);
  for (const char* bad : {"circle", "point", "anno", "tic"}) {
    EXPECT_EQ(TOPOMAKE("map", bad), TopologyStatus::bad_class) << bad;
  }
  EXPECT_EQ(NODEFIX("bare"), TopologyStatus::cannot_start);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Coverage nothing does not exist", "Illegal feature class circle",
                          "You can not run TOPOMAKE w/POINT on a polygon coverage. ",
                          "Can only create attributes for subclassed annotation.",
                          " Invalid coverage type.", "Coverage bare has no ARC file."));
}

TEST_F(Topology, StaleIndexesAreDeleted) {
  draw_parcels();
  ASSERT_TRUE(ANNCRE("map", "town"));
  // One byte is enough: the checks below report both files as indexes that exist. The subclass is
  // made as "town" and found as "TOWN".
  write_file(ANAME("map", PathCode::arc_index), "x");
  write_file(FNAME("map", "town", PathCode::annotation_index), "x");
  EXPECT_TRUE(*BINEXI("map", IndexKind::arc) && *BINEX2("map", "TOWN", IndexKind::annotation));
  // An unknown kind is an error, distinct from an index that does not exist.
  EXPECT_EQ(BINEXI("map", IndexKind{6}).error(), IndexStatus::failed);
  must_build();
  EXPECT_FALSE(*BINEXI("map", IndexKind::arc) || *BINEX2("map", "TOWN", IndexKind::annotation));
}

TEST_F(Topology, HistoryFilesTakeTheNamesOfTheirNewWorkspace) {
  for (const char* file : {"arh.adf", "t1.txh", "pah.adf", "xyh.adf"})
    write_file("map" / std::filesystem::path(file), file);
  // These two files are there before the copy and make old/ a workspace with the short file names.
  // History files copied there lose ".adf", and t1.txh loses its dot.
  write_file("old/dabl/zordr9", "");
  write_file("old/map/tic", "");
  ASSERT_EQ(ASCOPY_HIST("map", "old/map"), HistoryStatus::ok);
  EXPECT_THAT(names_in("old/map"), ElementsAre("arh", "pah", "t1txh", "tic"));
  std::filesystem::create_directory("back");
  // The way back restores the longer names. Neither tic nor xyh.adf is among the copies, so files
  // are picked by name.
  ASSERT_EQ(ASCOPY_HIST("old/map", "back"), HistoryStatus::ok);
  EXPECT_THAT(names_in("back"), ElementsAre("arh.adf", "pah.adf", "t1.txh"));
}

}  // namespace
}  // namespace zor::test
