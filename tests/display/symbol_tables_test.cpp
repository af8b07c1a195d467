// The symbol tables, filled row by row as a symbol set would fill them; values by hand.
#include "display/maps/symbol_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/colours.h"
#include "display/maps/maps.h"
#include "display/maps_fixture.h"
#include "platform/vkbase/messages.h"
#include "zorlib/attributes/attribute_channel.h"
#include "zorlib/display/display_services.h"
#include "zorlib/display/number_text.h"

namespace zor::drawing::test {
namespace {

using namespace zor::drawing::maps;
using ::testing::Contains;

// Checks the inquiries on line, marker, text and shade symbols against rows written straight into
// the shared tables. A test fills rows, makes a symbol current with a selector such as CLNSYM or
// CSHSYM, and reads numbered items through the VAL functions, so the selection has to come before
// the reading. The size inquiries CLNGSZ and CTXGSZ take the symbol number themselves. The fixture
// resets the tables on both sides of a test.
class SymbolTableTest : public MapsTest {
 protected:
  SymbolTableTest() { reset_symbol_tables(); }
  ~SymbolTableTest() override { reset_symbol_tables(); }

  /// Line symbol `n` with rows of the given layers, from row `first`.
  static void line_symbol(int n, int first, std::initializer_list<int> layers) {
    LineTable& t = clncmn();
    t.first_row[n] = first;
    int row = first;
    for (const int layer : layers) {
      // Values follow from the layer, so a reading tells which row it came from: layer 1 has width
      // 0.1 and colour 4, layer 2 width 0.2 and colour 5.
      t.rows[row] = LineRow{.width = 0.1F * layer,
                            .offset = 0.05F,
                            .type = 8,
                            .layer = layer,
                            .owner = n,
                            .colour = HDWCLR(layer + 3)};
      ++row;
    }
    // The count is the highest row in use, so placing a symbol in lower rows afterwards does not
    // shrink it.
    t.count = std::max(t.count, row - 1);
  }
};

TEST_F(SymbolTableTest, SelectorsRefuseNumbersOutsideTheSet) {
  line_symbol(5, 1, {1});
  for (const int bad : {1061, -1}) {
    // A valid symbol is selected first, so the zeros below show that a refused number clears the
    // selection instead of keeping symbol 5.
    CLNSYM(5);
    CLNSYM(bad);
    EXPECT_FLOAT_EQ(VALCLN(3), 0.0F);
    EXPECT_FLOAT_EQ(VALCLN(1), 0.0F);
  }
  CLNSYM(5);
  EXPECT_FLOAT_EQ(VALCLN(3), 5.0F);
  EXPECT_FLOAT_EQ(VALCLN(1), 4.0F);
  EXPECT_FLOAT_EQ(VALCLN(10), 8.0F);
  EXPECT_FLOAT_EQ(VALCLN(15), 28.0F);
  EXPECT_FALSE(CSHEXI(0));
  EXPECT_FALSE(CSHEXI(1061));
  EXPECT_TRUE(CLNEXI(5));
  EXPECT_FALSE(CLNEXI(6));
}

TEST_F(SymbolTableTest, AComponentColourAnswersMinusOne) {
  line_symbol(5, 1, {1});
  clncmn().rows[1].colour = {-1, 0, 0};  // h1 = -1 in the high half of word 1
  // The constant exceeds a signed 32-bit integer, so it is written unsigned and cast; the bits
  // stay the same, the high half being -1 and the low half 0.
  clncmn().rows[1].colour[0] = static_cast<std::int32_t>(0xFFFF0000U);
  CLNSYM(5);
  EXPECT_FLOAT_EQ(VALCLN(1), -1.0F);
}

TEST_F(SymbolTableTest, ReadsTheFirstRowTheSymbolOwns) {
  line_symbol(3, 1, {1});
  line_symbol(7, 2, {1, 2, 2});
  CLNSYM(7);
  EXPECT_FLOAT_EQ(VALCLN(8), 1.0F);
  const SymbolExtent e = CLNGSZ(7);
  ASSERT_EQ(e.status, 0);
  // The extent is shifted by the offset: 0.05 - 0.1 = -0.05 below and 0.05 + 0.1 = 0.15 above.
  EXPECT_FLOAT_EQ(e.extent.low, 0.05F - 0.1F);
  EXPECT_FLOAT_EQ(e.extent.high, 0.05F + 0.1F);
  EXPECT_EQ(CLNGSZ(8).status, -1);
  // The status has to be looked at before the extent, because an undefined symbol answers with
  // this huge number.
  EXPECT_FLOAT_EQ(CLNGSZ(8).extent.low, 9.99e27F);
}

TEST_F(SymbolTableTest, MarkerScaleAndSizeMeasure) {
  CMKSCL(2.0F);
  EXPECT_FLOAT_EQ(VALCMK(8), 2.0F);
  EXPECT_FLOAT_EQ(VALCMK(23), 2.0F);
  EXPECT_FLOAT_EQ(VALCMK(12), 9.0F);  // answered before the range check, without a symbol
  cmkcmn().count = 2;
  cmkcmn().rows[2].font = -1;
  EXPECT_FLOAT_EQ(VALCMK(12), 9.0F + 14.0F);
}

TEST_F(SymbolTableTest, SymbolScaleFollowsTheMapScale) {
  MAPLMT(0, 0, 10, 10);
  MAPEXT(0, 0, 100, 50);
  MAPSCL(1000.0);
  EXPECT_DOUBLE_EQ(VALMAP(13), 1000.0);
  // A negative size is in map units and is divided by the scale, 500 / 1000 = 0.5; a positive one
  // is returned unchanged.
  EXPECT_FLOAT_EQ(SYMSCL(-500.0F), 0.5F);
  EXPECT_FLOAT_EQ(SYMSCL(0.0F), 0.0F);
  EXPECT_FLOAT_EQ(SYMSCL(3.0F), 3.0F);
}

TEST_F(SymbolTableTest, AMapWithoutAScaleGivesMapSizesNoPageSize) {
  MAPSCL(0.0);
  ASSERT_DOUBLE_EQ(VALMAP(13), 0.0);
  // With a scale of zero there is nothing to divide by, and the answer is 0 instead of infinity.
  EXPECT_FLOAT_EQ(SYMSCL(-500.0F), 0.0F);
  EXPECT_FLOAT_EQ(SYMSCL(3.0F), 3.0F);
}

TEST_F(SymbolTableTest, TextExtentAndPrecision) {
  TextTable& t = ctxcmn();
  // Symbol 9 lies in slot 1, so a lookup that took the symbol number for the slot would miss it.
  t.slot_map[9] = 1;
  t.slots[1] = TextSlot{.owner = 9, .size = {0.3F, 0}};
  const SymbolExtent e = CTXGSZ(9);
  ASSERT_EQ(e.status, 0);
  // For size 0.3 the text reaches 0.3 x 1.3333 = 0.39999 up and 0.3 x 0.4444 = 0.13332 down.
  EXPECT_NEAR(e.extent.high, 0.39999, 1e-5);
  EXPECT_NEAR(e.extent.low, -0.13332, 1e-5);

  GETINT();
  EXPECT_FLOAT_EQ(VALCTX(15), 99.0F);
  EXPECT_FLOAT_EQ(display().VALCTX(TextItem::number_precision), 99.0F);
  CTXPRE(3);
  EXPECT_FLOAT_EQ(VALCTX(15), 3.0F);
  EXPECT_FLOAT_EQ(display().VALCTX(TextItem::number_precision), 3.0F);
  // The precision is put back so that the 3 does not carry over into later tests.
  CTXPRE(own_precision);
}

TEST_F(SymbolTableTest, ShadeSizeMeasureCoversWholeStoredEntries) {
  ShadeTable& t = cshcmn();
  t.count = 3;
  t.rows[1].type = 1;
  t.rows[2].type = 0;
  t.rows[3].type = -1;
  // Rows 1 and 3 count and row 2, of type 0, does not; a negative type is still a stored entry.
  // That makes 6 + 2 x 29 = 64.
  EXPECT_FLOAT_EQ(VALCSH(18), 6.0F + 2 * 29.0F);
}

TEST_F(SymbolTableTest, ShadeLayerBySelector) {
  ShadeTable& t = cshcmn();
  t.count = 2;
  t.first_row[4] = 1;
  t.rows[1] = ShadeRow{{.type = 1, .pattern = 11}, 1, 4};
  t.rows[2] = ShadeRow{{.type = 2, .pattern = 22}, 2, 4};
  CSHSYM(4);
  EXPECT_FLOAT_EQ(VALCSH(4), 11.0F);
  // The selector picks the layer within the current symbol, so the same item now reads row 2.
  t.selector = 2;
  EXPECT_FLOAT_EQ(VALCSH(4), 22.0F);
  EXPECT_FLOAT_EQ(VALCSH(2), 2.0F);
}

TEST_F(SymbolTableTest, DamagedItemsEndTheProgram) {
  const auto ends_with = [](auto inquiry, std::string_view text) {
    // The capture has to exist before the inquiry runs, and a new one per call keeps an earlier
    // message from satisfying a later check.
    const MessageCapture capture;
    EXPECT_THROW(inquiry(), CommandAborted);
    EXPECT_THAT(capture.texts(), Contains(std::string(text)));
  };
  ends_with([] { (void)VALCLN(31); }, "BAD ITYPE (VALCLN)");
  ends_with([] { (void)VALCLN(0); }, "BAD ITYPE (VALCLN)");
  ends_with([] { (void)VALCTX(31); }, "BAD ITYPE ");
  ends_with([] { (void)VALCMK(27); }, "BAD ITYPE ");
  ends_with([] { (void)VALCSH(30); }, "BAD ITYPE ");
}

}  // namespace
}  // namespace zor::drawing::test
