#include "display/channels/arcs/arc_channels.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/dispatch/reselection.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;

std::string moss_line(int id, const std::vector<Point>& points) {
  std::string text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& p : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", p.x, p.y);
  return text;
}

/// "lines" imported from MOSS: arc 1 (id 21) (100, 100) (300, 100) (300, 250), arc 2 (id 22)
/// (300, 250) (100, 250).
struct ArcChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void SetUp() override {
    test::write_file("lines.moss", moss_line(21, {{100, 100}, {300, 100}, {300, 250}}) +
                                       moss_line(22, {{300, 250}, {100, 250}}));
    const auto run = test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"});
    ASSERT_EQ(run.status, 0) << run;
  }

  std::vector<std::int32_t> found_near(std::int32_t channel, double x, double y, double d) {
    ACTPNT(channel, x, y, d);
    std::vector<std::int32_t> arcs;
    for (auto next = ACTNXT(channel, 1); next.status == 0; next = ACTNXT(channel, 1)) {
      arcs.push_back(next.number);
    }
    return arcs;
  }
};

TEST_F(ArcChannels, ACoveragesArcsAreReadAndFoundNearAPoint) {
  const auto made = ACTCRE("lines", 1, 5);
  ASSERT_EQ(made.status, 0);
  EXPECT_EQ(made.channel, 1000001);
  EXPECT_EQ(VALACT(made.channel, 1), 2);
  const auto box = ACTBND(made.channel);
  EXPECT_EQ(box.xmin, 100);
  EXPECT_EQ(box.ymin, 100);
  EXPECT_EQ(box.xmax, 300);
  EXPECT_EQ(box.ymax, 250);
  const auto read = ACTGTR(made.channel, 1);
  EXPECT_EQ(read.length, 18);
  EXPECT_EQ(read.arc.user_id, 21);
  EXPECT_EQ(read.symbol, 5);
  EXPECT_THAT(read.arc.points, ElementsAre(Point{100, 100}, Point{300, 100}, Point{300, 250}));
  EXPECT_THAT(found_near(made.channel, 200, 250, 1), ElementsAre(2));
  EXPECT_THAT(found_near(made.channel, 300, 175, 0), ElementsAre(1));
  EXPECT_THAT(found_near(made.channel, 200, 175, 10), ElementsAre());
  EXPECT_THAT(found_near(made.channel, 200, 175, 1000), ElementsAre(1, 2));
  EXPECT_EQ(VALACT(made.channel, 25), 1);
}

TEST_F(ArcChannels, AttributesCarryTheArcsTopologyAndReselectByExpression) {
  const auto made = ACTCRE("lines", 1, 5);
  std::string row(static_cast<std::size_t>(VALACT(made.channel, 8)), ' ');
  ASSERT_EQ(ACTAGE(made.channel, 2, row).status, 0);
  EXPECT_EQ(ACTAGE(made.channel, 0, row).status, -20);
  EXPECT_EQ(ACTAGE(made.channel, 3, row).status, -10);
  const auto selection = BITCRE();
  const auto outcome = FCTRES(FeatureClassCode::arc, made.channel, SelectionMode::fresh,
                              "LINES-ID = 22", *selection);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.selected, 1);
  EXPECT_FALSE(BITGET(*selection, 1));
  EXPECT_TRUE(BITGET(*selection, 2));
  EXPECT_EQ(ACTSSL(made.channel, "LINES-ID", "NONE"), 0);
  EXPECT_EQ(ACTGSL(made.channel, 1, 1).symbol, 21);
}

TEST_F(ArcChannels, AnAttributeTableOfAnotherLengthIsRefusedAndTheSlotFreed) {
  {
    const auto table = DABOAT("lines", FeatureClass::arc, {}, TableAccess::write);
    Record row = DABIBF(*table);
    ASSERT_EQ(DABPUT(*table, 3, row), Status::ok);
  }
  const auto made = ACTCRE("lines", 1, 5);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("ARC file for lines is corrupt.\nThe number of records between the ARC "
                          "and AAT do not agree."));
  EXPECT_EQ(ACTCRE("lines", 1, 5).channel, made.channel);
}

TEST_F(ArcChannels, AnArcFileCutShortMakesNoChannel) {
  const auto file = workspace.path() / "lines" / "arc.adf";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 10);
  const auto made = ACTCRE("lines", 1, 5);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot open the ARC file for lines"));
}

TEST_F(ArcChannels, ADamagedArcRecordMakesNoChannel) {
  const auto file = workspace.path() / "lines" / "arc.adf";
  auto bytes = test::read_file(file);
  for (std::size_t i = bytes.size() - 40; i < bytes.size() - 30; ++i)
    bytes[i] = '\xff';
  test::write_file(file, bytes);
  const auto made = ACTCRE("lines", 1, 5);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot read the ARC file for lines"));
}

TEST_F(ArcChannels, ANodeDirectoryIsNotKept) {
  const auto made = ACTCRE("lines", 1, 5);
  EXPECT_EQ(ACTNAL(made.channel, 3).node, 3);
  EXPECT_EQ(ACTNAL(made.channel, 3).status, -10);
  EXPECT_THROW(ACTNHS(made.channel, 1), CommandAborted);
}

}  // namespace
}  // namespace zor::channels

namespace zor::channels {
namespace {

TEST(ArcSearch, FindsExactlyTheArcsThatAPlainDistanceTestFinds) {
  const test::TempWorkspace workspace;
  const auto judge = test::source_path("tests/display/channel_driver/random_arcs.py");
  const auto made_file = test::run_program({"python3", judge.string(), "random.moss", "answers"});
  ASSERT_EQ(made_file.status, 0) << made_file;
  const auto run = test::zorexec({"moss", "import", "random.moss", "random", "--class", "line"});
  ASSERT_EQ(run.status, 0) << run;
  const auto made = ACTCRE("random", 1, 1);
  ASSERT_EQ(made.status, 0);
  ASSERT_EQ(VALACT(made.channel, 1), 500);
  int queries = 0;
  for (const auto& line : test::lines_of(test::read_file("answers"))) {
    std::istringstream fields(line);
    double x = 0, y = 0, tolerance = 0;
    fields >> x >> y >> tolerance;
    std::vector<std::int32_t> expected;
    for (std::int32_t n = 0; fields >> n;) expected.push_back(n);
    ACTPNT(made.channel, x, y, tolerance);
    std::vector<std::int32_t> found;
    for (auto next = ACTNXT(made.channel, 1); next.status == 0; next = ACTNXT(made.channel, 1)) {
      found.push_back(next.number);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << line;
    ++queries;
  }
  EXPECT_EQ(queries, 200);
}

}  // namespace
}  // namespace zor::channels
