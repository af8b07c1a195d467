/*
 * Checks how saved selections are found again by path, feature class, subclass and set number, and
 * which one answers for a table. The tests put slots straight into the scratch file behind the
 * shared state of selcmn(), then query it through the selection routines. As each slot's count and
 * set bit equal its number, a result shows which slot was found.
 */
#include "zorlib/selection/selection.h"

#include <gmock/gmock.h>

#include "fatal.h"
#include "harness/workspace.h"
#include "platform/vkbase/workspace.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor {
namespace {

using enum FeatureClass;

class Selections : public testing::Test {
 protected:
  // The workspace member exists before this body runs, so the scratch file is created inside it.
  // The destructor resets the shared state before the workspace goes, and no slot carries over to
  // the next test.
  Selections() { selcmn().scratch = VCREAT("s", -1); }
  ~Selections() override { selcmn() = {}; }

  /// Records a selection whose count, and whose only set bit, is its slot.
  static void record(std::string_view key, FeatureClass feature_class,
                     std::string_view subclass = "", int set_number = 0) {
    const int slot = ++selcmn().slot_count;
    std::string header;
    ByteWriter out(header, std::endian::native);
    out.text(upper(DGET()) + "/" + std::string(key), 128);
    for (const int word : {int(feature_class), slot, 100})
      out.write(word);
    out.text(subclass, 16);
    out.write(set_number);
    const auto bitmap = BITCRE();
    ASSERT_EQ(BITSET(*bitmap, slot, true), Status::ok);
    // Slot n has its header in record 3n - 2 and its bitmap in 3n - 1, so slot 2 uses records 4
    // and 5.
    ASSERT_EQ(VWRITR(*selcmn().scratch, 3 * slot - 2, header), Status::ok);
    ASSERT_EQ(BITWTR(*selcmn().scratch, 3 * slot - 1, *bitmap), Status::ok);
  }

  static int slot_of(std::string_view name, FeatureClass feature_class,
                     std::string_view subclass = "") {
    return SELDSC(name, feature_class, subclass).value_or(SelectionCounts{}).selected;
  }
  static int first_selected(std::string_view name) { return BITNXT(*SELGIB(DABPTH(name)), 1); }

  const test::TempWorkspace workspace;
};

TEST_F(Selections, StartWithNone) {
  EXPECT_TRUE(BITGET(SELBIT(), 12345));
  EXPECT_FALSE(SELGIB(DABPTH("codes")));
  EXPECT_EQ(VALSEL(SelectionItem::scan_position) + VALSEL(SelectionItem::messages_on), 2);
  EXPECT_EQ(VALSEL2(SelectionItem::subclass).text, "");
  EXPECT_EQ(test::fatal_of([] { return VALSEL(SelectionItem::subclass); }),
            "Illegal option code: 10");
}

TEST_F(Selections, AreFoundByKeyClassSubclassAndSet) {
  record("ROADS", arc, "IGNORED");
  record("ROADS", point);
  record("ROADS", route, "BUS");
  record("ROADS", route, "TRAM");
  record("ROADS", arc, "", 7);
  // Record 4 is the header of slot 2, the point selection; searches must pass over it and still
  // find slots 3 to 5.
  ASSERT_EQ(VDELR(*selcmn().scratch, 4), Status::ok);

  EXPECT_TRUE(SELSEK("roads", route, "tram", 0));
  EXPECT_EQ(slot_of("./Roads", arc, "any"), 1);
  EXPECT_EQ(slot_of("roads", route, "bus"), 3);
  EXPECT_EQ(slot_of("roads", route, "rail") + slot_of("roads", point), 0);
  SELSTA(7);
  EXPECT_EQ(slot_of("roads", arc), 5);
  EXPECT_EQ(VALSEL(SelectionItem::current_slot), 4);

  // Slot 6 is now counted but was never written, which is fatal, unlike a deleted header.
  ++selcmn().slot_count;
  EXPECT_EQ(test::fatal_of([] { return slot_of("rivers", arc); }),
            "Error in reading selection file. (SELSEK)");
}

TEST_F(Selections, UnderALongPathAreFoundByWhatTheirSlotHolds) {
  // These directories add 122 characters to the workspace path, so both keys outgrow the
  // 128-character header field.
  const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/";
  record(upper(deep) + "ROADS", arc);
  record(upper(deep) + "DABL!ZOR!ROADS.AAT", table);
  EXPECT_EQ(slot_of(deep + "roads", arc), 1);
  EXPECT_EQ(slot_of(deep + "roads.aat", table), 2);
  EXPECT_EQ(first_selected(deep + "roads.aat"), 2);
}

TEST_F(Selections, OnATablePreferItsOwnToThatOfItsFeatureClass) {
  record("ROADS", arc);
  record("ROADS", route, "BUS");
  record("DABL!ZOR!ROADS.AAT", table);
  EXPECT_EQ(first_selected("roads.aat"), 3);
  EXPECT_EQ(first_selected("roads.ratbus"), 2);
  EXPECT_EQ(first_selected("roads.pat"), 0);

  // The current polygon selection has no slot, yet it answers for roads.pat; with bit 1 cleared, 2
  // is the first selected.
  selcmn().current = {selection_key("roads", polygon), polygon};
  ASSERT_EQ(BITSET(SELBIT(), 1, false), Status::ok);
  EXPECT_EQ(first_selected("roads.pat"), 2);
}

}  // namespace
}  // namespace zor
