/*
 * Exercises record selection by expression on a table channel. The fixture imports three points,
 * makes a channel on their attribute table and keeps one bitmap, which successive selections
 * replace, narrow, widen or reduce. Because that bitmap outlives each call, the order of
 * selections within a test matters, and the result is read back as a list of record numbers.
 * Further cases cover rejected expressions, deleted and added records, draw flags and the numbered
 * items of the channel.
 */
#include "display/channels/dispatch/reselection.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/dispatch/dispatch.h"
#include "display/channels/manager/draw_flags.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

using enum FeatureClassCode;
using testing::ElementsAre;

// Builds one feature as a 55-column header and a coordinate line. For id 12 the header is the id
// right-aligned in 5 columns, 40 blanks, and the point count 1 right-aligned in 10.
std::string moss_point(int id, double x, double y) {
  return fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n", id, "", "", 1, x, y);
}

// Record numbers start at 1. Callers pass a count above the number of records, so a bit set past
// the last record also shows up.
std::vector<std::int32_t> members(Bitmap bitmap, std::int32_t count) {
  std::vector<std::int32_t> found;
  for (std::int32_t n = 1; n <= count; ++n) {
    if (BITGET(bitmap, n)) found.push_back(n);
  }
  return found;
}

/// A table channel on the point attribute table of "pts", imported from MOSS: the points 12 at
/// (150, 120), 1010 at (250, 200) and 1011 at (120, 240) are records 1 to 3.
struct Reselect : testing::Test {
  test::TempWorkspace workspace;
  std::int32_t channel = 0;
  Owned<Bitmap> selection = BITCRE();

  void SetUp() override {
    test::write_file("pts.moss", moss_point(12, 150, 120) + moss_point(1010, 250, 200) +
                                     moss_point(1011, 120, 240));
    const auto run = test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"});
    ASSERT_EQ(run.status, 0) << run;
    const auto made = FCTCRE(table, "pts.PAT", "", 0, 0);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->status, 0);
    channel = made->channel;
  }
  void TearDown() override { static_cast<void>(ICTEND(channel, " ")); }

  Reselection run(SelectionMode mode, std::string_view expression) {
    return FCTRES(table, channel, mode, expression, *selection);
  }
};

TEST_F(Reselect, TheFourModesOverThePointIds) {
  struct Step {
    SelectionMode mode;
    std::string_view expression;
    std::vector<std::int32_t> chosen;
  };
  // Each step starts from the bitmap the step before left. Ids above 100 choose records 2 and 3,
  // narrowing below 1011 keeps 2, adding id 12 gives 1 and 2, and removing it leaves 2. The last
  // step removes every id above 0, which empties the selection.
  for (const auto& [mode, expression, chosen] : {
           Step{SelectionMode::fresh, "PTS-ID > 100", {2, 3}},
           Step{SelectionMode::narrow, "PTS-ID < 1011", {2}},
           Step{SelectionMode::add, "PTS-ID = 12", {1, 2}},
           Step{SelectionMode::remove, "PTS-ID = 12", {2}},
           Step{SelectionMode::fresh, "^PTS-ID > 100", {2, 3}},
           Step{SelectionMode::remove, "^PTS-ID GT 0", {}},
       }) {
    const auto outcome = run(mode, expression);
    EXPECT_EQ(outcome.status, 0) << expression;
    // The feature count stays 3 in every mode, since it does not depend on how many records are
    // chosen.
    EXPECT_EQ(outcome.feature_count, 3);
    EXPECT_EQ(outcome.selected, static_cast<std::int32_t>(chosen.size())) << expression;
    EXPECT_EQ(members(*selection, 5), chosen) << expression;
  }
}

TEST_F(Reselect, BadExpressionsLeaveTheSelection) {
  // Puts record 2 in the bitmap first, so the final check can tell an untouched selection from an
  // emptied one.
  ASSERT_EQ(run(SelectionMode::fresh, "PTS-ID = 1010").selected, 1);
  const MessageCapture messages;
  EXPECT_EQ(run(SelectionMode::fresh, "PTS-ID").status, -2);
  // Read before the next two bad expressions run, so the list holds what the first one reported.
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Bad Selection Equation."));
  EXPECT_NE(run(SelectionMode::fresh, "^PTS-ID >").status, 0);
  EXPECT_NE(run(SelectionMode::fresh, "PTS-ID >").status, 0);
  EXPECT_THAT(members(*selection, 5), ElementsAre(2));
}

TEST_F(Reselect, DeletedRecordsAreNeverChosenAndAddedOnesAre) {
  ICTDEL(channel, 3, 7);
  std::string record(static_cast<std::size_t>(VALFCT(table, channel, 8)), ' ');
  // Record 2 is copied into the new row, so the added record 4 has id 1010 and satisfies the
  // expressions below.
  ASSERT_EQ(FCTAGE(table, channel, 2, record).status, 0);
  EXPECT_EQ(ICTADD(channel, record, 1), 4);
  // The table-side selection numbers the records as the channel does: the added one after the
  // table's own.
  for (const auto* expression : {"PTS-ID > 100", "^PTS-ID > 100"}) {
    const auto outcome = run(SelectionMode::fresh, expression);
    EXPECT_EQ(outcome.status, 0) << expression;
    // The deleted record 3 still counts as a feature, although its id of 1011 no longer gets it
    // chosen.
    EXPECT_EQ(outcome.feature_count, 4);
    EXPECT_EQ(outcome.selected, 2) << expression;
    EXPECT_THAT(members(*selection, 5), ElementsAre(2, 4)) << expression;
  }
}

TEST_F(Reselect, EveryDrawFlagEndsAsTheArcsFlagWas) {
  // Clears the flags of the classes first, so the 1 found on polygons and tics afterwards can only
  // have come from the arcs flag.
  FCTGRF(0);
  ACTGRF(1);
  ASSERT_EQ(run(SelectionMode::fresh, "PTS-ID > 100").status, 0);
  EXPECT_EQ(draw_flag(DrawClass::polygons), 1);
  EXPECT_EQ(draw_flag(DrawClass::tics), 1);
  FCTGRF(0);
}

TEST_F(Reselect, TheGenericItemsOfATableChannel) {
  const auto table_unit = VALFCT(table, channel, 6);
  EXPECT_GT(table_unit, 0);
  EXPECT_EQ(VALFCT(table, channel, 3), 3);
  EXPECT_EQ(VALFCT(table, 0, 100), 1000000);
  EXPECT_EQ(VALFCT(table, -channel, 3), 0);
  std::string record(static_cast<std::size_t>(VALFCT(table, channel, 8)), ' ');
  ASSERT_EQ(FCTAGE(table, channel, 1, record).status, 0);
  // The first added record moves item 6 to the unit that item 16 gives, while item -6 goes on
  // answering with the table's own unit.
  static_cast<void>(ICTADD(channel, record, 1));
  EXPECT_EQ(VALFCT(table, channel, 6), VALFCT(table, channel, 16));
  EXPECT_NE(VALFCT(table, channel, 6), table_unit);
  EXPECT_EQ(VALFCT(table, channel, -6), table_unit);
  const auto untouched = std::string(record);
  // A class without a table behind this call answers with status 55555 and leaves the caller's
  // buffer as it was.
  EXPECT_EQ(FCTAGE(vertex, channel, 1, record).status, 55555);
  EXPECT_EQ(record, untouched);
  EXPECT_FALSE(FCTOPN(vertex, "pts", ""));
}

}  // namespace
}  // namespace zor::channels
