/*
 * Checks arc channels from creation to search, and the bin index that narrows a search. MOSS text
 * is imported as a coverage, `ACTCRE` makes a channel on it, `ACTPNT` starts a search there and
 * `ACTNXT` hands on arc numbers until its status is no longer 0. The first group of tests shares a
 * coverage of two arcs and damages or extends its files before a channel is made. The second
 * writes bin files by hand, byte for byte, and compares searches with and without them, or shows
 * what a bad index leads to.
 */
#include "display/channels/arcs/arc_channels.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "display/channels/points/spatial_bins.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;

// One header line with the id and the number of points, then one line for each point, all in fixed
// columns. The count must agree with the lines that follow, so it is taken from the vector itself.
std::string moss_line(int id, const std::vector<Point>& points) {
  std::string text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& p : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", p.x, p.y);
  return text;
}

/// "lines" imported from MOSS: arc 1 (id 21) (100, 100) (300, 100) (300, 250), arc 2 (id 22)
/// (300, 250) (100, 250).
struct ArcChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void SetUp() override {
    test::write_file("lines.moss", moss_line(21, {{100, 100}, {300, 100}, {300, 250}}) +
                                       moss_line(22, {{300, 250}, {100, 250}}));
    const auto run = test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"});
    // A failed assertion here keeps the test body from running on a coverage that was not made.
    ASSERT_EQ(run.status, 0) << run;
  }

  // `ACTPNT` has to come first: `ACTNXT` is given only the channel, which holds the search between
  // the calls. The numbers are returned in the order found, with repeats.
  std::vector<std::int32_t> found_near(std::int32_t channel, double x, double y, double d) {
    ACTPNT(channel, x, y, d);
    std::vector<std::int32_t> arcs;
    for (auto next = ACTNXT(channel, 1); next.status == 0; next = ACTNXT(channel, 1)) {
      arcs.push_back(next.number);
    }
    return arcs;
  }
};

TEST_F(ArcChannels, ACoveragesArcsAreReadAndFoundNearAPoint) {
  const auto made = ACTCRE("lines", 1, 5);
  ASSERT_EQ(made.status, 0);
  EXPECT_EQ(made.channel, 1000001);
  EXPECT_EQ(VALACT(made.channel, 1), 2);
  const auto box = ACTBND(made.channel);
  EXPECT_EQ(box.xmin, 100);
  EXPECT_EQ(box.ymin, 100);
  EXPECT_EQ(box.xmax, 300);
  EXPECT_EQ(box.ymax, 250);
  const auto read = ACTGTR(made.channel, 1);
  EXPECT_EQ(read.length, 18);
  EXPECT_EQ(read.arc.user_id, 21);
  EXPECT_EQ(read.symbol, 5);
  EXPECT_THAT(read.arc.points, ElementsAre(Point{100, 100}, Point{300, 100}, Point{300, 250}));
  // The point (200, 250) lies on arc 2 and (300, 175) on arc 1, where a distance of 0 is enough.
  // The point (200, 175) is 75 away from both arcs, so 10 finds none and 1000 finds both.
  EXPECT_THAT(found_near(made.channel, 200, 250, 1), ElementsAre(2));
  EXPECT_THAT(found_near(made.channel, 300, 175, 0), ElementsAre(1));
  EXPECT_THAT(found_near(made.channel, 200, 175, 10), ElementsAre());
  EXPECT_THAT(found_near(made.channel, 200, 175, 1000), ElementsAre(1, 2));
  EXPECT_EQ(VALACT(made.channel, 25), 1);
  // The size of the feature files: the arc file's bytes on disk.
  const auto bytes = std::filesystem::file_size(ANAME("lines", PathCode::directory) + "/arc.adf");
  EXPECT_GT(bytes, 0U);
  EXPECT_EQ(VALACT(made.channel, 64), static_cast<std::int32_t>(bytes));
  EXPECT_EQ(VALACT(made.channel, 41), static_cast<std::int32_t>(bytes));
  ACTCLS(made.channel);
  EXPECT_EQ(VALACT(made.channel, 64), 0);  // a closed file counts 0
}

TEST_F(ArcChannels, ASearchFindsAMergedArcAsTheArcItWasMergedInto) {
  const auto made = ACTCRE("lines", 1, 5);
  ASSERT_EQ(made.status, 0);
  // The merge file is opened, not created: status 0 shows that making the arc channel has already
  // provided it.
  const auto merges = AMTOPN("lines");
  ASSERT_EQ(merges.status, 0);
  // Arc 2 merged into arc 1: big-endian word 1 in the record of arc 2.
  ASSERT_EQ(VWRITR(alias_file(AliasFamily::amt, merges.channel), 2, std::string{0, 0, 0, 1}),
            Status::ok);
  // Both arcs meet at (300, 250); away from it only arc 2 lies near (200, 250), and arc 1 is not.
  EXPECT_THAT(found_near(made.channel, 300, 250, 1), ElementsAre(1, 1));
  // Arc 2 passes through the point, but the arc it stands for is 100 away at its nearest, so
  // nothing is reported. In the search above both arcs qualified, and arc 1 came twice because
  // answers are not made unique.
  EXPECT_THAT(found_near(made.channel, 200, 250, 1), testing::IsEmpty());
}

TEST_F(ArcChannels, EveryArcChannelOfACoverageHoldsItsOneSmtFile) {
  const auto first = ACTCRE("lines", 1, 5).channel;
  // Item 32 is the number of the coverage's SMT channel, which the alias calls accept directly.
  const auto replacements = VALACT(first, 32);
  ASSERT_GT(replacements, 0);
  EXPECT_EQ(SMTOOP(replacements).coverage, (std::filesystem::current_path() / "lines").string());
  EXPECT_EQ(VALACT(ACTCRE("lines", 1, 5).channel, 32), replacements);
  ACTCLS(first);
  EXPECT_EQ(ACTOPN("lines").status, 0);
  // The number has to survive the close and the reopening, since a second one would split the
  // replacements between two channels.
  EXPECT_EQ(VALACT(first, 32), replacements);
}

TEST_F(ArcChannels, ReadingTheArcsShowsThatItIsAtWorkAndTakesItBack) {
  // The terminal has to be in place before the channel is made, as the arcs are read during
  // `ACTCRE`.
  const ScriptedTerminal terminal("");
  ASSERT_EQ(ACTCRE("lines", 1, 5).status, 0);
  // The text is 14 characters long, so 14 backspaces put the cursor back where it began.
  EXPECT_EQ(terminal.prompts(), "Please wait..." + std::string(14, '\b'));
}

TEST_F(ArcChannels, AttributesCarryTheArcsTopologyAndReselectByExpression) {
  const auto made = ACTCRE("lines", 1, 5);
  // The caller provides the buffer, and item 8 gives the length of a table row to size it by.
  std::string row(static_cast<std::size_t>(VALACT(made.channel, 8)), ' ');
  ASSERT_EQ(ACTAGE(made.channel, 2, row).status, 0);
  // The two ends are told apart: -20 for a number below 1, -10 for one past the last of the two
  // records.
  EXPECT_EQ(ACTAGE(made.channel, 0, row).status, -20);
  EXPECT_EQ(ACTAGE(made.channel, 3, row).status, -10);
  const auto selection = BITCRE();
  const auto outcome = FCTRES(FeatureClassCode::arc, made.channel, SelectionMode::fresh,
                              "LINES-ID = 22", *selection);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.selected, 1);
  EXPECT_FALSE(BITGET(*selection, 1));
  EXPECT_TRUE(BITGET(*selection, 2));
  // From here the symbol is read from the item LINES-ID, so arc 1 shows its id 21 in place of the
  // 5 given to `ACTCRE`.
  EXPECT_EQ(ACTSSL(made.channel, "LINES-ID", "NONE"), 0);
  EXPECT_EQ(ACTGSL(made.channel, 1, 1).symbol, 21);
}

TEST_F(ArcChannels, AnAttributeTableOfAnotherLengthIsRefusedAndTheSlotFreed) {
  {
    // A third row is added for two arcs. The block closes the table before the channel opens it.
    const auto table = DABOAT("lines", FeatureClass::arc, {}, TableAccess::write);
    Record row = DABIBF(*table);
    ASSERT_EQ(DABPUT(*table, 3, row), Status::ok);
  }
  const auto made = ACTCRE("lines", 1, 5);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("ARC file for lines is corrupt.\nThe number of records between the ARC "
                          "and AAT do not agree."));
  // The same channel number comes again, which shows that the refused attempt did not keep its
  // slot.
  EXPECT_EQ(ACTCRE("lines", 1, 5).channel, made.channel);
  // Only options 1, 3 and 4 open the AAT, so only they check it.
  struct Case {
    std::int32_t option;
    std::int32_t status;
  };
  for (const auto& [option, status] :
       {Case{0, 0}, Case{2, 0}, Case{3, -1}, Case{4, -1}, Case{5, 0}, Case{-1, 0}}) {
    // Each round counts its own messages, so those of the round before have to go.
    messages.clear();
    const auto again = ACTCRE("lines", option, 5);
    EXPECT_EQ(again.status, status) << option;
    EXPECT_EQ(messages.texts(MessageKind::nonftl).size(), status == 0 ? 0U : 1U) << option;
    if (again.status == 0) {
      EXPECT_EQ(VALACT(again.channel, 6), 0) << option;
      EXPECT_EQ(VALACT(again.channel, 7), 0) << option;
      ACTCLS(again.channel);
    }
  }
}

TEST_F(ArcChannels, AnAttributeTableThatCannotBeReadMakesNoChannelWhereTheOptionOpensIt) {
  const auto rows = std::filesystem::path(ANAME("lines", PathCode::directory)) /
                    attribute_file_name(FeatureClass::arc, "");
  // Three bytes less leave the last row incomplete, while the arc file stays whole.
  std::filesystem::resize_file(rows, std::filesystem::file_size(rows) - 3);
  EXPECT_EQ(ACTCRE("lines", 1, 5).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("lines/aat.adf of the workspace cannot be read."));
  const auto without_table = ACTCRE("lines", 2, 5);
  EXPECT_EQ(without_table.status, 0);
  EXPECT_EQ(VALACT(without_table.channel, 6), 0);
}

TEST_F(ArcChannels, AnArcWithACoordinateThatIsNoNumberMakesNoChannel) {
  {
    // The writer goes out of scope before the channel is made, so the file is closed when it is
    // read. Option 0 does not open the AAT, which leaves the coordinate as the cause of the
    // refusal.
    auto arcs = ARCCRE("lines");
    Arc arc;
    arc.points = {{1, 1}, {std::numeric_limits<double>::quiet_NaN(), 2}, {3, 3}};
    ASSERT_TRUE(arcs && ARCWT(*arcs, arc));
  }
  EXPECT_EQ(ACTCRE("lines", 0, 5).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot read the ARC file for lines"));
}

TEST_F(ArcChannels, AnArcFileCutShortMakesNoChannel) {
  const auto file = workspace.path() / "lines" / "arc.adf";
  ASSERT_TRUE(std::filesystem::exists(file));
  // A file shorter than it should be is refused on opening, with another message than a bad record
  // gets.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 10);
  const auto made = ACTCRE("lines", 1, 5);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot open the ARC file for lines"));
}

TEST_F(ArcChannels, ADamagedArcRecordMakesNoChannel) {
  const auto file = workspace.path() / "lines" / "arc.adf";
  auto bytes = test::read_file(file);
  // Ten bytes near the end are overwritten and the length stays the same, so the file opens and
  // the fault shows only when the record is read.
  for (std::size_t i = bytes.size() - 40; i < bytes.size() - 30; ++i)
    bytes[i] = '\xff';
  test::write_file(file, bytes);
  const auto made = ACTCRE("lines", 1, 5);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot read the ARC file for lines"));
}

TEST_F(ArcChannels, OptionOneKeepsNoNodeDirectory) {
  const auto made = ACTCRE("lines", 1, 5);
  // Without node attributes the node count stands for the node items 1, 3 and 4, and 11 is 0.
  EXPECT_EQ(VALFCT(FeatureClassCode::node, made.channel, 11), 0);
  EXPECT_EQ(VALFCT(FeatureClassCode::node, made.channel, 1), VALACT(made.channel, 4));
  EXPECT_EQ(VALFCT(FeatureClassCode::arc, made.channel, 6), VALACT(made.channel, 6));
  // The node number asked for comes back even though the status is -10, so `node` alone does not
  // tell whether there was a record.
  EXPECT_EQ(ACTNAL(made.channel, 3).node, 3);
  EXPECT_EQ(ACTNAL(made.channel, 3).status, -10);
  EXPECT_THROW(static_cast<void>(ACTNHS(made.channel, 1)), CommandAborted);
}

}  // namespace
}  // namespace zor::channels

namespace zor::channels {
namespace {

/// Big-endian words, as bin files hold them.
std::string words(const std::vector<std::uint32_t>& values) {
  std::string bytes;
  for (const auto value : values) {
    // The value 0x0000ffff gives the bytes 00 00 ff ff.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes += static_cast<char>(value >> shift);
  }
  return bytes;
}

// One entry of an item record, two words long. `packed` holds the feature's box in grid steps of 0
// to 255, a byte each from the highest down: lower x, lower y, upper x, upper y.
struct BinItem {
  std::uint32_t packed = 0;
  std::int32_t feature = 0;
};

/// Writes a bin file with the extent in doubles, a node table and item records as given.
void write_bin_file(const std::filesystem::path& path, std::int32_t total, const Box& extent,
                    const std::vector<std::uint32_t>& table,
                    const std::vector<std::string>& records) {
  auto file = VCREAT(path.string(), 0);
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(file);
  UserHeader header{total};
  const std::array<double, 4> corners{extent.xmin, extent.ymin, extent.xmax, extent.ymax};
  // Word 0 is the total and each corner takes two words, high half first: xmax, the third, goes
  // into words 5 and 6.
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto bits = std::bit_cast<std::uint64_t>(corners[i]);
    header[1 + 2 * i] = static_cast<std::int32_t>(bits >> 32);
    header[2 + 2 * i] = static_cast<std::int32_t>(bits & 0xffffffffU);
  }
  ASSERT_EQ(VHEADW(*file, header), Status::ok);
  // The node table is record 1, so item records are numbered from 2.
  ASSERT_EQ(VWRITE(*file, words(table)), Status::ok);
  for (const auto& record : records)
    ASSERT_EQ(VWRITE(*file, record), Status::ok);
  ASSERT_EQ(file.close(), Status::ok);
}

/// A bin file whose nodes hold these items, `per_record` to an item record.
void write_bins(const std::filesystem::path& path, std::int32_t total, const Box& extent,
                const std::vector<std::vector<BinItem>>& nodes, std::size_t per_record = 7) {
  std::vector<std::uint32_t> table;
  std::vector<std::string> records;
  for (const auto& items : nodes) {
    // A node is a pair: its first item record and its number of items. With 7 to a record, a first
    // node of 10 items fills records 2 and 3, and the next node starts at 4. An empty node has the
    // count 0 and takes up no record.
    table.push_back(static_cast<std::uint32_t>(records.size() + 2));
    table.push_back(static_cast<std::uint32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); i += per_record) {
      std::vector<std::uint32_t> pairs;
      for (std::size_t j = i; j < std::min(items.size(), i + per_record); ++j) {
        pairs.push_back(items[j].packed);
        pairs.push_back(static_cast<std::uint32_t>(items[j].feature));
      }
      records.push_back(words(pairs));
    }
  }
  write_bin_file(path, total, extent, table, records);
}

/// A bin index of the coverage's arcs: those wholly left of the grid's middle in node 3, those
/// wholly right of it in node 2, the others in the root.
void index_arcs(std::string_view cover, const Box& extent) {
  std::vector<std::vector<BinItem>> nodes(3);
  // Scales a coordinate to a grid step, rounding down: 200 between 100 and 300 is 127.5 and
  // becomes 127. The clamp keeps the result within one byte. The extent needs a width and a
  // height, as their differences are divisors.
  const auto grid = [](double v, double low, double high) {
    return static_cast<std::uint32_t>(std::clamp((v - low) * 255 / (high - low), 0.0, 255.0));
  };
  std::int32_t total = 0;
  const auto arcs = ARCOPN(cover);
  for (const auto& [number, arc] : records(*arcs)) {
    const auto box = BOXFD2(arc.points);
    const auto x0 = grid(box.xmin, extent.xmin, extent.xmax);
    const auto x1 = grid(box.xmax, extent.xmin, extent.xmax);
    // With the extent (100, 100) to (300, 250), the arc from (300, 250) to (100, 250) becomes
    // 0x00ffffff: x 0 to 255, y 255 to 255.
    const auto packed = x0 << 24 | grid(box.ymin, extent.ymin, extent.ymax) << 16 | x1 << 8 |
                        grid(box.ymax, extent.ymin, extent.ymax);
    // Indexes 0, 1 and 2 are nodes 1, 2 and 3. An arc with steps on both sides of 128 stays in the
    // root.
    nodes[x1 < 128 ? 2 : (x0 >= 128 ? 1 : 0)].push_back({packed, number});
    // The last number read remains as the total, which relies on the records coming in ascending
    // order.
    total = number;
  }
  write_bins(ANAME(cover, PathCode::arc_index), total, extent, nodes);
}

TEST(ArcSearch, FindsExactlyTheArcsThatAPlainDistanceTestFinds) {
  const test::TempWorkspace workspace;
  const auto judge = test::source_path("tests/display/channel_driver/random_arcs.py");
  // The script writes the arcs and, separately from the code under test, 200 searches with their
  // answers: x, y, the distance, then the numbers of the arcs found.
  const auto made_file = test::run_program({"python3", judge.string(), "random.moss", "answers"});
  ASSERT_EQ(made_file.status, 0) << made_file;
  const auto run = test::zorexec({"moss", "import", "random.moss", "random", "--class", "line"});
  ASSERT_EQ(run.status, 0) << run;
  const auto made = ACTCRE("random", 1, 1);
  ASSERT_EQ(made.status, 0);
  ASSERT_EQ(VALACT(made.channel, 1), 500);
  const auto answers = test::lines_of(test::read_file("answers"));
  ASSERT_EQ(answers.size(), 200U);
  const auto check_all = [&] {
    for (const auto& line : answers) {
      std::istringstream fields(line);
      double x = 0, y = 0, tolerance = 0;
      fields >> x >> y >> tolerance;
      std::vector<std::int32_t> expected;
      // Reads to the end of the line; a search that finds nothing has no numbers and expects an
      // empty list.
      for (std::int32_t n = 0; fields >> n;)
        expected.push_back(n);
      ACTPNT(made.channel, x, y, tolerance);
      std::vector<std::int32_t> found;
      for (auto next = ACTNXT(made.channel, 1); next.status == 0; next = ACTNXT(made.channel, 1)) {
        found.push_back(next.number);
      }
      // The order of discovery may change with the index, so the numbers are sorted; those in the
      // answers file have to be ascending already.
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, expected) << line;
    }
  };
  check_all();
  const auto extent = ACTBND(made.channel);
  // The index is written while the channel is open, and the same 200 searches must give the same
  // answers through it.
  index_arcs("random", extent);
  ASSERT_TRUE(has_bins("random", "", BinKind::arcs));
  check_all();
  const auto everything =
      BINSL22("random", "", BinKind::arcs,
              {extent.xmin - 1, extent.ymin - 1, extent.xmax + 1, extent.ymax + 1});
  EXPECT_EQ(everything.count, 500);
  EXPECT_EQ(everything.total, 500);
  // A number far beyond the 500 arcs reads as selected too, so `count`, not the bits, tells how
  // many the index found.
  EXPECT_TRUE(BITGET(*everything.selected, 1000000));
  const auto outside = BINSL22("random", "", BinKind::arcs, {-900, -900, -800, -800});
  EXPECT_EQ(outside.count, 0);
  EXPECT_EQ(BITNXT(*outside.selected, 1), 0);
  // The right half's node alone: nothing from node 3 but what the root holds.
  const auto right = BINSL22("random", "", BinKind::arcs,
                             {extent.xmax - 1, extent.ymin, extent.xmax, extent.ymax});
  EXPECT_GT(right.count, 0);
  EXPECT_LT(right.count, 500);
}

TEST(ArcSearch, ABoxReachingFarPastTheIndexStillMeetsTheFeaturesAtItsEdge) {
  const test::TempWorkspace workspace;
  test::write_file("lines.moss", moss_line(21, {{100, 100}, {300, 100}, {300, 250}}) +
                                     moss_line(22, {{300, 250}, {100, 250}}));
  ASSERT_EQ(test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status, 0);
  index_arcs("lines", {100, 100, 300, 250});
  // Each box overlaps the extent only near a corner and reaches beyond any grid value: both arcs
  // meet the upper right one, arc 1 alone the lower left one.
  const std::array<std::pair<Box, std::int32_t>, 2> cases{{
      {{290, 240, 1e12, 1e12}, 2},
      {{-1e12, -1e12, 110, 110}, 1},
  }};
  // In grid steps the first box starts at x 242, y 238, and both arcs reach 255 in each direction.
  // The second ends at y 17, while arc 2 begins at 255 and is left out.
  for (const auto& [box, count] : cases) {
    const auto found = BINSL22("lines", "", BinKind::arcs, box);
    EXPECT_EQ(found.total, 2);
    EXPECT_EQ(found.count, count) << box.xmin;
    EXPECT_TRUE(BITGET(*found.selected, 1)) << box.xmin;
  }
}

TEST(ArcSearch, ABinHeaderThatIsNoIndexLeavesEveryFeatureToBeTested) {
  const test::TempWorkspace workspace;
  test::write_file("lines.moss", moss_line(21, {{100, 100}, {300, 100}, {300, 250}}) +
                                     moss_line(22, {{300, 250}, {100, 250}}));
  ASSERT_EQ(test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status, 0);
  const auto path = ANAME("lines", PathCode::arc_index);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::uint32_t whole = 0x0000ffffU;
  const std::vector<std::pair<std::int32_t, Box>> damaged{
      {2, {nan, 100, 300, 250}},
      {2, {100, 100, inf, 250}},
      {-5, {100, 100, 300, 250}},  // a count of features below none
      {2, {300, 100, 100, 250}},   // corners the wrong way round
  };
  for (const auto& [total, extent] : damaged) {
    // The node and its item are sound and name feature 1 alone. That feature 2 is selected as well
    // shows that the items were not used.
    write_bin_file(path, total, extent, {2, 1}, {words({whole, 1})});
    const auto found = BINSL22("lines", "", BinKind::arcs, {150, 150, 200, 200});
    // Count and total 0 with the bits set means that there is no usable index, not that nothing
    // was found: the caller has to test each feature itself.
    EXPECT_EQ(found.count, 0) << total;
    EXPECT_EQ(found.total, 0) << total;
    EXPECT_TRUE(BITGET(*found.selected, 1) && BITGET(*found.selected, 2)) << total;
  }
}

TEST(ArcSearch, ADamagedBinFileEndsTheCommand) {
  const test::TempWorkspace workspace;
  test::write_file("lines.moss", moss_line(21, {{100, 100}, {300, 100}, {300, 250}}) +
                                     moss_line(22, {{300, 250}, {100, 250}}));
  ASSERT_EQ(test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status, 0);
  // The channel is made before the damage, so the error arises in the search and not in `ACTCRE`.
  const auto made = ACTCRE("lines", 1, 5);
  const Box extent{100, 100, 300, 250};
  const auto path = ANAME("lines", PathCode::arc_index);
  const std::uint32_t whole = 0x0000ffffU;  // the whole grid: x 0 to 255, y 0 to 255
  const std::vector<std::pair<std::vector<std::uint32_t>, std::vector<std::string>>> damaged{
      {{2, 1}, {words({whole, 1, 7})}},        // an item record of an odd length
      {{9, 1}, {}},                            // a first record past the end
      {{2, 1}, {words({whole, 0x7fffffff})}},  // a feature beyond the total
  };
  // Here the header is sound and the contents are not, which ends the command instead of falling
  // back to testing all features.
  for (const auto& [table, item_records] : damaged) {
    write_bin_file(path, 2, extent, table, item_records);
    // A new capture in each round lets the check ask for exactly one fatal message.
    const MessageCapture messages;
    EXPECT_THROW(ACTPNT(made.channel, 200, 250, 1), CommandAborted);
    EXPECT_THAT(messages.texts(MessageKind::fatal), ElementsAre("Cannot read bin record (BINSL2)"));
  }
}

}  // namespace
}  // namespace zor::channels
