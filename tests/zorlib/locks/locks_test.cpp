#include "zorlib/libraries/locks/locks.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor {
namespace {

using ::testing::ElementsAre;

TEST(Locks, NamesThatAreNoLibraryLayersLockNothing) {
  EXPECT_EQ(lock_layerC("cov", 1), 1);
  UNLOCK_LAYER(1);
  EXPECT_EQ(lock_dablC("nobody@nowhere@TABLE", 2), -1);
  EXPECT_THROW(UNLOCK_LAYER(0), CommandAborted);
  EXPECT_THROW(UNLOCK_DABL(-3), CommandAborted);
  EXPECT_THROW(static_cast<void>(LOCK_LAYER("cov", 3)), CommandAborted);
  MessageCapture capture;
  EXPECT_THROW(static_cast<void>(LOCK_DABL("t", 0)), CommandAborted);
  EXPECT_THAT(capture.texts(), ElementsAre("Invalid access code."));
}

TEST(Locks, MessagesSwitchedOffTwiceComeBackOnceAsTheyWere) {
  test::TempWorkspace workspace;
  const std::string watch = (std::filesystem::current_path() / "watch.txt").string();
  ASSERT_EQ(MESWAT(WatchAction::create, watch), Status::ok);
  MESSAG(0);
  EXPECT_EQ(VALMES(MessageSetting::inform), 0);
  EXPECT_EQ(VALMES(MessageSetting::watch), -1);
  MESSAG(0);
  INFORM("quiet");
  MESSAG(1);
  EXPECT_EQ(VALMES(MessageSetting::inform), 1);
  EXPECT_EQ(VALMESCHR(MessageText::watch_path), watch);
  INFORM("heard");
  static_cast<void>(MESWAT(WatchAction::close));
  EXPECT_EQ(test::read_file("watch.txt").find("quiet"), std::string::npos);
  EXPECT_NE(test::read_file("watch.txt").find("heard"), std::string::npos);
}

}  // namespace
}  // namespace zor
