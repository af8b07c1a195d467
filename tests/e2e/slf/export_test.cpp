/*
 * These tests run the SLF export command on small coverages and compare the bytes of the file, or
 * the error text, with what is expected. The helpers draw lines as roads, areas as lots and points
 * as wells, build their topology and then add the code tables and, where needed, the join tables
 * that tie features to segments. The fixture writes the header file h.hdr first, since exports
 * read it, and some tests replace it to change origin, resolution or product. Offsets count in
 * blocks: the header record comes first, then SEG blocks, then feature records, then TXT blocks.
 * Several tests import the result again to show that it can be read back.
 */
#include "e2e/slf/fixture.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/catalog.h"

namespace zor::test::slf {
namespace {

using testing::Not;

// Width 8 holds the ids of most tests; tests of larger ids define their own items of width 12,
// because 5000000000 has ten digits.
ItemDefinition number(std::string name) { return {std::move(name), ItemType::integer, 8, 8}; }
ItemDefinition text(std::string name, int width = 8) {
  return {std::move(name), ItemType::character, width, width};
}

// Lets a test change one table again and again without rebuilding the coverage, so the arcs and
// labels stay as they were drawn.
void replace_table(std::string_view name, const std::vector<ItemDefinition>& items,
                   const Rows& rows) {
  // The status is dropped on purpose, because the table may not exist yet on the first call.
  static_cast<void>(DABERS(DABPTH(name)));
  make_table(name, items, rows);
}

// Gives each listed feature the same code 1L060. Without a join table the feature id is also the
// id of the arc, point or polygon, so the callers pass the ids they have drawn.
void make_codes(std::string_view table, const std::vector<int>& features) {
  Rows rows;
  for (const int id : features)
    rows.push_back({std::to_string(id), "1L060"});
  replace_table(table, {number("FEAT-ID"), text("FEACODE")}, rows);
}

// A failed ASSERT returns from this helper only; the calling test runs on with a coverage that has
// no topology.
void build(const std::string& cover, const std::string& feature_class) {
  const Outcome run = zorexec({"topology", cover, "--class", feature_class});
  ASSERT_EQ(run.status, 0) << run;
}

// The line topology is built in either case, the polygon topology only when labels are given. A
// coverage made without labels therefore has no PAT, which the test of refused coverages relies
// on.
void make_lines(const std::string& cover, const std::vector<std::pair<int, Line>>& lines,
                const std::vector<Label>& labels = {}) {
  std::vector<Arc> arcs;
  for (const auto& [id, points] : lines)
    arcs.push_back({.user_id = id, .points = points});
  draw_arcs(cover, arcs, labels);
  build(cover, "line");
  if (!labels.empty()) build(cover, "poly");
}

// All points lie at the same place, 0.5 degrees east and north of the origin 77W 35N, so at 360000
// units a degree each is written as 180000 180000. An empty list gives a coverage without points.
void make_points(const std::vector<int>& ids) {
  std::vector<Label> labels;
  for (const int id : ids)
    labels.push_back(Label::at(id, 0, {-76.5, 35.5}));
  draw_arcs("wells", {}, labels);
  build("wells", "point");
  make_codes("WELLS.XCODE", ids);
}

class SlfExport : public Slf {
 protected:
  SlfExport() { write_file("h.hdr", header_lines); }

  // Both arcs are drawn towards their common end at -76.25 35.25, so to chain them into feature 10
  // one of them has to be run backwards.
  static void make_roads() {
    make_lines("roads",
               {{1, {{-76.5, 35.25}, {-76.25, 35.25}}}, {2, {{-76, 35.5}, {-76.25, 35.25}}}});
    make_table("ROADS.AJOIN", {number("ROADS-ID"), number("FEAT-ID")}, {{"1", "10"}, {"2", "10"}});
    make_table("ROADS.ACODE", {number("FEAT-ID"), text("FEACODE"), number("WID"), text("OWNER")},
               {{"10", "1N050", "12", "county"}});
  }

  // The roads must exist before the call. The lines are appended to the usual header with nothing
  // put between, and h.hdr keeps them for later exports of the same test.
  static std::string roads_with(std::string_view more_header) {
    write_file("h.hdr", std::string(header_lines).append(more_header));
    return exported({"--lines", "roads"});
  }

  /// Area 30: a triangle whose arcs have these ids.
  static void make_triangle(int a, int b, int c) {
    // The arcs run counterclockwise, so the area is on the left of each, which is why the segments
    // of feature 30 are expected with an L.
    make_lines(
        "lots",
        {{a, {{-77, 35}, {-76, 35}}}, {b, {{-76, 35}, {-76, 36}}}, {c, {{-76, 36}, {-77, 35}}}},
        {Label::at(30, 0, {-76.25, 35.25})});
    make_codes("LOTS.PCODE", {30});
  }
};

TEST_F(SlfExport, ChainsTheArcsOfALineAndSparesAnExistingFile) {
  make_roads();
  EXPECT_EQ(exported({"--lines", "roads"}), road_file());
  write_file("out.slf", "mine");
  EXPECT_THAT(exported({"--lines", "roads"}), HasSubstr("out.slf already exists"));
}

TEST_F(SlfExport, EncodesInTheResolutionThatTheHeaderStates) {
  make_roads();
  // At 0.02 seconds a degree is 180000 units, so the first vertex, 0.5 degrees east and 0.25 north
  // of the origin, becomes 90000 45000. The second header states 0.0 and a product, and must lead
  // to the same numbers.
  for (const auto* lines : {"DSPG-RESOLUTION 0.02", "DSPG-RESOLUTION 0.0\nDSIG-PRODUCT DITDP"}) {
    const std::string file = roads_with(lines);
    EXPECT_EQ(file.substr(block + 28, 12), " 90000 45000") << lines;
    // The last character of the header text, 2 or P, keeps the names of the two imported coverages
    // apart.
    const std::string cover = std::string("back") + lines[std::strlen(lines) - 1];
    ASSERT_EQ(import_file(file, cover).status, 0);
    EXPECT_EQ(all_of(ARCOPN(cover))[0].points[0], (Point{-76.5, 35.25}));
  }
}

TEST_F(SlfExport, ALongArcRunsOnIntoTheNextBlock) {
  Line points;
  Pairs pairs;
  // A zigzag of 200 vertices: x grows by 1/200 degree, which is 1800 units, and y jumps between 0
  // and 360000.
  for (int i = 0; i < 200; ++i) {
    points.push_back({-77 + i / 200.0, 35.0 + i % 2});
    pairs.emplace_back(i * 1800, i % 2 * 360000);
  }
  make_lines("roads", {{1, points}});
  make_codes("ROADS.ACODE", {1});
  const std::string file = exported({"--lines", "roads"});
  EXPECT_EQ(file.substr(block, 2 * block), blocks("SEG", segment(1, {{1, 'C'}}, pairs)));
  // The segment takes 20 characters of head and 200 pairs of 12, together 2420. A block of 1980
  // has 8 of its own head and room for 1972, so 448 run over and the filling starts at 8 + 448 =
  // 456 in the second block.
  EXPECT_EQ(file.find('\x7f', block), 2 * block + 456);
}

TEST_F(SlfExport, ArcIdsFollowThePointsAndRepeatedOnesAreRenumbered) {
  make_points({3, 8});
  make_triangle(7, 7, 20);
  // The area arcs are moved up by the largest point id, 8: arc 7 becomes 15 and arc 20 becomes 28.
  // The second arc 7 would be 15 again, so it gets the next number after the largest, 29. The
  // segments still come in the order of the arcs, hence 15, 29, 28.
  const std::string segments = segment(3, {{3, 'C'}}, {{180000, 180000}}) +
                               segment(8, {{8, 'C'}}, {{180000, 180000}}) +
                               segment(15, {{30, 'L'}}, {{0, 0}, {360000, 0}}) +
                               segment(29, {{30, 'L'}}, {{360000, 0}, {360000, 360000}}) +
                               segment(28, {{30, 'L'}}, {{360000, 360000}, {0, 0}});
  EXPECT_EQ(exported({"--areas", "lots", "--points", "wells"}).substr(0, 2 * block),
            header({.points = 2, .areas = 1, .segments = 5}) + blocks("SEG", segments));

  // Line 1 would be segment 21, which the second arc 7 has got.
  make_lines("roads", {{1, {{-77, 35}, {-76, 36}}}});
  make_codes("ROADS.ACODE", {1});
  EXPECT_THAT(exported({"--areas", "lots", "--lines", "roads"}),
              HasSubstr("Point and Line segments found with ID 21.  Must be unique."));
}

TEST_F(SlfExport, IdsThatClashOrDoNotFitFail) {
  make_roads();
  make_points({1});
  const std::vector<std::string> both = {"--lines", "roads", "--points", "wells"};
  // Only features that have a code reach the checks.
  std::vector<int> coded = {1, 10, 1000000};
  for (int id = 2; id <= 101; ++id)
    coded.push_back(id);
  make_codes("ROADS.ACODE", coded);
  EXPECT_THAT(exported(both),
              HasSubstr("Point and Line segments found with ID 1.  Must be unique."));

  // Arc 1 is no longer joined to a feature, so its segment is not written and the clash of
  // segments is gone. What remains is line feature 1 against point feature 1.
  replace_table("ROADS.AJOIN", {number("ROADS-ID"), number("FEAT-ID")}, {{"2", "1"}});
  EXPECT_THAT(exported(both), HasSubstr("Point and Line features found with ID 1."));

  replace_table("ROADS.AJOIN", {number("ROADS-ID"), number("FEAT-ID")}, {{"2", "1000000"}});
  EXPECT_THAT(exported(both), HasSubstr("Segment 2: feature ID 1000000 is too large"));

  // An id that no four-byte integer holds names no arc, and no feature of SLF can have it.
  const ItemDefinition wide_id{"FEAT-ID", ItemType::integer, 12, 12};
  replace_table("ROADS.AJOIN", {number("ROADS-ID"), wide_id}, {{"2", "5000000000"}});
  EXPECT_THAT(exported(both),
              HasSubstr("The FEAT-ID 5000000000 in ROADS.AJOIN is too large for SLF. (S2FLIN)"));
  // The row with the huge ROADS-ID must be passed over without harm to the next one: arc 2 is
  // still written with one feature, 10.
  replace_table("ROADS.AJOIN", {{"ROADS-ID", ItemType::integer, 12, 12}, number("FEAT-ID")},
                {{"5000000000", "10"}, {"2", "10"}});
  EXPECT_THAT(exported(both), HasSubstr("     2 1    10C"));
  // With no join table the feature ids of ROADS.ACODE are matched with the arc ids directly, so
  // the wide id has to be handled there too. Feature 2 finds arc 2 and is written.
  ASSERT_EQ(DABERS(DABPTH("ROADS.AJOIN")), Status::ok);
  replace_table("ROADS.ACODE", {wide_id, text("FEACODE")},
                {{"5000000000", "1N050"}, {"2", "1N050"}});
  EXPECT_THAT(exported({"--lines", "roads"}), HasSubstr("     2L 7"));
  make_codes("ROADS.ACODE", coded);

  // The ids 2 to 101 make 100 features on segment 2, while the feature count of a segment has two
  // characters and so ends at 99.
  Rows many;
  for (int id = 2; id <= 101; ++id)
    many.push_back({"2", std::to_string(id)});
  replace_table("ROADS.AJOIN", {number("ROADS-ID"), number("FEAT-ID")}, many);
  EXPECT_THAT(exported(both), HasSubstr("Segment 2: feature count 100 is too large"));

  // The segment count of a feature has three characters, so 999 is the most it can state.
  // Repeating one join row is enough to reach 1000, as repeated rows are counted again.
  replace_table("ROADS.AJOIN", {number("ROADS-ID"), number("FEAT-ID")}, Rows(1000, {"2", "10"}));
  EXPECT_THAT(exported(both), HasSubstr("Line feature 10 has 1000 segments."));
}

TEST_F(SlfExport, AnArcOfOneVertexIsNoSegment) {
  make_lines("roads", {{1, {{-76.5, 35.25}}}, {2, {{-76, 35.5}, {-76.25, 35.25}}}});
  make_codes("ROADS.ACODE", {1, 2});
  EXPECT_THAT(exported({"--lines", "roads"}),
              HasSubstr("roads has one vertex, and an SLF segment of one point is a "
                        "point."));
}

TEST_F(SlfExport, CoordinatesOutOfReachAreReported) {
  make_roads();
  // From 79W the vertex at -76 is 3 degrees away, 1080000 units, which needs seven digits. Segment
  // 1 reaches only to -76.25, or 990000, and still fits, so segment 2 is the one named.
  EXPECT_THAT(roads_with("DSPG-ORIGIN 35000000N 079000000W"), HasSubstr("Segment 2: the point"));
  // The origin is 35 degrees 20 minutes north, so latitude 35.25 lies 5 minutes south of it. That
  // is 30000 units, written without a sign, and the warning is the only trace. It counts three
  // points because the end shared by both roads counts once for each.
  EXPECT_EQ(roads_with("DSPG-ORIGIN 35200000N 077000000W").substr(block + 28, 12), "180000 30000");
  EXPECT_THAT(last.err, HasSubstr("3 points lie west or south of the origin"));

  // The header record gives the extent as angles, which a boundary beyond the globe has not.
  for (const Box& boundary :
       {Box{-181, 35, -76, 36}, Box{-77, 35, -76, 91}, Box{-1e300, 35, -76, 36}}) {
    ASSERT_EQ(BOXSET("roads", boundary), Status::ok);
    EXPECT_THAT(exported({"--lines", "roads"}),
                HasSubstr("roads lie beyond 180 degrees of longitude or 90 of latitude. (SAVBND)"))
        << boundary.xmin << " " << boundary.ymax;
  }
}

TEST_F(SlfExport, EachCornerHasItsOwnHemisphere) {
  make_lines("roads", {{1, {{-0.5, -0.25}, {0.75, 0}}}});
  make_codes("ROADS.ACODE", {1});
  // Each corner takes 19 characters, latitude then longitude, in degrees, minutes, seconds and
  // hundredths: -0.25 becomes 0015 00.00 S and 0.75 becomes 045 minutes E. A latitude of exactly 0
  // is expected with an S.
  EXPECT_EQ(roads_with("DSPG-ORIGIN 01000000S 001000000W").substr(248, 38),
            "00150000S000300000W00000000S000450000E");
}

TEST_F(SlfExport, AForkedLineNeedsStatedDirections) {
  const Point hub{-76.5, 35.5};
  // Arc 1 ends at the hub, while arcs 2 and 3 both begin there, so no single chain runs through
  // all three.
  make_lines("roads", {{1, {{-77, 35}, hub}}, {2, {hub, {-76, 35}}}, {3, {hub, {-76, 36}}}});
  make_codes("ROADS.ACODE", {9});
  std::vector items = {number("ROADS-ID"), number("FEAT-ID"), number("SEQ#")};
  make_table("ROADS.AJOIN", items, {{"1", "9"}, {"2", "9"}, {"3", "9"}});
  EXPECT_THAT(exported({"--lines", "roads"}), HasSubstr("Line feature 9 is disjoint."));

  items.push_back(text("SEGDIR"));
  replace_table("ROADS.AJOIN", items,
                {{"1", "9", "3", "R"}, {"2", "9", "1", "F"}, {"3", "9", "2"}});
  EXPECT_THAT(exported({"--lines", "roads"}), HasSubstr("Line segment 3 has no direction info."));

  replace_table("ROADS.AJOIN", items,
                {{"1", "9", "3", "R"}, {"2", "9", "1", "F"}, {"3", "9", "2", "F"}, {"77", "9"}});
  EXPECT_THAT(exported({"--lines", "roads"}), HasSubstr("  3F     2F     3R     1"));
}

TEST_F(SlfExport, FurtherPolygonsOfAFeatureAreNoIslands) {
  make_lines("lots",
             {{1, rectangle(-77, 35, -76.75, 36)},
              {2, rectangle(-76.5, 35, -76, 36)},
              {3, rectangle(-76.4, 35.4, -76.1, 35.6)}},
             {Label::at(1, 0, {-76.9, 35.1}), Label::at(2, 0, {-76.2, 35.1})});
  make_codes("LOTS.PCODE", {9});
  make_table("LOTS.PJOIN", {number("LOTS-ID"), number("FEAT-ID")}, {{"1", "9"}, {"2", "9"}});
  EXPECT_THAT(exported({"--areas", "lots"}), HasSubstr("  3R     1E     2I     3"));
}

TEST_F(SlfExport, AnArcWithoutAnIdIsLeftOutWithAWarning) {
  make_triangle(1, 0, 2);
  // The header has five counts of six characters from 286 on, and the one at 310 is the number of
  // segments. Of the three arcs the one with id 0 is left out, so two remain.
  EXPECT_EQ(exported({"--areas", "lots"}).substr(310, 6), "     2");
  EXPECT_THAT(last.err, HasSubstr("Polygon feature 30 is incomplete"));
}

TEST_F(SlfExport, AttributesGoIntoTheColumnsOfTheirFeatureCode) {
  make_roads();
  std::vector items = {number("FEAT-ID"), text("FEACODE"), number("AR"), number("DIR"),
                       text("EXS")};
  // The filler puts HGT behind 55 other items, so its value 7 shows up in the record only if the
  // export looks at every item of a wide table.
  for (int i = 0; i < 50; ++i)
    items.push_back(number(fmt::format("OWN{}", i)));
  items.push_back(number("HGT"));
  // Items that the row does not give are filled with -99, which counts as no value. HGT is set for
  // 1N050 alone, so that the other codes are judged by the items the test gives them.
  const auto with_row = [&](std::vector<std::string> row) {
    row.resize(items.size(), "-99");
    if (row[1] == "1N050") row.back() = "7";
    replace_table("ROADS.ACODE", items, {row});
    return exported({"--lines", "roads"});
  };
  // Texts that are too long keep their beginning, abc becoming ab, and numbers keep their last
  // digits, 12345 becoming 45. The substring starts at attribute column 41, so the 45 at its
  // offset 36 is in columns 77 and 78.
  EXPECT_EQ(with_row({"10", "1N050", "1", "12345", "abc"}).substr(2 * block + 57, 40),
            "1N050               ab    7         45  ");
  EXPECT_THAT(last.err, HasSubstr("Feature 10: DIR 12345 is too wide"));
  EXPECT_THAT(with_row({"10", "1A020", "1", "0", ""}),
              HasSubstr("DIR is not a valid item for 1A020"));
  EXPECT_THAT(with_row({"10", "1A001", "1", "0", ""}),
              HasSubstr("1A001 is not a valid line feature code"));
  EXPECT_EQ(with_row({"10", "-99", "1", "-99", ""}).substr(2 * block + 57, 5), "-99  ");
}

// Each row gets its own value of a column and its own warning, whether the column repeats the row
// before or not.
TEST_F(SlfExport, EachRowOfACodeTableHasItsOwnAttributes) {
  make_roads();
  replace_table("ROADS.AJOIN", {number("ROADS-ID"), number("FEAT-ID")}, {{"1", "10"}, {"2", "11"}});
  struct Case {
    std::string first, second;          // DIR of features 10 and 11
    std::string first_dir, second_dir;  // their columns 77 and 78
    bool first_warns, second_warns;
  };
  // The pairs cover a value repeated from the row before, a changed one and -99, which must leave
  // blanks and not the value of the row before.
  const Case cases[] = {
      {"12345", "3", "45", " 3", true, false},
      {"12345", "12345", "45", "45", true, true},
      {"3", "-99", " 3", "  ", false, false},
      {"-99", "-99", "  ", "  ", false, false},
  };
  // A record is the id, the kind, the group count, 280 attribute columns, the segment count and one
  // segment; the attributes of the first begin 17 bytes into the block.
  constexpr std::size_t record = 6 + 1 + 2 + 280 + 3 + 7;
  for (const Case& c : cases) {
    replace_table("ROADS.ACODE", {number("FEAT-ID"), text("FEACODE"), number("DIR")},
                  {{"10", "1N050", c.first}, {"11", "1N050", c.second}});
    const std::string file = exported({"--lines", "roads"});
    // Column 77 is 76 bytes after the start of the attributes. The next record follows directly,
    // so the same column of feature 11 is 299 bytes further on.
    const std::size_t dir = 2 * block + 17 + 76;
    EXPECT_EQ(file.substr(dir, 2), c.first_dir) << c.first << " " << c.second;
    EXPECT_EQ(file.substr(dir + record, 2), c.second_dir) << c.first << " " << c.second;
    EXPECT_EQ(last.err.find("Feature 10: DIR") != std::string::npos, c.first_warns) << last.err;
    EXPECT_EQ(last.err.find("Feature 11: DIR") != std::string::npos, c.second_warns) << last.err;
  }
}

TEST_F(SlfExport, TextsAndRoughnessTypesComeBack) {
  make_triangle(1, 2, 3);
  Rows texts;
  std::string stream = fmt::format("{:26}", "Valley");
  for (int id = 1; id <= 13; ++id) {
    texts.push_back({"9D010", std::to_string(id), fmt::format("note {}", id)});
    // One text takes 5 + 6 + 150 = 161 characters. Thirteen of them and the 26 of the project name
    // make 2119, more than a block holds, so the stream goes on in a second block.
    stream += fmt::format("9D010{:6}note {:<145}", id, id);
  }
  make_table("NOTES", {text("FEACODE"), number("FEAT-ID"), text("DESCR", 160)}, texts);
  // The last field of DSIG-DATASET decides which tables are exported: with T only the texts, with
  // M the roughness types of the areas as well.
  const auto with_overlay = [&](char code) {
    write_file("h.hdr", fmt::format("DSPG-ORIGIN 35000000N 077000000W\nDSIG-PRODUCT DITDT\n"
                                    "TXT-PROJECT Valley\nDSIG-DATASET ABC 12 {}\n",
                                    code));
    return exported({"--areas", "lots", "--text", "NOTES"});
  };

  std::string file = with_overlay('T');
  EXPECT_EQ(file.substr(3 * block), blocks("TXT", stream));
  // The first text block has 13 characters of head and room for 1967. The other 152 go into the
  // second, whose stated length of 165 includes its own head.
  EXPECT_EQ(file.substr(4 * block, 13), "TXT    2  165");
  ASSERT_EQ(import_file(file, "one").status, 0);
  ASSERT_EQ(rows_of("ONE.TXT1").size(), 13U);
  EXPECT_THAT(rows_of("ONE.TXT1").back(), ElementsAre("13", "9D010", "Valley", "note 13"));

  file = with_overlay('M');
  EXPECT_THAT(last.err, HasSubstr("Warning: No SRQ information found for LOTS."));
  EXPECT_EQ(file.substr(3 * block), blocks("TXT", stream, ' '));
  ASSERT_EQ(import_file(file, "two").status, 0);
  EXPECT_FALSE(table_exists(DABPTH("TWO.TXT2")));

  Rows types;
  std::string roughness = fmt::format("SURFACE ROUGHNESS INFORMATION{:26} 99", "Valley");
  // There are more types than the 99 that can be converted, so only ids 0 to 98 go into the
  // expected stream, each as two digits and 100 characters. The letter changes from row to row, so
  // that a shifted or swapped row is noticed.
  for (int id = 0; id < 150; ++id) {
    types.push_back({std::to_string(id), std::string(100, static_cast<char>('a' + id % 26))});
    if (id < 99) roughness += fmt::format("{:02}{}", id, types.back()[1]);
  }
  make_table("LOTS.SRQ", {number("SRQ-ID"), text("DESCR", 100)}, types);
  file = with_overlay('M');
  EXPECT_THAT(last.err, HasSubstr("only 99 will be converted"));
  // The texts fill blocks 3 and 4 of the file as numbers 1 and 2, so the roughness types begin at
  // block 5 with number 3.
  EXPECT_EQ(file.substr(5 * block), blocks("TXT", roughness, '\x7f', 3));
  ASSERT_EQ(import_file(file, "three").status, 0);
  types.resize(99);
  // The import puts the project name in front of each row, so the expected rows get it too.
  for (auto& row : types)
    row.insert(row.begin(), "Valley");
  EXPECT_EQ(rows_of("THREE.TXT2"), types);
  EXPECT_EQ(rows_of("THREE.TXT1").size(), 13U);
}

// A segment names only features that the file holds, so that the file is one that an import takes.
TEST_F(SlfExport, SegmentsOfFeaturesThatAreNotWrittenAreLeftOut) {
  make_roads();
  make_points({3, 8});
  const std::vector<ItemDefinition> joins = {number("WELLS-ID"), number("FEAT-ID")};
  constexpr std::string_view not_coded = "Rows of WELLS.XJOIN that name no feature of WELLS.XCODE";
  // With point 8 and feature 8, the counts are 2 features, 1 point, 1 line, 0 areas and segments
  // 8, 1 and 2; without them, road 1 comes first.
  constexpr std::string_view with_8 = "     2     1     1     0     3     8 1     8C";
  struct Case {
    std::string_view what;
    Rows codes;
    Rows joins;
    std::string_view warning;
    std::string_view counts_and_first_segment = with_8;
  };
  const Case cases[] = {
      {"a FEAT-ID of 0",
       {{"8", "1L060"}},
       {{"3", "0"}, {"8", "8"}},
       "Rows of WELLS.XJOIN that name no feature of WELLS.XCODE with a feature code are left "
       "out: 1."},
      {"a FEAT-ID of -4", {{"8", "1L060"}}, {{"3", "-4"}, {"8", "8"}}, not_coded},
      {"a feature without a code row", {{"8", "1L060"}}, {{"3", "77"}, {"8", "8"}}, not_coded},
      {"a blank code in a joined table",
       {{"3", ""}, {"8", "1L060"}},
       {{"3", "3"}, {"8", "8"}},
       not_coded},
      {"a blank code",
       {{"3", ""}, {"8", "1L060"}},
       {},
       "Rows of WELLS.XCODE without a feature code are left out: 1."},
      {"no point feature",
       {{"3", "1L060"}},
       {{"3", "0"}},
       not_coded,
       "     1     0     1     0     2     1 1    10C"},
  };
  for (const Case& c : cases) {
    replace_table("WELLS.XCODE", {number("FEAT-ID"), text("FEACODE")}, c.codes);
    // The join table of the case before has to go, because a case without joins tests the matching
    // of feature ids with point ids.
    static_cast<void>(DABERS(DABPTH("WELLS.XJOIN")));
    if (!c.joins.empty()) make_table("WELLS.XJOIN", joins, c.joins);
    const std::string file = exported({"--lines", "roads", "--points", "wells"});
    ASSERT_EQ(last.status, 0) << c.what << last;
    EXPECT_THAT(last.err, HasSubstr(c.warning)) << c.what;
    EXPECT_EQ(file.substr(286, 30) + file.substr(block + 8, 15), c.counts_and_first_segment)
        << c.what;
    // The length of the description names the imported coverage. The six lengths differ; a new
    // case needs a description of another length, or two cases share a name.
    const Outcome run = import_file(file, fmt::format("back{}", c.what.size()));
    EXPECT_EQ(run.status, 0) << c.what << run;
    EXPECT_THAT(run.err, Not(HasSubstr("Bailing out"))) << c.what << run;
  }
}

// An SLF file without segments is no data set, and no import takes it.
TEST_F(SlfExport, AFileWithoutSegmentsIsNotWritten) {
  make_roads();
  make_points({3});
  replace_table("ROADS.ACODE", {number("FEAT-ID"), text("FEACODE")}, {{"10", ""}});
  EXPECT_THAT(exported({"--lines", "roads"}),
              HasSubstr(" No feature has both a feature code and a segment, so "));
  // Feature 99 has a code but no point, the reverse of the roads above, where the arcs are there
  // and the code is blank.
  replace_table("WELLS.XCODE", {number("FEAT-ID"), text("FEACODE")}, {{"99", "1L060"}});
  EXPECT_THAT(exported({"--points", "wells"}), HasSubstr("out.slf is not written."));
}

// An id that no field of a text record holds names the id, whether or not a four-byte integer
// holds it.
TEST_F(SlfExport, TextIdsTooLargeForSlfAreNamed) {
  make_triangle(1, 2, 3);
  write_file("h.hdr", std::string(header_lines) + "DSIG-DATASET ABC 12 M\n");
  const std::pair<std::string, std::string> cases[] = {
      {"5000000000", "The FEAT-ID 5000000000 in NOTES is too large for SLF. (SLFTXT)"},
      {"1000000", "The FEAT-ID 1000000 in NOTES is too large for SLF. (SLFTXT)"},
  };
  for (const auto& [id, message] : cases) {
    replace_table("NOTES", {text("FEACODE"), {"FEAT-ID", ItemType::integer, 12, 12}, text("DESCR")},
                  {{"9D010", id, "note"}});
    EXPECT_THAT(exported({"--areas", "lots", "--text", "NOTES"}), HasSubstr(message)) << id;
  }
  // A roughness id has two digits in the file, so 100 is already too large, although it would do
  // as the id of a text.
  replace_table("LOTS.SRQ", {{"SRQ-ID", ItemType::integer, 12, 12}, text("DESCR")},
                {{"100", "rough"}});
  EXPECT_THAT(exported({"--areas", "lots", "--text", "NONE"}),
              HasSubstr("The SRQ-ID 100 in LOTS.SRQ is too large for SLF. (SLFTXT)"));
}

TEST_F(SlfExport, RefusesCoveragesThatOfferNothing) {
  make_lines("roads", {{1, {{-77, 35}, {-76, 36}}}});
  EXPECT_THAT(exported({}), HasSubstr(" At least one coverage must be specified."));
  EXPECT_THAT(exported({"--points", "wells"}), HasSubstr("wells does not exist"));
  EXPECT_THAT(exported({"--areas", "roads"}), HasSubstr(" PAT does not exist for "));
  const std::string passed_over = exported({"--lines", "roads"});
  EXPECT_THAT(passed_over, HasSubstr("roads has no code table ROADS.ACODE, so it is passed over."));
  EXPECT_THAT(passed_over, HasSubstr(" No feature information was found."));
  make_table("ROADS.ACODE", {number("FEAT-ID")}, {{"1"}});
  EXPECT_THAT(exported({"--lines", "roads"}, "none.hdr"), HasSubstr("none.hdr does not exist"));
  // The table exists now but has no FEACODE, which is an error, whereas a coverage without any
  // code table was merely passed over.
  EXPECT_THAT(exported({"--lines", "roads"}), HasSubstr("FAT must have item FEACODE"));
  // The largest point id is sought first, so a table without ids cannot be sorted on them.
  make_points({3});
  replace_table("WELLS.PAT", {number("AREA"), number("PERIMETER"), number("WELLS#")},
                {{"0", "0", "1"}});
  EXPECT_THAT(exported({"--points", "wells"}),
              HasSubstr("Unable to sort DABL file WELLS.PAT on item WELLS-ID. (OFFINI)"));
  ASSERT_EQ(CDELET("wells"), Status::ok);
  make_points({});
  EXPECT_THAT(exported({"--points", "wells"}),
              HasSubstr("Unable to read from DABL file WELLS.PAT."));
  // Arcs are numbered in the order of their user ids.
  make_codes("ROADS.ACODE", {1});
  replace_table("ROADS.AAT", {number("FNODE#"), number("TNODE#"), number("ROADS#")},
                {{"1", "2", "1"}});
  EXPECT_THAT(exported({"--lines", "roads"}),
              HasSubstr("Unable to sort DABL file ROADS.AAT on item ROADS-ID. (A2U_U2A_INI)"));
}

TEST_F(SlfExport, DamagedCoveragesAndAFullDiskLeaveNothing) {
  make_roads();
  // What fills a batch of blocks is written at once, and what does not when the file is complete.
  make_table("FEW", {text("FEACODE"), number("FEAT-ID"), text("DESCR", 150)}, {{"1N050", "10"}});
  make_table("MANY", {text("FEACODE"), number("FEAT-ID"), text("DESCR", 150)},
             Rows(2000, {"1N050", "10", "note"}));
  std::vector<std::pair<int, Line>> long_roads;
  std::vector<int> long_ids;
  for (int id = 1; id <= 60; ++id) {
    Line& road = long_roads.emplace_back(id, Line{}).second;
    // The roads are 0.01 degrees apart and each swings by 0.005, so they do not touch. Sixty of
    // them with 400 vertices each need 60 * 4820 characters, about 147 blocks.
    for (int i = 0; i < 400; ++i)
      road.push_back({-77 + i / 400.0, 35.0 + id / 100.0 + i % 2 / 200.0});
    long_ids.push_back(id);
  }
  make_lines("long", long_roads);
  make_codes("LONG.ACODE", long_ids);
  const std::string cannot_write_texts = "Unable to write TXT block to output file! (SLFTXT)";
  struct Disk {
    std::string_view lines, texts;
    std::size_t limit;
    std::string message;
  };
  // The limits are chosen by what has to be written: the roads alone need three blocks, header,
  // SEG and features, so two are too few, and one text needs a fourth. The 2000 texts and the long
  // roads go far beyond their limits, so writing fails while the blocks are still being produced,
  // with the message of that stage.
  const Disk disks[] = {
      {"roads", "", 2 * block, "Error writing to the SLF file"},
      {"roads", "FEW", 3 * block, "Error writing to the SLF file"},
      {"roads", "MANY", 3 * block,
       "Error writing last TXT block to output file\n" + cannot_write_texts},
      {"long", "", 3 * block, "Error writing SEG block to output file"},
  };
  for (const auto& [lines, texts, limit, message] : disks) {
    std::vector<std::string> command = {"slf",   "export",  "out.slf",         "--header",
                                        "h.hdr", "--lines", std::string(lines)};
    if (!texts.empty()) command.insert(command.end(), {"--text", std::string(texts)});
    const Snapshot before = snapshot();
    const Outcome run = zorexec(command, {.file_size_limit = limit});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(message)) << lines << texts;
    // The failed export must not leave a partial file behind, so the directory has to look the
    // same as before the run.
    EXPECT_EQ(snapshot(), before);
  }

  replace_table("ROADS.AJOIN", {number("ROADS-ID"), text("FEAT-ID")}, {{"1", "10"}, {"2", "x"}});
  EXPECT_THAT(exported({"--lines", "roads"}), HasSubstr("Unable to read ROADS.AJOIN. (S2FLIN)"));

  // An attribute table that is there but cannot be read is no reason to pass a coverage over.
  make_points({3, 4});
  make_lines("lots", {{1, rectangle(-77, 35, -76.75, 36)}}, {Label::at(3, 0, {-76.9, 35.1})});
  make_codes("LOTS.PCODE", {3});
  for (const auto* table : {"WELLS.PAT", "LOTS.PAT"}) {
    const std::string rows = table_file(table, ".dat");
    const std::string kept = read_file(rows);
    // Twenty bytes cut the rows short while the table is still defined. The contents are put back
    // afterwards, so that the second round meets a damaged LOTS.PAT and not the one of the wells.
    std::filesystem::resize_file(rows, 20);
    EXPECT_THAT(exported({"--points", "wells", "--lines", "roads", "--areas", "lots"}),
                HasSubstr(fmt::format("Unable to open DABL file {}.", table)));
    write_file(rows, kept);
  }
  // Creating the label file anew and closing it at once leaves it empty while WELLS.PAT still
  // lists the points, so the first read fails.
  ASSERT_EQ(LABCRE("wells").close(), Status::ok);
  EXPECT_THAT(exported({"--points", "wells"}), HasSubstr("Unable to read label 1"));
  ASSERT_EQ(ARCCRE("roads").close(), Status::ok);
  // The join table still has the unreadable x, which would stop the export before it came to the
  // arcs.
  ASSERT_EQ(DABERS(DABPTH("ROADS.AJOIN")), Status::ok);
  make_codes("ROADS.ACODE", {1});
  EXPECT_THAT(exported({"--lines", "roads"}), HasSubstr("Unable to read ARC file"));
}

}  // namespace
}  // namespace zor::test::slf
