/*
 * Checks how message templates are filled, and how messages are shown, held, silenced and copied
 * to a watch file. Modes and severity are shared by all callers, so the tests call MESINI to start
 * afresh.
 */
#include "platform/vkbase/messages.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"

namespace zor {
namespace {

using testing::ElementsAre;

TEST(MessageTemplates, FillsJustifiesAndNeverRescans) {
  EXPECT_EQ(MESSUB("%1,6%|%2,-4%|%2, -4%|%1,2%", "left", 42), "left  |  42|  42|left");
  // The first argument itself contains "%2%" and "/&", which must come out untouched.
  EXPECT_EQ(MESSUB("%2%/&%1%", "%2% /&", 'x'), "x\n%2% /&");
  EXPECT_EQ(MESSUB("100% of %1%%, %3% %11% %", 7), "100% of 7%,  %11% %");
  EXPECT_EQ(MESSUB("%10%", 1, 2, 3, 4, 5, 6, 7, 8, 9, Decimals{-2.345, 1}), "-2.3");
  MESINT(1);
  // The number given to MESINT takes the first place, so 0.5 becomes the second; the call uses up
  // what was stored.
  EXPECT_EQ(MESSUB("%1% %2%", 0.5), "1 0.500");
  MESLOG(true);
  MESLOG(false);
  EXPECT_EQ(MESSUB("%1% %2% %3%", 1), ".TRUE. .FALSE. 1") << "a logical is no integer";
  EXPECT_EQ(MESSUB("<%1%>"), "<>");
}

TEST(Messages, HeldOnesAreGatheredAndSilencedOnesStillCount) {
  MESINI();
  const MessageCapture capture;
  {
    const ScopedMessageMode hold(MessageMode::held);
    NONFTL("first");
    WARN("second");
  }
  EXPECT_EQ(MESLST(), "first\nsecond");
  EXPECT_EQ(MESSEV(), Severity::none);

  MESOFF(MessageMode::off);
  NONFTL("unseen");
  MESON();
  WARN("seen");
  // The silenced NONFTL still set the severity, and the milder WARN after it does not lower it.
  EXPECT_EQ(MESSEV(), Severity::error);

  MESOFF(MessageMode::off);
  EXPECT_THROW(ERROR("the end"), CommandAborted);
  EXPECT_THAT(capture.texts(), ElementsAre("seen", "the end"));
  MESINI();
}

TEST(Messages, TheWatchFileTakesBackOnlyATrailingEcho) {
  const test::TempWorkspace workspace;
  const MessageCapture capture;
  MESINI();
  EXPECT_EQ(MESWAT(WatchAction::append, workspace.path() / "w"), Status::failed);
  ASSERT_EQ(MESWAT(WatchAction::create, workspace.path() / "w"), Status::ok);
  ECHLIN("kept");
  INFORM("told");
  // "told" came after the echo, so "kept" is no longer last and stays.
  ECHBAK();
  ECHLIN("dropped");
  ECHBAK();
  MESQIT();
  EXPECT_EQ(test::read_file("w"), "kept\ntold\n");
}

}  // namespace
}  // namespace zor
