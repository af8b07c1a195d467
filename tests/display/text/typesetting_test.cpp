// Typeset text: commands read from codes, lines justified in the margin and drawn as their line
// commands arrive, scripts, a buffer that overflows, and the extent of a layout measured alone.

#include "display/text/typesetting.h"

#include <gmock/gmock.h>

#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/text/primitives.h"
#include "display/text/settings.h"
#include "display/text/state/text_state.h"
#include "display/text/text_fixture.h"
#include "display/text/typeset_layout.h"

namespace zor::drawing::text::test {
namespace {

class Typesetting : public TextTest {
 protected:
  Typesetting() { ATXESC('!'); }

  /// Where each drawn "A" starts: the first point of its slanted stroke.
  std::vector<std::pair<double, double>> a_starts() {
    std::vector<std::pair<double, double>> starts;
    const auto got = runs();
    for (std::size_t i = 0; i < got.size(); i += 2)
      starts.push_back(got[i].front());
    return starts;
  }
};

std::vector<std::int32_t> codes_of(std::string_view text) { return {text.begin(), text.end()}; }

struct CommandCase {
  const char* text;
  Command kind;
  float value;
  std::int32_t length;
};

TEST_F(Typesetting, CommandsAreReadWithTheirNumbers) {
  const std::vector<CommandCase> cases{
      {"!sup2;", Command::superscript, 2, 6},   {"!SCAx", Command::scale, 0, 4},
      {"!xyz1", Command::none, -9999, 0},       {"!!", Command::character, '!', 2},
      {"!LIN", Command::incomplete, -9999, 0},  {"!END", Command::end, -9999, 4},
      {"!LIN2", Command::incomplete, -9999, 0}, {"!TAB3A", Command::tab, 3, 5},
      {"A!LIN;", Command::none, -9999, 0},
  };
  for (const CommandCase& c : cases) {
    const TypesetCommand got = TYPPAR(codes_of(c.text));
    EXPECT_EQ(got.kind, c.kind) << c.text;
    EXPECT_FLOAT_EQ(got.value, c.value) << c.text;
    EXPECT_EQ(got.length, c.length) << c.text;
  }
  EXPECT_EQ(IERRNM(0), 0);
}

TEST_F(Typesetting, LineMeasureStopsAtItsCommand) {
  const TypesetLine end = TYPUTL(codes_of("!END"));
  EXPECT_EQ(end.ending, -1);
  EXPECT_EQ(end.last, 4);
  EXPECT_EQ(end.width, 0);
  const TypesetLine line = TYPUTL(codes_of("AAA!LIN;BB"));
  EXPECT_EQ(line.ending, 1);
  EXPECT_EQ(line.last, 8);
  EXPECT_NEAR(line.width, 1.8 * kernel().units_factor, 1e-4);
  static_cast<void>(IERRNM(1));
  const TypesetLine tab = TYPUTL(codes_of("A!TAB25;A!LIN;"));
  EXPECT_EQ(IERRNM(1), 31426);
  EXPECT_EQ(tab.ending, 1);
}

/// A character given by its code counts as a run of one: it widens the line and gives it height.
TEST_F(Typesetting, CharacterByItsCodeIsMeasuredAsARunOfOne) {
  const float units = kernel().units_factor;
  const std::vector<std::pair<std::string_view, double>> cases{
      {"AAA!LIN;", 1.8}, {"AA!ADE65;!LIN;", 1.8}, {"!ADE65;!END", 0.6}};
  for (const auto& [text, width] : cases) {
    const TypesetLine line = TYPUTL(codes_of(text));
    EXPECT_NEAR(line.width, width * units, 1e-4) << text;
    EXPECT_NEAR(line.height, 1.1 * units, 1e-4) << text;
  }
}

struct Justified {
  void (*set)();
  float margin;
  std::array<double, 3> xs;
};

TEST_F(Typesetting, LinesAreJustifiedInTheMargin) {
  const std::vector<Justified> cases{
      {TXRITE, 6, {5.2, 5.8, 6.4}}, {TXCENT, 6, {3.1, 3.7, 4.3}}, {TXRITE, -1, {1, 1.6, 2.2}}};
  for (const Justified& c : cases) {
    c.set();
    MOVE(1, 5);
    MARGIN(c.margin);
    TYPSET(-1, "AAA!LIN;");
  }
  const auto starts = a_starts();
  ASSERT_EQ(starts.size(), 9U);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_NEAR(starts[i].first, cases[i / 3].xs[i % 3], 1e-5) << i;
    EXPECT_NEAR(starts[i].second, 3.9, 1e-5) << i;
  }
}

/// Justified both, a line with a tab stretches only what follows its last tab to the margin.
TEST_F(Typesetting, BothJustifiedLineStretchesAfterItsLastTab) {
  MOVE(1, 5);
  MARGIN(6);
  // The first line sets tab 1 after "AA" and justifies the next both, on the same baseline.
  TYPSET(-1, "AA!SET1;!BOT;!TAB1;AAA!LIN;");
  const auto starts = a_starts();
  const std::vector<double> xs{1, 1.6, 2.2, 4.3, 6.4};
  ASSERT_EQ(starts.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i)
    EXPECT_NEAR(starts[i].first, xs[i], 1e-5) << i;
}

TEST_F(Typesetting, LineWaitsForItsCommand) {
  MOVE(1, 5);
  MARGIN(6);
  TYPSET(-1, "AA");
  EXPECT_EQ(text_state().typeset_count, 2);
  TYPSET(-1, "A!LIN;");
  EXPECT_EQ(text_state().typeset_count, 0);
  const auto starts = a_starts();
  ASSERT_EQ(starts.size(), 3U);
  EXPECT_NEAR(starts[2].first, 2.2, 1e-5);
}

TEST_F(Typesetting, ScriptsReturnToTheBaselineAndSize) {
  MOVE(1, 5);
  MARGIN(-1);
  TYPSET(-1, "A!SUP;A!BAK;A!LIN;");
  const auto got = runs();
  ASSERT_EQ(got.size(), 6U);
  EXPECT_NEAR(got[4].front().second, got[0].front().second, 1e-5);
  const auto height = [](const PenRun& r) { return r[1].second - r[0].second; };
  EXPECT_NEAR(height(got[4]), height(got[0]), 1e-5);
  EXPECT_NEAR(height(got[2]), height(got[0]) / 2, 1e-5);
  EXPECT_GT(got[2].front().second, got[0].front().second);
}

/// After a change of size the next run starts with the gap of the new size, as the line was
/// measured: a run ends two gaps after its last character, 0.3 each before the script and 0.15
/// in it, so the script starts 0.15 nearer than its full-size gap would put it.
TEST_F(Typesetting, RunAfterAScriptStartsAGapOfTheNewSizeOn) {
  TXGAP(1.5F, 1);
  MOVE(1, 5);
  MARGIN(-1);
  TYPSET(-1, "A!SUP;A!BAK;A!LIN;");
  const auto starts = a_starts();
  const std::vector<double> xs{1, 2.05, 2.8};
  ASSERT_EQ(starts.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i)
    EXPECT_NEAR(starts[i].first, xs[i], 1e-5) << i;
}

TEST_F(Typesetting, FullBufferEndsWithALineBreak) {
  TXSIZE(0, 0.06F, 0.11F);
  MOVE(1, 5);
  MARGIN(-1);
  TYPSET(-1, std::string(330, 'A'));
  EXPECT_EQ(IERRNM(1), 3722);
  EXPECT_EQ(text_state().typeset_count, 0);
  // 314 characters, then the semicolon that stands before the line break: a dot and a tail.
  EXPECT_EQ(runs().size(), 2U * 314U + 2U);
}

TEST_F(Typesetting, FullBufferWarnsAsTheLayout) {
  MOVE(1, 5);
  MARGIN(-1);
  ATYPST(std::vector<std::int32_t>(330, 'A'));
  EXPECT_EQ(IERRNM(1), 24372);
  TYPSET(-2, "A");
  EXPECT_EQ(IERRNM(1), 3701);
}

TEST_F(Typesetting, ExtentIsMeasuredWithoutChangingTheKernel) {
  MOVE(1, 5);
  MARGIN(6);
  std::vector<float> before;
  for (int item = 1; item <= 51; ++item)
    before.push_back(VALOF(item));
  const TextExtent e = TYPENT(-1, "!LIN-1;AAA!LIN;");
  EXPECT_NEAR(e.x1, 1, 1e-5);
  EXPECT_NEAR(e.y1, 5, 1e-5);
  EXPECT_NEAR(e.x2, 2.8, 1e-5);
  EXPECT_NEAR(e.y2, 6.1, 1e-5);
  for (int item = 1; item <= 51; ++item)
    EXPECT_EQ(VALOF(item), before[static_cast<std::size_t>(item - 1)]) << item;
  EXPECT_TRUE(runs().empty());
}

}  // namespace
}  // namespace zor::drawing::text::test
