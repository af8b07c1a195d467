/*
 * Takes an editing channel over a coverage's tics through its whole life: made, read and searched,
 * edited in memory, then ended to its own coverage, to another one or to none. Fixture tests start
 * from two imported coverages, "map" and "copy", with one channel already open on "map". Edits
 * stay in the channel until TCTEND, so a test looks at the channel first and at the written tics
 * afterwards, or compares snapshots of the workspace where nothing may change. Ending gives the
 * channel's number up for reuse; an ending that fails leaves the channel usable.
 */
#include "display/channels/tics/tic_channels.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>

#include "display/channel_driver/file_size_limit.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "display/channels/manager/editing_hooks.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "transfers/foreign_transfer.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The tics of a coverage, as its tic file holds them.
std::vector<Tic> tics_of(std::string_view cover) {
  // Tics come back in record order, so the ElementsAre checks also pin where a tic is written. A
  // tic file that cannot be opened gives an empty list, the same as one without tics.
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
    // The transfer has to be on disk before the import commands can read it.
    test::write_transfer();
    for (const auto* cover : {"map", "copy"}) {
      const auto run = test::zorexec({"sdts", "import", "in/tr01", cover});
      ASSERT_EQ(run.status, 0) << run;
    }
    const auto made = TCTCRE("map", 1);
    ASSERT_EQ(made.status, 0);
    channel = made.channel;
    // Tests compare the whole list of messages, so what came up while the channel was made must be
    // gone.
    messages.clear();
  }

  // Value 8 of the channel is its record length; a record buffer has to be that long before the
  // calls fill it.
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
  // The nearest other corner, tic 4, is 100 away, so one tic is found and the next call reports
  // the end with -1.
  TCTPNT(channel, 500000, 4000000, 1);
  const auto found = TCTNXT(channel);
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.number, 1);
  EXPECT_EQ(found.position.id, 1);
  EXPECT_EQ(found.symbol, 1);
  EXPECT_EQ(TCTNXT(channel).status, -1);
  // Only tic 3 at (500200, 4000100) is inside: tic 2 has a fitting x but its y of 4000000 is below
  // 4000050, and tic 4 has a fitting y but its x of 500000 is below 500100.
  TCTBOX(channel, {500100, 4000050, 500300, 4000200});
  EXPECT_EQ(TCTNXT(channel).number, 3);
  EXPECT_EQ(TCTNXT(channel).status, -1);
  auto record = blank_record();
  const auto read = TCTAGE(channel, 4, record);
  EXPECT_EQ(read.position.x, 500000);
  EXPECT_EQ(read.position.y, 4000100);
  EXPECT_EQ(TCTDEC(channel, record).id, 4);
  TCTSPI();  // the table library has no pseudo items to write into
  auto again = blank_record();
  EXPECT_EQ(TCTAGE(channel, 4, again).status, 0);
  EXPECT_EQ(again, record);
}

// An id occurs once among the active tics. Adding id 2 deletes record 2 and takes the next number,
// 5, so the active count stays 4 - 1 + 1 = 4. The last argument, 3, becomes both the state of the
// new record and the deletion mark of the replaced one.
TEST_F(TicChannels, AnAddedTicReplacesTheOneWithItsIdAndIsWrittenBack) {
  auto record = blank_record();
  TicPosition position{500210, 4000010, 2};
  const auto added = TCTADD(channel, position, record, 1, 3);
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
  // The surviving originals keep their order and the added record follows them, which moves id 2
  // from second place to last.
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
  // "copy" held four tics of its own from the import; they are replaced, not added to, and "map"
  // keeps its four although the deletion was made in a channel on it.
  EXPECT_THAT(tics_of("copy"), ElementsAre(Tic{2, {500200, 4000000}}, Tic{3, {500200, 4000100}},
                                           Tic{4, {500000, 4000100}}));
  EXPECT_EQ(tics_of("map").size(), 4U);
  EXPECT_THAT(messages.texts(MessageKind::inform),
              ElementsAre("** NOTE ** Tic(s) unchanged", "3 tic(s) written to copy",
                          "  from the original 4, 0 added and 1 deleted"));
}

// A tic table can be given an "OBJECT__ID" item, though its tic file then holds records that
// only the table library reads; the channel reads the tics through the table.
TEST_F(TicChannels, AddedTicsWithoutObjectIdsAskForNewOnes) {
  struct Case {
    // Whether the tic table gets the item before the channel is made.
    bool has_item;
    // One tic is added for each entry. The value goes into the item if there is one; otherwise
    // only the number of entries counts.
    std::vector<std::int32_t> added_ids;
    bool warned;
  };
  // A single id of 0 or -1 among the added tics is enough for the warning, as {0, 12} shows.
  // Without the item there is nothing to warn about.
  const std::vector<Case> cases{
      {true, {0, 12}, true}, {true, {-1}, true}, {true, {12, 13}, false}, {false, {0}, false}};
  // The loop reuses the member `channel`, so the fixture's own channel is ended first.
  ASSERT_EQ(TCTEND(channel, " "), 0);
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const auto& [has_item, added_ids, warned] = cases[n];
    const auto cover = "case" + std::to_string(n);
    const auto run = test::zorexec({"sdts", "import", "in/tr01", cover});
    ASSERT_EQ(run.status, 0) << run;
    if (has_item) {
      // The item is added and the table closed before TCTCRE, so that the channel's record length
      // and item lookup already include it.
      Table table = DABOAT(cover, FeatureClass::tic, {}, TableAccess::update);
      ASSERT_EQ(DABADI(*table, {"OBJECT__ID", ItemType::binary, 4, 10, 0}), AddItemStatus::ok);
      ASSERT_EQ(table.close(), Status::ok);
    }
    channel = TCTCRE(cover, 1).channel;
    const auto object_id = DABITM(TableHandle{VALTCT(channel, 6)}, "OBJECT__ID");
    ASSERT_EQ(object_id.has_value(), has_item);
    // Ids 1 to 4 are in use; starting at 5 keeps an addition from replacing a tic.
    std::int32_t id = 5;
    for (const auto added : added_ids) {
      auto record = blank_record();
      if (object_id) {
        ASSERT_EQ(DABENC(record, *object_id, added), EncodeStatus::ok);
      }
      TicPosition position{500100, 4000050, id++};
      ASSERT_EQ(TCTADD(channel, position, record, 1, 3).replaced, 0);
    }
    messages.clear();
    ASSERT_EQ(TCTEND(channel, "copy"), 0);
    const auto informs = messages.texts(MessageKind::inform);
    ASSERT_FALSE(informs.empty());
    EXPECT_EQ(informs.front() == "*WARNING* OBJECT__IDs for updated TIC features are not valid",
              warned)
        << informs.front();
    // The warning comes ahead of the two lines that report the counts.
    EXPECT_EQ(informs.size(), warned ? 3U : 2U);
    EXPECT_EQ(tics_of("copy").size(), 4 + added_ids.size());
  }
}

TEST_F(TicChannels, DeletingAndUndeletingChangeOnlyWhatTheyFind) {
  TCTDEL(channel, 3, 7);
  TCTDEL(channel, 3, 8);  // already deleted: nothing
  EXPECT_EQ(TCTGTR(channel, 3).mark, 7);
  TCTUND(channel, 4, 9);  // active: nothing
  EXPECT_EQ(VALTCT(channel, 1), 3);
  // The undelete keeps the old code 7, readable under the negative number, and a deletion with -1
  // takes it up again; neither the 8 nor the 9 has replaced it.
  TCTUND(channel, 3, 9);
  EXPECT_EQ(TCTGTR(channel, -3).mark, 7);
  TCTDEL(channel, 3, -1);
  EXPECT_EQ(TCTGTR(channel, 3).mark, 7);
  EXPECT_EQ(VALTCT(channel, 1), 3);
  auto record = blank_record();
  TCTRWD(channel);
  std::vector<std::int32_t> active;
  // The loop stops at the first status other than 0, so TCTRNX has to step over deleted record 3
  // by itself to reach 4.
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
  // Bits are set by record number, which here equals the tic id.
  EXPECT_TRUE(BITGET(*selection, 3));
  EXPECT_TRUE(BITGET(*selection, 4));
  EXPECT_FALSE(BITGET(*selection, 2));
}

TEST_F(TicChannels, ClosingSuspendsAndOpeningResumes) {
  EXPECT_EQ(TCTOPN("nosuch").status, -100);
  TCTCLS(channel);
  // A suspended channel answers -1, unlike the -100 for a coverage without one; its table handle,
  // value 6, is negative meanwhile.
  EXPECT_EQ(TCTFCH("map").status, -1);
  EXPECT_LT(VALTCT(channel, 6), 0);
  EXPECT_EQ(TCTOPN("map").channel, channel);
  auto record = blank_record();
  EXPECT_EQ(TCTAGE(channel, 2, record).position.id, 2);
}

TEST_F(TicChannels, AnAddedTicsPositionIsWhatItsRecordHolds) {
  set_creation_precision(Precision::single);
  auto created = create_coverage("line");
  // Set back ahead of the assertion, so a failed creation cannot leave single precision on for
  // later tests.
  set_creation_precision(Precision::double_);
  ASSERT_TRUE(created);
  created->commit();
  const auto made = TCTCRE("line", 1);
  ASSERT_EQ(made.status, 0);
  std::string record(static_cast<std::size_t>(VALTCT(made.channel, 8)), ' ');
  TicPosition position{500210.3, 4000010.7, 9};
  const auto added = TCTADD(made.channel, position, record, 1, 3);
  // TCTADD changes the caller's position to what was stored. Floats near 500210 are 1/32 apart, so
  // 500210.3 becomes 500210.3125; near 4000010 they are 1/4 apart, so 4000010.7 becomes
  // 4000010.75.
  EXPECT_EQ(position.x, static_cast<double>(500210.3F));
  EXPECT_EQ(position.y, static_cast<double>(4000010.7F));
  EXPECT_EQ(position.id, 9);
  EXPECT_EQ(TCTAGE(made.channel, added.number, record).position.x, position.x);
  EXPECT_EQ(TCTEND(made.channel, ""), 0);
}

TEST_F(TicChannels, ACoverageItsUserCannotWriteKeepsItsTicsAndTheChannel) {
  TCTDEL(channel, 1, 5);
  // Root may write any file, so the user who is refused is another one, in a child.
  std::filesystem::permissions(workspace.path().parent_path(), std::filesystem::perms::all);
  std::filesystem::permissions(workspace.path(), std::filesystem::perms::all);
  // Directories are opened to everyone so that the tic file's own mode, 0644, is what stops the
  // other user.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(workspace.path())) {
    if (entry.is_directory())
      std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
  }
  std::filesystem::permissions("map/dbltic.adf", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_write |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::group_read);
  const auto before = test::snapshot(workspace.path());
  // The child works on its own copy of the channel and reports by exit status: 0 as expected, 1 a
  // wrong outcome, 2 or 3 a setup that failed. It leaves through _exit, which skips the
  // destructors, so the workspace stays for the parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0) {
      // The group goes first, because after setuid the process may no longer change it.
      if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    } else if (::chmod("map/dbltic.adf", 0444) != 0) {
      ::_exit(3);
    }
    const MessageCapture refused;
    const bool warned =
        refused.texts(MessageKind::warn).empty() && TCTEND(channel, "map") == -9 &&
        refused.texts(MessageKind::warn) ==
            std::vector<std::string>{
                "Either someone else is using coverage map or You do not have write access."};
    ::_exit(warned && VALTCT(channel, 1) == 3 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "-9 with its warning, the channel kept";
  EXPECT_EQ(test::snapshot(workspace.path()), before);
}

TEST_F(TicChannels, AFullDiskLeavesTheTicsAsTheyWere) {
  TCTDEL(channel, 1, 5);
  const auto before = test::snapshot(workspace.path());
  std::int32_t status = 0;
  // Only the ending runs under the limit; the checks come after it is lifted.
  test::on_a_full_disk([&] { status = TCTEND(channel, "map"); });
  EXPECT_EQ(status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot create the TIC file for map"));
  EXPECT_EQ(test::snapshot(workspace.path()), before);
  // The deletion is still in the channel, so the second try writes 4 - 1 = 3 tics.
  EXPECT_EQ(TCTEND(channel, "map"), 0);
  EXPECT_EQ(tics_of("map").size(), 3U);
}

TEST_F(TicChannels, ACoverageWithoutTicsMakesNoChannel) {
  EXPECT_EQ(TCTCRE("nosuch", 1).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot open the TIC file for nosuch"));
  // -2 marks a channel number that is not in use, apart from the -1 of a failed ending.
  EXPECT_EQ(TCTEND(channel + 9, "map"), -2);
}

}  // namespace
}  // namespace zor::channels
