/*
 * Checks the lines and refusals that SELLST and SELLST2 give for recorded sets and for saved
 * files. Sets are recorded with SELRD2, in some tests saved with SELWTF and then damaged, and
 * listed. The expected lines are built with SELMTX from the key, class and counts. Messages are
 * cleared just before most listings, so what is compared comes from the listing alone.
 */
#include "display/selections/set_listing.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/selection_file.h"
#include "display/selections/selection_state.h"
#include "platform/vkbase/record_files.h"
#include "selection_fixture.h"
#include "support/text.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Listing = SelectionTest;

TEST_F(Listing, WithoutRecordedSetsItSaysSo) {
  SELLST("");
  EXPECT_THAT(messages.texts(MessageKind::inform),
              ElementsAre("There are no selection sets defined."));
  // With a set recorded, the refusal below can only be due to record number 0, which lies before
  // the first record.
  ASSERT_EQ(SELRD2("pts", 1, "", 300), SelectStatus::ok);
  messages.clear();
  EXPECT_FALSE(SELLST2(std::nullopt, 0, HeaderOrder::native));
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Invalid file record number: 0."));
}

TEST_F(Listing, ASavedFileListsTheLinesOfTheRecordedSets) {
  ASSERT_EQ(SELRD2("pts", 1, "", 300), SelectStatus::ok);
  // A count of -1 is listed as 0 of 0, as the expected line for roads shows.
  ASSERT_EQ(SELRD2("roads", 2, "", -1), SelectStatus::ok);
  // A set of another set number is not listed.
  SELSTA(2);
  ASSERT_EQ(SELRD2("rivers", 2, "", 40), SelectStatus::ok);
  SELSTA(0);
  const auto& state = selcmn();
  const std::string points =
      SELMTX(trim(selection_key("pts", FeatureClass::point)), 1, "", {300, 300});
  const std::string roads = SELMTX(trim(selection_key("roads", FeatureClass::arc)), 2, "", {0, 0});
  ASSERT_TRUE(state.scratch);
  messages.clear();
  SELLST("");
  const auto scratch_lines = messages.texts(MessageKind::output);
  EXPECT_THAT(scratch_lines, ElementsAre(points, roads));

  // The same sets saved big-endian.
  SELWTF("saved");
  messages.clear();
  SELLST("saved");
  EXPECT_EQ(messages.texts(MessageKind::output), scratch_lines);
  // The checks above compare SELMTX with its own text, so this one ties that text to fixed words.
  EXPECT_THAT(points, HasSubstr("300 of 300 selected."));
}

TEST_F(Listing, AHoleInTheScratchFileIsPassedOver) {
  ASSERT_EQ(SELRD2("pts", 1, "", 300), SelectStatus::ok);
  ASSERT_EQ(SELRD2("roads", 2, "", 9), SelectStatus::ok);
  ASSERT_EQ(SELRD2("rivers", 2, "", 40), SelectStatus::ok);
  // Roads in slot 2 goes, while rivers stays in slot 3. The listing must step over the gap and not
  // take it for the end of the sets.
  delete_slot(2);
  messages.clear();
  SELLST("");
  EXPECT_THAT(
      messages.texts(MessageKind::output),
      ElementsAre(SELMTX(trim(selection_key("pts", FeatureClass::point)), 1, "", {300, 300}),
                  SELMTX(trim(selection_key("rivers", FeatureClass::arc)), 2, "", {40, 40})));
}

TEST_F(Listing, ARecordNumberedFarPastTheSetsAddsNothing) {
  ASSERT_EQ(SELRD2("pts", 1, "", 300), SelectStatus::ok);
  SELWTF("saved");
  {
    // Set headers stand at records 1, 4, 7 and so on, and 2147483647 is 1 + 3 x 715827882, so the
    // added record falls where a header would. One more step of three would overflow a 32-bit
    // number.
    auto file = VOPEN("saved", FileAccess::update);
    ASSERT_TRUE(file);
    // The highest number a file can give: the walk must not step past it.
    ASSERT_EQ(VWRITR(*file, 2147483647, "not a header"), Status::ok);
    ASSERT_EQ(file.close(), Status::ok);
  }
  messages.clear();
  SELLST("saved");
  EXPECT_THAT(
      messages.texts(MessageKind::output),
      ElementsAre(SELMTX(trim(selection_key("pts", FeatureClass::point)), 1, "", {300, 300})));
}

TEST_F(Listing, AHeaderThatIsNoSetIsReportedAndTheOthersListed) {
  ASSERT_EQ(SELRD2("pts", 1, "", 300), SelectStatus::ok);
  ASSERT_EQ(SELRD2("rivers", 2, "", 40), SelectStatus::ok);
  SELWTF("saved");
  {
    auto file = VOPEN("saved", FileAccess::update);
    ASSERT_TRUE(file);
    // Record 1 is the header of pts, and rivers has its own in record 4. The listing reports the
    // first and goes on to the second, whereas SELWTF stops at a recorded set it cannot read.
    ASSERT_EQ(VWRITR(*file, 1, "not a header"), Status::ok);
    ASSERT_EQ(file.close(), Status::ok);
  }
  messages.clear();
  SELLST("saved");
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Record 1 of the selection file holds no selected set."));
  EXPECT_THAT(
      messages.texts(MessageKind::output),
      ElementsAre(SELMTX(trim(selection_key("rivers", FeatureClass::arc)), 2, "", {40, 40})));
}

TEST_F(Listing, ObsoleteAndMissingFilesAreRefused) {
  {
    auto file = VCREAT("old", 0);
    ASSERT_TRUE(file);
  }
  SELLST("old");
  SELLST("nothing here");
  // The size is asserted first because the lines below index both messages.
  ASSERT_EQ(messages.texts(MessageKind::nonftl).size(), 2U);
  EXPECT_THAT(messages.texts(MessageKind::nonftl)[0], HasSubstr("is in an obsolete format."));
  EXPECT_THAT(messages.texts(MessageKind::nonftl)[1], HasSubstr("Cannot open"));
}

}  // namespace
}  // namespace zor::drawing::selections::test
