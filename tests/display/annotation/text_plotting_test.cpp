// The small shared pieces of the text plotters: the overflow listing's items, the colour of the
// current text symbol, and the character output that blocks drawn text in a template.
#include "display/annotation/text_plotting.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/annotation/annotation_fixture.h"
#include "display/maps/line_engine.h"
#include "display/maps/overflow_text.h"
#include "display/maps/overposting.h"
#include "display/maps/symbol_tables.h"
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
