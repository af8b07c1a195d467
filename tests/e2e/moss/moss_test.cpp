/*
 * Runs the MOSS import and export end to end: a test writes MOSS text, or a coverage by hand, runs
 * the program, and compares the files, tables, messages and exit status with values worked out
 * beforehand. The same text builders make both the input and the expected output. The fixture's
 * import turns In.moss into the coverage cov, and its export turns cov into Out.moss. Import
 * refuses a coverage that exists, so a loop over good input has to clear cov between rounds.
 * Importing polygons makes arcs and labels but no PAL file, so exporting them needs the topology
 * verb, or a PAL written by hand, in between.
 */
#include "zorlib/protocols/moss.h"

#include <cmath>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/process.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "zorlib/arguments/sub_program.h"

namespace zor {
namespace {

using test::Outcome;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Points = std::vector<Point>;

// A feature's header line has 55 columns: the id right-aligned in 5, 10 blanks, the name
// left-aligned in 30 and the point count right-aligned in 10. A negative id says that the points
// that follow are in the geographic layout.
std::string header(int id, std::string_view name, std::size_t count) {
  return fmt::format("{:5}{:10}{:30}{:10}\n", id, "", name, count);
}

// Writes a feature with two 11-column, two-decimal fields a point, 22 columns in all. Exported
// lines and polygons are expected with a width of 30, which pads each point record with 8 blanks
// on the right.
std::string planar(int id, std::string_view name, const Points& points, std::size_t width = 22) {
  std::string text = header(id, name, points.size());
  for (const Point& p : points) {
    text += fmt::format("{:{}}\n", fmt::format("{:11.2f}{:11.2f}", p.x, p.y), width);
  }
  return text;
}

// Takes the left side by value, so a caller that moves its points in hands over the buffer instead
// of copying it; the loop that adds 6000 islands relies on this.
Points operator+(Points a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Opens a closed ring by dropping its closing point. The points must not be empty.
Points without_last(Points points) { return {points.begin(), points.end() - 1}; }

// In the planar layout a ring after the first is marked by a negative x on its first point, here
// -120 for the hole. The ring needs at least one point, and a first x other than 0, which has no
// negative to mark it with.
Points as_island(Points ring) {
  ring.front().x = -ring.front().x;
  return ring;
}

// The outer rings run clockwise and the hole anticlockwise, and all three are closed. Their areas
// are 10 x 4 = 40, 100 x 100 = 10000 and 40 x 80 = 3200, from which the expected measures below
// follow.
const Points rectangle{{0, 0}, {0, 4}, {10, 4}, {10, 0}, {0, 0}};
const Points square{{100, 100}, {100, 200}, {200, 200}, {200, 100}, {100, 100}};
const Points hole{{120, 110}, {160, 110}, {160, 190}, {120, 190}, {120, 110}};

template <class Record>
std::vector<Record> all(const Owned<FeatureChannel<Record>>& file) {
  // The record numbers are dropped but the order is kept, so the tests can compare by position.
  std::vector<Record> found;
  for (const auto& [number, record] : records(*file))
    found.push_back(record);
  return found;
}

// Returns one item of the class's attribute table in cov, in record order. For polygons the first
// value belongs to the universe, the record that stands for everything outside the polygons.
std::vector<double> column(FeatureClass feature_class, std::string_view item) {
  const Table table = DABOAT("cov", feature_class);
  std::vector<double> values;
  Record row = DABIBF(*table);
  // Record numbers start at 1, so the last one equals the count. The read is checked with EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  for (int n = 1; n <= record_count(*table); ++n) {
    EXPECT_EQ(DABGET(*table, n, row), ReadStatus::ok);
    values.push_back(row.number(DABEXI(*table, item).value()));
  }
  return values;
}

// Compares the id exactly and the position within 1e-6, since the expected coordinates are written
// to six decimals.
MATCHER_P3(IsLabel, id, x, y, "") {
  return arg.user_id == id && std::abs(arg.point.x - x) < 1e-6 && std::abs(arg.point.y - y) < 1e-6;
}

// Gives a test its own workspace and the two verbs. The coverage and file names are fixed, so the
// tests stay apart only because each has a workspace of its own.
class Moss : public testing::Test {
 protected:
  /// Within the memory that a small file can justify.
  static Outcome import(const std::string& text, const std::string& feature_class) {
    // Replaces the In.moss of an earlier call, so looping tests need not remove it.
    test::write_file("In.moss", text);
    return test::zorexec({"moss", "import", "In.moss", "cov", "--class", feature_class},
                         {.memory_limit = test::default_memory_limit});
  }

  static Outcome run_export(const std::string& feature_class,
                            std::vector<std::string> options = {}) {
    // The fixed arguments go in front, so the caller's options follow the verb and its operands.
    options.insert(options.begin(),
                   {"moss", "export", "cov", "Out.moss", "--class", feature_class});
    return test::zorexec(options);
  }

  static std::string exported(const std::string& feature_class,
                              std::vector<std::string> options = {}) {
    // A failed export is reported with its output, but reading goes on, so a missing Out.moss may
    // then fail as well.
    const Outcome run = run_export(feature_class, std::move(options));
    EXPECT_EQ(run.status, 0) << run;
    return test::read_file("Out.moss");
  }

  test::TempWorkspace workspace_;
};

// Both rounds must give the same coverage, with or without the closing point in the input.
TEST_F(Moss, PolygonsGetMeasuresAndALabelOutsideTheirHoles) {
  // The second outer ring lacks its closing point, which is put in without a word.
  for (const Points& outer : {square, without_last(square)}) {
    const Outcome run =
        import(planar(7, "A", rectangle) + planar(9, "B", outer + as_island(hole)), "poly");
    ASSERT_EQ(run.status, 0) << run;
    EXPECT_THAT(run.err, IsEmpty());
    EXPECT_THAT(all(ARCOPN("cov")),
                ElementsAre(Arc{.points = rectangle}, Arc{.points = square}, Arc{.points = hole}));
    // The square less its hole is 10000 - 3200 = 6800, and the universe holds minus the sum, -(40
    // + 6800). The perimeter counts the hole's ring too: 400 + 240 = 640.
    EXPECT_THAT(column(FeatureClass::polygon, "AREA"), ElementsAre(-6840, 40, 6800));
    EXPECT_THAT(column(FeatureClass::polygon, "PERIMETER"), ElementsAre(0, 28, 640));
    EXPECT_THAT(column(FeatureClass::polygon, "COV-ID"), ElementsAre(0, 7, 9));
    // Both labels stand 0.5617284 of the way up their ring: 4 x 0.5617284 = 2.246914, and 100 +
    // 56.172840. At that height the hole leaves x from 100 to 120 and from 160 to 200, and the
    // label is in the middle of the wider part, at 180.
    EXPECT_THAT(all(LABOPN("cov")),
                ElementsAre(IsLabel(7, 5, 2.246914), IsLabel(9, 180, 156.172840)));
    // No topology has been built yet, so the polygon export has no arc lists to walk.
    EXPECT_THAT(run_export("poly").err, HasSubstr("Unable to open PAL file."));
    ASSERT_EQ(CDELET("cov"), Status::ok);
  }
}

TEST_F(Moss, GeographicPolygonsMarkTheirIslandsInTheRingFlag) {
  // The geographic layout has two 10-column fields with five decimals and a two-column flag. The
  // ring start is in the flag, so x keeps its sign and can be a true negative.
  const auto geographic = [](const std::vector<std::string>& flags) {
    std::string text = header(-9, "G", flags.size());
    const Points points = square + hole;
    for (std::size_t i = 0; i < flags.size(); ++i)
      text += fmt::format("{:10.5f}{:10.5f}{:>2}\n", points[i].x, points[i].y, flags[i]);
    return text;
  };
  // The sixth flag falls on the first point of the hole, after the square's five points.
  const std::vector<std::string> flags{"0", "0", "0", "0", "0", "1", "0", "0", "0", "0"};
  const Outcome run = import(geographic(flags), "poly");
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(all(ARCOPN("cov")), ElementsAre(Arc{.points = square}, Arc{.points = hole}));
  EXPECT_THAT(column(FeatureClass::polygon, "AREA"), ElementsAre(-6800, 6800));
  ASSERT_EQ(CDELET("cov"), Status::ok);

  auto unreadable = flags;
  unreadable[2] = "x";
  EXPECT_THAT(import(geographic(unreadable), "poly").err,
              HasSubstr("Error reading point 3 for polygon #9 at line 4."));
}

TEST_F(Moss, IrregularRingsAreMendedOrReported) {
  const Points second_hole{{170, 110}, {180, 110}, {180, 120}, {170, 120}, {170, 110}};
  // Each case gives the exact messages, the areas with the universe first, and the number of
  // labels made.
  struct Case {
    std::string text;
    std::string messages;
    std::vector<double> areas;
    std::size_t labels;
  };
  for (const Case& c : std::vector<Case>{
           {planar(9, "", square + as_island(without_last(hole)) + as_island(second_hole)),
            "Closure point added to polygon# 9, at line# 11.\n",
            {-6700, 6700},
            1},
           {planar(9, "", as_island(square)),
            "Bad Island pointer in polygon# 9, at line# 2.\n",
            {-10000, 10000},
            1},
           // The first label lies in the second box too, and must not be taken again.
           {planar(7, "", rectangle) + planar(8, "", {{1, 1}, {9, 3}, {1, 1}}) +
                planar(9, "", {{1, 2}, {9, 2}}),
            "Unable to place label point for Polygon# 9!\n"
            "Between lines 11 and 13 in MOSS Export file.\n",
            {-56, 40, 0, 16},
            2},
       }) {
    // The whole error output is compared, so an additional message fails the case too. Deleting
    // cov successfully at the end of the round shows that the coverage was made despite the
    // message.
    EXPECT_EQ(import(c.text, "poly").err, c.messages);
    EXPECT_EQ(column(FeatureClass::polygon, "AREA"), c.areas);
    EXPECT_EQ(all(LABOPN("cov")).size(), c.labels);
    ASSERT_EQ(CDELET("cov"), Status::ok);
  }
}

TEST_F(Moss, ARingOfExactly500PointsAndThousandsOfIslandsComeInWhole) {
  // 496 points up the left side and 4 more make the outer ring exactly 500 points long, the number
  // at which a long line is cut into another arc. It must come in as one arc.
  Points points;
  for (int y = 0; y < 496; ++y)
    points.push_back({0, 1.0 * y});
  points = points + Points{{0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}};
  for (int i = 0; i < 6000; ++i) {
    const auto [row, place] = std::div(i, 100);
    // The islands stand 100 to a row in 60 rows, 9 apart. Their x runs from 5 to 898 and their y
    // from 5 to 538, so they lie inside the outer ring, do not touch, and have a first x that can
    // be negated.
    const Point p{5.0 + 9 * place, 5.0 + 9 * row};
    points = std::move(points) + as_island({p, {p.x + 2, p.y}, {p.x, p.y + 2}, p});
  }
  const Outcome run = import(planar(1, "", points), "poly");
  ASSERT_EQ(run.status, 0) << run;
  // One arc for the outer ring and one for each of the 6000 islands. Each island is a triangle
  // with legs of 2, so it takes an area of 2 from the polygon.
  EXPECT_EQ(ARCREC(*ARCOPN("cov")), 6001);
  EXPECT_EQ(column(FeatureClass::polygon, "AREA").at(1), 1000 * 1000 - 6000 * 2);
  EXPECT_EQ(all(LABOPN("cov")).size(), 1);
}

TEST_F(Moss, APolygonIsWrittenRingByRingFromItsArcs) {
  ASSERT_EQ(CCREAT("cov"), Status::ok);
  {
    // The handles live only in this block, so they are gone before the export opens the coverage.
    const auto arcs = ARCCRE("cov");
    const auto polygons = PALCRE("cov");
    for (const Points& points : {Points{{1, 1}, {1, 9}, {9, 9}}, Points{{1, 1}, {9, 1}, {9, 9}},
                                 Points{{3, 3}, {5, 3}, {5, 5}, {3, 5}, {3, 3}}}) {
      ASSERT_TRUE(ARCWT(*arcs, {.points = points}));
    }
    // The first PAL record is the universe, which the export leaves out, so the polygon under test
    // is number 2. A negative arc number walks the arc backwards and a 0 separates rings: 1 then
    // -2 goes (1,1), (1,9), (9,9), (9,1), (1,1), with the shared end (9,9) written once, and arc 3
    // follows as an island.
    ASSERT_TRUE(PALWT(*polygons, {.arcs = {{2}, {-1}}}));
    ASSERT_TRUE(PALWT(*polygons, {.arcs = {{1}, {-2}, {0}, {3}}}));
  }
  const Points rings{{1, 1},  {1, 9}, {9, 9}, {9, 1}, {1, 1},
                     {-3, 3}, {5, 3}, {5, 5}, {3, 5}, {3, 3}};
  EXPECT_EQ(exported("poly"), planar(2, "", rings, 30));

  // One header and ten points. The sixth line is the outer ring's closing point with flag 0, and
  // the seventh starts the island with flag 1 and a positive x.
  const auto lines = test::lines_of(exported("poly", {"--geographic"}));
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0] + '\n', header(-2, "", 10));
  EXPECT_EQ(lines[5], "   1.00000   1.00000 0        ");
  EXPECT_EQ(lines[6], "   3.00000   3.00000 1        ");
}

// An arc with the polygon on both of its sides, walked out and back, bounds nothing: a dangle is
// left out, and a bridge to a hole leaves the hole as an island of its own.
TEST_F(Moss, ArcsWithThePolygonOnBothSidesAreLeftOutOfItsRings) {
  const Points dangle{{100, 100}, {130, 130}, {140, 120}};
  const Points bridge{{100, 100}, {120, 110}};
  struct Case {
    std::vector<Points> arcs;
    std::vector<PolygonArc> list;
    Points rings;
  };
  // The third number of a list entry is the polygon across the arc, so a 2 there is polygon 2
  // itself. The second case puts the dangle first, so the ring cannot simply start at the first
  // entry. The third reaches the hole over the bridge with no 0 between the rings.
  const Case cases[] = {
      {{square, dangle}, {{1, 1, 1}, {2, 1, 2}, {-2, 3, 2}}, square},
      {{square, dangle}, {{2, 1, 2}, {-2, 3, 2}, {1, 1, 1}}, square},
      {{square, bridge, hole},
       {{1, 1, 1}, {2, 1, 2}, {3, 3, 3}, {-2, 3, 2}},
       square + as_island(hole)},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(given.list.size());
    std::filesystem::remove_all("cov");
    ASSERT_EQ(CCREAT("cov"), Status::ok);
    {
      const auto arcs = ARCCRE("cov");
      const auto polygons = PALCRE("cov");
      for (const Points& points : given.arcs) {
        ASSERT_TRUE(ARCWT(*arcs, {.points = points}));
      }
      ASSERT_TRUE(PALWT(*polygons, {.arcs = {{-1, 1, 2}}}));
      ASSERT_TRUE(PALWT(*polygons, {.arcs = given.list}));
    }
    const Outcome run = run_export("poly");
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_EQ(test::read_file("Out.moss"), planar(2, "", given.rings, 30));
    // The arc is in the list twice, out and back, but is counted once.
    EXPECT_EQ(run.err, "1 arcs with the same polygon on both sides are left out of the rings.\n");
  }
}

// Topology lists an arc with the polygon on both sides after the rings, as if it were one.
TEST_F(Moss, APolygonWithADangleInsideHasOneRingAfterTopology) {
  const Points dangle{{100, 100}, {130, 130}, {140, 120}};
  // The dangle meets the square only at (100, 100) and closes nothing, so topology finds one
  // polygon, number 2 after the universe.
  ASSERT_EQ(import(planar(1, "", square) + planar(2, "", dangle), "line").status, 0);
  const Outcome built = test::zorexec({"topology", "cov", "--class", "poly"});
  ASSERT_EQ(built.status, 0) << built;
  const Outcome run = run_export("poly");
  EXPECT_EQ(run.status, 0) << run;
  EXPECT_EQ(test::read_file("Out.moss"), planar(2, "", square, 30));
  EXPECT_EQ(run.err, "1 arcs with the same polygon on both sides are left out of the rings.\n");
}

// The boundary comes from what the import put, not from the files: it must be what they hold.
TEST_F(Moss, TheBoundaryIsTheExtentOfTheArcsAndLabels) {
  struct Case {
    std::string feature_class;
    std::string text;
    Box box;
  };
  // The boxes read least x, least y, greatest x, greatest y. In the polygon case the hole's first
  // x is -120 in the file, and a least x of 0 shows that the island mark does not get into the
  // extent.
  const Case cases[] = {
      {"line",
       planar(3, "A", {{10, 20}, {30, 5}}) + planar(4, "B", {{2, 40}, {8, 1}}),
       {2, 1, 30, 40}},
      {"poly",
       planar(7, "A", rectangle) + planar(9, "B", square + as_island(hole)),
       {0, 0, 200, 200}},
      {"point", planar(1, "P", {{5, 6}}) + planar(2, "Q", {{7, 3}}), {5, 3, 7, 6}},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(given.feature_class);
    // The attribute tables lie in dabl, beside the coverage, so both are removed before the next
    // import.
    std::filesystem::remove_all("cov");
    std::filesystem::remove_all("dabl");
    const Outcome run = import(given.text, given.feature_class);
    ASSERT_EQ(run.status, 0) << run;
    EXPECT_EQ(BOXGET("cov"), given.box);
    EXPECT_EQ(BOXGET("cov"), BOXCOV("cov"));
  }
}

TEST_F(Moss, ALongLineBecomesArcsThatShareTheirEnds) {
  // Neighbouring points are 5 apart (a 3-4-5 triangle) and an arc holds at most 500 points. The
  // arcs cover points 0 to 499, 499 to 998 and 998 to 999: 499 x 5 = 2495 twice, then 5. Repeating
  // the end points keeps the total at 999 x 5.
  Points line;
  for (int i = 0; i < 1000; ++i)
    line.push_back({3.0 * i, 4.0 * i});
  ASSERT_EQ(import(planar(12, "LONG", line), "line").status, 0);
  EXPECT_THAT(column(FeatureClass::arc, "LENGTH"), ElementsAre(2495, 2495, 5));
  EXPECT_THAT(column(FeatureClass::arc, "COV-ID"), ElementsAre(12, 12, 12));
  // The arcs share the user id 12 and the name, but the export numbers them by arc.
  EXPECT_EQ(exported("line", {"--item", "DATA"}),
            planar(1, "LONG", {line.begin(), line.begin() + 500}) +
                planar(2, "LONG", {line.begin() + 499, line.begin() + 999}) +
                planar(3, "LONG", {line.begin() + 998, line.end()}));
}

TEST_F(Moss, ALineHasARecordWhateverItsCountAndNoIslandPointers) {
  // The second header announces no points, yet the one below it is read. Its negative x, the third
  // point record of the file, means nothing in a line, so it is reported and stored as 5.
  const Outcome run = import(
      planar(3, "", {{1, 1}, {2, 2}}) + header(4, "", 0) + "      -5.00       7.00\n", "line");
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.err, "Island pointer in record# 3.\n");
  EXPECT_THAT(all(ARCOPN("cov")), ElementsAre(Arc{.user_id = 3, .points = {{1, 1}, {2, 2}}},
                                              Arc{.user_id = 4, .points = {{5, 7}}}));
}

TEST_F(Moss, RecordsOfAnyLengthAndEndingAreReadAcrossALargeFile) {
  // Over a megabyte of lines, whose records end in LF or CR LF, run on past their columns or
  // stop short of them; one runs on for more than a quarter of a megabyte, and the last has no
  // newline.
  std::string text;
  Points expected;
  for (int id = 1; id <= 400; ++id) {
    text += header(id, "L", 100);
    for (int k = 0; k < 100; ++k) {
      // Multiples of 0.25 and whole numbers survive two decimals, so the points can be compared
      // exactly at the end. With 100 points a line no arc is split, so joining the arcs gives the
      // points back in order.
      const Point point{id * 10.0 + k * 0.25, 5000.0 - k};
      expected.push_back(point);
      std::string record = fmt::format("{:11.2f}{:11.2f}", point.x, point.y);
      if (k % 7 == 1) record += std::string(k % 5, ' ');
      // Cuts 4998.00 to "4998.", which leaves the record two columns short; the decimal point
      // keeps the value unambiguous.
      if (k % 11 == 2) record.erase(record.find_last_not_of('0') + 1);
      if (id == 200 && k == 50) record += std::string(300'000, ' ');
      text += record + (k % 3 == 0 ? "\r\n" : "\n");
    }
  }
  // The last record ends in CR LF, so this leaves a lone CR at the end of the file.
  text.pop_back();
  const Outcome run = import(text, "line");
  ASSERT_EQ(run.status, 0) << run;
  Points read;
  for (const Arc& arc : all(ARCOPN("cov")))
    read.insert(read.end(), arc.points.begin(), arc.points.end());
  EXPECT_TRUE(read == expected);
}

TEST_F(Moss, PointsAreNamedDirectlyOrThroughALookupTable) {
  // The header's count of 7 does not matter for points: one is read. The first record has no flag,
  // and the last has no newline. 12345 has no decimal point, so the layout's two decimals are
  // implied and it reads as 123.45, while "1." is just 1.
  ASSERT_EQ(import(header(-5, "WELL", 7) + "-77.123456      35.5\r\n" + header(6, "TANK", 1) +
                       "      12345         1.",
                   "point")
                .status,
            0);
  EXPECT_EQ(exported("point", {"--item", "DATA", "--geographic"}),
            header(-1, "WELL", 1) + " -77.12346  35.50000 0\n" + header(-2, "TANK", 1) +
                " 123.45000   1.00000 0\n");
  {
    // The lookup table has the item the export is told to use, COV-ID, and DATA, which holds the
    // name to write.
    const std::vector<ItemDefinition> items{{"COV-ID", ItemType::binary, 4, 5},
                                            {"DATA", ItemType::character, 8, 8}};
    const Table table = DABDEF(DABPTH("kinds"), items);
    Record row = DABIBF(*table);
    for (const int id : {5, 6}) {
      ASSERT_EQ(row.set(*DABEXI(*table, "COV-ID"), id), EncodeStatus::ok);
      // A name with bytes that no name holds is written with blanks in their place.
      ASSERT_EQ(row.set(*DABEXI(*table, "DATA"), id == 5 ? "water" : "o\ti\x7fl"),
                EncodeStatus::ok);
      // Ids 5 and 6 go to records 1 and 2.
      ASSERT_EQ(DABPUT(*table, id - 4, row), Status::ok);
    }
  }
  // The planar layout keeps the minus sign for islands, so the negative x is warned about and
  // written as 77.12.
  const Outcome run = run_export("point", {"--item", "COV-ID", "--lookup", "kinds"});
  EXPECT_THAT(test::lines_of(run.err), ElementsAre(HasSubstr("negative coordinates")));
  EXPECT_EQ(test::read_file("Out.moss"),
            planar(1, "water", {{77.12, 35.5}}) + planar(2, "o i l", {{123.45, 1}}));
}

TEST_F(Moss, ABadFileLeavesNoCoverage) {
  const std::string line = planar(4, "", {{1, 1}, {2, 2}});
  struct Case {
    std::string text;
    const char* feature_class;
    const char* message;
  };
  // A count of 999999 must not be trusted for memory, and reading stops where the points do. An
  // unreadable header is named by the id before it plus one: 5 after arc 4, 1 at the start. An
  // empty line reads as a header with id 0, so the fault comes at the point after it. The two
  // overflows are a length of 2E+308 and products near 1E+400, beyond a double.
  for (const Case& c : std::vector<Case>{
           {"", "line", "Coverage cov not created!"},
           {header(4, "", 999999) + "       1.00       1.00\n       2.00       2.00\n", "line",
            "Error reading point 3 for arc #4 at line 4."},
           {header(4, "", 999999) + "       1.00       1.00\n       2.00       2.00\n", "poly",
            "Error reading point 3 for polygon #4 at line 4."},
           {header(4, "", 2) + "       1.00       1.00\nletters\n", "line",
            "Error reading point 2 for arc #4 at line 3."},
           {line + "letters\n", "line", "Error reading header for arc #5 at line 4."},
           {line + "\n", "line", "Error reading point 1 for arc #0 at line 5."},
           // A record that ends before its fields at the end of the file was cut there.
           {header(4, "", 3) + "1\n", "poly", "Error reading point 1 for polygon #4 at line 2."},
           {"letters\n", "poly", "Error reading header for polygon #1 at line 1."},
           // No name holds a control byte.
           {line + header(5, "A\x01B", 1) + "       1.00       1.00\n", "line",
            "Error reading header for arc #5 at line 4."},
           {header(4, "", 1), "point", "The MOSS file does not have a valid point format"},
           // Finite coordinates whose measures are not.
           {header(-4, "", 2) + " -1.0E+308       1.0 0\n  1.0E+308       1.0 0\n", "line",
            "The measures of feature #4 are too large to be stored."},
           {header(-4, "", 4) + " -1.0E+200       1.0 0\n  1.0E+200       1.0 0\n" +
                "  1.0E+200  1.0E+200 0\n -1.0E+200       1.0 0\n",
            "poly", "The measures of feature #4 are too large to be stored."},
       }) {
    // Nothing is cleaned up between the cases: a coverage left by one would make the next import
    // fail with another message.
    const Outcome run = import(c.text, c.feature_class);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.err, HasSubstr("In.moss not converted."));
    EXPECT_FALSE(std::filesystem::exists("cov")) << c.message;
  }

  ASSERT_EQ(import(line, "line").status, 0);
  // The refused import must change nothing. It gets the same text because it rewrites In.moss,
  // which other text would alter.
  const test::Snapshot before = test::snapshot();
  const std::string err = import(line, "point").err;
  EXPECT_THAT(err, HasSubstr("Coverage cov already exists."));
  EXPECT_THAT(err, HasSubstr("Unable to create coverage cov."));
  EXPECT_EQ(test::snapshot(), before);
}

// The coverage and its table come into sight together or not at all.
TEST_F(Moss, ATableDirectoryThatCannotBeMadeLeavesNoCoverage) {
  // A plain file takes the name of the table directory, so the directory cannot be made. The
  // listing then shows that neither cov nor any temporary file is left.
  test::write_file("dabl", "");
  const Outcome run = import(planar(7, "A", rectangle), "poly");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("Unable to create coverage cov."));
  EXPECT_THAT(test::names_in(), ElementsAre("In.moss", "dabl"));
}

TEST_F(Moss, ANumberTooWideForItsColumnsFailsTheExport) {
  // In the geographic layout the id is negative: -9999 fills the 5 columns and -10000 needs 6. In
  // the other case 10000.00000 takes 11 characters where the field has 10. No Out.moss may be left
  // after either.
  std::string many;
  for (int i = 0; i < 10000; ++i)
    many += planar(1, "", {{1, 1}});
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {many, "Error in writing Point #10000, Conversion aborted."},
           {planar(1, "", {{1, 10000}}), "Error in writing Point #1, Conversion aborted."}}) {
    ASSERT_EQ(import(text, "point").status, 0);
    const Outcome run = run_export("point", {"--geographic"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(message));
    EXPECT_THAT(test::names_in(), ElementsAre("In.moss", "cov", "dabl"));
    ASSERT_EQ(CDELET("cov"), Status::ok);
  }
}

// With the universe, a coverage of 99999 polygon records numbers its polygons up to 99999.
TEST_F(Moss, PolygonRecordsAreAsManyAsTheirIdsCanNumber) {
  for (const int records : {99999, 100000}) {
    std::string text;
    // Makes one polygon fewer than the records wanted, since topology adds the universe. The 5 x 5
    // squares stand 10 apart, so no two share an arc and each stays one polygon.
    for (int i = 0; i + 1 < records; ++i) {
      const Point p{10.0 * (i % 400), 10.0 * (i / 400)};
      text += planar(1, "", {p, {p.x, p.y + 5}, {p.x + 5, p.y + 5}, {p.x + 5, p.y}, p});
    }
    // Out.moss has to go as well, or the file of the first round would pass for one written by the
    // second.
    for (const char* made : {"cov", "dabl", "Out.moss"})
      std::filesystem::remove_all(made);
    ASSERT_EQ(import(text, "poly").status, 0);
    ASSERT_EQ(test::zorexec({"topology", "cov", "--class", "poly"}).status, 0);
    const Outcome run = run_export("poly");
    EXPECT_EQ(run.status, records > 99999 ? 1 : 0) << run;
    EXPECT_EQ(std::filesystem::exists("Out.moss"), records <= 99999);
    EXPECT_EQ(run.err.find("Too many polygons for this format.") != std::string::npos,
              records > 99999);
  }
}

// The exported outer rings keep the order and the starting point of the import. As a polygon of
// its own the hole is written clockwise, the reverse of its order as an island.
TEST_F(Moss, RingsAndNamesSurviveImportTopologyAndExport) {
  ASSERT_EQ(
      import(planar(7, "A", rectangle) + planar(9, "B", square + as_island(hole)), "poly").status,
      0);
  const Outcome built = test::zorexec({"topology", "cov", "--class", "poly"});
  ASSERT_EQ(built.status, 0) << built;
  // The hole is a polygon too, without a name.
  EXPECT_EQ(exported("poly", {"--item", "DATA"}),
            planar(2, "A", rectangle, 30) + planar(3, "B", square + as_island(hole), 30) +
                planar(4, "", {hole.rbegin(), hole.rend()}, 30));
}

// zorexec offers three classes and two actions; a parent of its own may send any number.
TEST_F(Moss, EveryClassNumberIsTakenAndAnUnknownActionEndsAtOnce) {
  ASSERT_EQ(import(planar(1, "", {{1, 1}, {2, 2}}), "line").status, 0);
  // Sends the arguments and starts the bridge program directly, past the checks of the command
  // line. It is generic because import and export have different argument types.
  const auto run = [](const auto& arguments) {
    ARGSND();
    send_action(arguments);
    return ARGEXE((test::program_directory() / "mossbridge").string());
  };
  // A class number that the export does not know gives success and an empty file, while the import
  // below takes such a number as points.
  EXPECT_EQ(
      run(moss::ExportArguments{.cover = "cov", .file = "Out.moss", .features = moss::Features{4}}),
      ProgramStatus::ok);
  EXPECT_EQ(test::read_file("Out.moss"), "");
  test::write_file("In.moss", planar(5, "", {{3, 4}}));
  EXPECT_EQ(
      run(moss::ImportArguments{.file = "In.moss", .cover = "pts", .features = moss::Features{7}}),
      ProgramStatus::ok);
  EXPECT_THAT(all(LABOPN("pts")), ElementsAre(IsLabel(5, 3, 4)));

  // Nothing follows the code: reading on would fail otherwise.
  const ExchangeFiles by_hand = GENSFN("ByHand");
  // The length is given because the text holds zero bytes, and without it the string would end
  // after the first byte.
  test::write_file(by_hand.arguments, std::string("\3\0\0\0", 4));
  const Outcome unknown = test::run_program({"mossbridge", "ByHand"});
  EXPECT_EQ(unknown.err, "Invalid action code (MOSSBRIDGE)\n");
  EXPECT_EQ(test::read_file(by_hand.result), "ERROR           \n");
}

}  // namespace
}  // namespace zor
