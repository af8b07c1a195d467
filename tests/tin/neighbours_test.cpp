/*
 * Checks how edges lead from triangle to triangle: neighbours, turns about a node, walks to the
 * hull, the loading of an edge with the triangles beside it, and the queue of edges. The fixture
 * writes the two-triangle "square" before each test, and drive() opens it, first replacing its
 * edge values when a test needs constrained or broken ones. Expected answers name an edge as
 * triangle and edge number, and follow from the stored values alone.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

class Neighbours : public testing::Test {
 protected:
  Neighbours() {
    const Outcome made =
        run_program({source_path("tests/tin/write_tin.py").string(), "square", "square"});
    // EXPECT_EQ, since the ASSERT macros return from the function they stand in, which a
    // constructor does not allow.
    EXPECT_EQ(made.status, 0) << made;
  }

  /// The answers of the driver to `calls`, after opening "square" with its edges replaced by
  /// `edges` when given.
  static Outcome drive(std::string_view calls, std::string_view edges = "") {
    // Nothing is put between the parts, so `edges` must end its own last line or the first call
    // would run into it.
    return run_program({"tin_driver"},
                       RunOptions{.input = fmt::format("open square\n{}{}", edges, calls)});
  }

 private:
  // As a member it is built before the constructor's body runs, so the workspace stands when
  // "square" is written.
  TempWorkspace workspace_;
};

TEST_F(Neighbours, NeighboursTurnsAndHullWalksFollowTheEdgeValues) {
  // Take hullend 2 1: the next edge, 2, is the diagonal and leads to edge 1 of triangle 1; the
  // next there, 2, has no neighbour, so the answer is 1 2. The walk to the start goes by the edge
  // before instead: hullstart 1 2 crosses the diagonal and ends at 2 1.
  const struct {
    const char* call;
    const char* answer;
  } cases[] = {
      {"neighbor 1 1", "2 2"},  {"neighbor 1 2", "0 3"},
      {"neighbor 2 2", "1 1"},  {"turnend 1 1", "2 1"},
      {"turnstart 1 1", "2 3"}, {"hullend 1 1", "1 2"},
      {"hullend 2 1", "1 2"},   {"hullstart 1 2", "2 1"},
      {"hullstart 2 1", "2 3"}, {"neighbortype 1 2", "0 3 kind 1"},
  };
  for (const auto& [call, answer] : cases) {
    const Outcome run = drive(fmt::format("{}\n", call));
    EXPECT_EQ(run.out, fmt::format("handle 1\n{}\n", answer)) << call << run;
  }
}

TEST_F(Neighbours, ConstrainedAndMaskedEdgesAreToldApart) {
  // In the last row the diagonal is hard while just one side is in the data: masking triangle 2
  // makes it hard, and taking the z of node 2 from triangle 1 makes it soft again.
  const struct {
    const char* edges;
    const char* calls;
    const char* answers;
  } cases[] = {
      {"putedges 1 -5 0 0\nputedges 2 0 -1 0\n", "neighbortype 1 1\nmasked 1 1\nload 1 1\n",
       "2 2 kind 3\n-2 2\nstatus 0 n 2 hard 1 hard_kind 1 points 1 3 2 4 b 0 c 0\n"},
      {"putedges 1 -1073741829 0 0\nputedges 2 0 -1073741825 0\n",
       "neighbortype 1 1\nmasked 1 1\nload 1 1\n",
       "2 2 kind 4\n2 2\nstatus 0 n 2 hard 1 hard_kind 0 points 1 3 2 4 b 0 c 0\n"},
      {"putedges 1 -5 0 0\nputedges 2 0 -1 0\n", "mask 2 1\nmasked 1 1\n", "mask ok\n0 0\n"},
      {"", "load 1 2\n", "status 0 n 0 hard 1 hard_kind 0 points 2 1 3 0 b 0 c 0\n"},
      {"", "load 1 1\nmask 2 1\nload 1 1\nputz 2 -3.4028235e38\nload 1 1\nload 2 2\n",
       "status 0 n 2 hard 0 hard_kind 0 points 1 3 2 4 b 0 c 0\nmask ok\n"
       "status 0 n 2 hard 1 hard_kind 0 points 1 3 2 4 b 0 c 0\nputz ok\n"
       "status 0 n 2 hard 0 hard_kind 0 points 1 3 2 4 b 0 c 0\n"
       "status 0 n 1 hard 0 hard_kind 0 points 3 1 4 2 b 0 c 0\n"},
  };
  for (const auto& [edges, calls, answers] : cases) {
    const Outcome run = drive(calls, edges);
    EXPECT_EQ(run.out,
              fmt::format("handle 1\n{}{}", edges[0] ? "putedges ok\nputedges ok\n" : "", answers))
        << calls << run;
  }
}

TEST_F(Neighbours, TheFullLoadReadsTheTrianglesBeyond) {
  // In the grid, triangle 2 is the lower right half of the first cell: across its right edge lies
  // triangle 3, and beyond that triangle's upper edge triangle 22 of the next row.
  const Outcome made = run_program({source_path("tests/tin/write_tin.py").string(), "g", "grid"});
  ASSERT_EQ(made.status, 0) << made;
  // The last two calls load the same edge and the same four points; only the full load looks past
  // triangle 3 and gives c as 22.
  const Outcome run = run_program(
      {"tin_driver"}, RunOptions{.input = "open g\nfullload 1 1\nfullload 2 3\nload 2 3\n"});
  EXPECT_EQ(run.out,
            "handle 1\nstatus 0 n 2 hard 0 hard_kind 0 points 1 12 11 2 b 0 c 3\n"
            "status 0 n 3 hard 0 hard_kind 0 points 2 12 1 13 b 0 c 22\n"
            "status 0 n 3 hard 0 hard_kind 0 points 2 12 1 13 b 0 c 0\n");
}

TEST_F(Neighbours, TheEdgeQueueIsTakenFromEitherEnd) {
  // "queue" adds at the back and "push" at the front, so the order before the first take is 2 3, 1
  // 1, 2 2.
  const Outcome run =
      drive("queue 1 1\nqueue 2 2\npush 2 3\ntakelast\ntakefirst\ntakefirst\ntakefirst\n");
  EXPECT_EQ(run.out, "handle 1\n2 2\n2 3\n1 1\nnone\n");
}

TEST_F(Neighbours, AHullWalkThatGoesRoundInACircleEndsTheProgram) {
  // Edge 2 of triangle 1 holds 4, which is edge 1 of triangle 2; the next edge there holds 2, back
  // to edge 2 of triangle 1. Its next, edge 3, holds 4 again, so the walk never meets a 0 to stop
  // at.
  const Outcome run = drive("hullend 1 1\n", "putedges 1 0 4 4\nputedges 2 0 2 0\n");
  EXPECT_EQ(run.status, 1) << run;
  EXPECT_THAT(run.err, HasSubstr("do not reach its hull"));
}

}  // namespace
}  // namespace zor::test
