/*
 * Runs the import command on SLF files built in memory and checks what it leaves in the workspace:
 * coverages, attribute tables, relates, header keyword file and messages. A test composes a file
 * with the sample helpers, often changing it at one column with `with`, imports it and reads the
 * results through the library's own table and coverage calls. Several tests then export the
 * coverage again and compare the text with the input, which needs the .hdr file that the import
 * wrote. An import refuses a coverage name that is taken, so tests whose repeated imports succeed
 * use new names or delete the earlier results first.
 */
#include "e2e/slf/fixture.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/relates.h"
#include "support/text.h"

namespace zor::test::slf {
namespace {

using SlfImport = Slf;
using testing::DoubleNear;

// Compares the point of a label in degrees, with a tolerance for the conversion from lattice
// units; a mismatch prints the point that was found.
MATCHER_P2(IsAt, x, y, "") {
  *result_listener << arg.point.x << ", " << arg.point.y;
  return std::abs(arg.point.x - x) < 1e-9 && std::abs(arg.point.y - y) < 1e-9;
}

/// One area feature for each list of uses, numbered from 1, on segments numbered from 1.
std::string area_file(const std::vector<Pairs>& shapes, const std::vector<References>& areas) {
  std::string segments;
  std::string features;
  int segment_count = 0;
  int area_count = 0;
  for (const auto& shape : shapes)
    segments += segment(++segment_count, {}, shape);
  for (const auto& uses : areas)
    features += feature(++area_count, 'A', "4A010", uses);
  // The header comes first in the file but is built last, because its area and segment counts are
  // known only after both loops. Segments name no features of their own here; the areas alone tell
  // which segments they use.
  return header({.areas = area_count, .segments = segment_count}) + blocks("SEG", segments) +
         blocks("FEA", features);
}

TEST_F(SlfImport, LinesGetNodesTablesTicsAndAProjection) {
  const Outcome run = import_file(road_file());
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("Thematic File Type:      TRANSPORTATION\n"));
  EXPECT_THAT(names_in(), ElementsAre("dabl", "in.slf", "map", "map.RELATE", "map.hdr"));
  // Segment 1 is 90000 units long, 0.25 degree. Segment 2 goes 0.25 degree both west and south, so
  // it measures 0.25 times the root of 2, about 0.353553.
  EXPECT_THAT(numbers_in("MAP.AAT", "LENGTH"), ElementsAre(0.25, DoubleNear(0.353553, 1e-6)));
  // Nodes are numbered as the arcs meet them: arc 1 goes from node 1 to node 2, and arc 2 starts
  // at a new node 3 and ends at the shared node 2.
  EXPECT_THAT(numbers_in("MAP.AAT", "FNODE#"), ElementsAre(1, 3));
  EXPECT_THAT(numbers_in("MAP.AAT", "TNODE#"), ElementsAre(2, 2));
  // An attribute that is blank in the file becomes -99, so only the feature id, the feature code
  // and the width 12 differ from that.
  std::vector<std::string> codes(29, "-99");
  codes[0] = "10", codes[1] = "1N050", codes[27] = "12";
  EXPECT_EQ(rows_of("MAP.ACODE"), Rows{codes});
  EXPECT_EQ(rows_of("MAP.AJOIN"), (Rows{{"10", "1"}, {"10", "2"}}));
  // The tics are the four corners of the extent in the header, 35 15 N to 35 30 N and 76 30 W to
  // 76 W, and not of the whole degree that `header` gives by default.
  EXPECT_THAT(all_of(TICOPN("map")), ElementsAre(Tic{1, {-76.5, 35.5}}, Tic{2, {-76, 35.5}},
                                                 Tic{3, {-76.5, 35.25}}, Tic{4, {-76, 35.25}}));
  EXPECT_THAT(read_file("map/prj.adf"), AllOf(HasSubstr("GEOGRAPHIC"), HasSubstr("WGS84")));

  // The relates have to be loaded before an item path such as AJOIN//ACODE//WID can be followed.
  // From arc 2 it leads through the join row of segment 2 to feature 10, whose WID is 12.
  ASSERT_EQ(relsetC("map.RELATE"), Status::ok);
  const Table arcs = DABOPN(DABPTH("MAP.AAT"));
  Record row = DABIBF(*arcs);
  ASSERT_EQ(DABGET(*arcs, 2, row), ReadStatus::ok);
  EXPECT_EQ(row.number(DABEX2(*arcs, "AJOIN//ACODE//WID").item), 12);

  EXPECT_EQ(exported({"--lines", "map"}, "map.hdr"), road_file());
}

// Only control characters are damage in a text: a writer may have used letters of its own.
TEST_F(SlfImport, TextsKeepLettersBeyondAscii) {
  // Column 481 lies in the DSHG part of the header record. The two bytes are one letter in UTF-8
  // and take two columns, so the columns after them do not move.
  const std::string roads = with(road_file(), 481, "\xc3\x96");
  const Outcome run = import_file(roads);
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(read_file("map.hdr"), HasSubstr("DSHG-SYSTEM \xc3\x96"));
  EXPECT_EQ(exported({"--lines", "map"}, "map.hdr"), roads);
}

TEST_F(SlfImport, AreasGetLabelsAndTopology) {
  const Outcome run = import_file(island_file());
  ASSERT_EQ(run.status, 0) << run;
  // Both labels lie a tenth of the height below the top of their area, halfway across: area 5
  // reaches from 35 to 36, which gives 35.9, and area 6 from 35.25 to 35.75, which gives 35.7.
  EXPECT_THAT(all_of(LABOPN("map")), ElementsAre(IsAt(-76.5, 35.9), IsAt(-76.5, 35.7)));
  EXPECT_THAT(numbers_in("MAP.PAT", "MAP-ID"), ElementsAre(0, 5, 6));
  // The first row is the outside, with the area of the whole square negated. Area 5 is 1 less the
  // island's 0.5 by 0.5, or 0.75, and its perimeter counts both rings, 4 + 2.
  EXPECT_THAT(numbers_in("MAP.PAT", "AREA"), ElementsAre(-1, 0.75, 0.25));
  EXPECT_THAT(numbers_in("MAP.PAT", "PERIMETER"), ElementsAre(4, 6, 2));
  EXPECT_EQ(exported({"--areas", "map"}, "map.hdr"), island_file());
}

TEST_F(SlfImport, ALabelLeavesAnIslandWhetherOrNotThatIsAFeature) {
  // The island now reaches up to 342000, or 35.95, so the line at 35.9 crosses it and its middle,
  // -76.5, lies in the island. The gap to the left runs from -77 to -76.75, and its middle is
  // -76.875.
  ASSERT_EQ(import_file(island_file(342000), "filled").status, 0);
  EXPECT_THAT(all_of(LABOPN("filled")).at(0), IsAt(-76.875, 35.5));

  const std::vector shapes = {box(0, 0, 360000, 360000), box(90000, 90000, 270000, 342000)};
  // The island is feature 1 here and the area around it feature 2, so the label in question is the
  // second one.
  ASSERT_EQ(import_file(area_file(shapes, {{{2, 'F'}}, {{1, 'F'}, {2, 'J'}}}), "later").status, 0);
  EXPECT_THAT(all_of(LABOPN("later")).at(1), IsAt(-76.875, 35.5));

  // No feature covers the island now: segment 2 appears only as the hole of feature 1, and a
  // single label is expected.
  ASSERT_EQ(import_file(area_file(shapes, {{{1, 'F'}, {2, 'J'}}}), "hole").status, 0);
  EXPECT_THAT(all_of(LABOPN("hole")), ElementsAre(IsAt(-76.875, 35.9)));
}

TEST_F(SlfImport, AFeatureOfSeveralPolygonsKeepsThemAll) {
  const std::vector shapes = {box(0, 0, 900, 900), box(1800, 0, 2700, 900),
                              box(3600, 0, 4500, 900)};
  // D starts a further outer ring of the same feature, where J would make a hole. Feature 2
  // therefore owns two polygons, and its id stands twice in the table.
  const Outcome run = import_file(area_file(shapes, {{{3, 'F'}}, {{1, 'F'}, {2, 'D'}}}));
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(numbers_in("MAP.PAT", "MAP-ID"), testing::UnorderedElementsAre(0, 1, 2, 2));
  EXPECT_THAT(exported({"--areas", "map"}, "map.hdr"), HasSubstr("  2F     1D     2"));
}

/// A square of four sides, counter-clockwise from its lower side, around the island of
/// `island_file`, the fifth segment.
std::vector<Pairs> square_of_sides() {
  return {{{0, 0}, {360000, 0}},
          {{360000, 0}, {360000, 360000}},
          {{360000, 360000}, {0, 360000}},
          {{0, 360000}, {0, 0}},
          box(90000, 90000, 270000, 270000)};
}

// The label is looked for in the ring that the segments make, whatever their order and sense.
TEST_F(SlfImport, AnAreaIsTheRingOfItsSegmentsInAnyOrder) {
  // Each order names the same four sides. Some list sides that do not touch one after the other,
  // some give directions that contradict each other, and the last runs clockwise throughout.
  const References orders[] = {
      {{1, 'F'}, {2, 'F'}, {3, 'F'}, {4, 'F'}}, {{3, 'R'}, {4, 'R'}, {1, 'F'}, {2, 'F'}},
      {{2, 'R'}, {1, 'R'}, {3, 'F'}, {4, 'F'}}, {{1, 'F'}, {3, 'F'}, {2, 'F'}, {4, 'F'}},
      {{4, 'R'}, {3, 'R'}, {2, 'R'}, {1, 'R'}},
  };
  std::string walked;
  int run_count = 0;
  for (References outer : orders) {
    SCOPED_TRACE(testing::PrintToString(outer));
    outer.emplace_back(5, 'J');
    // Each run needs a cover of its own, because the one before is still there.
    const std::string cover = fmt::format("map{}", ++run_count);
    const Outcome run = import_file(area_file(square_of_sides(), {outer, {{5, 'F'}}}), cover);
    ASSERT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.err, Not(HasSubstr("LABEL ERROR")));
    EXPECT_THAT(all_of(LABOPN(cover)), ElementsAre(IsAt(-76.5, 35.9), IsAt(-76.5, 35.7)));
    EXPECT_THAT(numbers_in(upper(cover) + ".PAT", upper(cover) + "-ID"), ElementsAre(0, 1, 2));
    const std::string again = exported({"--areas", cover}, cover + ".hdr");
    // Offset 304 is column 305 of the header, where the area count is followed by the segment
    // count, six columns each: two areas and five segments.
    EXPECT_EQ(again.substr(304, 12), "     2     5") << again;
    // The first export becomes the yardstick for the later ones, so the order and directions in
    // the input must leave no trace in the output.
    if (walked.empty()) walked = again;
    EXPECT_TRUE(again == walked) << "written otherwise than the ring in walking order";
  }
}

// On a lattice of sixteenths of a degree every line of the scans from the top of a polygon 2.5
// degrees high meets a vertex of its left side; the label is then found between two vertices.
TEST_F(SlfImport, AnAreaWhoseScanLinesAllMeetVerticesGetsItsLabel) {
  Pairs ring = {{0, 0}, {16, 0}, {16, 40}};
  for (int y = 40; y >= 0; --y)
    ring.emplace_back(0, y);
  // The resolution in column 173 becomes 225 seconds, a sixteenth of a degree. The 16 by 40 units
  // of the ring are then 1 by 2.5 degrees, from 35 to 37.5 N.
  const Outcome run = import_file(with(area_file({ring}, {{{1, 'F'}}}), 173, "225.0"));
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.err, Not(HasSubstr("LABEL ERROR")));
  const std::vector<Label> labels = all_of(LABOPN("map"));
  ASSERT_EQ(labels.size(), 1U);
  EXPECT_EQ(labels[0].point.x, -76.5);
  EXPECT_THAT(labels[0].point.y, testing::AllOf(testing::Gt(35), testing::Lt(37.5)));
  EXPECT_THAT(numbers_in("MAP.PAT", "MAP-ID"), ElementsAre(0, 1));
  // Written again on the usual lattice, for the header keyword file cannot give this one.
  write_file("h.hdr", header_lines);
  EXPECT_EQ(exported({"--areas", "map"}).substr(304, 12), "     1     1");
}

TEST_F(SlfImport, ALongSegmentBecomesSeveralArcs) {
  Pairs pairs;
  // The points zigzag between 0 and 100, so no three neighbours lie on one line. At 12 characters
  // each they also run over several blocks, and pairs get split between two of them.
  for (int i = 0; i < 1000; ++i)
    pairs.emplace_back(i * 100, i % 2 * 100);
  ASSERT_EQ(import_file(header({.lines = 1, .segments = 1}) + blocks("SEG", segment(7, {}, pairs)) +
                        blocks("FEA", feature(1, 'L', "", {{7, 'F'}})))
                .status,
            0);
  std::vector<std::size_t> sizes;
  for (const Arc& arc : all_of(ARCOPN("map")))
    sizes.push_back(arc.points.size());
  // An arc holds at most 500 points here, and the next one repeats the last point so that the line
  // stays joined: 500 + 500 + 2 less the 2 repeated points makes 1000.
  EXPECT_THAT(sizes, ElementsAre(500, 500, 2));
  EXPECT_THAT(numbers_in("MAP.AAT", "MAP-ID"), ElementsAre(7, 7, 7));
  EXPECT_THAT(texts_in("MAP.ACODE", "FEACODE"), ElementsAre("-99"));
  // The arcs share the id 7 in the table, but segments in a file need different ids, so the export
  // goes on with 8 and 9.
  EXPECT_THAT(exported({"--lines", "map"}, "map.hdr"), HasSubstr("  3F     7F     8F     9"));
}

TEST_F(SlfImport, PointsGoIntoACoverageOfTheirOwn) {
  const std::string airfield = with(std::string(240, ' '), 1, "1U160");
  // Segment 8 comes before segment 3 on purpose: the labels keep the order of the file, while the
  // join table lists segment 3 first.
  const std::string file =
      header({.points = 2, .segments = 2}) +
      blocks("SEG", segment(8, {{1, 'C'}}, {{0, 0}}) + segment(3, {{2, 'C'}}, {{360000, 360000}})) +
      blocks("FEA", feature(1, 'P', with(airfield, 224, "2500  45"), {{8, 'F'}}) +
                        feature(2, 'P', with(airfield, 228, "1234"), {{3, 'F'}}));
  const Outcome run = import_file(file, "a_rather_long_name");
  ASSERT_EQ(run.status, 0) << run;
  // Points go into a coverage with _p added to the name, whereas the header file keeps the plain
  // name, as the export below shows.
  EXPECT_THAT(all_of(LABOPN("a_rather_long_name_p")), ElementsAre(IsAt(-77, 35), IsAt(-76, 36)));
  EXPECT_EQ(rows_of("A_RATHER_LONG_NAME_P.XJOIN"), (Rows{{"2", "3"}, {"1", "8"}}));
  EXPECT_THAT(numbers_in("A_RATHER_LONG_NAME_P.XCODE", "LEN"), ElementsAre(2500, -99));
  EXPECT_THAT(run.err, HasSubstr("Feature 2: WID 1234 is too wide"));
  // The width that was too wide was stored as missing, so it comes back as blanks. `find` counts
  // from 0 and `with` from 1, hence the + 1.
  EXPECT_EQ(exported({"--points", "a_rather_long_name_p"}, "a_rather_long_name.hdr"),
            with(file, file.find("1234") + 1, "    "));
}

TEST_F(SlfImport, FeaturesWithTheSameAttributesGetTheSameRowAndWarnings) {
  const std::string airfield = with(std::string(240, ' '), 1, "1U160");
  // LEN fills columns 224 to 227 of the attributes and WID the four from 228, so the second call
  // leaves the length 2500 intact.
  const std::string too_wide = with(with(airfield, 224, "2500"), 228, "1234");
  const std::string fitting = with(airfield, 224, "  77");
  const std::string not_finite = with(airfield, 224, " nan");
  std::string segments;
  for (int id = 1; id <= 5; ++id)
    segments += segment(id, {{id, 'C'}}, {{id * 3600, 0}});
  const std::string file =
      header({.points = 5, .segments = 5}) + blocks("SEG", segments) +
      blocks("FEA", feature(1, 'P', too_wide, {{1, 'F'}}) + feature(2, 'P', too_wide, {{2, 'F'}}) +
                        feature(3, 'P', fitting, {{3, 'F'}}) +
                        feature(4, 'P', fitting, {{4, 'F'}}) +
                        feature(5, 'P', not_finite, {{5, 'F'}}));
  const Outcome run = import_file(file, "fields");
  ASSERT_EQ(run.status, 0) << run;
  // Features 1 and 2 lose only the width that does not fit and keep their length. The nan of
  // feature 5 reads as a number but is not finite, so it is stored as missing.
  EXPECT_THAT(numbers_in("FIELDS_P.XCODE", "LEN"), ElementsAre(2500, 2500, 77, 77, -99));
  EXPECT_THAT(numbers_in("FIELDS_P.XCODE", "WID"), ElementsAre(-99, -99, -99, -99, -99));
  EXPECT_THAT(run.err, HasSubstr("Feature 5: LEN nan is not a finite number"));
  // The two features have identical attributes, yet each must get its own warning under its own
  // id.
  EXPECT_THAT(run.err, HasSubstr("Feature 1: WID 1234 is too wide"));
  EXPECT_THAT(run.err, HasSubstr("Feature 2: WID 1234 is too wide"));
  EXPECT_THAT(run.err, Not(HasSubstr("Feature 3:")));
}

TEST_F(SlfImport, BadFilesLeaveNothingBehind) {
  const std::string roads = road_file();
  const std::string islands = island_file();
  // The header and the single SEG block take 1980 bytes each, so the FEA block starts here. After
  // its 8 byte frame, + 9 is the feature id, + 15 the kind, + 18 the first text column, + 301 the
  // first direction and + 302 the first segment id.
  const std::size_t features = 2 * block;
  const std::string text = fmt::format("{:26}9D010{:6}{:150}", "", 1, "");
  const std::vector<Pairs> sides = square_of_sides();
  // Each case pairs a file with a part of the message it must cause. In the SEG block, + 24 is the
  // point count of the first segment. The numbers in the reading errors count records from 0 and
  // are not ids, so a cut within the segment with id 2 is reported as segment 1.
  const std::pair<std::string, std::string_view> cases[] = {
      {"", "READ attempted past EOF."},
      {with(roads, 29, "S"),
       "Multiple thematic file types defined in SLF DSI record\nBailing out of SLFZOR"},
      {with(roads, 33, " "), "Unable to determine SLF thematic file type"},
      {with(with(roads, 13, "OTHER"), 173, "0.000"), "Cannot process data"},
      {with(roads, 173, "nan  "), "horizontal resolution units is nan. Cannot process data"},
      {with(roads, 173, "-inf "), "horizontal resolution units is -inf. Cannot process data"},
      {with(roads, 173, "1e999"), "horizontal resolution units is 1e999. Cannot process data"},
      {with(roads, 200, "3500O000N"),
       "origin latitude <3500O000N> is no angle of the form DDMMSSSSH"},
      {with(roads, 218, "N"), "origin longitude <077000000N> is no angle of the form DDDMMSSSSH"},
      {with(roads, 200, "35750000N"), "origin latitude <35750000N>"},
      {with(roads, 249, "95000000N"), "south latitude <95000000N>"},
      {with(roads, 285, "  "), "east longitude <07600000  >"},
      {with(roads, 13, "\x7f"), "Column 13 of the DSI record holds the byte 0x7F"},
      {with(roads, 289, std::string(4, '\0')), "Column 289 of the DSI record holds the byte 0x00"},
      {with(roads, 357, "DS\x01P"), "Column 359 of the DSI record holds the byte 0x01"},
      {with(roads, 287, "  12ab"), "The DSI record's feature count <  12ab> is no count"},
      {with(roads, 311, " 1 2  "), "The DSI record's segment count < 1 2  > is no count"},
      {with(roads, 299, "    -1"), "Negative count"},
      {with(roads, 311, "     0"), "Invalid number of segments in dataset"},
      {with(roads, 311, "999999"), "Error reading SLF segment < 2 >"},
      {roads.substr(0, block + 70), "Error reading SLF segment < 1 >"},
      {with(roads, block + 24, "   -2"), "Error reading SLF segment < 0 >"},
      {with(roads, block + 24, "2    "), "Illegal integer string format."},
      {with(roads, block + 24, "    1"), "SLF segment < 0 > has point count of 1"},
      {roads.substr(0, block + 200), "Error skipping SLF segments."},
      {roads.substr(0, features), "Error reading SLF feature < 0 >"},
      {with(roads, features + 9, "100000"), "< 100000 > does not fit"},
      {with(roads, features + 15, "X"), "Unknown SLF feature type < X >"},
      {with(roads, features + 15, "A"),
       "The DSI record counts no area features, but feature 10 is one\n"
       "Error reading SLF feature < 0 >"},
      {with(roads, features + 19, "\n"),
       "Column 2 of feature 10 holds the byte 0x0A, which no text has\n"
       "Error reading SLF feature < 0 >"},
      {with(roads, features + 62, "\x01"), "Column 45 of feature 10 holds the byte 0x01"},
      {roads.substr(0, features + 1000), "Error skipping SLF features."},
      {with(islands, features + 301, "X"), "illegal segment direction"},
      {with(islands, features + 302, "999999"), "segment id 999999 not\nfound in segment list"},
      {roads + blocks("TXT", text).substr(0, 100), "READ attempted past EOF."},
      {island_file(270000, "  M") + blocks("TXT", text) + blocks("SEG", "x"),
       "Invalid SRQ text record (SEG)"},
      {area_file(sides, {{{1, 'F'}, {2, 'F'}, {3, 'F'}}}),
       "the segments of area feature < 1 > do not close a ring"},
      {area_file(sides, {{{5, 'F'}}, {{3, 'R'}, {4, 'R'}, {1, 'F'}, {3, 'F'}, {5, 'J'}}}),
       "the segments of area feature < 2 > do not close a ring"},
      {area_file(sides, {{{1, 'F'}, {2, 'F'}, {3, 'F'}, {4, 'F'}, {5, 'F'}}}),
       "the segments of area feature < 1 > do not close a ring"},
      {area_file({{{0, 9000}, {9000, 9000}}}, {{{1, 'F'}}}),
       "the segments of area feature < 1 > do not close a ring"},
      {area_file(sides, {{{5, 'F'}}, {{1, 'F'}, {1, 'R'}}}),
       "polygon < 3 > of area feature < 2 > encloses no area"},
      {area_file({{{0, 9000}, {9000, 9000}, {0, 9000}}}, {{{1, 'F'}}}),
       "polygon < 2 > of area feature < 1 > encloses no area"},
      {area_file(sides, {{{5, 'J'}}}),
       "polygon < 2 > of area feature < 1 > has islands and no outer ring"},
  };
  // A header file that was there before the import must survive a failed one with its contents.
  write_file("map.hdr", "mine");
  for (const auto& [file, complaint] : cases) {
    const Outcome run = import_file(file);
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(complaint));
    // Every case imports to the same name, which works only because each failure removes the
    // coverage and tables it had begun.
    EXPECT_THAT(names_in(), ElementsAre("in.slf", "map.hdr")) << complaint;
    EXPECT_EQ(read_file("map.hdr"), "mine");
  }
}

// A text part holds the records that begin before its used length; a record without a code
// ends the rows, and a roughness part of more than 99 types gives the first 99.
TEST_F(SlfImport, TextPartsGiveTheRowsTheirLengthsAndCodesAllow) {
  // A record takes 5 + 6 + 150 = 161 characters, the code first.
  const auto note = [](std::string_view code, int id) {
    return fmt::format("{:5}{:6}note {:<145}", code, id, id);
  };
  // The place name takes 26 characters, so twelve records make 26 + 12 * 161 = 1958, which still
  // fits into the 1967 that a TXT block can hold.
  std::string twelve = fmt::format("{:26}", "Valley");
  for (int id = 1; id <= 12; ++id)
    twelve += note("9D010", id);
  const std::string two = fmt::format("{:26}", "Valley") + note("9D010", 1) + note("9D010", 2);
  const std::string roads = road_file();
  // Overwrites the used length, which stands in column 9 of the TXT block after the tag and the
  // block number.
  const auto used = [&](std::string_view length) {
    return with(roads + blocks("TXT", two, ' '), roads.size() + 9, length);
  };
  const std::string blank_second =
      fmt::format("{:26}", "Valley") + note("9D010", 1) + note("", 2) + note("9D010", 3);
  const std::string blank_first = fmt::format("{:26}", "Valley") + note("", 1) + note("9D010", 2);
  // The used length includes the 13 bytes of the frame. The first record begins at 13 + 26 = 39
  // and the second at 200, so 39 gives none, 200 gives one, and 201 gives two although the second
  // record runs past it.
  const std::pair<std::string, std::size_t> cases[] = {
      {used("   39"), 0},
      {used("  200"), 1},
      {used("  201"), 2},
      {roads + blocks("TXT", twelve), 12},
      {roads + blocks("TXT", blank_second), 1},
      {roads + blocks("TXT", blank_first), 0},
  };
  for (const auto& [file, rows] : cases) {
    const Outcome run = import_file(file);
    ASSERT_EQ(run.status, 0) << run;
    if (rows == 0) {
      EXPECT_FALSE(table_exists(DABPTH("MAP.TXT1"))) << rows;
    } else {
      ASSERT_EQ(rows_of("MAP.TXT1").size(), rows);
      EXPECT_THAT(rows_of("MAP.TXT1").back(), ElementsAre(std::to_string(rows), "9D010", "Valley",
                                                          fmt::format("note {}", rows)));
    }
    // The next case imports to the same name again. The map.hdr of the earlier run stays and does
    // not hinder it.
    for (const char* name : {"map", "map.RELATE", "dabl"})
      std::filesystem::remove_all(name);
  }

  // A roughness part is known by its opening words; the place name and a three digit count of
  // types follow, then records of 102 characters. The 120 records take several blocks.
  std::string roughness = fmt::format("SURFACE ROUGHNESS INFORMATION{:26}120", "Valley");
  for (int id = 0; id < 120; ++id)
    roughness += fmt::format("{:02}{:<100}", id % 100, id);
  const Outcome run =
      import_file(island_file(270000, "  M") + blocks("TXT", two) + blocks("TXT", roughness));
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("Too many SRQ Types <120>, using first 99 only"));
  const Rows types = rows_of("MAP.TXT2");
  ASSERT_EQ(types.size(), 99U);
  // Ids start at 0, so the 99th row is type 98.
  EXPECT_THAT(types.back(), ElementsAre("Valley", "98", "98"));
}

// The header's counts of each kind only decide which tables are made: the report gives what
// the file holds and names a header that miscounts.
TEST_F(SlfImport, TheReportCountsWhatWasReadNotWhatTheHeaderSays) {
  // Both headers count a kind too high and still import. The opposite, a feature of a kind that
  // the header counts as 0, is among the failures of `BadFilesLeaveNothingBehind`.
  const std::pair<std::string, std::string_view> cases[] = {
      {with(road_file(), 299, "999999"), "in.slf counts 999999 line features; the file holds 1\n"},
      {with(road_file(), 305, "     7"), "in.slf counts 7 area features; the file holds 0\n"},
  };
  for (const auto& [file, warning] : cases) {
    const Outcome run = import_file(file);
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.err, HasSubstr(warning)) << run;
    EXPECT_THAT(run.err, HasSubstr("Total Features: 1\n  Point Features:  0\n"
                                   "  Linear Features: 1\n  Area Features:   0\n"));
    EXPECT_THAT(numbers_in("MAP.AAT", "FNODE#"), ElementsAre(1, 3));
    for (const char* name : {"map", "map.RELATE", "map.hdr", "dabl"})
      std::filesystem::remove_all(name);
  }
}

TEST_F(SlfImport, WhatExistsStaysUntouched) {
  const std::string points = header({.points = 1, .segments = 1}) +
                             blocks("SEG", segment(1, {}, {{0, 0}})) +
                             blocks("FEA", feature(1, 'P', "", {{1, 'F'}}));
  // Their tables are named after the coverages, and a table name has at most 32 characters.
  const std::string long_name =
      fmt::format("DABL file name <{}_P.XCODE> is longer than 32 characters", std::string(25, 'C'));
  draw("taken", {rectangle(0, 0, 1, 1)});
  draw("twin_p", {rectangle(0, 0, 1, 1)});
  make_table("MAP.ACODE", {{"MINE", ItemType::character, 4, 4}}, {{"kept"}});
  // The cases collide in turn with the coverage itself, with the point coverage derived from the
  // name, with an attribute table, and with the length limit of table names.
  const std::tuple<std::string, std::string, std::string_view> cases[] = {
      {points, "taken", "Coverage already exists: < taken >"},
      {points, "twin", "Error creating point coverage"},
      {road_file(), "map", "dabl/MAP.ACODE"},
      {points, std::string(25, 'c'), long_name}};
  for (const auto& [file, cover, complaint] : cases) {
    const Outcome run = import_file(file, cover);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(complaint));
    // No twin or map may appear, even though those two names were free themselves and the clash
    // lay in a derived name.
    EXPECT_THAT(names_in(), ElementsAre("dabl", "in.slf", "taken", "twin_p"));
  }
  // Both were drawn from the same rectangle, so they must still be equal.
  EXPECT_EQ(all_of(ARCOPN("taken")), all_of(ARCOPN("twin_p")));
  EXPECT_EQ(rows_of("MAP.ACODE"), Rows{{"kept"}});
}

TEST_F(SlfImport, AFullDiskIsAFailure) {
  std::string segments;
  for (int id = 1; id <= 500; ++id)
    segments += segment(id, {}, {{id, 0}, {id, 9}});
  write_file("in.slf", header({.segments = 500}) + blocks("SEG", segments));
  // The size limit applies to the program's run alone; the test has already written the input by
  // then.
  const Outcome run = zorexec({"slf", "import", "in.slf", "map"}, {.file_size_limit = 20000});
  EXPECT_EQ(run.status, 1) << run;
  EXPECT_THAT(names_in(), ElementsAre("in.slf"));
}

TEST_F(SlfImport, CrossingSegmentsLeaveTheAreasUnbuilt) {
  const Outcome run = import_file(
      area_file({box(0, 0, 900, 900), box(450, 450, 1800, 1800)}, {{{1, 'F'}}, {{2, 'F'}}}));
  EXPECT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("TOPOMAKE has bailed out"));
  EXPECT_TRUE(CEXIST("map"));
}

}  // namespace
}  // namespace zor::test::slf
