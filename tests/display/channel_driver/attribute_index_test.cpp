#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/regions/region_channels.h"
#include "display/channels/sections/section_channels.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/item_index.h"
#include "transfers/foreign_transfer.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The open item indexes that hold the value `value` for record `number`, as the "#" item of an
/// attribute table does for each of its records.
std::vector<ItemIndexHandle> indexes_holding(double value, int number) {
  std::vector<ItemIndexHandle> found;
  for (std::int32_t handle = 1; handle <= 64; ++handle) {
    const auto records = indexed_records(ItemIndexHandle{handle}, value);
    if (std::ranges::find(records, number) != records.end()) found.push_back({handle});
  }
  return found;
}

/// What a channel made and held, beyond the indexes that were open before.
std::vector<ItemIndexHandle> made_by(const std::function<void()>& make) {
  const auto before = indexes_holding(1, 1);
  make();
  std::vector<ItemIndexHandle> made;
  for (const auto handle : indexes_holding(1, 1)) {
    if (std::ranges::find(before, handle) == before.end()) made.push_back(handle);
  }
  return made;
}

/// Of `handles`, the index of the regions' table: the only attribute table of "map" with two
/// records.
ItemIndexHandle region_index(const std::vector<ItemIndexHandle>& handles) {
  std::vector<ItemIndexHandle> found;
  for (const auto handle : handles) {
    if (indexed_records(handle, 3).empty()) found.push_back(handle);
  }
  EXPECT_EQ(found.size(), 1);
  return found.empty() ? ItemIndexHandle{} : found.front();
}

/// The foreign transfer imported as "map": three arcs, the universe and two parcels, the
/// sections (three) and routes (two) of FF03 and the regions (two) of FF01, each attribute table
/// with its "#" item.
struct AttributeIndexes : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void SetUp() override {
    test::write_transfer();
    const auto run = test::zorexec({"sdts", "import", "in/tr01", "map"});
    ASSERT_EQ(run.status, 0) << run;
    messages.clear();
  }
};

TEST_F(AttributeIndexes, ArcChannelsIndexTheirTableWithTheOptionsThatAskForIt) {
  struct Case {
    std::int32_t option;
    std::size_t indexes;
  };
  for (const auto [option, indexes] : {Case{1, 1}, Case{2, 0}, Case{3, 1}, Case{4, 0}}) {
    std::int32_t channel = 0;
    const auto made = made_by([&] {
      const auto created = ACTCRE("map", option, 1);
      ASSERT_EQ(created.status, 0);
      channel = created.channel;
    });
    EXPECT_EQ(made.size(), indexes) << option;
    ACTCLS(channel);
    EXPECT_THAT(made_by([] {}), IsEmpty());
    for (const auto handle : made)
      EXPECT_THAT(indexed_records(handle, 1), IsEmpty()) << option;
  }
}

TEST_F(AttributeIndexes, EachSubclassChannelIndexesItsOwnTable) {
  const auto open_before = indexes_holding(1, 1);
  std::int32_t sections = 0;
  const auto section_indexes = made_by([&] {
    const auto created = SCTCRE("map", "ff03", 0, 1, 1, 0);
    ASSERT_EQ(created.status, 0);
    sections = created.channel;
  });
  // The section channel and the arc channel that it holds.
  ASSERT_EQ(section_indexes.size(), 2);
  std::int32_t routes = 0;
  const auto route_indexes = made_by([&] {
    const auto created = RCTCRE("map", "ff03", 0, 1, 1, 0);
    ASSERT_EQ(created.status, 0);
    routes = created.channel;
  });
  ASSERT_EQ(route_indexes.size(), 1);
  EXPECT_THAT(indexed_records(route_indexes[0], 2), ElementsAre(2));
  EXPECT_THAT(indexed_records(route_indexes[0], 3), IsEmpty());

  std::int32_t regions = 0;
  const auto region_indexes = made_by([&] {
    const auto created = RGTCRE("map", "FF01", 0, 0, 1);
    ASSERT_EQ(created.status, 0);
    regions = created.channel;
  });
  // The region channel's and that of the label channel it makes.
  ASSERT_EQ(region_indexes.size(), 2);
  EXPECT_THAT(indexed_records(region_index(region_indexes), 2), ElementsAre(2));

  SCTCLD(sections);
  RCTCLD(routes);
  RGTCLS(regions);
  EXPECT_EQ(indexes_holding(1, 1), open_before);
  EXPECT_THAT(messages.texts(), IsEmpty());
}

TEST_F(AttributeIndexes, RecordsAppendedToTheExtraTableJoinTheIndex) {
  ChannelAnswer labels;
  const auto label_indexes = made_by([&] { labels = LCTCRE("map", 1, 1); });
  ASSERT_EQ(labels.status, 0);
  ASSERT_EQ(label_indexes.size(), 1);
  const auto number_item = *DABITM(TableHandle{VALLCT(labels.channel, 6)}, "MAP#");
  std::string row(static_cast<std::size_t>(VALLCT(labels.channel, 8)), ' ');
  ASSERT_EQ(DABENC(row, number_item, 99), EncodeStatus::ok);
  const auto total = VALLCT(labels.channel, 9);
  static_cast<void>(LCTAPU(labels.channel, row, 1));
  EXPECT_THAT(indexed_records(label_indexes[0], 99), ElementsAre(total + 1));
  LCTCLS(labels.channel);

  ChannelAnswer regions;
  const auto regions_index =
      region_index(made_by([&] { regions = RGTCRE("map", "FF01", 0, 0, 1); }));
  ASSERT_EQ(regions.status, 0);
  std::string region_row(static_cast<std::size_t>(VALRGT(regions.channel, 8)), ' ');
  ASSERT_EQ(RGTGTR(regions.channel, 2, region_row).status, 0);
  EXPECT_EQ(RGTPUT(regions.channel, region_row, 7, 5), 3);
  EXPECT_THAT(indexed_records(regions_index, 3), ElementsAre(3));
  RGTCLS(regions.channel);
  EXPECT_THAT(messages.texts(), IsEmpty());
}

TEST_F(AttributeIndexes, ATableWithoutItsNumberItemMakesAChannelWithoutIndex) {
  {
    Table table = DABOAT("map", FeatureClass::arc, {}, TableAccess::update);
    ASSERT_TRUE(table);
    ASSERT_EQ(drop_item(*table, "MAP#"), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }
  std::int32_t channel = 0;
  EXPECT_THAT(made_by([&] {
                const auto created = ACTCRE("map", 1, 1);
                ASSERT_EQ(created.status, 0);
                channel = created.channel;
              }),
              IsEmpty());
  EXPECT_THAT(messages.texts(), IsEmpty());
  ACTCLS(channel);
}

}  // namespace
}  // namespace zor::channels
