/*
 * Exercises section channels, whose records place a section on an arc by a pair of positions and a
 * pair of measures. The fixture imports an arc and the two arcs that can replace it, and makes a
 * channel; tests append sections, record the split in the alias file, then read or reopen to see
 * the sections carried over to the new arcs. The split has to come after the sections are put,
 * since they must first lie on the old arc. Other cases cover deletion, symbols and labels,
 * selection, and the way section, route and arc channels hold one another.
 */
#include "display/channels/sections/section_channels.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channel_driver/state_records.h"
#include "display/channels/aliases/alias_files.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/editing_hooks.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table_name.h"
#include "transfers/foreign_transfer.h"

namespace zor::channels {
namespace {

/// `values` as a record of big-endian words, as the alias files hold them.
std::string words(const std::vector<std::int32_t>& values) {
  std::string bytes;
  for (const auto value : values) {
    // The highest byte goes first, whatever the machine's own order: 2 and 3 become 00 00 00 02 00
    // 00 00 03.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xff));
  }
  return bytes;
}

// The header ends with the number of points, and one coordinate line follows for each of them.
std::string moss_line(int id, const std::vector<std::pair<double, double>>& points) {
  auto text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& [x, y] : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", x, y);
  return text;
}

/// "sec" imported from MOSS: arc 1 from (0, 0) to (10, 0), and the two arcs that split it at
/// (4, 0), arc 2 from (0, 0) and arc 3 on to (10, 0).
struct SectionChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;
  std::int32_t channel = 0;

  void SetUp() override {
    test::write_file("sec.moss", moss_line(1, {{0, 0}, {10, 0}}) + moss_line(2, {{0, 0}, {4, 0}}) +
                                     moss_line(3, {{4, 0}, {10, 0}}));
    const auto run = test::zorexec({"moss", "import", "sec.moss", "sec", "--class", "line"});
    ASSERT_EQ(run.status, 0) << run;
    const auto made = SCTCRE("sec", "bus", 0, 1, 1, 0);
    ASSERT_EQ(made.status, 0);
    channel = made.channel;
  }
  std::string row() const { return std::string(static_cast<std::size_t>(VALSCT(channel, 8)), ' '); }
  /// Appends a section of route 1 on arc 1.
  std::int32_t put(const SectionPlace& place) {
    // The route link is found through the table in item 16, because this channel has no section
    // table of its own. Route and place are both encoded into the blank row before it is appended,
    // and the new section's number is returned.
    auto record = row();
    const auto route = DABITM(TableHandle{VALSCT(channel, 16)}, "ROUTELINK#");
    EXPECT_TRUE(route);
    static_cast<void>(DABENC(record, *route, 1));
    SCTENC(place, record);
    return SCTPUT(channel, record, 1, 1);
  }
  /// Replaces arc 1 by arcs 2 and 3, as the coverage's SMT alias file records it.
  void split_arc_one() {
    const auto smt = SMTOPN("sec");
    ASSERT_EQ(smt.status, 0);
    EXPECT_FALSE(SMTOOP(smt.channel).file.empty());
    // The record number is the arc that was replaced and its words are the successors, so record 1
    // holding 2 and 3 says that arc 1 became those two.
    ASSERT_EQ(VWRITR(alias_file(AliasFamily::smt, smt.channel), 1, words({2, 3})), Status::ok);
    SMTCLS(smt.channel);
  }
  // Expects status 0, so it serves for live sections only; one that was deleted or carried over
  // answers 1 and has to be read directly.
  SectionPlace read(std::int32_t number) {
    auto record = row();
    EXPECT_EQ(SCTGTR(channel, number, record).status, 0);
    return SCTDEC(record);
  }
};

// The arc must match exactly, while positions and measures may differ by 1e-4, as they can come
// from interpolation along the arc.
void expect_place(const SectionPlace& place, const SectionPlace& expected) {
  EXPECT_EQ(place.arc, expected.arc);
  EXPECT_NEAR(place.from_position, expected.from_position, 1e-4);
  EXPECT_NEAR(place.to_position, expected.to_position, 1e-4);
  EXPECT_NEAR(place.from_measure, expected.from_measure, 1e-4);
  EXPECT_NEAR(place.to_measure, expected.to_measure, 1e-4);
}

TEST_F(SectionChannels, ASectionFollowsTheSplitOfItsArc) {
  // No SECBUS table: an extra one in the work directory, no route channel with option 0.
  EXPECT_EQ(VALSCT(channel, 6), 0);
  EXPECT_GT(VALSCT(channel, 16), 0);
  EXPECT_EQ(VALSCT(channel, 27), -1);
  EXPECT_EQ(VALSCT(channel, 12), 8);
  EXPECT_EQ(put({1, 0, 100, 0, 100}), 1);
  expect_place(read(1), {1, 0, 100, 0, 100});  // arc 1 is current: nothing happens

  // The split is at 4 of 10 units, or 40 percent. Measures 0 to 100 therefore divide into 0 to 40
  // on arc 2 and 40 to 100 on arc 3, and each new section covers its whole arc, positions 0 to
  // 100.
  split_arc_one();
  auto record = row();
  // This read is what carries the section over: the old one answers as no longer live, and two new
  // ones are appended. Item 1 then counts 3 sections in all and item 10 the 2 live ones.
  const auto old = SCTGTR(channel, 1, record);
  EXPECT_EQ(old.status, 1);
  EXPECT_EQ(old.state, -32010);
  EXPECT_EQ(VALSCT(channel, 1), 3);
  EXPECT_EQ(VALSCT(channel, 10), 2);
  expect_place(read(2), {2, 0, 100, 0, 40});
  expect_place(read(3), {3, 0, 100, 40, 100});
  // The new section's history begins with 1, the number of the old section, and carries 32010, the
  // negative of the state the old one now shows.
  EXPECT_EQ(SCTHIS(channel, 2), (FeatureHistory{1, 32010, 0, 0}));
}

TEST_F(SectionChannels, ADeletionMarksALiveSectionAndEndsTheSuppressionOfPuts) {
  ASSERT_EQ(put({1, 0, 100, 0, 100}), 1);
  ASSERT_EQ(put({1, 0, 50, 0, 5}), 2);
  // A stamp of -1 takes the deletion stamp saved in the record: with none, the section stays live.
  SCTDEL(channel, 1, -1);
  EXPECT_EQ(VALSCT(channel, 10), 2);
  // Set beforehand so that the clearing done by the deletion can be seen.
  set_suppression_flag(DrawClass::sections, 1);
  SCTDEL(channel, 1, 4);
  EXPECT_EQ(suppression_flag(DrawClass::sections), 0);
  set_suppression_flag(DrawClass::sections, 1);
  SCTDEL(channel, 1, 6);  // already deleted: nothing changes
  // The flag is cleared even when the section was already deleted; only the section itself stays
  // unchanged, as its history below keeps stamp 4 and not 6.
  EXPECT_EQ(suppression_flag(DrawClass::sections), 0);
  EXPECT_EQ(SCTHIS(channel, 1), (FeatureHistory{1, 1, 4, 0}));
  // Without an audit trail the stamp is 0, the coverage's first transaction.
  SCTDEL(channel, 2, 0);
  auto record = row();
  // A deletion stamp of 0 still marks the section as deleted, so no live one is left.
  EXPECT_EQ(SCTGTR(channel, 2, record).status, 1);
  EXPECT_EQ(VALSCT(channel, 10), 0);
}

TEST_F(SectionChannels, ASectionPlacedByNoNumberIsNotCarriedOverToTheSplitArcs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // One section has a position that is not a number and the other an infinite measure, so both
  // pairs of fields are tried.
  ASSERT_EQ(put({1, nan, 100, 0, 10}), 1);
  ASSERT_EQ(put({1, 0, 100, 0, inf}), 2);
  split_arc_one();
  auto record = row();
  for (std::int32_t n = 1; n <= 2; ++n)
    EXPECT_EQ(SCTGTR(channel, n, record).status, 0) << n;
  // Both sections stay live on arc 1 and no successors are appended, so the total and the live
  // count are both still 2.
  EXPECT_EQ(VALSCT(channel, 1), 2);
  EXPECT_EQ(VALSCT(channel, 10), 2);
}

TEST_F(SectionChannels, TheCoordinatesOfASectionAreThePartOfItsArcBetweenItsPositions) {
  // Positions are percentages of the arc's length: 20 and 50 on an arc of 10 units give x = 2 and
  // x = 5. The measures 0 and 30 differ from them, so a mix-up of the two pairs would show.
  ASSERT_EQ(put({1, 20, 50, 0, 30}), 1);
  auto record = row();
  ASSERT_EQ(SCTGTR(channel, 1, record).status, 0);
  const auto part = SCTGCO(channel, record);
  ASSERT_EQ(part.status, 0);
  ASSERT_EQ(part.points.size(), 2U);
  EXPECT_NEAR(part.points[0].x, 2, 1e-9);
  EXPECT_NEAR(part.points[1].x, 5, 1e-9);
  // Once arc 1 is split in two, the place names no one arc.
  split_arc_one();
  // The record in hand was read before the split and still names arc 1.
  EXPECT_EQ(SCTGCO(channel, record).status, -100);
}

TEST_F(SectionChannels, ASectionsSymbolAndLabelComeFromItsItems) {
  ASSERT_EQ(put({1, 0, 100, 0, 100}), 1);
  SCTGRF(1);
  // A number serves directly as the symbol and quoted text as the label, which comes back without
  // its quotes.
  ASSERT_EQ(SCTSSL(channel, "bus", "12", "'BUS'"), 0);
  const auto shown = SCTGSL(channel, 1);
  SCTGRF(0);
  EXPECT_EQ(shown.symbol, 12);
  EXPECT_EQ(shown.text, "BUS");
}

TEST_F(SectionChannels, ASelectionForAnotherSubclassChangesNothingAndMissingItemsAreNamedBare) {
  ASSERT_EQ(put({1, 0, 100, 0, 100}), 1);
  ASSERT_EQ(FCTSSL(FeatureClassCode::section, channel, "BUS", "12", "'BUS'"), 0);
  // The refused subclass must leave symbol 12 and the label from the selection before it, which is
  // read back below.
  EXPECT_EQ(FCTSSL(FeatureClassCode::section, channel, "RAIL", "NONE", "NONE"), -2);
  const auto routes = RCTCRD("sec", "bus", 0, 1, 1);
  ASSERT_EQ(routes.status, 0);
  EXPECT_EQ(FCTSSL(FeatureClassCode::route, routes.channel, "RAIL", "7", " "), -2);
  SCTGRF(1);
  const auto kept = SCTGSL(channel, 1);
  SCTGRF(0);
  EXPECT_EQ(kept.symbol, 12);
  EXPECT_EQ(kept.text, "BUS");
  // Drops earlier messages so that the exact list below holds only those of the next two
  // selections.
  messages.clear();
  // With both items missing, each is named and the result is -30. The route selection after it
  // finds BUS-ID and misses only the text item, which gives -20 and the third message.
  EXPECT_EQ(FCTSSL(FeatureClassCode::section, channel, "BUS", "NOSUCH", "NOTEXT"), -30);
  EXPECT_EQ(FCTSSL(FeatureClassCode::route, routes.channel, "BUS", "BUS-ID", "NOTEXT"), -20);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"NOSUCH not found", "NOTEXT not found", "NOTEXT not found"}));
  RCTCLD(routes.channel);
}

TEST_F(SectionChannels, APointSectionKeepsItsMeasures) {
  // Both ends coincide, so the measures span nothing and there is no length to take proportions
  // of.
  ASSERT_EQ(put({1, 40, 40, 40, 40}), 1);
  split_arc_one();
  auto record = row();
  EXPECT_EQ(SCTGTR(channel, 1, record).status, 1);
  // The point is carried to both successors. Its measures are compared exactly because they pass
  // over unchanged, and the positions need only be finite.
  for (const auto number : {2, 3}) {
    const auto place = read(number);
    EXPECT_EQ(place.arc, number);
    EXPECT_EQ(place.from_measure, 40);
    EXPECT_EQ(place.to_measure, 40);
    EXPECT_TRUE(std::isfinite(place.from_position) && std::isfinite(place.to_position));
  }
}

TEST_F(SectionChannels, OpeningAgainCarriesEverySectionOver) {
  ASSERT_EQ(put({1, 0, 100, 0, 100}), 1);
  // Closing before the split means the channel cannot notice it until it is opened again.
  SCTCLD(channel);
  split_arc_one();
  const auto again = SCTOPD("sec", "BUS");
  EXPECT_EQ(again.channel, channel);
  EXPECT_EQ(again.status, 0);
  // Checked before any section is read, which shows that opening alone did the carrying over.
  EXPECT_EQ(VALSCT(channel, 1), 3);
  EXPECT_EQ(VALSCT(channel, 10), 2);
  expect_place(read(3), {3, 0, 100, 40, 100});
}

TEST_F(SectionChannels, MeasuresAreStoredAscending) {
  // The measures run from 100 down to 0, so both pairs are swapped on storing: position 100 then
  // goes with measure 0, and position 0 with measure 100.
  ASSERT_EQ(put({1, 0, 100, 100, 0}), 1);
  expect_place(read(1), {1, 100, 0, 0, 100});
  // Running against its arc, the section lies on the successors the other way round.
  split_arc_one();
  auto record = row();
  EXPECT_EQ(SCTGTR(channel, 1, record).status, 1);
  // Arc 2 covers the first 40 percent of the old arc, where the measure falls from 100 to 60, and
  // arc 3 covers the rest, from 60 to 0. Stored ascending, both run from position 100 to 0.
  expect_place(read(2), {2, 100, 0, 60, 100});
  expect_place(read(3), {3, 100, 0, 0, 60});
}

TEST_F(SectionChannels, TheFirstAppendedSectionNamesTheExtraTableInTheChannelsState) {
  test::write_transfer();
  ASSERT_EQ(test::zorexec({"sdts", "import", "in/tr01", "map"}).status, 0);
  const auto made = SCTCRE("map", "ff03", 0, 1, 1, 0);
  ASSERT_EQ(made.status, 0);
  const auto extra_named = [] { return first_state_name("map", StateKind::section, "FF03"); };
  EXPECT_EQ(extra_named(), "");
  std::string record(static_cast<std::size_t>(VALSCT(made.channel, 8)), ' ');
  // The copied section makes a valid row to append; the table already holds three, so the new one
  // is number 4.
  ASSERT_EQ(SCTGTR(made.channel, 1, record).status, 0);
  ASSERT_EQ(SCTPUT(made.channel, record, 1, 5), 4);
  EXPECT_NE(extra_named(), "");
  // "no record" would also pass the check for a non-empty name, so it is excluded on its own.
  EXPECT_NE(extra_named(), "no record");
}

TEST_F(SectionChannels, ASectionTableThatCannotBeReadMakesNoChannel) {
  test::write_transfer();
  ASSERT_EQ(test::zorexec({"sdts", "import", "in/tr01", "map"}).status, 0);
  const auto rows = std::filesystem::path(ANAME("map", PathCode::directory)) /
                    attribute_file_name(FeatureClass::section, "FF03");
  // Cutting off three bytes leaves the last record incomplete, so the file exists but cannot be
  // read as whole records.
  std::filesystem::resize_file(rows, std::filesystem::file_size(rows) - 3);
  messages.clear();
  const auto made = FCTCRE(FeatureClassCode::section, "map", "ff03", 1, 1);
  // The call does return a result for this class; the failure is in its status, not in an empty
  // answer.
  ASSERT_TRUE(made);
  EXPECT_EQ(made->status, -1);
  EXPECT_EQ(messages.texts(MessageKind::nonftl),
            (std::vector<std::string>{"map/ff03.sec of the workspace cannot be read.",
                                      "Cannot read the SEC file for map"}));
}

TEST_F(SectionChannels, SectionsAndRoutesHoldEachOther) {
  test::write_transfer();
  const auto run = test::zorexec({"sdts", "import", "in/tr01", "map"});
  ASSERT_EQ(run.status, 0) << run;
  const auto made = FCTCRE(FeatureClassCode::section, "map", "ff03", 1, 1);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->status, 0);
  const auto sections = made->channel;
  // Item 27 of the section channel names the route channel, and item 26 of the route channel names
  // the section channel in return.
  const auto routes = VALSCT(sections, 27);
  ASSERT_GT(routes, 0);
  EXPECT_EQ(VALRCT(routes, 26), sections);
  EXPECT_EQ(VALSCT(sections, 1), 3);
  EXPECT_EQ(VALRCT(routes, 1), 2);
  std::string record(static_cast<std::size_t>(VALSCT(sections, 8)), ' ');
  std::vector<std::int32_t> route_ids;
  for (const auto number : {1, 2, 3})
    route_ids.push_back(SCTGTR(sections, number, record).route_id);
  EXPECT_THAT(route_ids, testing::ElementsAre(40, 40, 30));
  const Owned<Bitmap> chosen = BITCRE();
  // The table-side selection chooses among the same records as the evaluation.
  for (const std::string_view prefix : {"", "^"}) {
    const auto on_arcs = FCTRES(FeatureClassCode::section, sections, SelectionMode::fresh,
                                fmt::format("{}ARCLINK# > 1", prefix), *chosen);
    EXPECT_EQ(on_arcs.selected, 2) << prefix;
    EXPECT_FALSE(BITGET(*chosen, 1));
    EXPECT_EQ(FCTRES(FeatureClassCode::route, routes, SelectionMode::fresh,
                     fmt::format("{}FF03-ID = 30", prefix), *chosen)
                  .selected,
              1)
        << prefix;
    // Checked inside the loop, because the next fresh selection overwrites the same bitmap. The
    // route with id 30 is record 2.
    EXPECT_TRUE(BITGET(*chosen, 2));
  }
  // A section added through the channel is chosen by its own record in the added table.
  ASSERT_EQ(SCTGTR(sections, 3, record).status, 0);
  // Section 3 lies on an arc above 1, so its copy, number 4, raises the count for the same
  // expression from 2 to 3.
  ASSERT_EQ(SCTPUT(sections, record, 1, 1), 4);
  for (const std::string_view prefix : {"", "^"}) {
    EXPECT_EQ(FCTRES(FeatureClassCode::section, sections, SelectionMode::fresh,
                     fmt::format("{}ARCLINK# > 1", prefix), *chosen)
                  .selected,
              3)
        << prefix;
    EXPECT_TRUE(BITGET(*chosen, 4)) << prefix;
  }

  // Closing the sections lets go of the routes too, so item 75 falls to 0 on both channels.
  // Opening the routes then brings back the pair under the same channel numbers.
  FCTCLS(FeatureClassCode::section, sections);
  EXPECT_EQ(VALSCT(sections, 75), 0);
  EXPECT_EQ(VALRCT(routes, 75), 0);
  const auto again = FCTOPN(FeatureClassCode::route, "map", "FF03");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->channel, routes);
  EXPECT_EQ(VALSCT(sections, 75), 1);
  EXPECT_EQ(VALRCT(routes, 26), sections);
  // The route id can be looked up again, so the link from sections to routes has been restored as
  // well.
  EXPECT_EQ(SCTGTR(sections, 3, record).route_id, 30);
}

// A section channel closed once more after its last close gives nothing back again: the arc
// channel it held is another holder's still.
TEST_F(SectionChannels, ASecondCloseOfASuspendedChannelLeavesWhatItHeld) {
  const auto arcs = VALSCT(channel, 26);
  ASSERT_GT(arcs, 0);
  // Opening the same coverage yields the same arc channel, which now has a second holder besides
  // the section channel.
  ASSERT_EQ(ACTOPN("sec").channel, arcs);
  SCTCLS(channel, 0);
  EXPECT_EQ(VALSCT(channel, 75), 0);
  EXPECT_EQ(VALACT(arcs, 75), 1);
  SCTCLS(channel, 0);
  // A second release here would take item 75 to 0 while the test still holds the arcs; it reaches
  // 0 only with the test's own close.
  EXPECT_EQ(VALACT(arcs, 75), 1);
  ACTCLS(arcs);
  EXPECT_EQ(VALACT(arcs, 75), 0);
}

}  // namespace
}  // namespace zor::channels
