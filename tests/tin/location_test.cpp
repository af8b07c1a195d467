#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

class Location : public testing::Test {
 protected:
  static void write_tin(const std::string& directory, const std::string& kind) {
    const Outcome made =
        run_program({source_path("tests/tin/write_tin.py").string(), directory, kind});
    ASSERT_EQ(made.status, 0) << made;
  }
  static Outcome drive(std::string_view calls) {
    return run_program({"tin_driver"}, RunOptions{.input = std::string(calls)});
  }

 private:
  TempWorkspace workspace_;
};

TEST_F(Location, AWalkEndsOnANodeOnAnEdgeInsideOrAtTheHull) {
  write_tin("square", "square");
  const struct {
    const char* point;
    const char* answer;
  } cases[] = {
      {"10 50", "triangle 1 vertex 0 edge 0 exit 0 outside 0 at 0.5 0.4 0.1"},
      {"50 50", "triangle 1 vertex 0 edge 1 exit 0 outside 0 at 0.5 0 0.5"},
      {"100 0", "triangle 2 vertex 3 edge 0 exit 0 outside 0 at 0 0 1"},
      {"50 0", "triangle 2 vertex 0 edge 1 exit 0 outside 0 at 0.5 0 0.5"},
      // From the centroid of triangle 1, the line leaves the TIN at (100, 57.14...).
      {"150 50",
       "triangle 2 vertex 0 edge 0 exit 3 outside 1 at 0 0.5714285714285714 0.42857142857142855"},
      {"99.9999999999 50", "triangle 2 vertex 0 edge 3 exit 0 outside 0 at 0 0.5 0.5"},
      {"100.0000000001 50",
       "triangle 2 vertex 0 edge 3 exit 3 outside 1 at 0 0.50000000000025 0.4999999999997499"},
  };
  for (const auto& [point, answer] : cases) {
    // Each walk starts afresh from triangle 1, so that the answers do not depend on each other.
    const Outcome run = drive(fmt::format("open square\nlocate {}\n", point));
    EXPECT_EQ(run.out, fmt::format("handle 1\n{}\n", answer)) << point << run;
  }
  const Outcome z = drive("open square\nzat 25 75\nzat 75 25\nzat 150 50\nzat 0 100\n");
  EXPECT_EQ(z.out, "handle 1\n20\n30\n-3.4028235e+38\n20\n");
}

// A point that is not finite lies outside every triangle, as a finite point off the TIN does,
// with no triangle and no height; the cursor walks on from where it stood.
TEST_F(Location, APointThatIsNotFiniteIsInNoTriangle) {
  write_tin("square", "square");
  for (const char* open : {"open square", "open square 16\nbattery 4"}) {
    for (const char* point : {"nan 5", "nan nan", "inf 5", "5 -inf", "-inf inf"}) {
      SCOPED_TRACE(fmt::format("{} at {}", open, point));
      const Outcome run = drive(fmt::format("{}\nlocate {}\nzat {}\nTINZAT {}\nlocate 10 50\n",
                                            open, point, point, point));
      ASSERT_EQ(run.status, 0) << run;
      const std::string_view out = run.out;
      const auto first = out.find("\ntriangle ");
      ASSERT_NE(first, std::string_view::npos) << run;
      EXPECT_THAT(std::string(out.substr(first)),
                  testing::MatchesRegex("\ntriangle 0 vertex 0 edge 0 exit 0 outside 1 at [^\n]*\n"
                                        "-3.4028235e\\+38\n-3.4028234663852886e\\+38\n"
                                        "triangle 1 vertex 0 edge 0 exit 0 outside 0 at 0.5 0.4 "
                                        "0.1\n"))
          << run;
    }
  }
}

TEST_F(Location, TheBatteryFindsTheSameTrianglesAsTheMainCursor) {
  write_tin("g", "grid");
  std::string calls;
  // Points inside triangles, which every walk reaches in the same triangle with the same weights.
  for (const char* point : {"33.3 66.6", "0.5 89.5", "87.2 3.1", "51 48", "12 71", "88.8 88.1"})
    calls += fmt::format("locate {}\nzat {}\n", point, point);
  const Outcome plain = drive("open g\n" + calls);
  const Outcome battery = drive("open g 16\n" + calls + "battery 4\n" + calls);
  ASSERT_EQ(plain.status, 0) << plain;
  EXPECT_THAT(plain.out, HasSubstr("\n166.5\n"));
  const std::string answers = plain.out.substr(std::string_view("handle 1\n").size());
  EXPECT_EQ(battery.out, plain.out + answers) << battery;
}

// A battery whose cells cannot be had leaves none: points are found from the main cursor.
TEST_F(Location, ABatteryTooLargeForMemoryLeavesTheMainCursorToFindPoints) {
  // The sanitizer's allocator ends the program at an allocation past the limit, before the
  // library can be refused it; the plain build judges the refusal.
  if (test::address_sanitized()) GTEST_SKIP() << "an allocation past the limit ends the program";
  write_tin("g", "grid");
  const std::string calls = "locate 33.3 66.6\nzat 51 48\n";
  const Outcome plain = drive("open g\n" + calls);
  ASSERT_EQ(plain.status, 0) << plain;
  const Outcome run =
      run_program({"tin_driver"}, RunOptions{.input = "open g 16\nbattery 2147483647\n" + calls,
                                             .memory_limit = std::uint64_t{1} << 31});
  EXPECT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out, plain.out) << run;
}

TEST_F(Location, TheBatteryFindsEveryPointOfATinWithANotchInItsOwnTriangle) {
  // The cells over the notch stand outside after the battery is filled, where a straight walk
  // to a point in the arm beyond the notch would leave the TIN on its way.
  write_tin("g", "notched");
  const auto missing = [](int c, int r) { return c >= 3 && c <= 5 && r >= 3 && r <= 8; };
  std::string calls = "open g\nbattery 100\n";
  std::string expected = "handle 1\n";
  int triangle = 0;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      if (missing(c, r)) continue;
      // Above the cell's diagonal in its first triangle, below it in its second.
      calls += fmt::format("locate {} {}\nlocate {} {}\n", 10 * c + 3, 10 * r + 6, 10 * c + 7,
                           10 * r + 2);
      expected +=
          fmt::format("triangle {} outside 0\ntriangle {} outside 0\n", triangle + 1, triangle + 2);
      triangle += 2;
    }
  }
  const Outcome run = drive(calls);
  ASSERT_EQ(run.status, 0) << run;
  std::string found = "handle 1\n";
  std::istringstream lines(run.out.substr(found.size()));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, number, outside;
    words >> word >> number;
    while (words >> word && word != "outside") {
    }
    words >> outside;
    found += fmt::format("triangle {} outside {}\n", number, outside);
  }
  EXPECT_EQ(found, expected);
}

TEST_F(Location, ANodeOfMaskedTrianglesIsOutsideOnlyWhenNoneAroundItIsInTheData) {
  write_tin("g", "grid");
  const Outcome run = drive("open g\nmask 1 1\nmask 2 1\nlocate 0 0\nlocate 10 0\nlocate 5 3\n");
  EXPECT_EQ(run.out,
            "handle 1\nmask ok\nmask ok\n"
            "triangle 1 vertex 1 edge 0 exit 0 outside 1 at 1 0 0\n"
            "triangle 2 vertex 3 edge 0 exit 0 outside 0 at 0 0 1\n"
            "triangle 2 vertex 0 edge 0 exit 0 outside 1 at 0.5 0.30000000000000004 "
            "0.20000000000000007\n");
}

TEST_F(Location, AnEdgeHookCanStopAWalkAtItsFirstCrossing) {
  write_tin("square", "square");
  // From the centroid of triangle 1 toward (75, 25) the walk crosses the diagonal at (50, 50)
  // and stops there, ready to go on in triangle 2.
  const Outcome run = drive("open square\nlinestop 75 25\nlocate 75 25\n");
  EXPECT_EQ(run.out,
            "handle 1\ntriangle 1 request 2 at 0.5 0.5 0\n"
            "triangle 2 vertex 0 edge 0 exit 0 outside 0 at 0.25 0.25 0.5\n");
}

TEST_F(Location, ALineLeavesTheHullByTheEdgeOfTheWeightsTolerances) {
  write_tin("square", "square");
  // The line leaves triangle 1 across its edge from node 2 to node 1, at (0, 50), where the
  // weight of node 3 is 0: below its own tolerance, though not below that of node 2.
  const Outcome run = drive("open square\nlinetolerances 1e-8 -1 1e-8\nTINCRL 20 50 -50 50\n");
  EXPECT_EQ(run.out, "handle 1\n-3\n-1 1 0 20 50 17\n1 1 1 0 50 15\n0 0 0 -50 50 15\n") << run;
}

TEST_F(Location, AnAnticlockwiseTriangleEndsTheProgram) {
  write_tin("a", "anticlockwise");
  const Outcome run = drive("open a\nlocate 10 50\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("Numerical problems with triangle 1 area:-10000.000000000."));
}

}  // namespace
}  // namespace zor::test
