/*
 * Checks polygon channels over a coverage of one square, from creation through reading, selection
 * and reopening to transaction history. Creating a polygon channel also opens the coverage's label
 * channel, which supplies the attribute table and the polygon renumbering and is suspended along
 * with it. Tests reach the channel through the PFT calls and, for the shared operations, through
 * the FCT dispatch. Several replace, cut or move the coverage's files before a channel is made or
 * reopened, so the order of file changes and channel calls matters.
 */
#include "display/channels/polygons/polygon_channels.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gmock/gmock.h>

#include "display/channels/aliases/alias_tables.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/transactions/audit_trail.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;

std::string_view trim(std::string_view text) {
  // Blank text has no first character to count from and gives an empty view. For "  2 " both
  // searches stop at index 2, so the length is 2 - 2 + 1 = 1.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// "square" imported from MOSS as one closed line from (0, 0) around (10, 10), then given polygon
/// topology: polygon 1 the universe, listed as a ring separator and then arc 1 with node 1 and
/// polygon 2 beside it; polygon 2 the square, arc 1 against its direction from node 1 with the
/// universe beside it. Both boxes are (0, 0, 10, 10); the centroid file names no labels, and the
/// PAT holds AREA -100 and 100, PERIMETER 40 and 40.
struct PolygonChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void SetUp() override {
    // The fifth point repeats the first, which closes the line around an area of 10 * 10 = 100
    // with a perimeter of 40.
    test::write_file("square.moss",
                     "    1                                                 5\n"
                     "       0.00       0.00\n      10.00       0.00\n"
                     "      10.00      10.00\n       0.00      10.00\n"
                     "       0.00       0.00\n");
    const auto imported =
        test::zorexec({"moss", "import", "square.moss", "square", "--class", "line"});
    ASSERT_EQ(imported.status, 0) << imported;
    // Polygon topology is built from the imported arcs, so the import has to come first.
    const auto built = test::zorexec({"topology", "square", "--class", "poly"});
    ASSERT_EQ(built.status, 0) << built;
  }

  std::vector<std::int32_t> open_channels;
  void TearDown() override {
    // Covers only channels made through created(); tests that call PFTCRE directly close their
    // channels themselves where they need to.
    for (const auto channel : open_channels)
      PFTCLS(channel);
  }
  // With `forced` a coverage without polygons is accepted too. A negative `symbol` names an alias
  // table by its channel number.
  std::int32_t created(std::string_view cover, bool forced = false, std::int32_t symbol = 1) {
    const auto made = PFTCRE(cover, forced, symbol);
    EXPECT_EQ(made.status, 0);
    if (made.status == 0) open_channels.push_back(made.channel);
    return made.channel;
  }
};

TEST_F(PolygonChannels, TheCoveragesPolygonsWithTheirArcLists) {
  const auto channel = created("square");
  EXPECT_EQ(VALPFT(channel, 1), 2);
  EXPECT_EQ(VALPFT(channel, 61), 1);  // the universe begins with a ring separator
  EXPECT_EQ(VALPFT(channel, 70), 1);
  EXPECT_EQ(VALPFT(channel, 65), 1);
  EXPECT_GT(VALPFT(channel, 26), 0);
  EXPECT_GT(VALPFT(channel, 27), 0);

  const auto universe = PFTGTR(channel, 1);
  EXPECT_EQ(universe.status, 0);
  // Each entry of the arc list adds three to the length: two entries give 15 here, and the single
  // entry of the square gives 12.
  EXPECT_EQ(universe.length, 15);
  EXPECT_THAT(universe.polygon.arcs, ElementsAre(PolygonArc{0, 0, 0}, PolygonArc{1, 1, 2}));
  const auto square = PFTGTR(channel, 2);
  EXPECT_EQ(square.status, 0);
  EXPECT_EQ(square.length, 12);
  EXPECT_EQ(square.symbol, 3);  // the lowest polygon symbol
  EXPECT_EQ(square.state, 1);
  EXPECT_EQ(square.label, 0);
  EXPECT_EQ(square.label_count, 0);
  EXPECT_EQ(square.polygon.box, (Box{0, 0, 10, 10}));
  EXPECT_THAT(square.polygon.arcs, ElementsAre(PolygonArc{-1, 1, 1}));
  // Polygons are numbered 1 to 2, and a number on either side of that range gets the same status.
  EXPECT_EQ(PFTGTR(channel, 3).status, -1);
  EXPECT_EQ(PFTGTR(channel, 0).status, -1);

  std::array<char, 24> record{};
  const auto attributes = PFTAGE(channel, 2, record);
  EXPECT_EQ(attributes.status, 0);
  EXPECT_EQ(attributes.length, 24);
  double area = 0;
  // AREA is the first item of the record, so its eight bytes are copied from the start.
  std::memcpy(&area, record.data(), sizeof area);  // the PAT is little-endian, as the host
  EXPECT_EQ(area, 100);
  const auto through_dispatch = FCTAGE(FeatureClassCode::polygon, channel, 1, record);
  EXPECT_EQ(through_dispatch.status, 0);
  std::memcpy(&area, record.data(), sizeof area);
  EXPECT_EQ(area, -100);
}

TEST_F(PolygonChannels, SymbolOptionsBelowThreeGiveThree) {
  const auto channel = created("square", false, 7);
  // 7 is above the minimum and stands, whereas the default of 1 was raised to 3.
  EXPECT_EQ(PFTGTR(channel, 2).symbol, 7);
  EXPECT_EQ(PFTHIS(channel, 2), (FeatureHistory{7, 1, 0, 0}));
  EXPECT_EQ(PFTHIS(channel, 9).status, -1);
}

TEST_F(PolygonChannels, CurrentNumbersThroughTheLabelsRenumberingAndTheAliasTable) {
  const auto plain = created("square");
  EXPECT_EQ(PFTGFL(plain, 2), 2);
  const auto table = AKACRE().channel;
  AKAADD(table, 2, 20);
  // The table has an entry for polygon 2 only. Polygon 1 therefore reads as 0 here, while a
  // channel without a table gives a polygon's own number.
  const auto channel = created("square", false, -table);
  EXPECT_EQ(PFTGFL(channel, 2), 20);
  EXPECT_EQ(PFTGFL(channel, 1), 0);
  EXPECT_EQ(PFTGFL(channel, 0), 0);
  // The renumbering is applied before the alias table: 1 becomes 2, and 2 is looked up as 20. In
  // the other order polygon 1 would still give 0. It is written to the label channel, yet the
  // polygon channel already open follows it.
  write_polygon_alias(LCTOPN("square").channel, 1, 2);  // polygon 1 is now polygon 2
  EXPECT_EQ(PFTGFL(channel, 1), 20);
}

TEST_F(PolygonChannels, SymbolsAndTextsFromTheLabelsAttributeTable) {
  const auto channel = created("square");
  // AREA supplies the symbols and SQUARE# the texts; the texts come padded with blanks, hence
  // trim.
  EXPECT_EQ(FCTSSL(FeatureClassCode::polygon, channel, "", "AREA", "SQUARE#"), 0);
  const auto universe = PFTGSL(channel, 1);
  EXPECT_EQ(universe.symbol, -1);  // an area of -100 is no symbol number
  EXPECT_EQ(trim(universe.text), "1");
  const auto square = PFTGSL(channel, 2);
  EXPECT_EQ(square.symbol, 100);
  EXPECT_EQ(trim(square.text), "2");
  EXPECT_EQ(PFTSSL(channel, "NOSUCH", "NONE"), -10);
  EXPECT_EQ(messages.texts().back(), "NOSUCH not found");
}

TEST_F(PolygonChannels, ReselectedByTheirAttributes) {
  const auto channel = created("square");
  const Owned<Bitmap> selection = BITCRE();
  const auto positive =
      FCTRES(FeatureClassCode::polygon, channel, SelectionMode::fresh, "AREA > 0", *selection);
  EXPECT_EQ(positive.status, 0);
  EXPECT_EQ(positive.selected, 1);
  EXPECT_FALSE(BITGET(*selection, 1));
  EXPECT_TRUE(BITGET(*selection, 2));
  // The universe polygon is neither tested nor counted, whatever the mode.
  ASSERT_EQ(VALPFT(channel, 61), 1);
  // Both records have a perimeter of 40, so only the exclusion of the universe keeps the count at
  // 1. In the first pass bit 2 is still set from the selection above.
  for (const auto mode : {SelectionMode::add, SelectionMode::fresh}) {
    const auto both =
        FCTRES(FeatureClassCode::polygon, channel, mode, "PERIMETER = 40", *selection);
    EXPECT_EQ(both.selected, 1);
    EXPECT_FALSE(BITGET(*selection, 1));
  }
  // Bit 1 is set by hand to show that a removal leaves the universe's bit alone. Polygon 2 is
  // dropped and the count is 0, although bit 1 remains set.
  static_cast<void>(BITSET(*selection, 1, true));
  EXPECT_EQ(
      FCTRES(FeatureClassCode::polygon, channel, SelectionMode::remove, "AREA > 0", *selection)
          .selected,
      0);
  EXPECT_TRUE(BITGET(*selection, 1));
  // An item name without a comparison is not a complete expression.
  const auto bad =
      FCTRES(FeatureClassCode::polygon, channel, SelectionMode::fresh, "AREA", *selection);
  EXPECT_EQ(bad.status, -2);
}

// A polygon channel whose labels have no attribute table chooses none: a new selection is
// cleared, and the status says that there is no table.
TEST_F(PolygonChannels, WithoutAnAttributeTableNoneIsChosen) {
  // The same square imported as lines only, without the polygon topology step, so the channel has
  // to be forced.
  ASSERT_EQ(test::zorexec({"moss", "import", "square.moss", "lines", "--class", "line"}).status, 0);
  const auto channel = created("lines", true);
  const Owned<Bitmap> selection = BITCRE();
  for (const auto mode : {SelectionMode::fresh, SelectionMode::narrow}) {
    // Set anew on each pass, because the fresh selection clears it while the narrowing one must
    // leave it as it was.
    static_cast<void>(BITSET(*selection, 1, true));
    const auto outcome = FCTRES(FeatureClassCode::polygon, channel, mode, "AREA > 0", *selection);
    EXPECT_EQ(outcome.status, -100);
    EXPECT_EQ(outcome.selected, 0);
    EXPECT_EQ(BITGET(*selection, 1), mode != SelectionMode::fresh);
  }
}

TEST_F(PolygonChannels, ACoverageWithoutPolygonsIsRefusedUnlessForced) {
  ASSERT_EQ(test::zorexec({"moss", "import", "square.moss", "lines", "--class", "line"}).status, 0);
  EXPECT_EQ(PFTCRE("lines", false, 1).status, polygon_status::refused);
  const auto channel = created("lines", true);
  EXPECT_EQ(VALPFT(channel, 1), 0);
  EXPECT_EQ(PFTGTR(channel, 1).status, -1);
  // Creation through the dispatch is refused in the same way.
  const auto through_dispatch = FCTCRE(FeatureClassCode::polygon, "lines", "", 0, 1);
  ASSERT_TRUE(through_dispatch);
  EXPECT_EQ(through_dispatch->status, polygon_status::refused);
}

TEST_F(PolygonChannels, APolygonWithoutArcsHasOneEmptyEntry) {
  // The built polygon file is deleted and written anew by hand, since the topology step gave both
  // polygons arcs.
  ASSERT_EQ(PALDEL("square", PolygonFile::built), Status::ok);
  {
    // The block ends the writer's life before the channel reads the file.
    const auto polygons = PALCRE("square");
    ASSERT_TRUE(PALWT(*polygons, {.box = {0, 0, 10, 10}, .arcs = {}}));
    ASSERT_TRUE(PALWT(*polygons, {.box = {0, 0, 10, 10}, .arcs = {{-1, 1, 1}}}));
  }
  const auto channel = created("square");
  const auto read = PFTGTP(channel, 1);
  EXPECT_EQ(read.status, 0);
  // As long as a polygon with one arc, because the empty list is read as a single zero entry. That
  // entry looks the same as a ring separator, so code 61 answers 1 here as well.
  EXPECT_EQ(read.length, 12);
  EXPECT_THAT(read.polygon.arcs, ElementsAre(PolygonArc{0, 0, 0}));
  EXPECT_EQ(VALPFT(channel, 61), 1);
}

TEST_F(PolygonChannels, ACutPolygonFileMakesNoChannel) {
  const auto pal = test::read_file("square/pal.adf");
  // Ten bytes less leave the last polygon's record incomplete.
  test::write_file("square/pal.adf", pal.substr(0, pal.size() - 10));
  EXPECT_EQ(PFTCRE("square", false, 1).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre(testing::EndsWith("the PAL file for square")));
  EXPECT_EQ(LCTFCH("square"), 1);  // the label channel it opened is suspended, not lost
}

TEST_F(PolygonChannels, ACentroidFileThatDoesNotOpenMakesNoChannel) {
  std::filesystem::remove("square/cnt.adf");
  // A directory under the file's name exists but cannot be opened as a file, which sets this case
  // apart from a missing file.
  std::filesystem::create_directory("square/cnt.adf");
  const auto refused = PFTCRE("square", false, 1);
  EXPECT_EQ(refused.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot open the CNT file for square"));
  std::filesystem::remove("square/cnt.adf");
  // No centroid file is left at all by now, and the channel is still made: a missing one is
  // accepted, one that does not open is not.
  EXPECT_EQ(created("square"), refused.channel) << "the slot was given back";
}

TEST_F(PolygonChannels, ClosedThroughTheDispatchAndOpenedAgain) {
  const auto made = PFTCRE("square", false, 1);
  ASSERT_EQ(made.status, 0);
  EXPECT_EQ(PFTFCH("square"), (PolygonStamps{1, 1}));
  // Opening a channel that is already open gives the same number again. The test then closes it
  // twice, once for the creation and once for this opening.
  const auto again = PFTOPD("square");
  EXPECT_EQ(again.channel, made.channel);
  EXPECT_EQ(again.status, 0);
  PFTCLD(again.channel);
  PFTCLD(made.channel);
  EXPECT_EQ(VALPFT(made.channel, 75), 0);
  EXPECT_LT(VALPFT(made.channel, 27), 0);  // the label channel is suspended with it
  const auto reopened = FCTOPN(FeatureClassCode::polygon, "square", "");
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->channel, made.channel);
  EXPECT_EQ(reopened->status, 0);
  // The arc lists can be read again after reopening, under the channel number the test already
  // holds.
  EXPECT_EQ(PFTGTR(made.channel, 2).polygon.arcs, (std::vector<PolygonArc>{{-1, 1, 1}}));
  EXPECT_GT(VALPFT(made.channel, 27), 0);
  FCTCLS(FeatureClassCode::polygon, made.channel);
  EXPECT_EQ(PFTOPD("nowhere").status, channel_status::no_channel);
}

TEST_F(PolygonChannels, WithoutItsPolygonFileAChannelWaitsSuspended) {
  const auto made = PFTCRE("square", false, 1);
  ASSERT_EQ(made.status, 0);
  PFTCLS(made.channel);
  // Moved only after the channel is closed, so that reopening is what finds the file gone.
  std::filesystem::rename("square/pal.adf", "pal.away");
  EXPECT_EQ(PFTOPD("square").status, polygon_status::refused);
  EXPECT_EQ(VALPFT(made.channel, 75), 0);
  std::filesystem::rename("pal.away", "square/pal.adf");
  // The refusal did not use up the channel: once the file is back, the same number opens with its
  // polygons.
  const auto again = PFTOPD("square");
  EXPECT_EQ(again.channel, made.channel);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(PFTGTR(made.channel, 2).length, 12);
  PFTCLS(made.channel);
}

TEST_F(PolygonChannels, TheStateAtATransactionAndTheFuzzyDangleHistory) {
  const auto channel = created("square");
  // Keeps the in-step state under transaction 4. The failed restore of 3 that follows sets both
  // stamps to -1 but leaves this entry in place, so restoring 4 brings them back to 1.
  PFTSAT(channel, PolygonStateMode::save, 4);
  PFTSAT(channel, PolygonStateMode::restore, 3);  // nothing kept at 3: not in step
  EXPECT_EQ(PFTFCH("square"), (PolygonStamps{-1, -1}));
  EXPECT_EQ(VALPFT(channel, 65), 0);
  PFTSAT(channel, PolygonStateMode::restore, 4);
  EXPECT_EQ(PFTFCH("square"), (PolygonStamps{1, 1}));
  PFTSAT(channel, PolygonStateMode::restore, 1);  // in step when the channel was made
  EXPECT_EQ(PFTFCH("square"), (PolygonStamps{1, 1}));

  PFTFDP(channel, 5, 0.5, 2);
  PFTFDP(channel, 9, 0.25, 3);
  // The answer comes from the latest entry not after the transaction asked for: 5 for 7. Asking
  // also discards later entries, so the order of these reads matters; had 10 been asked first, it
  // would have given the 0.25 stored at 9.
  const auto at_seven = PFTFDG(channel, 7);
  EXPECT_EQ(at_seven.fuzzy, 0.5);
  EXPECT_EQ(at_seven.dangle, 2);
  EXPECT_EQ(PFTFDG(channel, 10).fuzzy, 0.5);  // the entry of 9 was dropped
  EXPECT_EQ(PFTFDG(channel, 3).fuzzy, -1);    // the entry made with the channel
  EXPECT_EQ(PFTFDG(channel, 0).dangle, -1);
}

TEST_F(PolygonChannels, TheAuditTrailKeepsWhetherThePolygonsAreInStep) {
  ASSERT_EQ(ACTCRE("square", 1, 1).status, 0);
  ASSERT_EQ(LCTCRE("square", 1, 1).status, 0);
  const auto channel = created("square");
  EXPECT_EQ(ZETGET("square"), 1);
  EXPECT_EQ(ZETRDO("square"), 2);
  // The test never saves the state through PFTSAT itself; the restore of transaction 2 below
  // relies on what this call keeps.
  ZETPOL("square");
  EXPECT_EQ(ZETPOK("square", 2), 1);
  PFTSAT(channel, PolygonStateMode::restore, 2);
  EXPECT_EQ(PFTFCH("square"), (PolygonStamps{1, 1}));
  // Ends the audit trail, which is not tied to the fixture and would otherwise outlast the test.
  ZETEND();
}

}  // namespace
}  // namespace zor::channels
