// Tic symbols and labels, and single tics drawn through the drawing calls, which the test answers
// by recording. "map" is the foreign transfer imported: tics 1 to 4 at the corners of (500000,
// 4000000) to (500200, 4000100), counter-clockwise from the lower left.
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/tics/tic_channels.h"
#include "display/channels/tics/tic_symbols.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "transfers/foreign_transfer.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;

struct TicDrawing : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;
  std::int32_t channel = 0;
  // The drawing calls in the order they were made, one string for each.
  std::vector<std::string> drawn;

  void SetUp() override {
    test::write_transfer();
    ASSERT_EQ(test::zorexec({"sdts", "import", "in/tr01", "map"}).status, 0);
    const auto made = TCTCRE("map", 1);
    ASSERT_EQ(made.status, 0);
    channel = made.channel;
    messages.clear();
    auto& calls = drawing_calls();
    calls.marker = [this](double x, double y, std::int32_t character) {
      drawn.push_back(fmt::format("marker {} {:.0f},{:.0f}", character, x, y));
    };
    calls.marker_symbol = [this](std::int32_t symbol) {
      drawn.push_back(fmt::format("symbol {}", symbol));
    };
    // The quotes are put on by the recorder, so an expected "' '" is a text of one blank.
    calls.text = [this](std::string_view text) { drawn.push_back(fmt::format("'{}'", text)); };
    calls.output_off = [this] { drawn.emplace_back("off"); };
    calls.output_on = [this] { drawn.emplace_back("on"); };
    // Stands for the marker symbol in force before a drawing; the "symbol 6" that closes the
    // recorded drawings is its restoration.
    calls.marker_item = [](std::int32_t) { return 6.0F; };
  }
  void TearDown() override {
    // The callbacks hold `this` and the calls outlive the fixture, so they are emptied here; the
    // class's draw flag is switched off for the next test as well.
    drawing_calls() = {};
    TCTGRF(0);
  }
};

TEST_F(TicDrawing, SymbolsAndTextsComeFromConstantsLiteralsOrItems) {
  // A number has to be whole, and another word has to name an item; a refusal returns -1.
  EXPECT_EQ(TCTSSL(channel, "3.5", ""), -1);
  EXPECT_EQ(TCTSSL(channel, "NOSUCH", ""), -1);
  EXPECT_EQ(TCTSSL(channel, "", "NOSUCH"), -1);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Constant must be an integer", "Symbolitem NOSUCH not found",
                          "Textitem NOSUCH not found"));
  // The symbol is read from each tic's IDTIC, so tic 3 shows symbol 3, while the leading quote
  // makes WELL a literal text.
  EXPECT_EQ(TCTSSL(channel, "IDTIC", "'WELL"), 0);
  for (std::int32_t tic = 1; tic <= 4; ++tic) {
    const FeatureSymbol shown = TCTGSL(channel, tic);
    EXPECT_EQ(shown.symbol, tic);
    EXPECT_EQ(shown.text, "WELL");
  }
  // NONE takes away the text that the call before had set.
  EXPECT_EQ(TCTSSL(channel, "12", "NONE"), 0);
  EXPECT_EQ(TCTGSL(channel, 3).symbol, 12);
  EXPECT_EQ(TCTGSL(channel, 3).text, "");
}

TEST_F(TicDrawing, APutComputesOnlyWhileTheClassDrawsAndIsNotSuppressed) {
  ASSERT_EQ(TCTSSL(channel, "IDTIC", "NONE"), 0);
  // A record of zero bytes: IDTIC 0, where the tics' own records say 1 to 3.
  const std::string zeros(static_cast<std::size_t>(VALTCT(channel, 8)), '\0');
  // The class does not draw yet, so the zero record is ignored and the symbol still comes from the
  // tic's own IDTIC, 1.
  TCTPSL(channel, 1, zeros);
  EXPECT_EQ(TCTGSL(channel, 1).symbol, 1);
  TCTGRF(1);
  set_suppression_flag(DrawClass::tics, 1);
  TCTPSL(channel, 2, zeros);
  EXPECT_EQ(TCTGSL(channel, 2).symbol, 2);
  set_suppression_flag(DrawClass::tics, 0);
  // Drawing is on and suppression off, so this put counts: the symbol comes from the zero record,
  // 0 instead of 3.
  TCTPSL(channel, 3, zeros);
  EXPECT_EQ(TCTGSL(channel, 3).symbol, 0);
}

TEST_F(TicDrawing, ATicIsDrawnErasedAndRedrawnWithItsLabel) {
  ASSERT_EQ(TCTSSL(channel, "", "'WELL"), 0);
  TCTDRW(channel, FeatureDrawing::draw, 2, 0, 0, {});
  EXPECT_TRUE(drawn.empty()) << "the class does not draw";
  TCTGRF(1);
  // The flash draws marker and label twice, first with output off and then on, using the given
  // symbol 5.
  TCTDRW(channel, FeatureDrawing::flash, 2, 5, 0, {});
  EXPECT_THAT(drawn, ElementsAre("symbol 5", "off", "marker 9 500200,4000000", "' '", "'WELL'",
                                 "on", "marker 9 500200,4000000", "' '", "'WELL'", "symbol 6"));
  // Symbol 0 is stored as 1, 1002 refused; each change erases and redraws the tic.
  drawn.clear();
  TCTPSY(channel, 2, 0);
  EXPECT_EQ(TCTGTR(channel, 2).symbol, 1);
  EXPECT_EQ(std::ranges::count(drawn, "off"), 1);
  EXPECT_EQ(std::ranges::count(drawn, "' '"), 2);
  drawn.clear();
  TCTPSY(channel, 2, 1002);
  EXPECT_EQ(TCTGTR(channel, 2).symbol, 1);
  EXPECT_TRUE(drawn.empty());
  // A deletion erases, an undeletion draws.
  TCTDEL(channel, 3, 7);
  // Entry 0 is the setting of the symbol, which precedes the switch to output off.
  EXPECT_EQ(drawn.at(1), "off");
  drawn.clear();
  TCTUND(channel, 3, 0);
  EXPECT_THAT(drawn,
              ElementsAre("symbol 1", "marker 9 500200,4000100", "' '", "'WELL'", "symbol 6"));
}

TEST_F(TicDrawing, TheDrawOnceFormLabelsTheIdWhenAsked) {
  TCTGRF(1);
  // The marker sits at tic 1's corner, so the third argument picks the tic; its id is written as
  // one text with a blank on either side.
  TCTDR2(channel, 4, 1, 0, 0, {});
  EXPECT_THAT(drawn, ElementsAre("symbol 1", "marker 9 500000,4000000", "' 1 '", "symbol 6"));
}

}  // namespace
}  // namespace zor::channels
