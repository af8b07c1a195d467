// The text engine with the measurer, placement and text primitives recorded. The measurer answers
// a box and the break positions as text placement would; values by hand in page units.
#include "display/maps/text_engine.h"

#include <array>
#include <fstream>
#include <optional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/maps/label_calls.h"
#include "display/maps/maps.h"
#include "display/maps/overposting.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_calls.h"
#include "display/maps_fixture.h"
#include "fonts/index/font_index.h"
#include "platform/vkbase/line_breaks.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;

constexpr int symbol = 3;

class TextEngineTest : public MapsTest {
 protected:
  TextEngineTest() {
    reset_symbol_tables();
    EXPECT_EQ(CUNITS(1), Status::ok);
    TextTable& t = ctxcmn();
    t.slot_map[symbol] = 1;
    t.slots[1] = {.font = 1, .owner = symbol, .size = {0.2F, 0.2F}};
    t.current = symbol;
    t.scale = 1;
    MOVE(2, 3);
    record_text_calls();
    answer_label_calls();
  }
  ~TextEngineTest() override {
    reset_symbol_tables();
    ovpcmn() = {};
    text_calls() = {};
    label_calls() = {};
  }

  /// Text placement as a test stands in for it: the box, the break positions and the overposting
  /// status come from `box` and `overposting`, the plotted codes are recorded.
  void answer_label_calls() {
    LabelCalls& calls = label_calls();
    calls.text_box = [this](std::string_view) {
      LabelBox answer{.box = box, .lines = lines};
      INIMAP(answer.breaks);
      for (const int at : breaks)
        SETMAP(answer.breaks, at);
      return answer;
    };
    calls.overpost_text = [this](std::span<double>, std::span<double>) { return overposting; };
    calls.plot_codes = [this](std::span<const std::int32_t> codes, double, Point&, bool upright) {
      plotted_codes = codes.size();
      plotted_upright = upright;
    };
  }

  std::array<double, 4> box{};
  std::int32_t lines = 1;
  std::vector<int> breaks;
  std::int32_t overposting = 0;
  std::size_t plotted_codes = 0;
  std::optional<bool> plotted_upright;

  /// The text primitives recorded as the later parts are, a string as its length and codes.
  void record_text_calls() {
    const auto coded = [](std::string_view text) {
      std::vector<double> values{static_cast<double>(text.size())};
      for (const char c : text)
        values.push_back(static_cast<unsigned char>(c));
      return values;
    };
    TextCalls& calls = text_calls();
    calls.text = [this, coded](std::string_view s) {
      recorder.calls.push_back({"TEXT", coded(s)});
    };
    calls.typeset = [this, coded](std::string_view s) {
      recorder.calls.push_back({"TYPSET", coded(s)});
    };
    calls.angle = [this](float a) { recorder.calls.push_back({"TXANGL", {a}}); };
    calls.codes = [this, coded](std::string_view s) {
      recorder.calls.push_back({"TXCODES", coded(s)});
      const auto answer = recorder.answers.find("TXCODES");
      if (answer == recorder.answers.end()) return std::vector<std::int32_t>{};
      return std::vector<std::int32_t>(answer->second.begin(), answer->second.end());
    };
  }

  /// The text of a recorded call that starts with a length and its character codes.
  static std::string text_of(const RecordedCall& call) {
    const auto n = static_cast<std::size_t>(call.arguments.at(0));
    std::string text;
    for (std::size_t i = 1; i <= n; ++i)
      text.push_back(static_cast<char>(call.arguments[i]));
    return text;
  }

  Recorder recorder;
};

TEST_F(TextEngineTest, ALongTypesetLineKeepsItsClosingCommands) {
  ctxcmn().slots[1].kind = 1;
  const std::string text(400, 'a');
  CTXPLT(text);
  const auto typeset = recorder.of("TYPSET");
  ASSERT_EQ(typeset.size(), 1U);
  EXPECT_EQ(text_of(typeset[0]), "!LIN-1;" + std::string(303, 'a') + "!BAK9!LIN;");
  EXPECT_LE(text_of(typeset[0]).size(), 320U);
}

TEST_F(TextEngineTest, AVerticalLineGetsACodeForEachCharacter) {
  ctxcmn().slots[1].direction = 4;
  recorder.answers["TXCODES"] = std::vector<double>(320, 65);
  CTXPLT(std::string(320, 'A'));
  EXPECT_EQ(plotted_codes, 320U);
  EXPECT_EQ(plotted_upright, true);
  EXPECT_EQ(recorder.of("TXANGL").back().arguments[0], 0.0);
}

TEST_F(TextEngineTest, ThreeLinesSplitAtTheMeasuredBreaks) {
  ctxcmn().alignment = 2;
  // "A\B\CC": the box (2, 3) to (2.4, 3.6), three lines, breaks at 2 and 4.
  box = {2, 3, 2.4, 3.6};
  lines = 3;
  breaks = {2, 4};
  CTXPLT("A\\B\\CC");
  const auto texts = recorder.of("TEXT");
  ASSERT_EQ(texts.size(), 3U);
  EXPECT_EQ(text_of(texts[0]), "A");
  EXPECT_EQ(text_of(texts[1]), "B");
  EXPECT_EQ(text_of(texts[2]), "CC");
}

TEST_F(TextEngineTest, AnOverpostingRefusalGivesTheTextPositionBack) {
  TXICUR(5);
  const float before = VALOF(7);
  ovpcmn().active = {1};
  overposting = 2;
  CTXPLT("refused");
  EXPECT_TRUE(recorder.of("TEXT").empty());
  EXPECT_FLOAT_EQ(VALOF(7), before);
}

TEST_F(TextEngineTest, NumbersAreDrawnWithoutBlanks) {
  CNUMBR(-42);
  const auto texts = recorder.of("TEXT");
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(text_of(texts[0]), "-42");
}

TEST_F(TextEngineTest, SettersChangeTheCurrentSymbol) {
  CTXSIZ(0.5F, 0.25F);
  EXPECT_FLOAT_EQ(VALCTX(6), 0.5F);
  EXPECT_FLOAT_EQ(VALCTX(4), 0.25F);
  // Font 41 names a font set of the index, which no font file stands for.
  std::ofstream("fontindex") << "TRUETYPE SERIF /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf\n"
                                "TRUETYPE 1001\nFONTSET 41 SERIF\n";
  ASSERT_EQ(fonts::fontindex_read("fontindex"), 0);
  const MessageCapture capture;
  CTXFNT(41);
  EXPECT_THAT(capture.texts(), ::testing::Contains("Font 41 does not exist."));
  EXPECT_FLOAT_EQ(VALCTX(8), 1.0F);
  CTXFNT(1001);
  EXPECT_FLOAT_EQ(VALCTX(8), 1001.0F);
  CTXFNT(7);  // not in the index: a stroke font
  EXPECT_FLOAT_EQ(VALCTX(8), 7.0F);
  fonts::fontidx_free();
}

}  // namespace
}  // namespace zor::drawing::test
