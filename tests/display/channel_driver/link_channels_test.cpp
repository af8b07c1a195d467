/*
 * Checks link channels from creation to closing, over a workspace that holds one imported point
 * coverage. Most tests first write links through LNKCRE and LNKWT, then make a channel and read it
 * back with the LNT calls or with the class-independent FCT calls. Channels made through created()
 * are closed in TearDown. The last two tests damage the link file instead and expect a failed
 * status and exactly one message.
 */
#include "display/channels/links/link_channels.h"

#include <array>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/dispatch/dispatch.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::channels {
namespace {

/// "pts" imported from MOSS (one point at (150, 120)), given two links: (0, 0) to (10, 5) and
/// (20, 30) back to (5, 10).
struct LinkChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;
  std::vector<std::int32_t> open_channels;

  void SetUp() override {
    // The header is 55 columns wide with the point count, 1, right-aligned in the last ten; the
    // coordinates follow as two fields of 11.
    test::write_file("pts.moss", fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n", 12, "",
                                             "WELL", 1, 150.0, 120.0));
    const auto run = test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"});
    ASSERT_EQ(run.status, 0) << run;
  }
  // Runs before the members are destroyed, so the channels are closed while their workspace still
  // exists.
  void TearDown() override {
    for (const auto channel : open_channels)
      LNTCLS(channel);
  }
  // The writer goes out of scope on return, before a test makes its channel. A failed ASSERT here
  // leaves only this helper, not the calling test.
  void write_links() {
    const auto links = LNKCRE("pts");
    ASSERT_TRUE(links);
    ASSERT_TRUE(LNKWT(*links, {{0, 0}, {10, 5}}));
    ASSERT_TRUE(LNKWT(*links, {{20, 30}, {5, 10}}));
  }
  std::int32_t created(std::int32_t symbol, std::span<const LinkWords> words = {}) {
    const auto made = LNTCRE("pts", symbol, words);
    EXPECT_EQ(made.status, 0);
    // A failed creation is not recorded, so TearDown closes only channels that were really made.
    if (made.status == 0) open_channels.push_back(made.channel);
    return made.channel;
  }
};

TEST_F(LinkChannels, TheLinksWithTheirSymbolsAndWords) {
  write_links();
  const std::array<LinkWords, 1> words{{{4, 5, 6}}};
  const auto channel = created(0, words);
  EXPECT_EQ(VALLNT(channel, 1), 2);
  EXPECT_EQ(VALLNT(channel, 3), 2);
  EXPECT_EQ(VALLNT(channel, 70), 1);
  const auto first = LNTGTR(channel, 1);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.length, 8);
  EXPECT_EQ(first.symbol, 1);  // 0 gives 1
  EXPECT_EQ(first.state, 1);
  EXPECT_EQ(first.link, (Link{{0, 0}, {10, 5}}));
  EXPECT_EQ(first.words, (LinkWords{4, 5, 6}));
  const auto second = LNTGTR(channel, 2);
  EXPECT_EQ(second.link, (Link{{20, 30}, {5, 10}}));
  EXPECT_EQ(second.words, (LinkWords{0, 0, 0}));  // beyond the words given
  EXPECT_EQ(LNTGTR(channel, 3).status, -1);
  EXPECT_EQ(LNTHIS(channel, 1).history, (FeatureHistory{1, 1, 0, 0}));
  EXPECT_EQ(LNTHIS(channel, 1).words, (LinkWords{4, 5, 6}));
}

TEST_F(LinkChannels, AFixedSymbolAndAChannelOfNoLinks) {
  const auto none = created(5);
  EXPECT_EQ(VALLNT(none, 1), 0);
  EXPECT_EQ(LNTGTR(none, 1).status, -1);
  LNTCLS(none);
  // The channel is already closed, so its number is dropped to keep TearDown from closing it a
  // second time.
  open_channels.clear();
  write_links();
  const auto made = FCTCRE(FeatureClassCode::link, "pts", "", 0, 7);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->status, 0);
  open_channels.push_back(made->channel);
  EXPECT_EQ(LNTGTR(made->channel, 2).symbol, 7);
  EXPECT_EQ(VALFCT(FeatureClassCode::link, made->channel, 1), 2);
}

TEST_F(LinkChannels, ClosedAndOpenedAgain) {
  write_links();
  // Made without created() because the test closes the channel itself.
  const auto made = LNTCRE("pts", 3, {});
  ASSERT_EQ(made.status, 0);
  LNTCLS(made.channel);
  EXPECT_EQ(VALLNT(made.channel, 75), 0);
  const auto again = FCTOPN(FeatureClassCode::link, "pts", "");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->channel, made.channel);
  EXPECT_EQ(again->status, 0);
  EXPECT_EQ(LNTGTR(made.channel, 1).link, (Link{{0, 0}, {10, 5}}));
  FCTCLS(FeatureClassCode::link, made.channel);
  EXPECT_EQ(LNTOPN("nowhere").status, channel_status::no_channel);
}

TEST_F(LinkChannels, ALinkWithACoordinateThatIsNoNumberMakesNoChannel) {
  {
    // The inner block ends the writer's life before LNTCRE reads the file.
    const auto links = LNKCRE("pts");
    ASSERT_TRUE(links);
    ASSERT_TRUE(LNKWT(*links, {{0, 0}, {10, 5}}));
    // The infinite coordinate is accepted on writing and refused only on reading, where it costs
    // the whole channel, the good first link included.
    ASSERT_TRUE(LNKWT(*links, {{0, 0}, {std::numeric_limits<double>::infinity(), 5}}));
  }
  EXPECT_EQ(LNTCRE("pts", 1, {}).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              testing::ElementsAre("Cannot read the LINK file for pts"));
}

TEST_F(LinkChannels, ACutLinkFileMakesNoChannel) {
  write_links();
  const std::string path = "pts/lnk.adf";
  const auto bytes = test::read_file(path);
  // Five bytes less leave the last link incomplete.
  test::write_file(path, bytes.substr(0, bytes.size() - 5));
  EXPECT_EQ(LNTCRE("pts", 1, {}).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              testing::ElementsAre(testing::EndsWith("the LINK file for pts")));
}

}  // namespace
}  // namespace zor::channels
