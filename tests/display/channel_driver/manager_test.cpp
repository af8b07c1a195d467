/*
 * Checks the slot bookkeeping behind channels, using a toy record in place of a real one.
 * ChannelClass numbers its slots from 1 and keeps one current; manage, select and take_slot move
 * that choice, and current() then gives the record to read or change, so each check depends on the
 * call before it. The remaining tests need no fixture and cover word positions, drawing flags and
 * the answers of an idle editing module.
 */
#include <gmock/gmock.h>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/table_unit.h"
#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;

// The defaults are what a reset slot reads as: free, with value -1. Slots opened by the fixture
// hold 1 or more, so the two are easy to tell apart.
struct ToyRecord {
  OpenWord open_word = OpenWord::free;
  int value = -1;
};

struct Manager : testing::Test {
  MessageCapture messages;
  // The placeholder takes the slot number without its base: channel_base + 4 is reported as
  // channel 4.
  ChannelClass<ToyRecord> labels{"LCT channel %1% not valid"};

  /// Slots 1 to `count`, open, each holding its number as value.
  void open_slots(int count) {
    for (int n = 1; n <= count; ++n) {
      EXPECT_EQ(labels.take_slot(), n);
      // take_slot has made the new slot current. It must be marked open at once, since a slot left
      // free would be handed out again on the next turn.
      labels.current() = {OpenWord::open, n};
    }
  }
  // Earlier messages are cleared first, so the text returned belongs to this call.
  std::string fatal_of(std::int32_t channel, ManagerOp op) {
    messages.clear();
    EXPECT_THROW(labels.manage(channel, op), CommandAborted);
    const auto texts = messages.texts(MessageKind::fatal);
    return texts.empty() ? "" : texts.back();
  }
};

TEST_F(Manager, BasedAndBareNumbersDesignateOneSlot) {
  open_slots(7);
  EXPECT_EQ(labels.manage(channel_base + 7, ManagerOp::select), 7);
  EXPECT_EQ(labels.current().value, 7);
  EXPECT_EQ(labels.manage(3, ManagerOp::select), 3);
  EXPECT_EQ(labels.current().value, 3);
  EXPECT_EQ(labels.manage(7, ManagerOp::select), 7);
  EXPECT_EQ(labels.current().value, 7);
  // With bare numbering the base is not taken off, so the number comes back unchanged.
  EXPECT_EQ(slot_of(channel_base + 5, Numbering::bare), channel_base + 5);
}

TEST_F(Manager, AResetDiscardsOnlyItsOwnSlot) {
  open_slots(2);
  labels.manage(1, ManagerOp::select);
  labels.current().value = 10;
  // A reset also makes its slot current, which is why current() reads -1 straight after.
  labels.manage(2, ManagerOp::reset);
  EXPECT_EQ(labels.current().value, -1);
  EXPECT_EQ(labels.select(1).value, 10);
  labels.manage(1, ManagerOp::reset);
  EXPECT_EQ(labels.current().value, -1);
  EXPECT_EQ(labels.current().open_word, OpenWord::free);
}

TEST_F(Manager, OnlyOpenOrSuspendedSlotsCanBeSelected) {
  open_slots(3);
  EXPECT_EQ(fatal_of(9, ManagerOp::select), "LCT channel 9 not valid");
  // The unchecked selection skips the test for an open slot but not the range: only three slots
  // exist here.
  EXPECT_EQ(fatal_of(channel_base + 4, ManagerOp::select_unchecked), "LCT channel 4 not valid");
  labels.select(2).open_word = OpenWord::suspended;
  labels.select(1).open_word = OpenWord::free;
  EXPECT_EQ(labels.select(2).value, 2);
  EXPECT_EQ(labels.manage(1, ManagerOp::select_unchecked), 1);
  EXPECT_EQ(fatal_of(1, ManagerOp::select), "LCT channel 1 not valid");
  // The free slot is the one handed out next; the suspended one never is.
  EXPECT_EQ(labels.take_slot(), 1);
  // Slot 1 has to be opened before the next call; with 2 suspended and 3 open, no slot is then
  // free and a fourth is added.
  labels.current().open_word = OpenWord::open;
  EXPECT_EQ(labels.take_slot(), 4);
  EXPECT_EQ(labels.slot_count(), 4);
}

TEST_F(Manager, SlotZeroMakesNoneCurrentAndKeepsTheLastRecord) {
  open_slots(2);
  labels.manage(2, ManagerOp::select);
  // Accepted because the record left behind, that of slot 2, is open.
  EXPECT_EQ(labels.manage(0, ManagerOp::select), 0);
  EXPECT_EQ(labels.current_slot(), 0);
  EXPECT_EQ(labels.current().value, 2);
  EXPECT_EQ(labels.select(2).value, 2);
}

TEST_F(Manager, SlotZeroIsOnlyAsOpenAsTheRecordItLeaves) {
  EXPECT_EQ(fatal_of(0, ManagerOp::select), "LCT channel 0 not valid");
  EXPECT_EQ(labels.manage(0, ManagerOp::select_unchecked), 0);
  open_slots(1);
  labels.select(1).open_word = OpenWord::free;
  EXPECT_EQ(fatal_of(-3, ManagerOp::select), "LCT channel -3 not valid");
  labels.manage(1, ManagerOp::select_unchecked);
  // The same record, suspended instead of free, now lets -3 through.
  labels.current().open_word = OpenWord::suspended;
  EXPECT_EQ(labels.manage(-3, ManagerOp::select), -3);
}

TEST(TableUnits, TheWordOfAnItemCountsFromOneAndAnItemWithoutAPositionHasNone) {
  // Four positions make a word: position 4 gives (4 - 1) / 4 + 1 = 1 and position 5 gives 2.
  const auto at = [](int position) { return word_of(ItemDescriptor{.position = position}); };
  EXPECT_EQ(word_of(std::nullopt), 0);
  EXPECT_EQ(at(1), 1);
  EXPECT_EQ(at(4), 1);
  EXPECT_EQ(at(5), 2);
  EXPECT_EQ(at(0), 0);
  EXPECT_EQ(at(-3), 0) << "an item of a related table";
}

TEST(DrawFlags, OneCallSetsEveryClassThatDraws) {
  FCTGRF(1);
  for (const auto drawing :
       {DrawClass::arcs, DrawClass::labels, DrawClass::tics, DrawClass::annotation,
        DrawClass::sections, DrawClass::routes, DrawClass::polygons, DrawClass::regions}) {
    EXPECT_EQ(draw_flag(drawing), 1);
  }
  PFTGRF(0);
  EXPECT_EQ(draw_flag(DrawClass::polygons), 0);
  EXPECT_EQ(draw_flag(DrawClass::regions), 1);
  // The flags outlive the test, so they are put back to 0.
  FCTGRF(0);
}

TEST(EditingQueries, AnIdleEditingModuleAnswersFixedValues) {
  const MessageCapture messages;
  EXPECT_EQ(VALZED(4), 32010);
  EXPECT_EQ(VALZED(0), 0);
  EXPECT_EQ(VALZED(3), 0);
  EXPECT_EQ(QDEFBIT(0, 5), 0);
  EXPECT_EQ(QDEFBIT(-3, 0), 0);
  EXPECT_THROW(static_cast<void>(VALZED(5)), CommandAborted);
  EXPECT_THROW(static_cast<void>(QDEFBIT(1, 0)), CommandAborted);
  // Both functions report a bad code with the same text.
  EXPECT_THAT(messages.texts(MessageKind::fatal),
              ElementsAre("Bad CODE (VALZED)", "Bad CODE (VALZED)"));
}

}  // namespace
}  // namespace zor::channels
