// The 4010 and 4014 terminal protocol: addresses, fill codes, buffers, control, text and graphic
// input, the output decoded by an independent reader of the protocol.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <gmock/gmock.h>

#include "display/kernel/device_entries.h"
#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/terminal_protocol.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::drawing::test {
namespace {

using ::testing::ElementsAre;

// Stands at both ends of the terminal line: the output hook appends a copy of each sent buffer to
// buffers, and the input hook hands out replies from the front. Codes not yet sent stay in
// terminal_state().buffer, so a test that judges the whole output has to look in both places or
// force a send first.
class Terminals : public KernelTest {
 protected:
  Terminals() {
    terminal_hooks().output = [this](std::span<const std::int32_t> codes) {
      buffers.emplace_back(codes.begin(), codes.end());
    };
    terminal_hooks().input = [this](std::int32_t) {
      // An exhausted queue answers with an empty reply, because front() on an empty vector is
      // undefined.
      if (replies.empty()) return std::vector<std::int32_t>{};
      auto reply = replies.front();
      replies.erase(replies.begin());
      return reply;
    };
  }
  // Drops the codes and the error word left by the device change, so that what a test reads next
  // comes from its own calls. The vector buffers is not cleared here.
  static void choose(std::int32_t model, std::int32_t variant) {
    NEWDEV(model, variant);
    (void)IERRNM(1);
    terminal_state().buffer.clear();
  }
  // Takes the unsent codes and leaves the buffer empty, so a second call shows just what was added
  // since the first. The last address sent is remembered elsewhere, which is why later addresses
  // can still come out shortened.
  static std::vector<std::int32_t> buffered() { return std::exchange(terminal_state().buffer, {}); }
  std::vector<std::vector<std::int32_t>> buffers;
  std::vector<std::vector<std::int32_t>> replies;
};

TEST_F(Terminals, AddressesSendOnlyTheBytesThatChanged) {
  choose(4014, 2);
  // At rate 0 no fill codes mix with the addresses.
  kernel().baud_rate = 0;
  // Through the graphics driver, page units.
  operate(op::move, {10, 20});
  operate(op::draw, {20, 20});
  // An axis has 31.2 steps a unit: x 10 is 312 = 4 × (2 × 32 + 14), sent as 34 and 78, and y 20 is
  // 624, sent as 36 and 124. Code 96 carries the low two bits of both, here 0. The second point
  // changes x alone, yet Lo-Y 124 goes again, since a Hi-X code without it would be read as Hi-Y.
  EXPECT_THAT(buffered(), ElementsAre(27, 96, 29, 36, 96, 124, 34, 78, 124, 36, 92));
  XY014(131.25F, 100, Beam::dark);
  // 131.25 × 31.2 = 4095, the last x step; its low bits, 3, turn the extra byte into 99.
  EXPECT_THAT(buffered(), ElementsAre(29, 56, 99, 108, 63, 95));
  // Out of the code ranges: held to the corners.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  XY014(-50, 1e30F, Beam::dark);
  EXPECT_THAT(buffered(), ElementsAre(29, 63, 108, 127, 32, 64));
  XY014(nan, nan, Beam::dark);
  // Not-a-number goes to step 0 on both axes.
  EXPECT_THAT(buffered(), ElementsAre(29, 32, 96, 96, 32, 64));
  choose(4010, 1);
  XY010(10, 20, Beam::dark);
  // Ten bits an axis give 78 and 156, and the extra byte drops out.
  EXPECT_THAT(buffered(), ElementsAre(29, 36, 124, 34, 78));
  // Character rate 960: a 2-code vector waits 960 × 0.00325 − 2 = 1.12, two fill codes.
  choose(4014, 2);
  kernel().baud_rate = 960;
  XY014(10, 20, Beam::dark);
  (void)buffered();
  XY014(10, 20.13F, Beam::lit);  // Y 628: Lo-Y and Lo-X
  EXPECT_THAT(buffered(), ElementsAre(22, 22, 125, 78));
}

TEST_F(Terminals, ASquareAtTheLineIsOnePolylineToAnIndependentReader) {
  choose(4014, 2);
  INCHES();
  TRIDNT(1);
  MOVE(1, 1);
  DRAW(5, 1);
  DRAW(5, 5);
  DRAW(1, 5);
  DRAW(1, 1);
  // The file is built from buffers, which the output hook fills, so codes still waiting have to be
  // sent first.
  DDCNTL(request::release, {}, {});
  std::string bytes;
  for (const auto& buffer : buffers) {
    EXPECT_LE(buffer.size(), 132U);
    for (const std::int32_t code : buffer)
      bytes.push_back(static_cast<char>(code));
  }
  zor::test::write_file("square.tek", bytes);
  const auto run = zor::test::run_program({"/usr/bin/tek2plot", "-T", "meta", "-O", "square.tek"});
  ASSERT_EQ(run.status, 0) << run;
  // The reader centres the 3120 rows in 4096: 488 below.
  std::vector<std::pair<int, int>> points;
  int polylines = 0;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    char op = 0;
    int x = 0, y = 0;
    // A line beginning with '$' opens a polyline and one with ')' continues it; the rest is
    // skipped. One closed square is therefore one '$' and four ')'.
    if (!(fields >> op >> x >> y) || (op != '$' && op != ')')) continue;
    polylines += op == '$' ? 1 : 0;
    points.emplace_back(x, y - 488);
  }
  EXPECT_EQ(polylines, 1);
  ASSERT_EQ(points.size(), 5U) << run.out;
  // An inch is 286.5 steps, so 1 and 5 inches fall at 286.5 and 1432.5; the tolerance of 1 accepts
  // either rounding.
  const std::vector<std::pair<int, int>> corners{
      {286, 286}, {1432, 286}, {1432, 1432}, {286, 1432}, {286, 286}};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(points[i].first, corners[i].first, 1) << i;
    EXPECT_NEAR(points[i].second, corners[i].second, 1) << i;
  }
}

TEST_F(Terminals, LongTextsGoOutInSeveralBuffers) {
  choose(4014, 2);
  const std::vector<std::int32_t> codes(320, 65);
  DDBUFF(codes, true);
  // 320 codes at no more than 132 a buffer need three buffers.
  ASSERT_EQ(buffers.size(), 3U);
  for (const auto& buffer : buffers)
    EXPECT_LE(buffer.size(), 132U);
  EXPECT_EQ(buffers[0].size() + buffers[1].size() + buffers[2].size(), 320U);
  // Re-entry: a sent buffer ends in alpha mode and the next takes the beam back.
  kernel().terminal_switch = true;
  DC014(17);
  terminal_state().buffer.clear();
  XY014(10, 20, Beam::dark);
  DS014();
  EXPECT_EQ(buffers.back().back(), 31);
  // What waits after the send: 29 enters graphic mode, five codes give the address of (10, 20) in
  // full, and 31 goes back to alpha mode.
  EXPECT_THAT(terminal_state().buffer, ElementsAre(29, 36, 96, 124, 34, 78, 31));
}

TEST_F(Terminals, APositionQueryDecodesTheReplyAndAsksThreeTimes) {
  choose(4010, 1);
  terminal_state().input_mode = 1;
  kernel().device_position = {10, 20};
  // A key code, then Hi-X, Lo-X, Hi-Y and Lo-Y, each 32 plus five bits: x = 2 × 32 + 14 = 78 and y
  // = 4 × 32 + 28 = 156, which at 7.8 steps a unit are 10 and 20. That equals the device position
  // set above, so moved stays false.
  replies = {{32, 34, 46, 36, 60}};
  TerminalInput in = DI010(3, 1);
  EXPECT_FALSE(in.refused);
  EXPECT_FALSE(in.moved);
  ASSERT_EQ(in.points.size(), 1U);
  EXPECT_NEAR(in.points[0].x, 10, 1e-4);
  EXPECT_NEAR(in.points[0].y, 20, 1e-4);
  // A code out of range rings the bell and asks again, three tries in all.
  buffers.clear();
  // 70 lies above 63, the highest code five bits can give. With three bad replies queued, an empty
  // queue afterwards shows that all three were asked for.
  replies = {{32, 34, 70, 36, 60}, {32, 34, 70, 36, 60}, {32, 34, 70, 36, 60}};
  in = DI010(3, 1);
  EXPECT_TRUE(in.refused);
  EXPECT_EQ(IERRNM(1), 24125);
  EXPECT_TRUE(replies.empty());
  // A bell may have been sent or may still be waiting, so both places are counted.
  int bells = static_cast<int>(std::ranges::count(terminal_state().buffer, 7));
  for (const auto& buffer : buffers)
    bells += static_cast<int>(std::count(buffer.begin(), buffer.end(), 7));
  EXPECT_EQ(bells, 3);
}

TEST_F(Terminals, RefusalsChangeNothing) {
  choose(4014, 2);
  struct Case {
    std::function<void()> call;
    std::int32_t word;
  };
  const std::vector<Case> cases{
      {[] { DDELAY(-1, 2); }, 23001},     {[] { COMMOT(-1, {}); }, 20301},
      {[] { DC014(11); }, 27301},         {[] { DC014(4); }, 27311},
      {[] { DC014(0); }, 27301},          {[] { DO014(8, 0, {}); }, 27201},
      {[] { DO014(1, -1, {}); }, 27202},  {[] { DO014(3, 0, {}); }, 27211},
      {[] { (void)DI014(5, 1); }, 27121}, {[] { (void)DI014(4, 0); }, 27123},
  };
  for (const Case& c : cases) {
    c.call();
    // Reading with 1 also clears the word, so no case sees the error of the one before.
    EXPECT_EQ(IERRNM(1), c.word);
    EXPECT_TRUE(terminal_state().buffer.empty()) << c.word;
  }
  terminal_state().sizes = 0;
  DO014(5, 1, {});
  EXPECT_EQ(IERRNM(1), 27221);
  terminal_hooks().input = nullptr;
  EXPECT_TRUE(COMMIN(5).empty());
  EXPECT_EQ(IERRNM(1), 20221);
}

TEST_F(Terminals, ATerminalFileWhoseUnitFactorIsNotFiniteIsRefused) {
  zor::test::TempWorkspace workspace;
  // The files differ in the factor alone, so the accepted 1.5 shows that the rest is well formed.
  // 1e999 is written as a finite number but is too large for a double.
  const std::pair<std::string_view, bool> factors[] = {
      {"1.5", true}, {"nan", false}, {"inf", false}, {"-inf", false}, {"1e999", false}};
  for (const auto& [factor, read] : factors) {
    // Models, no delays, the factor, eight empty code sequences and no colours.
    zor::test::write_file(
        "T0005", "4014\n4014 2\nF\n" + std::string(factor) + "\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(UTDSYS(5), read) << factor;
  }
}

}  // namespace
}  // namespace zor::drawing::test
