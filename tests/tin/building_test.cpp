#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

/// TINs built point by point through the driver, saved, and judged from their files by a script
/// that shares nothing with the library: qdelaunay for random points, an exact rational circle
/// test for grids and collinear runs, and the geometry of the breaklines.
class Building : public testing::Test {
 protected:
  static Outcome drive(std::string_view calls) {
    return run_program({"tin_driver"}, RunOptions{.input = std::string(calls)});
  }
  static Outcome surfaces(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{source_path("tests/tin/surfaces.py").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_program(command);
  }
  static void write_tin(const std::string& directory, const std::string& kind) {
    const Outcome made =
        run_program({source_path("tests/tin/write_tin.py").string(), directory, kind});
    ASSERT_EQ(made.status, 0) << made;
  }
  /// Builds the TIN of `kind` into the directory of that name and judges it.
  static Outcome build_and_judge(const std::string& kind) {
    const Outcome calls = surfaces({"calls", kind, kind});
    EXPECT_EQ(calls.status, 0) << calls;
    const Outcome built = drive(calls.out);
    EXPECT_EQ(built.status, 0) << built;
    EXPECT_THAT(built.out, testing::EndsWith("status 0\n"));
    return surfaces({"check", kind, kind});
  }

 private:
  TempWorkspace workspace_;
};

TEST_F(Building, RandomPointsGiveTheDelaunayTriangulationOfAnOutsideJudge) {
  const Outcome judged = build_and_judge("random");
  EXPECT_EQ(judged.status, 0) << judged;
  EXPECT_THAT(judged.out, HasSubstr("ok same as qdelaunay\n"));
  EXPECT_THAT(judged.out, HasSubstr("ok clockwise\nok symmetric\n"));
}

TEST_F(Building, GridsAndCollinearRunsKeepEveryCircleEmpty) {
  const Outcome grid = build_and_judge("grid");
  EXPECT_EQ(grid.status, 0) << grid;
  EXPECT_THAT(grid.out, HasSubstr("triangles 722\n"));
  EXPECT_THAT(grid.out, HasSubstr("ok empty circles\n"));
  const Outcome collinear = build_and_judge("collinear");
  EXPECT_EQ(collinear.status, 0) << collinear;
  EXPECT_THAT(collinear.out, HasSubstr("ok empty circles\n"));
}

TEST_F(Building, BreaklinesBecomeChainsOfConstrainedEdgesThatMeetAtANode) {
  for (const char* kind : {"breaklines", "breaklines_hard"}) {
    SCOPED_TRACE(kind);
    const Outcome judged = build_and_judge(kind);
    EXPECT_EQ(judged.status, 0) << judged;
    EXPECT_THAT(judged.out, HasSubstr("ok a node at (50, 50) with z 150\n"));
    EXPECT_THAT(judged.out, HasSubstr("ok line 127 edges are of kind 3 on both sides\n"));
    EXPECT_THAT(judged.out, HasSubstr("ok line 1 edges are of kind 4 on both sides\n"));
  }
  EXPECT_THAT(surfaces({"check", "breaklines_hard", "breaklines_hard"}).out,
              HasSubstr("ok 73 nodes\n"));
}

TEST_F(Building, LinesMarkHullEdgesByTypeAndTheHardKindWins) {
  write_tin("square", "square");
  // The left side is edge 2 of triangle 1; the diagonal is its edge 1, edge 2 of triangle 2.
  const struct {
    const char* lines;
    const char* edges;
  } cases[] = {
      {"TINALN 0 0 10 0 100 20 128 0", "1 2\n5 -2147483648 0\n0 1 0\n"},
      {"TINALN 0 0 10 0 100 20 2 0", "1 2\n5 -1073741824 0\n0 1 0\n"},
      {"TINALN 0 0 10 100 100 30 1 0", "1 3\n-1073741829 0 0\n0 -1073741825 0\n"},
      {"TINALN 0 0 10 100 100 30 1 0\nTINALN 0 0 10 100 100 30 127 0",
       "1 3\n1 3\n-5 0 0\n0 -1 0\n"},
      {"TINALN 0 0 10 100 100 30 127 0\nTINALN 0 0 10 100 100 30 1 0",
       "1 3\n1 3\n-5 0 0\n0 -1 0\n"},
  };
  for (const auto& [lines, edges] : cases) {
    const Outcome run =
        drive(fmt::format("open square\n{}\nTINGTE 1\nTINGTE 2\nTINVAL 3\n", lines));
    EXPECT_EQ(run.out, fmt::format("handle 1\n{}4\n", edges)) << lines << run;
  }
}

TEST_F(Building, EachPlaceOfAPointAddsItsOwnTriangles) {
  write_tin("square", "square");
  const struct {
    const char* point;
    const char* counts;  ///< Node, nodes, triangles, data nodes, data triangles, extent.
  } cases[] = {
      {"0 0 5", "1\n4\n2\n4\n2\n0 0 100 100\n"},
      {"20 60 0", "5\n5\n4\n5\n4\n0 0 100 100\n"},
      {"50 50 0", "5\n5\n4\n5\n4\n0 0 100 100\n"},
      {"50 0 0", "5\n5\n3\n5\n3\n0 0 100 100\n"},
      {"50 -10 0", "5\n5\n3\n5\n3\n0 -10 100 100\n"},
      {"-10 -10 0", "5\n5\n4\n5\n4\n-10 -10 100 100\n"},
  };
  for (const auto& [point, counts] : cases) {
    const Outcome run = drive(fmt::format(
        "open square\nTINADP {}\nTINVAL 3\nTINVAL 4\nTINVAL 14\nTINVAL 13\nTINVAL 6\n", point));
    EXPECT_EQ(run.out, fmt::format("handle 1\n{}", counts)) << point << run;
  }
  // Inside a masked triangle the new triangles are masked and the data counts stay.
  const Outcome masked = drive(
      "open square\nmask 1 1\nmask 2 1\nTINADP 20 60 0\nTINVAL 14\nTINVAL 13\nTINMSK 3\n"
      "TINMSK 4\n");
  EXPECT_EQ(masked.out, "handle 1\nmask ok\nmask ok\n5\n4\n2\n1\n1\n");
}

TEST_F(Building, AHardEdgeThatFailsTheCircleTestIsSplitAtItsMidpoint) {
  write_tin("square", "square");
  // The diagonal parts a masked triangle from one of the data area. With (20, 60) added, the
  // circle through (100, 100), (20, 60), (100, 0) meets the diagonal at 3/4 of its way from
  // (100, 100), the other circle at 1/3: the split goes to the midpoint, z between 10 and 30.
  const Outcome run = drive("open square\nmask 1 1\nTINADP 20 60 0\nTINVAL 3\nTINGXY 6\nTINZ 6\n");
  EXPECT_EQ(run.out, "handle 1\nmask ok\n5\n6\n50 50\n20\n");
}

TEST_F(Building, ANodeWithoutZLeavesTheRangeAlone) {
  write_tin("square", "square");
  const Outcome run = drive(
      "open square\nTINSET 9 100\nTINSET 10 100\nTINADP 20 60 -3.4028235e38\nTINVAL 9\n"
      "TINVAL 10\nTINADP 60 20 120\nTINVAL 10\n");
  EXPECT_EQ(run.out, "handle 1\n5\n100\n100\n6\n120\n");
}

}  // namespace
}  // namespace zor::test
