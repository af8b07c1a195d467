/*
 * Exercises the numbered transactions a coverage keeps in its audit trail: stepping on, undoing,
 * marking, abandoning and clearing them, and noting whether polygons agree with their arcs and
 * labels. The calls take a coverage name and find the trail themselves, so state carries over from
 * line to line and an expected number holds just for the calls before it. The fixture gives a
 * temporary workspace, captures messages and ends the trails after a test.
 */
#include "display/channels/transactions/audit_trail.h"

#include <vector>

#include <gmock/gmock.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/labels/label_channels.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct AuditTrails : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void TearDown() override { ZETEND(); }
};

// BITNXT finds the next set bit from its argument on, and a result below 1 ends the walk. A null
// bitmap gives an empty list, so a result of ZETABN can be passed in unchecked.
std::vector<std::int32_t> bits_of(Bitmap bitmap) {
  std::vector<std::int32_t> bits;
  if (!bitmap) return bits;
  for (auto bit = BITNXT(bitmap, 1); bit >= 1; bit = BITNXT(bitmap, bit + 1))
    bits.push_back(bit);
  return bits;
}

TEST_F(AuditTrails, UndoneTransactionsAreAbandonedByANewOne) {
  EXPECT_EQ(ZETCUR("roads"), 0);
  EXPECT_EQ(ZETLST("roads"), 1);
  EXPECT_EQ(ZETGET("roads"), 1);
  EXPECT_EQ(ZETPOK("roads", 1), 0);  // no polygon topology
  for (int step = 2; step <= 8; ++step)
    EXPECT_EQ(ZETRDO("roads"), step);
  ZETMRK("roads");
  EXPECT_EQ(ZETLST("roads"), 8);
  for (int step = 7; step >= 5; --step)
    EXPECT_EQ(ZETUND("roads"), step);
  EXPECT_FALSE(ZETABN("roads"));
  // The new number is one past the highest reached, 8, and not one past the current 5; the undone
  // 6, 7 and 8 become the abandoned ones.
  EXPECT_EQ(ZETNEW("roads"), 9);
  EXPECT_THAT(bits_of(ZETABN("roads")), ElementsAre(6, 7, 8));
  EXPECT_EQ(ZETLST("roads"), 8);
  EXPECT_EQ(ZETCUR("roads"), 9);
  EXPECT_EQ(ZETCLR("roads"), 1);
  EXPECT_EQ(ZETCUR("roads"), 1);
  EXPECT_FALSE(ZETABN("roads"));
  EXPECT_EQ(ZETUND("roads"), 1);
  EXPECT_THAT(messages.texts(MessageKind::inform),
              ElementsAre("Already at beginning of audit trail"));
  ZETREL("roads");
  EXPECT_EQ(ZETCUR("roads"), 0);
}

TEST_F(AuditTrails, BlankNamesAndCoveragesWithoutATrailStayAtOne) {
  EXPECT_EQ(ZETGET(" "), 1);
  EXPECT_EQ(ZETCUR(" "), 1);
  EXPECT_EQ(ZETNEW(" "), 1);
  EXPECT_EQ(ZETNEW("rivers"), 1);
  EXPECT_EQ(ZETRDO("rivers"), 1);
  // ZETNEW and ZETRDO answered 1 without starting a trail: ZETGET was not called for this name, so
  // its current number is still 0.
  EXPECT_EQ(ZETCUR("rivers"), 0);
  EXPECT_EQ(ZETPOK(" ", 1), 0);
}

TEST_F(AuditTrails, TheEndOfTheTrailIsAnnouncedAndWraps) {
  ASSERT_EQ(ZETGET("roads"), 1);
  // The number is walked up step by step and stops one short, so that the next ZETRDO is the one
  // that must warn.
  while (ZETCUR("roads") < 31899)
    static_cast<void>(ZETRDO("roads"));
  EXPECT_THAT(messages.texts(MessageKind::warn), IsEmpty());
  EXPECT_EQ(ZETRDO("roads"), 31900);
  EXPECT_THAT(messages.texts(MessageKind::warn),
              ElementsAre("You have done 31900 transactions without a save\nPlease do so within "
                          "the next 100 transactions."));
  while (ZETCUR("roads") < 31974)
    static_cast<void>(ZETRDO("roads"));
  messages.clear();
  EXPECT_EQ(ZETRDO("roads"), 31975);
  EXPECT_THAT(messages.texts(MessageKind::warn),
              ElementsAre("You have done 31975 transactions without a save\nPlease do so within "
                          "the next 25 transactions or past audit trail will be lost."));
  while (ZETCUR("roads") < 32000)
    static_cast<void>(ZETRDO("roads"));
  messages.clear();
  // 32000 is the highest number, and the step after it starts again at 1.
  EXPECT_EQ(ZETRDO("roads"), 1);
  EXPECT_THAT(messages.texts(MessageKind::warn),
              ElementsAre("You have made over 32000 transactions, past audit trail lost."));
}

TEST_F(AuditTrails, PolygonsAreInStepWhenTheArcsAndLabelsAreUnedited) {
  test::write_file("square.moss",
                   "    1                                                 5\n"
                   "       0.00       0.00\n      10.00       0.00\n"
                   "      10.00      10.00\n       0.00      10.00\n"
                   "       0.00       0.00\n");
  ASSERT_EQ(test::zorexec({"moss", "import", "square.moss", "square", "--class", "line"}).status,
            0);
  ASSERT_EQ(test::zorexec({"topology", "square", "--class", "poly"}).status, 0);
  EXPECT_EQ(ZETGET("square"), 1);
  EXPECT_EQ(ZETPOK("square", 1), 1);
  EXPECT_EQ(ZETRDO("square"), 2);
  ZETPOL("square");  // no arc or label channel open: not in step
  EXPECT_EQ(ZETPOK("square", 2), 0);
  ASSERT_EQ(ACTCRE("square", 1, 1).status, 0);
  ASSERT_EQ(LCTCRE("square", 1, 1).status, 0);
  EXPECT_EQ(ZETRDO("square"), 3);
  ZETPOL("square");
  EXPECT_EQ(ZETPOK("square", 3), 1);
  // The answer is kept per transaction: transaction 3 being in step does not mend 2.
  EXPECT_EQ(ZETPOK("square", 2), 0);
}

}  // namespace
}  // namespace zor::channels
