/*
 * Imports small point and line coverages and takes their channels through opening, item selection,
 * reading, appending, reselection and closing, comparing return codes, captured messages and files
 * on disk. The fixture gives each of its cases a fresh workspace with the same three points.
 * LCTCRE takes the coverage name, an option that is 1 to open the attribute table and 0 to leave
 * it out, and the symbol the labels start with; later calls use the channel number it returns. A
 * selection made with LCTSSL belongs to the channel and decides what later symbol and text reads
 * give, so the order of selecting, reading and closing matters.
 */
#include "display/channels/labels/label_channels.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/feature_symbols.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;

// MOSS is read by column, so the widths matter: 5 for the number, 10 blanks, 30 for the name and
// 10 for the count of points, then two coordinates of 11 columns each. Point 12 at (150, 120)
// gives a second line of "     150.00     120.00".
std::string moss_point(int id, std::string_view name, double x, double y) {
  return fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n", id, "", name, 1, x, y);
}

/// "pts" imported from MOSS: the points 12 WELL at (150, 120), 1010 TANK at (250, 200) and
/// 1011 MILL at (120, 240).
struct LabelChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void SetUp() override {
    test::write_file("pts.moss", moss_point(12, "WELL", 150, 120) +
                                     moss_point(1010, "TANK", 250, 200) +
                                     moss_point(1011, "MILL", 120, 240));
    const auto run = test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"});
    // A fatal failure in SetUp keeps the test body from running, so no case works on a coverage
    // that was not imported.
    ASSERT_EQ(run.status, 0) << run;
  }

  // Opens the coverage with its attribute table and starting symbol 1. The status is checked with
  // EXPECT because ASSERT can only be used in functions returning void, so after a failure the
  // caller still goes on with the channel number.
  std::int32_t created() {
    const auto made = LCTCRE("pts", 1, 1);
    EXPECT_EQ(made.status, 0);
    return made.channel;
  }

  // Reads labels 1 to 3 under the selection in force at the time of the call, so calling it again
  // after another LCTSSL shows the change. Labels added by a test are not covered.
  std::vector<std::int32_t> symbols(std::int32_t channel) {
    std::vector<std::int32_t> found;
    for (std::int32_t n = 1; n <= 3; ++n)
      found.push_back(LCTGSL(channel, n, 1).symbol);
    return found;
  }
  std::vector<std::string> texts(std::int32_t channel) {
    std::vector<std::string> found;
    for (std::int32_t n = 1; n <= 3; ++n)
      found.push_back(LCTGSL(channel, n, 1).text);
    return found;
  }
};

TEST_F(LabelChannels, ACoveragesLabelsWithTheirCountsAndExtent) {
  const auto channel = created();
  EXPECT_EQ(VALLCT(channel, 1), 3);
  EXPECT_EQ(VALLCT(channel, 3), 3);
  EXPECT_EQ(VALLCT(channel, 7), 3);
  EXPECT_EQ(VALLCT(channel, 70), 1);
  // The extent is put together from different labels: 120 in x comes from label 3 and 250 from
  // label 2, while 120 in y comes from label 1 and 240 from label 3.
  const auto box = LCTBND(channel);
  EXPECT_EQ(box.xmin, 120);
  EXPECT_EQ(box.ymin, 120);
  EXPECT_EQ(box.xmax, 250);
  EXPECT_EQ(box.ymax, 240);
  const auto read = LCTGTR(channel, 2);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.length, 14);
  // No item has been chosen yet, so this is the starting symbol given to LCTCRE.
  EXPECT_EQ(read.symbol, 1);
  EXPECT_EQ(read.label.user_id, 1010);
  EXPECT_EQ(read.label.point, (Point{250, 200}));
}

TEST_F(LabelChannels, SymbolsAndTextsComeFromTheItemsChosen) {
  const auto channel = created();
  EXPECT_EQ(LCTSSL(channel, "PTS-ID", "DATA"), 0);
  // Label 3 holds 1011, which comes back as -1, while 1010 is still passed on as a symbol.
  EXPECT_THAT(symbols(channel), ElementsAre(12, 1010, -1));
  EXPECT_THAT(texts(channel), ElementsAre("WELL", "TANK", "MILL"));
  // A number in place of a symbol item, or a quoted text in place of a text item, is a constant
  // that applies to every label.
  EXPECT_EQ(LCTSSL(channel, "7", "'MAIN ST'"), 0);
  EXPECT_THAT(symbols(channel), ElementsAre(7, 7, 7));
  EXPECT_THAT(texts(channel), ElementsAre("MAIN ST", "MAIN ST", "MAIN ST"));
  // A constant text is kept in the 128 characters of the text item's name.
  const std::string long_text(200, 'Q');
  EXPECT_EQ(LCTSSL(channel, "7", "'" + long_text + "'"), 0);
  EXPECT_THAT(texts(channel), testing::Each(long_text.substr(0, 128)));
  messages.clear();
  EXPECT_EQ(LCTSSL(channel, "12.5", " "), -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Constant must be an integer"));
  messages.clear();
  // Both missing items are reported, each with its own message. The failed call also ends the
  // earlier selection: the constants 7 and Q are gone from the reads that follow.
  EXPECT_EQ(LCTSSL(channel, "NOSUCH", "NOSUCH"), -30);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Symbolitem NOSUCH not found", "Textitem NOSUCH not found"));
  EXPECT_THAT(symbols(channel), ElementsAre(-1, -1, -1));
  EXPECT_THAT(texts(channel), ElementsAre("", "", ""));
  messages.clear();
  EXPECT_EQ(LCTSSL(channel, "DATA", " "), -2);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Symbolitem DATA not numeric"));
}

TEST_F(LabelChannels, WithoutAPatOnlyConstantsAreChosenAndAnItemNamedChangesNothing) {
  const auto made = LCTCRE("pts", 0, 1);
  ASSERT_EQ(made.status, 0);
  const auto channel = made.channel;
  // The closing quote may be left out: the opening one alone makes the rest a constant.
  EXPECT_EQ(LCTSSL(channel, "7", "'MAIN ST"), 0);
  messages.clear();
  // With no attribute table to search, a named item is refused with -1 and without a message, and
  // the constants chosen before stay in force. With a table, a name that is not found clears them.
  EXPECT_EQ(LCTSSL(channel, "PTS-ID", " "), -1);
  EXPECT_EQ(LCTSSL(channel, " ", "DATA"), -1);
  EXPECT_THAT(messages.texts(), testing::IsEmpty());
  EXPECT_THAT(symbols(channel), ElementsAre(7, 7, 7));
  EXPECT_THAT(texts(channel), ElementsAre("MAIN ST", "MAIN ST", "MAIN ST"));
  // A constant with a point is a constant all the same, refused for its point alone.
  EXPECT_EQ(LCTSSL(channel, "12.5", " "), -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Constant must be an integer"));
}

TEST_F(LabelChannels, ADateThatCannotBeWrittenAsADateIsShownAsItsNumber) {
  {
    Table table = DABOAT("pts", FeatureClass::point, {}, TableAccess::update);
    ASSERT_TRUE(table);
    ASSERT_EQ(DABADI(*table, {"SEEN", ItemType::date, 8, 10, 0}), AddItemStatus::ok);
    // The item can be looked up only once it has been added, and the definition found here is what
    // places the value in each record.
    const auto seen = DABEXI(*table, "SEEN");
    ASSERT_TRUE(seen);
    // The second has no month 13.
    const std::array<double, 3> dates{20230415, 20231399, 0};
    for (std::int32_t n = 1; n <= 3; ++n) {
      // Each row is read before its date is set, so that writing it back keeps the values of its
      // other items.
      Record row = DABIBF(*table);
      ASSERT_EQ(DABGET(*table, n, row), ReadStatus::ok);
      ASSERT_EQ(row.set(*seen, dates[n - 1]), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, n, std::string_view(row.bytes().data(), row.bytes().size())),
                Status::ok);
    }
    // The table is closed before the channel opens the same coverage, so that the new item and its
    // values are there to be found.
    ASSERT_EQ(table.close(), Status::ok);
  }
  const auto channel = created();
  ASSERT_EQ(LCTSSL(channel, "NONE", "SEEN"), 0);
  const auto shown = texts(channel);
  // The expected text comes from the same date routine, so no date format is fixed here. The next
  // check makes sure that it differs from the bare digits.
  EXPECT_EQ(shown[0], *DTECHR(20230415, MESRDF(), 10));
  EXPECT_NE(shown[0], "20230415");
  EXPECT_EQ(shown[1], "20231399");
  EXPECT_EQ(shown[2], "");  // no date
}

// A symbol selection lasts while the channel has users and goes with the last of them.
TEST_F(LabelChannels, TheSymbolSelectionGoesWithTheLastClose) {
  const auto channel = created();
  ASSERT_EQ(LCTSSL(channel, "PTS-ID", "DATA"), 0);
  // Gives the channel a second user, so the first close below leaves one and only the second close
  // is the last.
  ASSERT_EQ(LCTOPN("pts").status, 0);
  LCTCLS(channel);
  EXPECT_THAT(symbols(channel), ElementsAre(12, 1010, -1));
  EXPECT_THAT(texts(channel), ElementsAre("WELL", "TANK", "MILL"));
  LCTCLS(channel);
  // The reopened coverage gets its old channel number, so the -1 and empty answers below show a
  // lost selection and not a different channel.
  ASSERT_EQ(LCTOPN("pts").channel, channel);
  EXPECT_THAT(symbols(channel), ElementsAre(-1, -1, -1));
  EXPECT_THAT(texts(channel), ElementsAre("", "", ""));
}

// The items of an arc channel are looked up again on every opening, also of one that is open: one
// that its table has lost meanwhile is dropped, with the coverage named as given.
TEST_F(LabelChannels, AnArcItemDroppedFromItsTableIsDroppedAtTheNextOpening) {
  test::write_file("lns.moss",
                   fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n{:11.2f}{:11.2f}\n", 5, "",
                               "", 2, 0.0, 0.0, 10.0, 10.0));
  ASSERT_EQ(test::zorexec({"moss", "import", "lns.moss", "lns", "--class", "line"}).status, 0);
  const auto arcs = ACTCRE("lns", 1, 1);
  ASSERT_EQ(arcs.status, 0);
  ASSERT_EQ(ACTSSL(arcs.channel, "NONE", "LNS-ID"), 0);
  {
    const auto table = DABOAT("lns", FeatureClass::arc, "", TableAccess::update);
    ASSERT_TRUE(table);
    // The channel is still open at this point and has LNS-ID as its text item, so the item
    // disappears from under a live selection.
    ASSERT_EQ(drop_item(*table, "LNS-ID"), Status::ok);
  }
  messages.clear();
  // Losing the item does not make the opening fail: the status stays 0 and only the message tells
  // of it.
  EXPECT_EQ(ACTOPN("lns").status, 0);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Textitem LNS-ID not found within lns"));
}

TEST(Justifications, EachCodeHasItsTwoLettersAndAnyOtherTheFirst) {
  std::vector<std::string_view> letters;
  // Runs one past each end of the codes 1 to 12, so that 0 and 13 show the fallback, which is the
  // LL of code 1.
  for (std::int32_t code = 0; code <= 13; ++code)
    letters.push_back(XCTC2J(code));
  EXPECT_THAT(letters, ElementsAre("LL", "LL", "LC", "LR", "CL", "CC", "CR", "UL", "UC", "UR", "LU",
                                   "CU", "UU", "LL"));
}

TEST_F(LabelChannels, TheSymbolOfARecordTheCallerHoldsLeavesTheCacheAlone) {
  const auto channel = created();
  ASSERT_EQ(LCTSSL(channel, "PTS-ID", "DATA"), 0);
  // The caller supplies the room for a record, and VALLCT's entry 8 gives the length needed.
  std::string row(static_cast<std::size_t>(VALLCT(channel, 8)), ' ');
  ASSERT_EQ(LCTAGE(channel, 2, row).status, 0);
  const auto shown = LCTGSR(channel, row, 0);
  EXPECT_EQ(shown.symbol, 1010);
  EXPECT_EQ(shown.text, "TANK");
  // With -1 as the last argument the bytes in row are not used, although they still hold the TANK
  // record: symbol and status are both -1.
  EXPECT_EQ(LCTGSR(channel, row, -1).symbol, -1);
  EXPECT_EQ(LCTGSR(channel, row, -1).status, -1);
  ASSERT_EQ(LCTSSL(channel, "7", "'MAIN ST'"), 0);
  EXPECT_EQ(LCTGSR(channel, row, -1).symbol, 7);  // constants need no record
}

TEST_F(LabelChannels, ATextItemsNulBytesAreBlanks) {
  const auto channel = created();
  ASSERT_EQ(LCTSSL(channel, "PTS-ID", "DATA"), 0);
  std::string row(static_cast<std::size_t>(VALLCT(channel, 8)), ' ');
  ASSERT_EQ(LCTAGE(channel, 2, row).status, 0);
  const auto text = row.find("TANK");
  ASSERT_NE(text, std::string::npos);
  // Blanks from the text onwards become NUL bytes, and then the N does too, leaving T, A, NUL, K
  // and a tail of NULs. The inner NUL is read as a blank and the tail is dropped like trailing
  // blanks, which gives "TA K".
  std::replace(row.begin() + static_cast<std::ptrdiff_t>(text), row.end(), ' ', '\0');
  row[text + 2] = '\0';
  EXPECT_EQ(LCTGSR(channel, row, 0).text, "TA K");
}

TEST_F(LabelChannels, APutComputesNothingWhileTheClassIsSuppressed) {
  const auto channel = created();
  ASSERT_EQ(LCTSSL(channel, "PTS-ID", "NONE"), 0);
  // A record of zero bytes: PTS-ID 0, where the labels' own records say 12 and 1010.
  const std::string zeros(static_cast<std::size_t>(VALLCT(channel, 8)), '\0');
  set_draw_flag(DrawClass::labels, 1);
  set_suppression_flag(DrawClass::labels, 1);
  // The class is suppressed, so the zero record is not evaluated and label 1 still answers 12 from
  // its own record.
  LCTPSL(channel, 1, zeros);
  EXPECT_EQ(LCTGSL(channel, 1, 1).symbol, 12);
  set_suppression_flag(DrawClass::labels, 0);
  // With suppression lifted the same call takes the symbol from the record passed in. Label 2's
  // own record says 1010, so a 0 can only come from the zeros.
  LCTPSL(channel, 2, zeros);
  EXPECT_EQ(LCTGSL(channel, 2, 1).symbol, 0);
  // The flags are set by free functions and not through the channel or the fixture, so the test
  // puts both back to 0 itself.
  set_draw_flag(DrawClass::labels, 0);
}

TEST_F(LabelChannels, PolygonNumbersFollowTheirRenumberingToTheLastNewOne) {
  const auto channel = created();
  // 1 -> 2 -> 3; 4 names itself; 5 -> 6 -> 5 comes back; 7 -> -1; 8 has no record.
  for (const auto& [number, next] :
       std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {4, 4}, {5, 6}, {6, 5}, {7, -1}}) {
    write_polygon_alias(channel, number, next);
  }
  std::vector<std::int32_t> last;
  // Number 1 follows 2 to 3. In the loop of 5 and 6 the walk stops before it returns to its start,
  // so 5 gives 6 and 6 gives 5. The -1 recorded for 7 is not taken as a new number, so 7 stays, as
  // do 0 and 8, which have no record.
  for (std::int32_t n = 0; n <= 8; ++n)
    last.push_back(LCTGPL(channel, n));
  EXPECT_THAT(last, ElementsAre(0, 3, 3, 3, 4, 6, 5, 7, 8));
  // The pair form resolves each number by itself and hands a negative one back unchanged.
  const auto both = LCTGP2(channel, {1, -4});
  EXPECT_EQ(both.first, 3);
  EXPECT_EQ(both.second, -4);
  LCTCLS(channel);
  EXPECT_EQ(LCTGPL(channel, 1), 1);  // suspended: its aliases are closed
}

TEST_F(LabelChannels, ReadingLeavesTheCoverageAsItWasAndReopeningFindsTheChannel) {
  // Taken before the channel is opened, so a file left behind by opening, reading or closing would
  // show up in the comparison at the end.
  const auto before = test::snapshot(workspace.path());
  const auto channel = created();
  std::string row(static_cast<std::size_t>(VALLCT(channel, 8)), ' ');
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(LCTGTR(channel, 1 + i % 3).status, 0);
    EXPECT_EQ(LCTAGE(channel, 1 + i % 3, row).status, 0);
  }
  LCTCLS(channel);
  EXPECT_EQ(VALLCT(channel, 75), 0);
  const auto opened = LCTOPD("pts");
  EXPECT_EQ(opened.channel, channel);
  EXPECT_EQ(opened.status, 0);
  EXPECT_EQ(LCTAGE(channel, 3, row).status, 0);
  EXPECT_EQ(test::snapshot(workspace.path()), before);
}

TEST_F(LabelChannels, AddedLabelsAndAttributesFollowTheCoveragesOwn) {
  const auto channel = created();
  std::string row(static_cast<std::size_t>(VALLCT(channel, 8)), ' ');
  ASSERT_EQ(LCTAGE(channel, 1, row).status, 0);
  // The coverage has three records and three labels, so the first added record and the first added
  // label both become number 4 and belong together.
  EXPECT_EQ(LCTAPU(channel, row, 2), 4);
  EXPECT_EQ(LCTPUT(channel, Label::at(77, 4, {130, 130}), 9, 2), 4);
  EXPECT_EQ(VALLCT(channel, 1), 4);
  EXPECT_EQ(VALLCT(channel, 9), 4);
  EXPECT_GT(VALLCT(channel, 16), 0);
  const auto read = LCTGTR(channel, 4);
  EXPECT_EQ(read.label.user_id, 77);
  EXPECT_EQ(read.symbol, 9);
  EXPECT_EQ(read.state, 2);
  EXPECT_EQ(VALLCT(channel, 10), 1011);
  // Record 0 is refused with -10, while -4 reads the added record 4, the sign being ignored.
  EXPECT_EQ(LCTAGE(channel, 0, row).status, -10);
  EXPECT_EQ(LCTAGE(channel, -4, row).status, 0);
}

TEST_F(LabelChannels, LabelsAreReselectedOverThePointAttributes) {
  const auto channel = created();
  const auto selection = BITCRE();
  struct Step {
    SelectionMode mode;
    std::string_view expression;
    std::vector<std::int32_t> chosen;
  };
  // The first four steps build on each other because they share one selection: {2, 3} is narrowed
  // to {2}, label 1 is added and then removed again. The last step is fresh and replaces what is
  // there.
  for (const auto& [mode, expression, chosen] : {
           Step{SelectionMode::fresh, "PTS-ID > 100", {2, 3}},
           Step{SelectionMode::narrow, "PTS-ID < 1011", {2}},
           Step{SelectionMode::add, "PTS-ID = 12", {1, 2}},
           Step{SelectionMode::remove, "PTS-ID = 12", {2}},
           Step{SelectionMode::fresh, "^PTS-ID > 100", {2, 3}},
       }) {
    const auto outcome = FCTRES(FeatureClassCode::point, channel, mode, expression, *selection);
    EXPECT_EQ(outcome.status, 0) << expression;
    // This counts the features looked at and not those chosen, so it stays 3 in every step.
    EXPECT_EQ(outcome.feature_count, 3);
    EXPECT_EQ(outcome.selected, static_cast<std::int32_t>(chosen.size())) << expression;
    std::vector<std::int32_t> members;
    // Goes one past the three labels, so a bit set beyond the last one would be noticed.
    for (std::int32_t n = 1; n <= 4; ++n) {
      if (BITGET(*selection, n)) members.push_back(n);
    }
    EXPECT_EQ(members, chosen) << expression;
  }
  // An item name without a comparison is no condition, and is answered with -2.
  EXPECT_EQ(
      FCTRES(FeatureClassCode::point, channel, SelectionMode::fresh, "PTS-ID", *selection).status,
      -2);
}

// The table-side selection numbers the attribute records as the channel does: an added label's
// record, in the extra table, after the coverage's own.
TEST_F(LabelChannels, AnAddedLabelIsReselectedByItsOwnRecord) {
  const auto channel = created();
  std::string row(static_cast<std::size_t>(VALLCT(channel, 8)), ' ');
  ASSERT_EQ(LCTAGE(channel, 2, row).status, 0);
  // The added record is a copy of label 2's, so label 4 also has PTS-ID 1010. An equal test must
  // find {2, 4}, and the greater test only label 3 with 1011.
  ASSERT_EQ(LCTAPU(channel, row, 2), 4);
  ASSERT_EQ(LCTPUT(channel, Label::at(1010, 4, {130, 130}), 9, 2), 4);
  const auto selection = BITCRE();
  for (const auto* expression :
       {"PTS-ID > 1010", "^PTS-ID > 1010", "PTS-ID = 1010", "^PTS-ID = 1010"}) {
    // The two expected sets depend on the operator alone: the forms with and without ^ must choose
    // the same labels.
    const bool equal = std::string_view(expression).find('=') != std::string_view::npos;
    const auto outcome =
        FCTRES(FeatureClassCode::point, channel, SelectionMode::fresh, expression, *selection);
    EXPECT_EQ(outcome.status, 0) << expression;
    std::vector<std::int32_t> members;
    for (std::int32_t n = 1; n <= 5; ++n) {
      if (BITGET(*selection, n)) members.push_back(n);
    }
    const std::vector<std::int32_t> expected = equal ? std::vector{2, 4} : std::vector{3};
    EXPECT_EQ(members, expected) << expression;
  }
}

TEST_F(LabelChannels, APointTableOfAnotherLengthIsRefused) {
  {
    const auto table = DABOAT("pts", FeatureClass::point, {}, TableAccess::write);
    Record row = DABIBF(*table);
    // A fourth record for three labels makes the two counts disagree.
    ASSERT_EQ(DABPUT(*table, 4, row), Status::ok);
  }
  const auto made = LCTCRE("pts", 1, 1);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("LAB file for pts is corrupt.\nThe number of records between the LAB "
                          "and PAT do not agree."));
  // Option 0 leaves the attribute table out, so there are no counts to compare. It gets the number
  // the refused call reported.
  EXPECT_EQ(LCTCRE("pts", 0, 1).channel, made.channel);
}

TEST_F(LabelChannels, TheGenericLayerLimitsTheOptionAndAnswersNodeItemsFromArcs) {
  const auto with_table = FCTCRE(FeatureClassCode::point, "pts", "", 5, 1);
  ASSERT_TRUE(with_table);
  EXPECT_GT(VALFCT(FeatureClassCode::point, with_table->channel, 6), 0);
  // The option is brought into the range 0 to 1: 5 opens the attribute table as 1 would, and -3
  // leaves it out as 0 would. Entry 6 tells the two apart, being 0 without a table.
  const auto without_table = FCTCRE(FeatureClassCode::point, "pts", "", -3, 1);
  EXPECT_EQ(VALFCT(FeatureClassCode::point, without_table->channel, 6), 0);
  EXPECT_EQ(VALFCT(FeatureClassCode::point, without_table->channel, 3), 3);
  std::string row(static_cast<std::size_t>(VALFCT(FeatureClassCode::point, with_table->channel, 8)),
                  ' ');
  const auto read = FCTAGE(FeatureClassCode::point, with_table->channel, 2, row);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.length, VALFCT(FeatureClassCode::point, with_table->channel, 8));
}

TEST_F(LabelChannels, APatThatCannotBeReadMakesNoChannelWhereTheOptionOpensIt) {
  const auto rows = std::filesystem::path(ANAME("pts", PathCode::directory)) /
                    attribute_file_name(FeatureClass::point, "");
  // Cutting three bytes off the end leaves the last record incomplete. Only option 1 opens the
  // table, so only that call fails on it.
  std::filesystem::resize_file(rows, std::filesystem::file_size(rows) - 3);
  EXPECT_EQ(LCTCRE("pts", 1, 1).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("pts/pat.adf of the workspace cannot be read."));
  EXPECT_EQ(LCTCRE("pts", 0, 1).status, 0);
}

TEST_F(LabelChannels, ALabelAtACoordinateThatIsNoNumberMakesNoChannel) {
  {
    // Writes a new label file over the imported one, with one good label and one whose x is not a
    // number. The inner block ends before the channel is opened.
    auto labels = LABCRE("pts");
    ASSERT_TRUE(labels);
    ASSERT_TRUE(LABWT(*labels, Label::at(1, 0, {150, 120})));
    ASSERT_TRUE(LABWT(*labels, Label::at(2, 0, {std::numeric_limits<double>::quiet_NaN(), 1})));
  }
  // Option 0 keeps the attribute table out of it, so the refusal can come only from the labels.
  EXPECT_EQ(LCTCRE("pts", 0, 1).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Cannot read the LAB file for pts"));
}

TEST_F(LabelChannels, ADamagedLabelRecordMakesNoChannel) {
  const auto file = workspace.path() / "pts" / "lab.adf";
  auto bytes = test::read_file(file);
  // Overwrites eight bytes near the end and keeps the file's length, so the refusal comes from the
  // contents and not from the size.
  for (std::size_t i = bytes.size() - 60; i < bytes.size() - 52; ++i)
    bytes[i] = '\xff';
  test::write_file(file, bytes);
  const auto made = LCTCRE("pts", 1, 1);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Cannot read the LAB file for pts"));
}

TEST(LabelMarkers, FourDoublesThatRepeatThePointMeanNoRotation) {
  EXPECT_EQ(LCTCAS(Label::at(1, 0, {5, 6})).scale, 1);
  // The four doubles here start with 2 and 45, which differ from the point (5, 6), so they are
  // read as scale 2 and rotation 45. A label made by Label::at gets scale 1.
  const Label turned{1, 0, {5, 6}, {2, 45, 5, 6}};
  EXPECT_EQ(LCTCAS(turned).rotation, 45);
  EXPECT_EQ(LCTCAS(turned).scale, 2);
}

}  // namespace
}  // namespace zor::channels

namespace zor::channels {
namespace {

TEST(ChannelSwitching, AlternateReadsOfTwoClassesGiveTheSameValuesAndTouchNothing) {
  // This case does not use the fixture, so it makes its own workspace, which has to exist before
  // the first file is written.
  const test::TempWorkspace workspace;
  test::write_file("pts.moss", moss_point(12, "WELL", 150, 120) +
                                   moss_point(1010, "TANK", 250, 200) +
                                   moss_point(1011, "MILL", 120, 240));
  test::write_file("lines.moss", fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n{:11.2f}"
                                             "{:11.2f}\n",
                                             21, "", "", 2, 100.0, 100.0, 300.0, 100.0));
  ASSERT_EQ(test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"}).status, 0);
  ASSERT_EQ(test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status, 0);
  const auto before = test::snapshot(workspace.path());
  const auto labels = LCTCRE("pts", 1, 1);
  const auto arcs = ACTCRE("lines", 1, 5);
  // A second channel on the same coverage, with starting symbol 3 instead of 1, so a read answered
  // from the wrong channel shows in its symbol.
  const auto other_labels = LCTCRE("pts", 1, 3);
  // The combined value is 0 only if all three openings returned 0.
  ASSERT_EQ(labels.status | arcs.status | other_labels.status, 0);
  for (int i = 0; i < 1000; ++i) {
    const auto arc = ACTGTR(arcs.channel, 1);
    // Even rounds read the first label channel and odd rounds the second, with an arc read before
    // each, so consecutive reads never stay on one channel.
    const auto label = LCTGTR(i % 2 == 0 ? labels.channel : other_labels.channel, 2);
    ASSERT_EQ(arc.arc.user_id, 21);
    ASSERT_EQ(arc.symbol, 5);
    ASSERT_EQ(label.label.user_id, 1010);
    ASSERT_EQ(label.symbol, i % 2 == 0 ? 1 : 3);
  }
  // All three channels are closed before the second snapshot, so anything written on closing would
  // be seen as well.
  LCTCLS(labels.channel);
  LCTCLS(other_labels.channel);
  ACTCLS(arcs.channel);
  EXPECT_EQ(test::snapshot(workspace.path()), before);
}

}  // namespace
}  // namespace zor::channels
