#include "display/channels/tics/tic_channels.h"

#include <gmock/gmock.h>

#include "display/channel_driver/file_size_limit.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "transfers/foreign_transfer.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The tics of a coverage, as its tic file holds them.
std::vector<Tic> tics_of(std::string_view cover) {
  std::vector<Tic> found;
  const auto file = TICOPN(cover);
  if (!file) return found;
  for (const auto& [number, tic] : records(*file))
    found.push_back(tic);
  return found;
}

/// The foreign transfer imported as "map": tics 1 to 4 at the corners of (500000, 4000000) to
/// (500200, 4000100), counter-clockwise from the lower left.
struct TicChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;
  std::int32_t channel = 0;

  void SetUp() override {
    test::write_transfer();
    for (const auto* cover : {"map", "copy"}) {
      const auto run = test::zorexec({"sdts", "import", "in/tr01", cover});
      ASSERT_EQ(run.status, 0) << run;
    }
    const auto made = TCTCRE("map", 1);
    ASSERT_EQ(made.status, 0);
    channel = made.channel;
    messages.clear();
  }

  std::string blank_record() const {
    return std::string(static_cast<std::size_t>(VALTCT(channel, 8)), ' ');
  }
};

TEST_F(TicChannels, ReadsSearchesAndBoundsTheCoveragesTics) {
  EXPECT_EQ(VALTCT(channel, 1), 4);
  EXPECT_EQ(VALTCT(channel, 3), 4);
  EXPECT_EQ(VALTCT(channel, 10), 4);
  const auto box = TCTBND(channel);
  EXPECT_EQ(box.xmin, 500000);
  EXPECT_EQ(box.ymin, 4000000);
  EXPECT_EQ(box.xmax, 500200);
  EXPECT_EQ(box.ymax, 4000100);
  TCTPNT(channel, 500000, 4000000, 1);
  const auto found = TCTNXT(channel);
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.number, 1);
  EXPECT_EQ(found.position.id, 1);
  EXPECT_EQ(found.symbol, 1);
  EXPECT_EQ(TCTNXT(channel).status, -1);
  TCTBOX(channel, {500100, 4000050, 500300, 4000200});
  EXPECT_EQ(TCTNXT(channel).number, 3);
  EXPECT_EQ(TCTNXT(channel).status, -1);
  auto record = blank_record();
  const auto read = TCTAGE(channel, 4, record);
  EXPECT_EQ(read.position.x, 500000);
  EXPECT_EQ(read.position.y, 4000100);
  EXPECT_EQ(TCTDEC(channel, record).id, 4);
}

TEST_F(TicChannels, AnAddedTicReplacesTheOneWithItsIdAndIsWrittenBack) {
  auto record = blank_record();
  const auto added = TCTADD(channel, {500210, 4000010, 2}, record, 1, 3);
  EXPECT_EQ(added.replaced, 2);
  EXPECT_EQ(added.number, 5);
  const auto state = TCTGTR(channel, 5);
  EXPECT_EQ(state.state, 3);
  EXPECT_EQ(state.mark, 0);
  EXPECT_EQ(state.symbol, 1);
  EXPECT_EQ(TCTGTR(channel, 2).mark, 3);
  EXPECT_EQ(TCTAGE(channel, 2, record).status, 1);
  EXPECT_EQ(TCTAGE(channel, 5, record).position.x, 500210);
  EXPECT_EQ(VALTCT(channel, 1), 4);
  EXPECT_EQ(TCTEND(channel, "map"), 0);
  EXPECT_THAT(
      messages.texts(MessageKind::inform),
      ElementsAre("4 tic(s) written to map", "  from the original 4, 1 added and 1 deleted"));
  EXPECT_THAT(tics_of("map"), ElementsAre(Tic{1, {500000, 4000000}}, Tic{3, {500200, 4000100}},
                                          Tic{4, {500000, 4000100}}, Tic{2, {500210, 4000010}}));
}

TEST_F(TicChannels, AnUnchangedChannelWritesNothingToItsCoverageAndCopiesToAnother) {
  const auto before = test::snapshot(workspace.path());
  EXPECT_EQ(TCTEND(channel, "map"), 0);
  EXPECT_EQ(test::snapshot(workspace.path()), before);
  const auto again = TCTCRE("map", 0);
  EXPECT_EQ(again.channel, channel);
  TCTDEL(again.channel, 1, 5);
  EXPECT_EQ(TCTEND(again.channel, "copy"), 0);
  EXPECT_THAT(tics_of("copy"), ElementsAre(Tic{2, {500200, 4000000}}, Tic{3, {500200, 4000100}},
                                           Tic{4, {500000, 4000100}}));
  EXPECT_EQ(tics_of("map").size(), 4U);
  EXPECT_THAT(messages.texts(MessageKind::inform),
              ElementsAre("** NOTE ** Tic(s) unchanged", "3 tic(s) written to copy",
                          "  from the original 4, 0 added and 1 deleted"));
}

TEST_F(TicChannels, DeletingAndUndeletingChangeOnlyWhatTheyFind) {
  TCTDEL(channel, 3, 7);
  TCTDEL(channel, 3, 8);  // already deleted: nothing
  EXPECT_EQ(TCTGTR(channel, 3).mark, 7);
  TCTUND(channel, 4, 9);  // active: nothing
  EXPECT_EQ(VALTCT(channel, 1), 3);
  TCTUND(channel, 3, 9);
  EXPECT_EQ(TCTGTR(channel, -3).mark, 7);
  TCTDEL(channel, 3, -1);
  EXPECT_EQ(TCTGTR(channel, 3).mark, 7);
  EXPECT_EQ(VALTCT(channel, 1), 3);
  auto record = blank_record();
  TCTRWD(channel);
  std::vector<std::int32_t> active;
  for (auto read = TCTRNX(channel, record); read.status == 0; read = TCTRNX(channel, record)) {
    active.push_back(read.number);
  }
  EXPECT_THAT(active, ElementsAre(1, 2, 4));
}

TEST_F(TicChannels, TicsAreReselectedOverTheirRecords) {
  const auto selection = BITCRE();
  const auto outcome =
      FCTRES(FeatureClassCode::tic, channel, SelectionMode::fresh, "IDTIC > 2", *selection);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.feature_count, 4);
  EXPECT_EQ(outcome.selected, 2);
  EXPECT_TRUE(BITGET(*selection, 3));
  EXPECT_TRUE(BITGET(*selection, 4));
  EXPECT_FALSE(BITGET(*selection, 2));
}

TEST_F(TicChannels, ClosingSuspendsAndOpeningResumes) {
  EXPECT_EQ(TCTOPN("nosuch").status, -100);
  TCTCLS(channel);
  EXPECT_EQ(TCTFCH("map").status, -1);
  EXPECT_LT(VALTCT(channel, 6), 0);
  EXPECT_EQ(TCTOPN("map").channel, channel);
  auto record = blank_record();
  EXPECT_EQ(TCTAGE(channel, 2, record).position.id, 2);
}

TEST_F(TicChannels, AFullDiskLeavesTheTicsAsTheyWere) {
  TCTDEL(channel, 1, 5);
  const auto before = test::snapshot(workspace.path());
  std::int32_t status = 0;
  test::on_a_full_disk([&] { status = TCTEND(channel, "map"); });
  EXPECT_EQ(status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot create the TIC file for map"));
  EXPECT_EQ(test::snapshot(workspace.path()), before);
  EXPECT_EQ(TCTEND(channel, "map"), 0);
  EXPECT_EQ(tics_of("map").size(), 3U);
}

TEST_F(TicChannels, ACoverageWithoutTicsMakesNoChannel) {
  EXPECT_EQ(TCTCRE("nosuch", 1).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot open the TIC file for nosuch"));
  EXPECT_EQ(TCTEND(channel + 9, "map"), -2);
}

}  // namespace
}  // namespace zor::channels
