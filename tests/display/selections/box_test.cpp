// Selection by box over imported points, lines and polygons, judged by a script that reads the
// MOSS files the test wrote.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/plot_library.h"
#include "display/selections/box_selection.h"
#include "display/selections/box_tests.h"
#include "display/selections/expression_selection.h"
#include "display/selections/set_maintenance.h"
#include "harness/program.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "point_bins.h"
#include "selection_fixture.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;

// Runs box selections over small imported coverages and checks the numbers left in the current
// set, which this walk reads bit by bit until there is no next bit or the total is passed. Each
// test imports its features, brings the set to a known start, calls SELBOX with an operator code
// and compares counts or numbers. The set persists between calls, so the order of the calls is
// part of what a test expects. Expected answers come from hand-worked grids or, for random lines,
// from a separate script reading the same files.
std::vector<std::int32_t> selected_of(Bitmap bitmap, std::int32_t total) {
  std::vector<std::int32_t> bits;
  for (auto n = BITNXT(bitmap, 1); n != 0 && n <= total; n = BITNXT(bitmap, n + 1))
    bits.push_back(n);
  return bits;
}

std::string joined(const std::vector<std::int32_t>& numbers) {
  // An empty set becomes a dash, the form it is compared in against the judge's line.
  return numbers.empty() ? "-" : fmt::format("{}", fmt::join(numbers, " "));
}

class Boxes : public SelectionTest {};

TEST_F(Boxes, PointsWithAndWithoutABinIndex) {
  import_points();
  std::vector<std::vector<std::int32_t>> answers;
  // The pass without the index comes first, since the index stays once it is built. Both passes
  // must give the same set.
  for (const bool indexed : {false, true}) {
    if (indexed) {
      std::vector<std::pair<double, double>> grid;
      for (int id = 1; id <= 300; ++id)
        grid.emplace_back((id - 1) % 20, (id - 1) / 20);
      index_points("pts", grid, {0, 0, 19, 14});
    }
    ASSERT_EQ(SELRD2("pts", 1, "", 300), SelectStatus::ok);
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::add, "").counts.selected,
              300);  // everything selected
    // The box's edges count as inside: four columns by four rows make 16. The next box keeps
    // columns 4 and 5, which leaves 8, and the box that is the single point (5, 5) takes out
    // identifier 106, which leaves 7.
    EXPECT_EQ(SELBOX("pts", 1, "", 2, {2, 3, 5, 6}).counts.selected, 16);
    EXPECT_EQ(SELBOX("pts", 1, "", 2, {4, 0, 30, 30}).counts.selected, 8);
    EXPECT_EQ(SELBOX("pts", 1, "", 4, {5, 5, 5, 5}).counts.selected, 7);
    // Select adds to the set, so a box that meets nothing leaves the 7 as they were.
    const auto far = SELBOX("pts", 1, "", 1, {100, 100, 101, 101});
    EXPECT_EQ(far.counts.selected, 7);
    EXPECT_EQ(far.counts.total, 300);
    EXPECT_EQ(SELBOX("pts", 1, "", 3, {0, 0, 20, 20}).counts.selected, 7);
    // Taken here, before the next call empties the set.
    answers.push_back(selected_of(SELBIT(), 300));
    // A box that meets nothing: reselect empties the set.
    EXPECT_EQ(SELBOX("pts", 1, "", 2, {50, 50, 60, 60}).counts.selected, 0);
    EXPECT_EQ(SELBOX("pts", 1, "", 1, {0, 0, 0.5, 0.5}).counts.selected, 1);
  }
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_THAT(answers[0], ElementsAre(65, 66, 85, 86, 105, 125, 126));
}

TEST_F(Boxes, LinesAgainstTheJudge) {
  // A fixed seed repeats the run. The distribution's numbers may differ between standard
  // libraries, which does no harm because the judge reads the same lines and boxes.
  std::mt19937 random(52);
  std::uniform_real_distribution<double> coordinate(0, 100);
  std::string moss;
  for (int id = 1; id <= 40; ++id) {
    std::vector<std::pair<double, double>> points;
    // Between 2 and 5 vertices, so single segments and longer lines both occur.
    const auto count = 2 + id % 4;
    for (int i = 0; i < count; ++i)
      points.emplace_back(coordinate(random), coordinate(random));
    moss += moss_feature(id, points);
  }
  zor::test::write_file("lines.moss", moss);
  const auto run = zor::test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"});
  ASSERT_EQ(run.status, 0) << run;
  std::vector<Box> boxes;
  std::string box_lines;
  for (int i = 0; i < 300; ++i) {
    const auto x = coordinate(random);
    const auto y = coordinate(random);
    const auto size = coordinate(random) / 4;
    boxes.push_back({x, y, x + size, y + size});
    // Seventeen significant digits bring back the same double, so the judge works on exactly the
    // boxes used here.
    box_lines += fmt::format("{:.17g} {:.17g} {:.17g} {:.17g}\n", x, y, x + size, y + size);
  }
  zor::test::write_file("boxes", box_lines);
  const auto judge = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/selections/box_judge.py").string(),
       "lines.moss", "boxes"});
  ASSERT_EQ(judge.status, 0) << judge;
  const auto expected = zor::test::lines_of(judge.out);
  // The judge writes two lines for each box, the first for operator 1 and the second for operator
  // -1.
  ASSERT_EQ(expected.size(), 2 * boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // The set is brought back to its start before each box; arcs added for an earlier one would
    // otherwise stay in the answer.
    ASSERT_EQ(SELSEL("lines", 2, "", SelectOperator::reselect, "").status, ExpressionStatus::ok);
    ASSERT_EQ(SELBOX("lines", 2, "", 1, boxes[i]).status, BoxStatus::ok);
    EXPECT_EQ(joined(selected_of(SELBIT(), 40)), expected[2 * i]) << i;
    ASSERT_EQ(SELSEL("lines", 2, "", SelectOperator::reselect, "").status, ExpressionStatus::ok);
    ASSERT_EQ(SELBOX("lines", 2, "", -1, boxes[i]).status, BoxStatus::ok);
    EXPECT_EQ(joined(selected_of(SELBIT(), 40)), expected[2 * i + 1]) << i;
  }
}

/// The diamond (10, 0) (25, -15) (40, 0) (25, 15), raised by `lift`, as a polygon coverage.
void import_diamond(std::string_view cover, double lift) {
  // The first vertex is repeated at the end to close the ring.
  const auto moss = SelectionTest::moss_feature(
      1, {{10, lift}, {25, lift - 15}, {40, lift}, {25, lift + 15}, {10, lift}});
  zor::test::write_file(fmt::format("{}.moss", cover), moss);
  ASSERT_EQ(zor::test::zorexec({"moss", "import", fmt::format("{}.moss", cover), std::string(cover),
                                "--class", "line"})
                .status,
            0);
  // Building polygons from the line gives number 1 to the universe outside the ring and number 2
  // to the diamond, as the tests below expect.
  ASSERT_EQ(zor::test::zorexec({"topology", std::string(cover), "--class", "poly"}).status, 0);
}

TEST_F(Boxes, HiddenArcsAreScreenedByTheirUserIdentifier) {
  // Three lines side by side whose user identifiers are not their numbers; 13 is hidden.
  zor::test::write_file("lines.moss", moss_feature(11, {{0, 0}, {0, 10}}) +
                                          moss_feature(12, {{5, 0}, {5, 10}}) +
                                          moss_feature(13, {{10, 0}, {10, 10}}));
  const auto run = zor::test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"});
  ASSERT_EQ(run.status, 0) << run;
  const auto kept = installed_library_calls();
  struct Case {
    const char* what;
    std::int32_t hidden_symbol;  ///< 1 while hidden arcs are drawn in a symbol of their own.
    std::int32_t total_before;   ///< -1 for nothing selected, 3 for everything.
    // 1 selects, 2 reselects and 4 unselects.
    std::int32_t op;
    std::vector<std::int32_t> after;
  };
  // The box below covers all three lines, so the cases differ only through the screening.
  const std::vector<Case> cases{
      {"select passes over the hidden arc", 0, -1, 1, {1, 2}},
      {"reselect drops it though it lies in the box", 0, 3, 2, {1, 2}},
      {"unselect does not screen", 0, 3, 4, {}},
      {"hidden arcs drawn in their own symbol are selected", 1, -1, 1, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LibraryCalls calls = kept;
    // Identifier 13 belongs to arc number 3. A screen that passed the arc number would find
    // nothing hidden.
    calls.hidden = [](std::int32_t identifier) { return identifier == 13; };
    // The plus signs turn the lambdas into function pointers, because two lambdas have different
    // types and the conditional needs a common one.
    calls.hidden_info = c.hidden_symbol == 0 ? +[](std::int32_t code) { return code == 2 ? 0 : 1; }
                                             : +[](std::int32_t) { return 1; };
    install_library_calls(calls);
    SELCLR();
    ASSERT_EQ(SELRD2("lines", 2, "", c.total_before), SelectStatus::ok);
    const auto outcome = SELBOX("lines", 2, "", c.op, {-1, -1, 11, 11});
    // The calls are put back before the outcome is asserted, since a failing ASSERT leaves the
    // function at once.
    install_library_calls(kept);
    ASSERT_EQ(outcome.status, BoxStatus::ok);
    EXPECT_EQ(outcome.counts.selected, static_cast<std::int32_t>(c.after.size()));
    EXPECT_EQ(selected_of(SELBIT(), 3), c.after);
  }
}

TEST_F(Boxes, AnArcWithAVertexThatIsNotANumberMeetsNoBox) {
  // The four coordinates are exact in binary and all different, so the bytes of 3.75 can be
  // searched for in the file.
  zor::test::write_file("lines.moss", moss_feature(1, {{1.5, 2.25}, {3.75, 7.5}}));
  const auto run = zor::test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"});
  ASSERT_EQ(run.status, 0) << run;
  // The second vertex's x, a little-endian double after the arc's header, made not a number.
  auto bytes = zor::test::read_file("lines/arc.adf");
  const double wanted = 3.75;
  std::string pattern(sizeof wanted, '\0');
  std::memcpy(pattern.data(), &wanted, sizeof wanted);
  const auto at = bytes.find(pattern);
  ASSERT_NE(at, std::string::npos);
  const double damaged = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(bytes.data() + at, &damaged, sizeof damaged);
  zor::test::write_file("lines/arc.adf", bytes);
  for (const std::int32_t op : {1, -1}) {
    SCOPED_TRACE(op);
    ASSERT_EQ(SELRD2("lines", 2, "", -1), SelectStatus::ok);
    // The undamaged line would pass through this box: at y 6 its x is 1.5 + 2.25 * 3.75 / 5.25,
    // about 3.11. An empty answer is therefore due to the damaged vertex.
    const auto far = SELBOX("lines", 2, "", op, {3, 6, 3.5, 6.5});
    ASSERT_EQ(far.status, BoxStatus::ok);
    EXPECT_EQ(far.counts.selected, 0);
  }
}

TEST_F(Boxes, ARegionFileThatDoesNotOpenEndsTheCommand) {
  import_points();
  auto answers = BITCRE();
  // The failure arrives as an exception and not as a status. The two forms leave different fatal
  // messages, checked in call order below.
  EXPECT_THROW(static_cast<void>(SELBOX("pts", 11, "none", 2, {0, 0, 1, 1})), CommandAborted);
  EXPECT_THROW(static_cast<void>(SELBX2("pts", 11, "none", 2, {0, 0, 1, 1}, *answers)),
               CommandAborted);
  EXPECT_THAT(messages.texts(MessageKind::fatal),
              ElementsAre("Could not open RPL file", "Could not open region PAL file"));
}

TEST_F(Boxes, APolygonVertexOnTheCrossingLine) {
  import_diamond("diamond", 0);
  import_diamond("raised", 1);
  const auto inside = [](std::string_view cover, std::int32_t polygon, const Box& box) {
    const auto polygons = PALOPN(cover);
    const auto arcs = ARCOPN(cover);
    // Asks the geometric test directly, with no selection between.
    return polygon_in_box(*polygons, PolygonKind::coverage, *arcs, polygon, Reach::any_part, box);
  };
  // The vertex (10, 0) lies on the line y = ymin = 0 that the crossings are counted on.
  EXPECT_TRUE(inside("diamond", 2, {24, 0, 26, 1}));
  // The same figure moved up by 1, so the vertex meets the line at a height other than 0.
  EXPECT_TRUE(inside("raised", 2, {24, 1, 26, 2}));
  EXPECT_FALSE(inside("diamond", 1, {24, 0, 26, 1}));
  // Outside the ring but within the extent: only the universe.
  EXPECT_TRUE(inside("diamond", 1, {36, 10, 37, 11}));
  EXPECT_FALSE(inside("diamond", 2, {36, 10, 37, 11}));

  // Select never adds the universe, and a box beside the coverage changes nothing.
  ASSERT_EQ(SELSEL("diamond", 3, "", SelectOperator::reselect, "").status, ExpressionStatus::ok);
  const auto all = SELBOX("diamond", 3, "", 1, {-100, -100, 100, 100});
  EXPECT_THAT(selected_of(SELBIT(), all.counts.total), ElementsAre(2));
  EXPECT_EQ(SELBOX("diamond", 3, "", 4, {200, 200, 300, 300}).counts.selected, 1);
  EXPECT_EQ(SELBOX("diamond", 3, "", 2, {200, 200, 300, 300}).counts.selected, 0);
}

TEST_F(Boxes, TheWindowAnswersOfTheSecondForm) {
  import_points();
  ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "PTS-ID LE 40").status,
            ExpressionStatus::ok);
  const auto answers = BITCRE();
  // The box holds 25 points of the grid, five columns by five rows. Only rows 0 and 1 lie among
  // the 40 selected, which leaves 10.
  const auto outcome = SELBX2("pts", 1, "", 2, {0, 0, 4, 4}, *answers);
  EXPECT_EQ(outcome.counts.selected, 10);  // ids 1-5 and 21-25
  EXPECT_EQ(outcome.counts.total, 300);
  // The answer goes to the caller's bitmap, and the current set and its counts stay at 40.
  EXPECT_EQ(BITCNT(SELBIT(), 300), 40);
  EXPECT_EQ(selcmn().current.counts.selected, 40);
}

TEST_F(Boxes, AnAnnotationTestLeavesThePlotHoldAtItsLevel) {
  ASSERT_EQ(CCREAT("lots"), Status::ok);
  {
    auto file = ANNCRE("lots", "NAMES");
    Annotation note;
    note.text = "Ames";
    note.points = {{5, 7}, {5, 7}};
    ASSERT_TRUE(ANNWT(*file, note));
    // Closed before the annotation is opened again for reading.
    ASSERT_EQ(file.close(), Status::ok);
  }
  const auto notes = ANNOPN("lots", "NAMES");
  ASSERT_TRUE(notes);
  // Holds nest, so the test is run with none, one and two already in place.
  for (const int levels : {0, 1, 2}) {
    SCOPED_TRACE(levels);
    for (int i = 0; i < levels; ++i)
      PLTHLD(true);
    // The answer does not matter here, only the number of holds left afterwards.
    static_cast<void>(annotation_in_box(*notes, 1, Reach::any_part, {0, 0, 20, 20}));
    // As many releases as holds leave output free again, and no fewer do.
    for (int i = 0; i < levels; ++i) {
      // A hold released too many would show here as output already free; one left over would show
      // in the check after the loop.
      EXPECT_TRUE(PLTHLQ());
      PLTHLD(false);
    }
    EXPECT_FALSE(PLTHLQ());
  }
}

}  // namespace
}  // namespace zor::drawing::selections::test
