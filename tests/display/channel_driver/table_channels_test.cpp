#include "display/channels/tables/table_channels.h"

#include <cstdint>
#include <cstring>

#include <gmock/gmock.h>

#include "display/channel_driver/file_size_limit.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const ItemDefinition id_item{"ID", ItemType::binary, 4, 5};

std::string row(std::int32_t id) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &id, 4);
  return bytes;
}

/// A table of `rows` rows with the ids 1 to `rows`.
void make_table(std::string_view name, std::int32_t rows = 5) {
  auto table = DABDEF(DABPTH(name), std::span(&id_item, 1));
  ASSERT_TRUE(table);
  for (std::int32_t id = 1; id <= rows; ++id)
    ASSERT_EQ(DABPUT(*table, id, row(id)), Status::ok);
  ASSERT_EQ(table.close(), Status::ok);
}

/// The id of every record, 0 for one that cannot be read.
std::vector<std::int32_t> ids(std::string_view name) {
  const auto table = DABOPN(DABPTH(name));
  std::vector<std::int32_t> found;
  if (!table) return found;
  for (std::int32_t n = 1; n <= record_count(*table); ++n) {
    std::string bytes(4, '\0');
    std::int32_t id = 0;
    if (DABGET(*table, n, bytes) == ReadStatus::ok) std::memcpy(&id, bytes.data(), 4);
    found.push_back(id);
  }
  return found;
}

struct TableChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void SetUp() override { make_table("T5"); }

  /// A channel on T5 with record 2 deleted (code 7) and a record with id 6 added.
  std::int32_t edited_channel() {
    const auto made = ICTCRE("T5");
    EXPECT_EQ(made.status, 0);
    ICTDEL(made.channel, 2, 7);
    EXPECT_EQ(ICTADD(made.channel, row(6), 1), 6);
    return made.channel;
  }
};

TEST_F(TableChannels, EndingToAnotherTableNumbersTheActiveRecordsAnew) {
  const auto channel = edited_channel();
  EXPECT_EQ(VALICT(channel, 1), 5);
  EXPECT_EQ(VALICT(channel, 2), 5);
  EXPECT_EQ(VALICT(channel, 3), 6);
  EXPECT_EQ(VALICT(channel, 8), 4);
  EXPECT_GT(VALICT(channel, 16), 0);
  messages.clear();
  EXPECT_EQ(ICTEND(channel, "NEW5"), 0);
  EXPECT_THAT(messages.texts(MessageKind::inform),
              ElementsAre("5 dabl record(s) written to NEW5",
                          "  from the original 5 dabl record(s), 1 added and 1 deleted"));
  EXPECT_THAT(ids("NEW5"), ElementsAre(1, 3, 4, 5, 6));
  EXPECT_THAT(ids("T5"), ElementsAre(1, 2, 3, 4, 5));
}

TEST_F(TableChannels, EndingToTheSameTableDeletesInPlaceAndAppends) {
  EXPECT_EQ(ICTEND(edited_channel(), "T5"), 0);
  EXPECT_THAT(ids("T5"), ElementsAre(1, 0, 3, 4, 5, 6));
  const auto table = DABOPN(DABPTH("T5"));
  std::string bytes(4, '\0');
  EXPECT_EQ(DABGET(*table, 2, bytes), ReadStatus::deleted);
  // Nothing of the channel is left beside the table: the rows of one table, its deletions.
  std::vector<std::string> rows;
  for (const auto& name : test::names_in(workspace.path() / "dabl")) {
    if (name.ends_with(".dat")) rows.push_back(name);
  }
  EXPECT_EQ(rows.size(), 1U);
  EXPECT_THAT(test::names_in(workspace.path()), ElementsAre("dabl"));
}

TEST_F(TableChannels, AnUndeleteOfAnActiveRecordDoesNotHideADeletion) {
  const auto made = ICTCRE("T5");
  ICTUND(made.channel, 3, 9);
  ICTDEL(made.channel, 2, 7);
  EXPECT_EQ(VALICT(made.channel, 1), 4);
  messages.clear();
  EXPECT_EQ(ICTEND(made.channel, "T5"), 0);
  EXPECT_THAT(ids("T5"), ElementsAre(1, 0, 3, 4, 5));
  EXPECT_THAT(messages.texts(MessageKind::inform),
              ElementsAre("4 dabl record(s) written to T5",
                          "  from the original 5 dabl record(s), 0 added and 1 deleted"));
}

TEST_F(TableChannels, StatesAndMarksFollowDeletionsAndUndeletions) {
  const auto made = ICTCRE("T5");
  ICTDEL(made.channel, 4, 7);
  std::string bytes(4, '\0');
  const auto read = ICTAGE(made.channel, 4, bytes);
  EXPECT_EQ(read.state, -7);
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(ICTGTR(made.channel, 4).mark, 7);
  ICTUND(made.channel, 4, 9);
  EXPECT_EQ(ICTGTR(made.channel, 4).mark, 0);
  EXPECT_EQ(ICTGTR(made.channel, -4).mark, 7);  // the code kept by the undelete
  ICTDEL(made.channel, 4, -1);
  EXPECT_EQ(ICTGTR(made.channel, 4).mark, 7);
  EXPECT_EQ(VALICT(made.channel, 1), 4);
  // A second deletion of a deleted record changes no count.
  ICTDEL(made.channel, 4, 8);
  EXPECT_EQ(VALICT(made.channel, 1), 4);
  EXPECT_EQ(ICTGTR(made.channel, 9).status, -1);
  EXPECT_EQ(ICTEND(made.channel, " "), 0);
  EXPECT_THAT(messages.texts(MessageKind::inform), IsEmpty());
}

TEST_F(TableChannels, AnUnchangedChannelWritesNothing) {
  const auto made = ICTCRE("T5");
  const auto before = test::snapshot(workspace.path());
  messages.clear();
  EXPECT_EQ(ICTEND(made.channel, "T5"), 0);
  EXPECT_THAT(messages.texts(MessageKind::inform), ElementsAre("** NOTE ** DABL file unchanged"));
  EXPECT_EQ(test::snapshot(workspace.path()), before);
}

TEST_F(TableChannels, AMissingTableMakesNoChannel) {
  const auto made = ICTCRE("NOSUCH");
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Cannot open the DABL file NOSUCH"));
  // The slot is free again, and an ended channel's slot too.
  const auto again = ICTCRE("T5");
  EXPECT_EQ(again.channel, made.channel);
  EXPECT_EQ(ICTEND(again.channel, " "), 0);
  EXPECT_EQ(ICTCRE("T5").channel, made.channel);
  EXPECT_EQ(ICTEND(made.channel + 5, "T5"), -2);
}

TEST_F(TableChannels, ClosingSuspendsAndOpeningResumes) {
  const auto made = ICTCRE("T5");
  EXPECT_EQ(ICTOPN("T5").status, 0);
  ICTCLS(made.channel);
  EXPECT_GT(VALICT(made.channel, 6), 0);
  ICTCLS(made.channel);
  EXPECT_LT(VALICT(made.channel, 6), 0);
  EXPECT_EQ(ICTOPN("NOSUCH").status, -100);
  EXPECT_EQ(ICTFCH("T5").status, -100);  // the channel knows the table by its full path
  const auto opened = ICTOPN("T5");
  EXPECT_EQ(opened.channel, made.channel);
  EXPECT_EQ(opened.status, 0);
  EXPECT_GT(VALICT(made.channel, 6), 0);
  std::string bytes(4, '\0');
  EXPECT_EQ(ICTAGE(made.channel, 3, bytes).status, 0);
  EXPECT_EQ(bytes, row(3));
  ICTSPI();  // the table library has no pseudo items to write into
  EXPECT_EQ(ICTAGE(made.channel, 3, bytes).status, 0);
  EXPECT_EQ(bytes, row(3));
}

// A table that lost a record while its channel was closed: the channel's numbers stay as they
// were made, so the lost record reads as none and the added one is still found after it.
TEST_F(TableChannels, ATableCutWhileSuspendedKeepsTheChannelsNumbers) {
  const auto made = ICTCRE("T5");
  ASSERT_EQ(ICTADD(made.channel, row(66), 1), 6);
  ICTCLS(made.channel);
  ASSERT_EQ(DABERS(DABPTH("T5")), Status::ok);
  make_table("T5", 4);
  ASSERT_EQ(ICTOPN("T5").status, 0);
  EXPECT_EQ(VALICT(made.channel, 2), 5);
  std::string bytes(4, '\0');
  EXPECT_EQ(ICTAGE(made.channel, 5, bytes).status, -1);
  EXPECT_NE(bytes, row(66));
  EXPECT_EQ(ICTAGE(made.channel, 6, bytes).status, 0);
  EXPECT_EQ(bytes, row(66));
  // Nor is the lost record written as if it were there.
  EXPECT_EQ(ICTEND(made.channel, "T5"), -1);
  EXPECT_THAT(ids("T5"), ElementsAre(1, 2, 3, 4));
}

TEST_F(TableChannels, AFullDiskDuringTheRewriteLeavesTheTableAsItWas) {
  const auto channel = edited_channel();
  const auto before = test::snapshot(workspace.path());
  std::int32_t status = 0;
  test::on_a_full_disk([&] { status = ICTEND(channel, "T5"); });
  EXPECT_EQ(status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), testing::Not(IsEmpty()));
  EXPECT_EQ(test::snapshot(workspace.path()), before);
  EXPECT_THAT(ids("T5"), ElementsAre(1, 2, 3, 4, 5));
  // The channel is kept, and ends once there is room.
  EXPECT_EQ(ICTEND(channel, "T5"), 0);
  EXPECT_THAT(ids("T5"), ElementsAre(1, 0, 3, 4, 5, 6));
}

TEST(TableChannelManager, AChannelThatWasNeverMadeEndsTheCommand) {
  const MessageCapture messages;
  EXPECT_THROW(static_cast<void>(VALICT(1000777, 1)), CommandAborted);
  EXPECT_THAT(messages.texts(MessageKind::fatal), ElementsAre("ICT channel 777 not valid"));
}

}  // namespace
}  // namespace zor::channels
