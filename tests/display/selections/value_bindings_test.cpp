// The value-form calls: what they add to the selection routines.
#include "display/selections/value_bindings.h"

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/process.h"
#include "selection_fixture.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;

using ValueBindings = SelectionTest;

// Calls the selection routines through their value forms, which hand back results as return
// values: a status with counts, a string or an optional bitmap. The checks cover what these forms
// add, such as a closing error message, a trimmed line and an empty result on failure. They share
// the global selection state with the routines beneath, so some tests read selcmn() or restart it.
TEST_F(ValueBindings, AnExpressionSelectionAnswersSuccessOrFailure) {
  import_points();
  const auto chosen = selselC("pts", 1, "", SelectOperator::reselect, "PTS-ID LE 150");
  EXPECT_EQ(chosen.status, 0);
  EXPECT_EQ(chosen.counts.selected, 150);
  EXPECT_EQ(chosen.counts.total, 300);
  messages.clear();
  EXPECT_EQ(selselC("pts", 1, "", SelectOperator::reselect, "PTS-ID LE").status, -1);
  // The expression breaks off after LE. Other messages may come first, so only the last one is
  // compared.
  const auto reported = messages.texts(MessageKind::nonftl);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), "SELSEL: Error in dabexp");
  // A table that cannot be opened is reported by the selection alone.
  messages.clear();
  EXPECT_EQ(selselC("nowhere", 1, "", SelectOperator::reselect, "X LE 1").status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ::testing::Not(::testing::Contains("SELSEL: Error in dabexp")));
}

TEST_F(ValueBindings, AnyNonZeroFlagSilencesTheMessages) {
  for (const std::int32_t flag : {5, -1, 1}) {
    // Messages are turned on again before each flag, or the first flag would hide a later one that
    // does nothing.
    selgagC(0);
    EXPECT_TRUE(selcmn().messages_on);
    selgagC(flag);
    EXPECT_FALSE(selcmn().messages_on) << flag;
  }
}

TEST_F(ValueBindings, ACountLineHasNoTrailingBlanksAndAtMost255Characters) {
  EXPECT_EQ(selmtxC("cover", 2, "", {5, 9}), "cover arcs       : 5 of 9 selected.");
  // Cut inside the class word's field: its padding goes.
  const std::string name(244, 'N');
  // 244 letters, a blank and the ten columns of the class word make 255. The six blanks after
  // "arcs" then go, which leaves 249 characters.
  EXPECT_EQ(selmtxC(name, 2, "", {5, 9}), name + " arcs");
  EXPECT_EQ(selmtxC(std::string(400, 'N'), 2, "", {5, 9}), std::string(255, 'N'));
}

TEST_F(ValueBindings, ABitmapCopyComesBackOnlyWhenMade) {
  EXPECT_FALSE(rbmlm0C("pts", 100, ""));
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Invalid feature class code (RBMLM0)"));
  const auto all = rbmlm0C("pts", 1, "");
  ASSERT_TRUE(all);
  // The set was never recorded, so its bitmap has every one of the first ten bits on.
  EXPECT_EQ(BITCNT(*all, 10), 10);

  // The state is ended and started again so that the next call has to create a scratch file, which
  // the read-only directory prevents.
  SELEND();
  SELINI();
  const std::filesystem::path scratch = private_directory();
  std::filesystem::permissions(
      scratch, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto none = rbmlm0C("pts", 1, "");
  std::filesystem::permissions(scratch, std::filesystem::perms::owner_all);
  if (selcmn().scratch) GTEST_SKIP() << "the scratch directory stays writable";
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace zor::drawing::selections::test
