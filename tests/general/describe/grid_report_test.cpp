/*
 * Describes a small grid and a stack made from it, then reads the results back through the getters
 * of the shared describe blocks. RPTGRD and RPTSTK fill those blocks, so the getters answer for
 * the last dataset described and a check must follow the call it belongs to. Failing calls are
 * judged by their status, by the set flag and by the messages captured meanwhile.
 */
#include "general/describe/grid_report.h"

#include <gmock/gmock.h>

#include "general/describe/dataset_blocks.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/terminal.h"
#include "support/rollback.h"

namespace zor::describe {
namespace {

using testing::ElementsAre;

class GridReport : public testing::Test {
 protected:
  void SetUp() override {
    // The grid has to exist before the stack that is built from it.
    ASSERT_EQ(test::run_program({"gridmake", "layer", "g", "FLOAT", "VALUES", "2", "1", "2", "2",
                                 "5", "10", "20"},
                                {.input = "0.25 nodata\n"})
                  .status,
              0);
    ASSERT_EQ(test::run_program({"gridmake", "stack", "stk", "g"}).status, 0);
  }

  test::TempWorkspace workspace;
};

TEST_F(GridReport, AFailedDescribeKeepsTheValuesButClearsTheSetFlag) {
  ASSERT_EQ(RPTGRD("g", Printing::off), DescribeStatus::ok);
  EXPECT_TRUE(RPGSET());
  EXPECT_EQ(RPGCHR(1), "g");
  EXPECT_TRUE(RPGCHR(2).ends_with("/g")) << RPGCHR(2);
  EXPECT_EQ(RPGINT(1), 2);
  EXPECT_EQ(RPGINT(2), 1);
  EXPECT_EQ(RPGINT(4), 2);
  EXPECT_EQ(RPGDBL(5), 20);
  EXPECT_EQ(RPGDBL(9), 0.25);  // the no-data cell is left out
  EXPECT_EQ(RPGDBL(10), 0);
  // A header cut down to its TYPE line counts as damaged, so the next describe fails although the
  // grid itself is still there.
  test::write_file("g/cell.hdr", "TYPE FLOAT\n");
  const MessageCapture capture;
  EXPECT_EQ(RPTGRD("g", Printing::off), DescribeStatus::failed);
  EXPECT_TRUE(capture.texts().empty()) << "nothing is said without printing";
  EXPECT_FALSE(RPGSET());
  EXPECT_EQ(RPGINT(1), 2);
  EXPECT_EQ(RPTGRD("g", Printing::on), DescribeStatus::failed);
  EXPECT_THAT(capture.texts(),
              ElementsAre("Grid g has a damaged header", "Unable to describe grid g"));
}

// A printout that the user stops at the end of a screen answers that it stopped, keeping what
// it described; the stack's printout in the same listing stops at its first line.
TEST_F(GridReport, APrintoutTheUserStopsAnswersThatItStopped) {
  const ScriptedTerminal terminal("n\n");
  const MessageCapture output;
  ASSERT_EQ(P23MOD(PagingMode::on), Status::ok);
  const Rollback paging_off(P23QIT);
  const PagedListing listing;
  // Twenty lines go first so that the screen fills while the grid is being printed; of the 23
  // texts counted at the end, three are left for what both reports put out.
  for (int line = 0; line < 20; ++line)
    ASSERT_EQ(P23WRT("before"), Status::ok);
  EXPECT_EQ(RPTGRD("g", Printing::on), DescribeStatus::stopped);
  EXPECT_TRUE(RPGSET());
  EXPECT_EQ(RPGINT(1), 2);
  EXPECT_EQ(RPTSTK("stk", Printing::on), DescribeStatus::stopped);
  EXPECT_EQ(output.texts().size(), 23U);
}

TEST_F(GridReport, AStackIsDescribedByItsCommonArea) {
  ASSERT_EQ(RPTSTK("stk", Printing::off), DescribeStatus::ok);
  EXPECT_TRUE(RPKSET());
  EXPECT_EQ(RPKCHR(1), "stk");
  EXPECT_EQ(RPKINT(1), 2);
  EXPECT_EQ(RPKINT(3), 1);
  EXPECT_EQ(RPKINT(4), 2);
  EXPECT_EQ(RPKDBL(6), 25);
  const MessageCapture capture;
  // Unlike a damaged grid, a missing stack is reported even without printing: the first expected
  // text comes from this call, the other two from the next one.
  EXPECT_EQ(RPTSTK("none", Printing::off), DescribeStatus::failed);
  EXPECT_FALSE(RPKSET());
  EXPECT_EQ(RPTSTK("none", Printing::on), DescribeStatus::failed);
  EXPECT_THAT(capture.texts(), ElementsAre("Stack none not found", "Stack none not found",
                                           "Unable to describe stack none"));
}

}  // namespace
}  // namespace zor::describe
