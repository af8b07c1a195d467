/*
 * Drives the calls that act on the current TIN through tin_driver and judges its output, its
 * messages and its exit status. Each test writes small TINs with write_tin.py, then sends scripts
 * in which earlier lines set the state that later ones read: the open TIN, its masks, its header
 * values and the last cursor. Answers come back in call order, so one wrong or absent line breaks
 * the comparison of a whole script.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

class CurrentTin : public testing::Test {
 protected:
  // Each call runs the driver afresh: handles count from 1 again, and no mask or cursor carries
  // over to the next script.
  static Outcome drive(std::string_view calls) {
    return run_program({"tin_driver"}, RunOptions{.input = std::string(calls)});
  }
  static void write_tin(const std::string& directory, const std::string& kind) {
    const Outcome made =
        run_program({source_path("tests/tin/write_tin.py").string(), directory, kind});
    // A failure here returns from this helper only; the test that called it goes on.
    ASSERT_EQ(made.status, 0) << made;
  }

 private:
  TempWorkspace workspace_;
};

TEST_F(CurrentTin, EdgeCodesDecodeByKindAndHideMaskedTriangles) {
  write_tin("g", "grid");
  // A code is 3 * (triangle - 1) + edge, so 7 is edge 1 of triangle 3. Constrained edges are
  // negative, and one kind of them lies a further 2^30 down: -1073741831 is -(2^30 + 7) and names
  // the same edge. Zero put through the same sum gives triangle 0, edge 3, as TINEDS answers.
  const struct {
    const char* call;
    const char* answer;
  } cases[] = {
      {"TINEDC 7", "7 3 1"},
      {"TINEDC -7", "-7 3 1"},
      {"TINEDC -1073741831", "-1073741831 3 1"},
      {"TINEDC 0", "0 0 0"},
      {"TINEDN -1073741831", "7"},
      {"TINEDN -7", "-7"},
      {"TINEDN -1073741824", "0"},
      {"TINEDS 0", "0 3"},
      {"TINEDS -2147483648", "0 0"},
      {"TINEDS -1073741831", "3 1"},
      {"TINEDL 4 -7", "1"},
      {"TINEDL 3 -7", "0"},
      {"TINEDL 9 -2147483647", "0"},
  };
  std::string calls = "open g\n", answers = "handle 1\n";
  for (const auto& [call, answer] : cases) {
    calls += fmt::format("{}\n", call);
    answers += fmt::format("{}\n", answer);
  }
  EXPECT_EQ(drive(calls).out, answers);
  // Codes 7 and 8 both name triangle 3, masked here. The negative one becomes the lowest 32-bit
  // integer and the positive one 0.
  EXPECT_EQ(drive("open g\nmask 3 1\nTINEDC -7\nTINEDC 8\n").out,
            "handle 1\nmask ok\n-2147483648 0 0\n0 0 0\n");
}

TEST_F(CurrentTin, ValuesFallBackOnTheWholeCountsAndGiveTheVersionAsAReal) {
  write_tin("old", "older61");
  write_tin("g", "grid");
  // The grid's header holds no ring records and no outer ring: its ring count is the outer
  // ring's, 0; its data counts are 162 and 100.
  EXPECT_EQ(drive("open old\nTINVAL 12\nopen g\nTINVAL 12\nTINVAL 5\nTINVAL 13\nTINVAL 14\n"
                  "TINVAL 2\nTINSET 13 0\nTINVAL 13\nTINSET 2 5\nTINVAL 3\n")
                .out,
            "handle 1\n6.1\nhandle 2\n7.01\n0\n162\n100\nnone\n162\n100\n");
  EXPECT_EQ(drive("new s\nTINVAL 12\nTINVAL 6\nTINSET 6 1 2 3 4\nTINVAL 6\n").out,
            "handle 1\n7.01\n0 0 0 0\n1 2 3 4\n");
  // The z minimum is set in scaled units: 10 with a factor of 2 is a stored 5.
  EXPECT_EQ(drive("open g\nzfactor 2\nTINSET 9 10\nTINVAL 9\nset 5 1\nget 7\n").out,
            "handle 1\n10\n5 270\n");
}

TEST_F(CurrentTin, LocationAnswersTheLastCursorUntilItsTinEnds) {
  write_tin("square", "square");
  const Outcome run =
      drive("open square\nTINLOC 10 50\nTINOUT\nTINLPL\nTINLOC 150 50\nTINOUT\nTINEXE\n");
  EXPECT_EQ(run.out, "handle 1\n1 0 0 0\n0\n1 0 10 20 30\n-2 0 0 3\n1\n3\n");
  // The second and third scripts leave another TIN open, so they fail on the cursor's own TIN
  // having ended, not on the want of any TIN.
  const struct {
    const char* calls;
  } closed[] = {
      {"open square\nTINLOC 10 50\nclosetin 1\nTINVAL 3\n"},
      {"open square\nopen square\nsettin 1\nTINLOC 10 50\nendtin 1\nTINVAL 3\nTINOUT\n"},
      {"open square\nopen square\nsettin 1\nTINLOC 10 50\nendtin 1\nTINEXE\n"},
      {"TINVAL 3\n"},
  };
  for (const auto& [calls] : closed) {
    const Outcome ended = drive(calls);
    EXPECT_EQ(ended.status, 1) << calls << ended;
    EXPECT_THAT(ended.err, HasSubstr("Tin is closed")) << calls;
  }
}

TEST_F(CurrentTin, DamagedTinsEndWithAStatusOrAMessageAndNeverHang) {
  for (const char* kind :
       {"cut_header", "huge_counts", "bad_neighbour", "bad_node", "no_hull", "cut_nodes"}) {
    SCOPED_TRACE(kind);
    // Every kind goes into the same directory, so files of the kind before must not be left to
    // mend or spoil the next.
    std::filesystem::remove_all("t");
    write_tin("t", kind);
    const Outcome run = drive("open t\nTINZAT 20 60\nTINHUL\nTINBXY\nTINZAT 500 500\n");
    if (run.out == "status -1\n") {
      EXPECT_THAT(run.err, HasSubstr("Cannot open Tin"));
      continue;
    }
    // A record outside the counts ends the program; walks that find no hull give up with a
    // warning.
    EXPECT_FALSE(run.err.empty()) << run;
  }
}

}  // namespace
}  // namespace zor::test
