// The small shared pieces of the text plotters: the overflow listing's items, the colour of the
// current text symbol, and the character output that blocks drawn text in a template.
#include "display/annotation/text_plotting.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/annotation/annotation_fixture.h"
#include "display/annotation/line_text.h"
#include "display/kernel/plot_library.h"
#include "display/labels/templates.h"
#include "display/maps/canvases.h"
#include "display/maps/line_engine.h"
#include "display/maps/overflow_text.h"
#include "display/maps/overposting.h"
#include "display/maps/symbol_tables.h"
#include "display/text/primitives.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::annotation {
namespace {

using test::AnnotationTest;

TEST_F(AnnotationTest, OverflowItemsAnswerTheListingStateAndNoOther) {
  maps::ovfcmn() = {};
  EXPECT_EQ(maps::VALOVF(7), 0.0F);
  maps::ovfcmn().mode = 1;
  maps::ovfcmn().line_spacing = 0.25F;
  EXPECT_EQ(maps::VALOVF(7), 1.0F);
  EXPECT_EQ(maps::VALOVF(6), 0.25F);
  MessageCapture messages;
  EXPECT_THROW((void)maps::VALOVF(8), CommandAborted);
  EXPECT_NE(messages.text().find("BAD KINFO (VALOVF)"), std::string::npos);
  maps::ovfcmn() = {};
}

TEST_F(AnnotationTest, TheTextColourIsTheCurrentSymbolsOrLeftAlone) {
  ColorRecord colour{7, 7, 7};
  CTXGCL(colour);
  EXPECT_EQ(colour, (ColorRecord{1, 0, 0}));
  colour = {7, 7, 7};
  maps::ctxcmn().current = 0;
  CTXGCL(colour);
  EXPECT_EQ(colour, (ColorRecord{7, 7, 7}));
}

TEST_F(AnnotationTest, CharacterOutputWithoutOverpostingIsTheBareText) {
  maps::CMOVE(4, 3);
  OVTEXT("AB");
  OVTEXT("");
  const auto drawn = texts(records());
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0].text, "AB");
  EXPECT_NEAR(drawn[0].x, 3, 1e-5);
  EXPECT_NEAR(drawn[0].y, 2, 1e-5);
}

/// A page template over the whole page, switched on, in 0.1 inch cells.
class BlockedText : public AnnotationTest {
 protected:
  BlockedText() {
    maps::OverpostState& o = maps::ovpcmn();
    o.name = "OVERPOST1" + std::string(21, ' ');
    o.box = {0, 0, 12, 6};
    o.active = {1};
    EXPECT_EQ(labels::OVPDEF("OVERPOST1", 0, 0, 12, 6, 0.1F), 0);
  }
  ~BlockedText() override { maps::OVPINI(); }

  /// Whether the page square of side 0.1 about (x, y) is taken.
  static bool taken(float x, float y) {
    const std::array<float, 5> xs{x - 0.05F, x + 0.05F, x + 0.05F, x - 0.05F, x - 0.05F};
    const std::array<float, 5> ys{y - 0.05F, y - 0.05F, y + 0.05F, y + 0.05F, y - 0.05F};
    return labels::OVPPTR("OVERPOST1", xs, ys, 0, 0) != 0;
  }
};

TEST_F(BlockedText, DrawnTextIsBlockedInTheTemplateItMeets) {
  // "AB" from map (4, 3), page (3, 2): two characters 0.5 inch each, 0.5 inch high.
  maps::CMOVE(4, 3);
  OVTEXT("AB");
  EXPECT_TRUE(taken(3.5F, 2.25F));
  EXPECT_FALSE(taken(4.3F, 2.25F));
  EXPECT_FALSE(taken(3.5F, 2.8F));
}

TEST_F(BlockedText, TextAtNinetyDegreesBlocksABoxStandingOnItsStart) {
  maps::CMOVE(4, 3);
  text::TXANGL(90);
  OVTEXT("AB");
  EXPECT_TRUE(taken(2.75F, 2.5F));
  EXPECT_FALSE(taken(3.5F, 2.25F));
}

TEST_F(BlockedText, ATemplateElsewhereOrSwitchedOffIsLeftAlone) {
  maps::ovpcmn().box = {20, 20, 30, 30};
  maps::CMOVE(4, 3);
  OVTEXT("AB");
  EXPECT_FALSE(taken(3.5F, 2.25F));
  maps::ovpcmn().box = {0, 0, 12, 6};
  maps::ovpcmn().active = {0};
  OVTEXT("AB");
  EXPECT_FALSE(taken(3.5F, 2.25F));
}

struct Pass {
  int canvas = 0;
  bool hand_over = false;
  bool held = false;
  int drawing_flag = 0;
};

[[nodiscard]] std::vector<Pass> passes(Repetition form) {
  std::vector<Pass> seen;
  repeat_on_map_canvases(form, [&](bool hand_over) {
    seen.push_back({maps::VALCAN(2), hand_over, PLTHLQ(), maps::VALCAN(3)});
  });
  return seen;
}

TEST_F(AnnotationTest, TextIsRepeatedOnEveryMapCanvasAndPlottedOnce) {
  maps::window_calls() = {};
  ASSERT_EQ(maps::CANCIN(7, 1, nullptr).canvas, 2);
  ASSERT_EQ(maps::CANCIN(8, 3, nullptr).canvas, 3);
  ASSERT_EQ(maps::CANCIN(9, 1, nullptr).canvas, 4);
  ASSERT_EQ(maps::CANKUR(2), maps::Status::ok);
  const auto lines = passes(Repetition::line);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0].canvas, 1);
  EXPECT_TRUE(lines[0].hand_over);
  EXPECT_FALSE(lines[0].held);
  EXPECT_EQ(lines[1].canvas, 2);
  EXPECT_FALSE(lines[1].hand_over);
  EXPECT_TRUE(lines[1].held);
  EXPECT_EQ(lines[2].canvas, 4);
  EXPECT_EQ(lines[0].drawing_flag, 1);
  EXPECT_EQ(maps::VALCAN(2), 2);
  EXPECT_FALSE(PLTHLQ());
  const auto notes = passes(Repetition::annotation);
  ASSERT_EQ(notes.size(), 3U);
  EXPECT_EQ(notes[1].drawing_flag, 0);
  EXPECT_EQ(maps::VALCAN(3), 1);
  // Within another plotter's repetition a line plotter draws once, on the canvas in hand, and
  // hands the text over only there on canvas 1.
  maps::ctxcmn().canvas_loop = true;
  const auto nested = passes(Repetition::line);
  maps::ctxcmn().canvas_loop = false;
  ASSERT_EQ(nested.size(), 1U);
  EXPECT_EQ(nested[0].canvas, 2);
  EXPECT_FALSE(nested[0].hand_over);
  // Drawn on three canvases, the text reaches the plot file once.
  TXTPLT("AB", std::vector<Point>{{4, 3}});
  EXPECT_EQ(texts(records()).size(), 1U);
}

TEST_F(AnnotationTest, TheBlockBoxIsTheTextsWithoutTheGapAfterIt) {
  const auto block = CTXENTBLK("AB");
  EXPECT_EQ(block[0], 0);
  EXPECT_GT(block[2], 0);
  CLNWED(true);
  EXPECT_TRUE(maps::clncmn().reduce);
  CLNWED(false);
  EXPECT_FALSE(maps::clncmn().reduce);
}

}  // namespace
}  // namespace zor::drawing::annotation
