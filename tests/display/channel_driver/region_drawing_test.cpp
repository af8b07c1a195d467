#include "display/channels/regions/region_drawing.h"

#include <cstring>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/regions/region_channels.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "transfers/foreign_transfer.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

/// What reached the drawing calls, in order: a line as its points, anything else by its name.
struct Recorder {
  std::vector<std::string> calls;
  std::vector<std::vector<double>> lines;
  std::vector<std::pair<double, double>> moves;

  void install() {
    auto& table = drawing_calls();
    table.line = [this](std::span<const double> xy) {
      calls.emplace_back("line");
      lines.emplace_back(xy.begin(), xy.end());
    };
    table.line_symbol = [this](std::int32_t symbol) {
      calls.push_back("symbol " + std::to_string(symbol));
    };
    table.copy_line_symbol = [this](std::int32_t from, std::int32_t to) {
      calls.push_back("copy " + std::to_string(from) + " " + std::to_string(to));
      return 0;
    };
    table.text_extent = [](std::string_view text) {
      return TextExtent{2.0 * static_cast<double>(text.size()), 1};
    };
    table.move = [this](double x, double y) { moves.push_back({x, y}); };
    table.text = [this](std::string_view text) { calls.push_back("text " + std::string(text)); };
    table.own_symbol_arc = [this](std::int32_t /*arcs*/, std::int32_t arc) {
      calls.push_back("arc " + std::to_string(arc));
    };
    table.output_off = [this] { calls.emplace_back("off"); };
    table.output_on = [this] { calls.emplace_back("on"); };
  }
};

/// The foreign transfer imported as "map": region 2 of FF01 is the right square, its outline arc
/// 2 from (500100, 4000100) east, south and west to (500100, 4000000), and arc 3 north from there
/// back up; region 1 is both squares.
struct RegionDrawings : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;
  Recorder recorder;
  std::int32_t channel = 0;

  const std::vector<double> east_south_west{500100, 4000100, 500200, 4000100,
                                            500200, 4000000, 500100, 4000000};
  const std::vector<double> north{500100, 4000000, 500100, 4000100};

  void SetUp() override {
    test::write_transfer();
    ASSERT_EQ(test::zorexec({"sdts", "import", "in/tr01", "map"}).status, 0);
    channel = RGTCRE("map", "FF01", 1, 1, 1).channel;
    recorder.install();
  }
  void TearDown() override {
    RGTGRF(0);
    drawing_calls() = {};
    RGTCLS(channel);
  }
};

TEST_F(RegionDrawings, DrawsTheArcsOfARegionsOutlineWithItsSymbol) {
  RGTGRF(1);
  RGTDRW(channel, RegionDrawing::draw, 2, 0, 0, {});
  EXPECT_THAT(recorder.calls,
              ElementsAre("copy 1 1001", "symbol 1001", "symbol 1001", "line", "line"));
  EXPECT_THAT(recorder.lines, UnorderedElementsAre(east_south_west, north));

  // Without a line symbol each arc is drawn with its own.
  recorder.calls.clear();
  RGTDAR(channel, 2, 0);
  EXPECT_THAT(recorder.calls, UnorderedElementsAre("arc 2", "arc 3"));

  // Taken off the display: drawn once with the output off.
  recorder = {};
  recorder.install();
  RGTDRW(channel, RegionDrawing::remove, 2, 0, 0, {});
  EXPECT_THAT(recorder.calls, ElementsAre("copy 1 1001", "symbol 1001", "off", "symbol 1001",
                                          "line", "line", "on"));

  // Flashing: drawn, then three times off and on again.
  recorder = {};
  recorder.install();
  RGTDRW(channel, RegionDrawing::flash, 2, 7, 0, {});
  EXPECT_EQ(recorder.calls.front(), "copy 7 1001");
  EXPECT_EQ(std::ranges::count(recorder.calls, "line"), 2 * 8);
  EXPECT_EQ(std::ranges::count(recorder.calls, "off"), 4);
}

TEST_F(RegionDrawings, WritesTheLabelTextCentredInTheRegionsPolygon) {
  EXPECT_EQ(RGTSSL(channel, "FF02", "NONE", "'LOT'"), -2);
  ASSERT_EQ(RGTSSL(channel, "ff01", "NONE", "'LOT'"), 0);
  RGTGRF(1);
  RGTDRW(channel, RegionDrawing::draw, 2, 0, 0, {});
  EXPECT_THAT(recorder.calls,
              ElementsAre("copy 1 1001", "symbol 1001", "symbol 1001", "line", "line", "text LOT"));
  // The square (500100, 4000000) to (500200, 4000100) cut by 30 lines a step of 100 / 31 apart,
  // the first a step below the top raised by step (1/30 - 1/30^2 + 1/30^3 - 1/30^4). The box
  // spans from the second line from the foot to the top line; the text of 6 by 1 is centred in
  // it.
  const double step = 100.0 / 31;
  const double top = 4000100 - step + step / 30 - step / 900 + step / 27000 - step / 810000;
  const double foot = top - 28 * step;
  ASSERT_EQ(recorder.moves.size(), 1U);
  EXPECT_DOUBLE_EQ(recorder.moves[0].first, 500100 + (100 - 6) / 2.0);
  EXPECT_DOUBLE_EQ(recorder.moves[0].second, foot + (top - foot - 1) / 2);
}

TEST_F(RegionDrawings, TheRegionRoutinesDrawWhatTheyWriteOnlyWhileTheClassDraws) {
  std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
  RGTPPL(channel, 3, {{500100, 4000000, 500100, 4000100}, {{3, 1, 0}}});
  ASSERT_EQ(RGTPUT(channel, row, 5, 2), 3);
  RGTDEL(channel, 3, 4);
  RGTDRW(channel, RegionDrawing::draw, 1, 0, 0, {});
  EXPECT_THAT(recorder.calls, IsEmpty());

  RGTGRF(1);
  RGTPPL(channel, 4, {{500100, 4000000, 500100, 4000100}, {{3, 1, 0}}});
  ASSERT_EQ(RGTPUT(channel, row, 5, 2), 4);
  EXPECT_THAT(recorder.calls, ElementsAre("copy 5 1001", "symbol 1001", "symbol 1001", "line"));
  EXPECT_THAT(recorder.lines, ElementsAre(north));
  recorder.calls.clear();
  RGTDEL(channel, 4, 6);
  EXPECT_THAT(recorder.calls,
              ElementsAre("copy 5 1001", "symbol 1001", "off", "symbol 1001", "line", "on"));
  recorder.calls.clear();
  RGTDEL(channel, 4, 7);  // already deleted: nothing to take off
  RGTDRW(channel, RegionDrawing::draw, 0, 0, 0, {});
  EXPECT_THAT(recorder.calls, IsEmpty());
}

TEST_F(RegionDrawings, ARegionAskedForAgainIsAnsweredFromWhatTheFirstAskingRead) {
  // Region 2's AREA and PERIMETER written beside the channel; word 2 as the machine stores it.
  const auto rewrite = [](double area, double perimeter) {
    auto table = DABOAT("map", FeatureClass::region, "FF01", TableAccess::update);
    ASSERT_TRUE(table);
    Record row = DABIBF(*table);
    ASSERT_EQ(DABGET(*table, 2, row), ReadStatus::ok);
    ASSERT_EQ(row.set(*DABEXI(*table, "AREA"), area), EncodeStatus::ok);
    ASSERT_EQ(row.set(*DABEXI(*table, "PERIMETER"), perimeter), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*table, 2, std::string_view(row.data(), row.size())), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  };
  const auto word_2 = [] {
    auto table = DABOAT("map", FeatureClass::region, "FF01");
    Record row = DABIBF(*table);
    EXPECT_EQ(DABGET(*table, 2, row), ReadStatus::ok);
    std::int32_t word = 0;
    std::memcpy(&word, row.data() + 4, 4);
    return word;
  };
  rewrite(12, 400);
  const std::int32_t first_word = word_2();
  ASSERT_EQ(RGTSSL(channel, "FF01", "AREA", "PERIMETER"), 0);
  const RegionSymbol first = RGTGSL(channel, 2);
  EXPECT_EQ(first.shown.symbol, 12);
  EXPECT_EQ(first.shown.text, "400.00000");
  EXPECT_EQ(first.second_word, first_word);

  rewrite(7, 90);
  ASSERT_NE(word_2(), first_word);
  const RegionSymbol again = RGTGSL(channel, 2);
  EXPECT_EQ(again.shown.symbol, 12);
  EXPECT_EQ(again.shown.text, "400.00000");
  EXPECT_EQ(again.second_word, first_word);
  // A selection refused for its subclass keeps the cache; one made reads the region again.
  EXPECT_EQ(RGTSSL(channel, "FF02", "NONE", "NONE"), -2);
  EXPECT_EQ(RGTGSL(channel, 2).second_word, first_word);
  ASSERT_EQ(RGTSSL(channel, "FF01", "AREA", " "), 0);
  const RegionSymbol afresh = RGTGSL(channel, 2);
  EXPECT_EQ(afresh.shown.symbol, 7);
  EXPECT_EQ(afresh.shown.text, "90.00000");
  EXPECT_EQ(afresh.second_word, word_2());
}

}  // namespace
}  // namespace zor::channels
