// The current selection: made current, recorded, walked, saved and restored, and its count line.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/selection_state.h"
#include "display/selections/sort_orders.h"
#include "platform/vkbase/process.h"
#include "selection_fixture.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// The tests run against one global state, read and edited through selcmn(). SELRD2 makes a set
// current, SELBIT and BITSET change its bits, and SELWRT records it in a scratch file, from which
// a later SELRD2 or SELMEM brings it back. Changing a bit leaves the counts alone, so tests that
// need a matching count write it themselves before SELWRT. The walk goes on from a scan position
// held in the same state, and making a set current starts it over.
std::string upper_path(const std::filesystem::path& path) {
  auto text = path.string();
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Goes on from the current scan position until SELNXT answers 0. The cap of 1000 makes a walk
// without an end fail on its contents instead of hanging the test.
std::vector<std::int32_t> walk() {
  std::vector<std::int32_t> features;
  for (auto next = SELNXT(); next != 0 && features.size() < 1000; next = SELNXT())
    features.push_back(next);
  return features;
}

using State = SelectionTest;

// A total of -1 means that the caller knows none: the new set is active but empty. With a total of
// 300 the new set starts with all 300 selected.
TEST_F(State, AnUnrecordedSetStartsEmptyOrWhole) {
  ASSERT_EQ(SELRD2("pts", 1, "", -1), SelectStatus::ok);
  EXPECT_TRUE(selcmn().active);
  EXPECT_EQ(selcmn().current.counts.selected, 0);
  EXPECT_EQ(selcmn().current.counts.total, 0);
  EXPECT_FALSE(QSELCT(1));

  ASSERT_EQ(SELRD2("wells", 1, "", 300), SelectStatus::ok);
  EXPECT_EQ(selcmn().current.counts.selected, 300);
  EXPECT_EQ(selcmn().current.counts.total, 300);
  // The set was named in lower case and without a directory, but its header holds the full path in
  // upper case.
  const auto key = upper_path(workspace.path() / "pts");
  const auto wells = upper_path(workspace.path() / "wells");
  // Slot k holds records 3k - 2 to 3k: the header, the bitmap and a record never written.
  EXPECT_THAT(
      scratch_records(),
      ElementsAre(fmt::format("1 header {} 1 0 0 - 0", key), StartsWith("2 words"), "3 deleted",
                  fmt::format("4 header {} 1 300 300 - 0", wells), StartsWith("5 words")));
  // Walking stops at the total, though every bit beyond it is set.
  selcmn().current.counts.total = 3;
  EXPECT_THAT(walk(), ElementsAre(1, 2, 3));
}

// The total given by the caller wins over the recorded one, while the selected count and the bits
// come from the record.
TEST_F(State, ARecordedSetTakesTheCallersTotal) {
  ASSERT_EQ(SELRD2("pts", 1, "", 10), SelectStatus::ok);
  // One of ten bits goes off, so the count is set to 9 by hand before SELWRT records both.
  ASSERT_EQ(BITSET(SELBIT(), 4, false), Status::ok);
  selcmn().current.counts.selected = 9;
  SELWRT();
  // Another set replaces the current state, so the 9 and the cleared bit 4 checked below must come
  // out of the record.
  ASSERT_EQ(SELRD2("other", 2, "", 5), SelectStatus::ok);
  ASSERT_EQ(SELRD2("pts", 1, "", 12), SelectStatus::ok);
  EXPECT_EQ(selcmn().current.counts.selected, 9);
  EXPECT_EQ(selcmn().current.counts.total, 12);
  EXPECT_FALSE(QSELCT(4));
  // The set is found again in its first slot and gets no third one.
  EXPECT_EQ(selcmn().current_slot, 1);
  // Without a total the recorded one.
  ASSERT_EQ(SELRD2("pts", 1, "", -1), SelectStatus::ok);
  // The 12 was never written with SELWRT, so the header still says 10.
  EXPECT_EQ(selcmn().current.counts.total, 10);
}

TEST_F(State, AClassOfAHundredIsRefused) {
  ASSERT_EQ(SELRD2("pts", 1, "", 7), SelectStatus::ok);
  EXPECT_EQ(SELRD2("pts", 100, "", 7), SelectStatus::failed);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Invalid feature class code (SELRD2)"));
  // The refused call leaves the earlier set current with its total of 7, and the refused SELMEM
  // below answers with the counts of that same set.
  EXPECT_EQ(selcmn().current.counts.total, 7);
  const auto counts = SELMEM("pts", 250, "");
  EXPECT_EQ(counts.total, 7);
  EXPECT_EQ(messages.texts(MessageKind::nonftl).back(), "Invalid feature class code (SELMEM)");
}

// Counts of 0 and 0 mean no restriction here, because the state is not active: every feature asked
// for is selected. The same counts with an active state, as after SELRD2 with -1, mean an empty
// set.
TEST_F(State, ANeverRecordedSetCountsAsWhollySelected) {
  const auto counts = SELMEM("pts", 1, "");
  EXPECT_EQ(counts.selected, 0);
  EXPECT_EQ(counts.total, 0);
  EXPECT_FALSE(selcmn().active);
  EXPECT_TRUE(QSELCT(1));
  EXPECT_TRUE(QSELCT(123456));
  // Two single steps instead of walk(), since there is no total to end at.
  EXPECT_EQ(SELNXT(), 1);
  EXPECT_EQ(SELNXT(), 2);
}

TEST_F(State, DrawingMakesARecordedSetCurrentAndWalksIt) {
  ASSERT_EQ(SELRD2("roads", 2, "", 6), SelectStatus::ok);
  // Clearing 1, 3 and 4 of six features leaves 2, 5 and 6, the three that the walk must give.
  for (const int off : {1, 3, 4})
    ASSERT_EQ(BITSET(SELBIT(), off, false), Status::ok);
  selcmn().current.counts.selected = 3;
  SELWRT();
  ASSERT_EQ(SELRD2("pts", 1, "", 4), SelectStatus::ok);
  const auto counts = SELMEM("roads", 2, "");
  EXPECT_EQ(counts.selected, 3);
  EXPECT_EQ(counts.total, 6);
  EXPECT_THAT(walk(), ElementsAre(2, 5, 6));
  // Asked again, the same set starts over; with the slots hidden, a lookup would find nothing.
  selcmn().slot_count = 0;
  EXPECT_EQ(SELMEM("roads", 2, "").selected, 3);
  EXPECT_THAT(walk(), ElementsAre(2, 5, 6));
}

TEST_F(State, SubclassesPartTheSetsOfTheirClasses) {
  ASSERT_EQ(SELRD2("roads", 8, "bus", 5), SelectStatus::ok);
  ASSERT_EQ(SELRD2("roads", 8, "rail", 9), SelectStatus::ok);
  // Recorded as "bus" and found as "BUS": the case of a subclass does not matter.
  EXPECT_EQ(SELMEM("roads", 8, "BUS").total, 5);
  EXPECT_EQ(SELMEM("roads", 8, "rail").total, 9);
  // Points have no subclasses: one set.
  ASSERT_EQ(SELRD2("roads", 1, "a", 3), SelectStatus::ok);
  // Subclass "b" reaches the set made under "a", hence the total of 3.
  EXPECT_EQ(SELMEM("roads", 1, "b").total, 3);
}

TEST_F(State, RestoringASavedSet) {
  ASSERT_EQ(SELRD2("pts", 1, "", 20), SelectStatus::ok);
  selcmn().current.counts.selected = 11;
  // One step returns feature 1 and leaves the scan position at 2, which the restored state must
  // show again.
  static_cast<void>(SELNXT());
  const auto saved = SELSAV();
  ASSERT_EQ(SELRD2("roads", 2, "", 5), SelectStatus::ok);
  SELRST(saved);
  EXPECT_EQ(selcmn().current.key, upper_path(workspace.path() / "pts"));
  EXPECT_EQ(selcmn().current.counts.selected, 11);
  EXPECT_EQ(selcmn().current.counts.total, 20);
  EXPECT_EQ(selcmn().scan_position, 2);
  // Restoring finds the slot that the set already has; a count of 3 would mean that it was added
  // twice.
  EXPECT_EQ(selcmn().slot_count, 2);

  // Under another set number the saved set is recorded anew.
  SELSTA(4);
  ASSERT_EQ(SELRD2("roads", 2, "", 5), SelectStatus::ok);
  SELRST(saved);
  // The saved state carries its set number too, so restoring leaves number 4 and goes back to 0.
  EXPECT_EQ(selcmn().set_number, 0);
  EXPECT_EQ(selcmn().current.counts.selected, 11);
}

TEST_F(State, SortOrdersLeadTheWalk) {
  const auto key = upper_path(workspace.path() / "pts");
  const std::vector<std::int32_t> order{5, 2, 9, 1};
  add_sort_order({.key = key, .selection_class = 1}, order);
  ASSERT_EQ(SELRD2("pts", 1, "", 9), SelectStatus::ok);
  EXPECT_TRUE(selcmn().sorted);
  // With a sort order the selected count is one above the total: 9 + 1 here from the caller's
  // total, and 4 + 1 below from the order's length.
  EXPECT_EQ(selcmn().current.counts.selected, 10);
  // Feature 2 is second in the order but now off, so the walk 5, 2, 9, 1 becomes 5, 9, 1.
  ASSERT_EQ(BITSET(SELBIT(), 2, false), Status::ok);
  EXPECT_THAT(walk(), ElementsAre(5, 9, 1));
  // The same set again keeps its counts; reloaded, it reports the order's length.
  EXPECT_EQ(SELMEM("pts", 1, "").selected, 10);
  // Leaving for another set forces the reload; asking for the current set again would keep the 10.
  ASSERT_EQ(SELRD2("other", 1, "", 3), SelectStatus::ok);
  const auto counts = SELMEM("pts", 1, "");
  EXPECT_EQ(counts.total, 4);
  EXPECT_EQ(counts.selected, 5);
}

TEST_F(State, CountLines) {
  struct Case {
    std::int32_t selection_class;
    SelectionCounts counts;
    std::string_view line;
  };
  // A negative selected count means all but that many, a total of -1 drops the "of" part, and 0
  // with 0 reads as ALL. The class word fills ten columns, blank for a class without a word such
  // as 5. The magnitude of INT32_MIN, 2147483648, does not fit in 32 signed bits, so it must be
  // widened before its sign is changed.
  const Case cases[] = {
      {6, {12, 40}, "cover annotation.sub : 12 of 40 selected."},
      {6, {-5, -1}, "cover annotation.sub : ALL but 5 selected."},
      {6, {3, -1}, "cover annotation.sub : 3 selected."},
      {6, {0, 0}, "cover annotation.sub : ALL selected."},
      {2, {5, 9}, "cover arcs       : 5 of 9 selected."},
      {0, {-2, -1}, "cover records    : ALL but 2 selected."},
      {0, {INT32_MIN, -1}, "cover records    : ALL but 2147483648 selected."},
      {-6, {INT32_MIN, -1}, "cover annotation.sub : ALL but 2147483648 selected."},
      {5, {0, 0}, "cover            : ALL selected."},
      {INT32_MIN, {1, 2}, "cover            : 1 of 2 selected."},
  };
  for (const auto& [selection_class, counts, line] : cases) {
    // The subclass goes to every case, but shows, in lower case, only behind "annotation".
    EXPECT_EQ(SELMTX("cover", selection_class, "SUB", counts), line) << selection_class;
  }
  // The message is the line padded to 80 characters. The second one, 6 of 9, falls between
  // SELGAG(1) and SELGAG(0) and must not appear.
  SELMSG("cover", 2, "", {5, 9});
  SELGAG(1);
  SELMSG("cover", 2, "", {6, 9});
  SELGAG(0);
  EXPECT_THAT(messages.texts(MessageKind::inform),
              ElementsAre(fmt::format("{:80}", "cover arcs       : 5 of 9 selected.")));
}

TEST_F(State, TheScratchFileGoesAtTheEnd) {
  ASSERT_EQ(SELRD2("pts", 1, "", 3), SelectStatus::ok);
  // Copied before SELEND, so that the name can still be checked once the state has ended.
  const std::filesystem::path scratch = selcmn().scratch_name;
  EXPECT_TRUE(std::filesystem::exists(scratch));
  SELEND();
  EXPECT_FALSE(std::filesystem::exists(scratch));
  SELINI();
  // Starting again over a state that was never ended leaves no scratch file behind.
  ASSERT_EQ(SELRD2("pts", 1, "", 3), SelectStatus::ok);
  const std::filesystem::path again = selcmn().scratch_name;
  SELINI();
  EXPECT_FALSE(std::filesystem::exists(again));
  EXPECT_FALSE(selcmn().scratch);
}

TEST_F(State, AScratchFileThatCannotBeMadeIsReported) {
  const auto scratch = private_directory();
  // Without write permission on the directory no file can be created in it.
  std::filesystem::permissions(
      scratch, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto status = SELRD2("pts", 1, "", 3);
  // The permissions come back before any check can leave the test, so that the directory can be
  // used and removed again.
  std::filesystem::permissions(scratch, std::filesystem::perms::owner_all);
  // Permission bits do not hold back a privileged user such as root; the call then succeeds and
  // there is nothing to test.
  if (status == SelectStatus::ok) GTEST_SKIP() << "the scratch directory stays writable";
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot create temporary selection file."));
  EXPECT_FALSE(selcmn().scratch);
}

}  // namespace
}  // namespace zor::drawing::selections::test
