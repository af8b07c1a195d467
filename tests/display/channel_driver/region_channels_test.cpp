#include "display/channels/regions/region_channels.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channel_driver/state_records.h"
#include "display/channels/aliases/alias_files.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/channels/regions/region_labels.h"
#include "display/channels/regions/region_rebuild.h"
#include "display/channels/transactions/audit_trail.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/table_name.h"
#include "transfers/foreign_transfer.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The entries of a region cross-reference file, read as pairs of big-endian 4-byte integers.
std::vector<std::pair<std::int32_t, std::int32_t>> plain_entries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int32_t>(value);
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> entries;
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8)
    entries.emplace_back(word(at), word(at + 4));
  return entries;
}

/// The foreign transfer imported as "map": region FF01 has two regions, the first (AREA 20000)
/// over the polygons of ids 20 and 30, the second (AREA 10000) over the polygon of id 30; the
/// polygon of id 10 is the universe of the import.
struct RegionChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void SetUp() override {
    test::write_transfer();
    const auto run = test::zorexec({"sdts", "import", "in/tr01", "map"});
    ASSERT_EQ(run.status, 0) << run;
    messages.clear();
  }
  static std::string members_file() {
    return FNAME(ANAME("map", PathCode::file), "FF01", PathCode::region_cross_reference);
  }
  static std::vector<std::int32_t> walk(std::int32_t channel, std::int32_t region,
                                        WalkMode mode = WalkMode::live) {
    std::vector<std::int32_t> polygons;
    if (RGTPOL(channel, region, mode) != 0) return polygons;
    for (auto next = RGTNXP(channel); next.status == 0; next = RGTNXP(channel))
      polygons.push_back(next.polygon);
    return polygons;
  }
};

TEST_F(RegionChannels, WalksTheMembersThatTheCrossReferenceLists) {
  EXPECT_THAT(plain_entries(members_file()),
              ElementsAre(std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}));
  const auto made = RGTCRE("map", "ff01", 1, 1, 1);
  ASSERT_EQ(made.status, 0) << messages.text();
  const auto channel = made.channel;
  EXPECT_EQ(VALRGT(channel, 1), 2);
  EXPECT_EQ(VALRGT(channel, 14), 3);
  EXPECT_THAT(walk(channel, 1), ElementsAre(2, 3));
  EXPECT_THAT(walk(channel, 2), ElementsAre(3));
  EXPECT_THAT(walk(channel, 3), IsEmpty());
  std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
  for (const double area : {20000.0, 10000.0}) {
    const auto number = area == 20000 ? 1 : 2;
    const auto read = RGTGTR(channel, number, row);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.state, 1);
    EXPECT_EQ(read.symbol, 1);
    EXPECT_EQ(RGTGBF(channel, row).area, area);
  }
  EXPECT_EQ(RGTGTR(channel, 3, row).status, -10);

  const Owned<Bitmap> chosen = BITCRE();
  const auto by_area =
      FCTRES(FeatureClassCode::region, channel, SelectionMode::fresh, "AREA > 15000", *chosen);
  EXPECT_EQ(by_area.selected, 1);
  EXPECT_TRUE(BITGET(*chosen, 1));
  EXPECT_FALSE(BITGET(*chosen, 2));
  EXPECT_EQ(FCTRES(FeatureClassCode::region, channel, SelectionMode::add, "FF01-ID > 0", *chosen)
                .selected,
            2);
  RGTCLS(channel);
}

/// `values` as a record of big-endian words, as the alias files hold them.
std::string words(std::vector<std::int32_t> values) {
  std::string bytes;
  for (const auto value : values) {
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xff));
  }
  return bytes;
}

TEST_F(RegionChannels, ARegionTableThatCannotBeReadMakesNoChannel) {
  const auto rows = std::filesystem::path(ANAME("map", PathCode::directory)) /
                    attribute_file_name(FeatureClass::region, "FF01");
  std::filesystem::resize_file(rows, std::filesystem::file_size(rows) - 3);
  const auto made = RGTCRE("map", "ff01", 1, 1, 1);
  EXPECT_EQ(made.status, -1);
  ASSERT_EQ(messages.texts(MessageKind::nonftl).size(), 1U);
  EXPECT_TRUE(messages.texts(MessageKind::nonftl).front().ends_with(" cannot be read."));
  EXPECT_EQ(RGTOPN("map", "ff01").status, -100);
}

TEST_F(RegionChannels, AnOutlineOrMemberFileThatCannotBeOpenedMakesNoChannel) {
  struct Case {
    CoverageFile file;
    std::string_view message;
  };
  for (const auto& [file, message] :
       {Case{CoverageFile::polygons, "Cannot open the PAL file for REGION.FF01 of map"},
        Case{CoverageFile::region_members, "Cannot open the RXP file for REGION.FF01 of map"}}) {
    const auto path = coverage_file(ANAME("map", PathCode::file), file, "FF01");
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto sound = test::read_file(path);
    std::filesystem::resize_file(path, sound.size() - 3);
    messages.clear();
    const auto made = RGTCRE("map", "ff01", 1, 1, 1);
    EXPECT_EQ(made.status, -1) << message;
    EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre(message));
    EXPECT_EQ(RGTOPN("map", "ff01").status, -100);
    test::write_file(path, sound);
  }
}

TEST_F(RegionChannels, ACorruptCrossReferenceMakesNoChannel) {
  const auto sound = test::read_file(members_file());
  // Region 0; and region 2 before region 1, whose members no longer stand together.
  for (const auto* first : {"\0\0\0\0\0\0\0\x05", "\0\0\0\x02\0\0\0\x03"}) {
    SCOPED_TRACE(first[3] + 0);
    test::write_file(members_file(), std::string(first, 8) + sound.substr(8));
    messages.clear();
    const auto made = RGTCRE("map", "FF01", 1, 1, 1);
    EXPECT_EQ(made.status, -99);
    EXPECT_THAT(messages.texts(), ElementsAre("The RXP file is corrupt for region.FF01 of " +
                                              ANAME("map", PathCode::file)));
    // The slot is free again.
    EXPECT_EQ(FCTOPN(FeatureClassCode::region, "map", "FF01")->status, -100);
    EXPECT_EQ(RGTCRE("map", "FF02", 0, 1, 1).channel, made.channel);
    RGTCLS(made.channel);
  }
}

TEST_F(RegionChannels, AppendsRegionsMembersAndOutlinesToFilesOfItsOwn) {
  const auto before = plain_entries(members_file());
  const auto channel = RGTCRE("map", "FF01", 0, 0, 1).channel;
  std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
  ASSERT_EQ(RGTGTR(channel, 2, row).status, 0);
  RGTFBF(channel, {500, 90}, row);
  // Two regions in the coverage's table, so the first appended is 3, record 1 of the extra table.
  EXPECT_EQ(RGTPUT(channel, row, 7, 5), 3);
  EXPECT_GT(VALRGT(channel, 16), 0);
  EXPECT_EQ(RGTPXR(channel, {3, 2}), 4);
  const auto read = RGTGTR(channel, 3, row);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.state, 5);
  EXPECT_EQ(read.symbol, 7);
  EXPECT_EQ(RGTGBF(channel, row).area, 500);
  EXPECT_EQ(RGTGBF(channel, row).perimeter, 90);
  EXPECT_THAT(walk(channel, 3), ElementsAre(2));
  EXPECT_THAT(walk(channel, 1), ElementsAre(2, 3));  // the cursor goes back for an earlier one

  RGTTXR(channel, 1, 3);
  EXPECT_THAT(walk(channel, 3), ElementsAre(2, 2, 3));

  // A stamp of -1 takes the deletion stamp saved in the record: with none, the region stays live.
  RGTDEL(channel, 3, -1);
  EXPECT_EQ(RGTGTR(channel, 3, row).status, 0);
  EXPECT_EQ(VALRGT(channel, 10), 3);
  // A deletion ends the suppression of the class's symbol puts, also when it changes nothing.
  set_suppression_flag(DrawClass::regions, 1);
  RGTDEL(channel, 3, 9);
  EXPECT_EQ(suppression_flag(DrawClass::regions), 0);
  set_suppression_flag(DrawClass::regions, 1);
  RGTDEL(channel, 3, 11);  // already deleted: nothing changes
  EXPECT_EQ(suppression_flag(DrawClass::regions), 0);
  EXPECT_EQ(RGTGTR(channel, 3, row).state, -9);
  EXPECT_EQ(RGTGTR(channel, 3, row).status, 1);
  EXPECT_EQ(RGTHIS(channel, 3), (FeatureHistory{7, 5, 9, 0}));
  EXPECT_EQ(VALRGT(channel, 10), 2);

  // An outline of 25000 entries goes in blocks of 10000, 10000 and 5000; made with option 0 the
  // channel has no box table to put its box in.
  Polygon outline{{0, 0, 10, 10}, {}};
  for (int n = 1; n <= 25000; ++n)
    outline.arcs.push_back({n, n + 1, 0});
  RGTPPL(channel, 3, outline);
  RGTPPM(channel, 10001, std::span(outline.arcs).subspan(10000, 10000));
  RGTPPM(channel, 20001, std::span(outline.arcs).subspan(20000));
  const auto first = RGTGPL(channel, 3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->box, (Box{0, 0, 10, 10}));
  EXPECT_EQ(first->arcs.size(), 10000U);
  const auto last = RGTGPM(channel, 3, 20001);
  ASSERT_TRUE(last);
  ASSERT_EQ(last->arcs.size(), 5000U);
  EXPECT_EQ(last->arcs.front().arc, 20001);
  EXPECT_EQ(last->arcs.back().arc, 25000);
  RGTCLS(channel);
  // Nothing of it reached the coverage.
  EXPECT_EQ(plain_entries(members_file()), before);
}

TEST_F(RegionChannels, TheFirstAppendedRegionNamesTheExtraTableInTheChannelsState) {
  const auto channel = RGTCRE("map", "FF01", 0, 0, 1).channel;
  const auto extra_named = [] { return first_state_name("map", StateKind::region, "FF01"); };
  EXPECT_EQ(extra_named(), "");
  std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
  ASSERT_EQ(RGTGTR(channel, 1, row).status, 0);
  ASSERT_EQ(RGTPUT(channel, row, 1, 5), 3);
  ASSERT_GT(VALRGT(channel, 16), 0);
  EXPECT_NE(extra_named(), "");
  EXPECT_NE(extra_named(), "no record");
  RGTCLS(channel);
}

TEST_F(RegionChannels, AContinuationNeedsAFirstBlock) {
  const auto channel = RGTCRE("map", "FF01", 1, 1, 1).channel;
  const std::vector<PolygonArc> entries{{1, 1, 0}};
  EXPECT_THROW(RGTPPM(channel, 10001, entries), CommandAborted);
  EXPECT_THAT(messages.texts(), ElementsAre("RGTPPM cannot be called before RGTPPL"));
}

TEST_F(RegionChannels, ARegionOfReplacedPolygonsIsWrittenAgain) {
  const auto channel = RGTCRE("map", "FF01", 1, 1, 1).channel;
  const auto replacements = PMTOPN("map");
  ASSERT_EQ(replacements.status, 0);
  ASSERT_EQ(VWRITR(alias_file(AliasFamily::pmt, replacements.channel), 3, words({4, 5})),
            Status::ok);
  std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
  // Unedited, the regions stay as they are whatever the alias files say.
  EXPECT_EQ(RGTGTR(channel, 1, row).state, 1);
  EXPECT_EQ(VALRGT(channel, 66), 1);

  set_arc_edit_stamp(VALRGT(channel, 27), 2);
  EXPECT_EQ(VALRGT(channel, 66), 0);
  const auto old = RGTGTR(channel, 1, row);
  EXPECT_EQ(old.state, -32010);
  EXPECT_EQ(old.status, 1);
  EXPECT_EQ(VALRGT(channel, 1), 3);
  EXPECT_EQ(RGTHIS(channel, 3), (FeatureHistory{1, 32010, 0, 0}));
  // Polygons 4 and 5 are only names in the alias file: the walk passes over them.
  EXPECT_THAT(walk(channel, 3), ElementsAre(2));
  EXPECT_EQ(RGTGTR(channel, 3, row).status, 0);
  // Polygon 2 alone is the left square of 100 by 100.
  EXPECT_EQ(RGTGBF(channel, row).area, 10000);
  EXPECT_EQ(RGTGBF(channel, row).perimeter, 400);
  EXPECT_EQ(VALRGT(channel, 1), 3);  // region 3's members are current: read as it is

  RGTUDN(channel);
  EXPECT_EQ(VALRGT(channel, 66), 1);
  EXPECT_EQ(RGTGTR(channel, 2, row).state, 1);  // in step again: no rebuild
}

TEST_F(RegionChannels, ARebuiltRegionHasTheOutlineAreaAndPerimeterOfItsNewMembers) {
  const auto channel = RGTCRE("map", "FF01", 1, 1, 1).channel;
  const auto replacements = PMTOPN("map");
  // Polygon 3, the right square, now stands for both squares.
  ASSERT_EQ(VWRITR(alias_file(AliasFamily::pmt, replacements.channel), 3, words({2, 3})),
            Status::ok);
  set_arc_edit_stamp(VALRGT(channel, 27), 2);
  std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
  EXPECT_EQ(RGTGTR(channel, 2, row).status, 1);
  ASSERT_EQ(VALRGT(channel, 1), 3);
  EXPECT_THAT(walk(channel, 3), ElementsAre(2, 3));
  ASSERT_EQ(RGTGTP(channel, 3, row).status, 0);
  // The rectangle (500000, 4000000) to (500200, 4000100), the middle arc 3 between the members
  // dropped. The import cut the left square's chain of 1000 points into arcs 1, 4 and 5; with
  // arc 2 they run clockwise round the rectangle, each from its own first node.
  EXPECT_EQ(RGTGBF(channel, row).area, 20000);
  EXPECT_EQ(RGTGBF(channel, row).perimeter, 600);
  const auto arcs = VALRGT(channel, 27);
  const auto step = [&](std::int32_t arc) {
    return PolygonArc{arc, ACTHSN(arcs, arc).from_node, 0};
  };
  const auto outline = RGTGPL(channel, 3);
  ASSERT_TRUE(outline);
  EXPECT_THAT(outline->arcs, ElementsAre(step(1), step(4), step(5), step(2)));
  EXPECT_EQ(outline->box, (Box{500000, 4000000, 500200, 4000100}));
}

TEST_F(RegionChannels, AnArcWhoseSidesWereRenumberedIntoOnePolygonBoundsNothing) {
  const auto channel = RGTCRE("map", "FF01", 1, 1, 1).channel;
  // Region 2 is the right square, polygon 3, alone: arc 3 between it and polygon 2, arc 2 round
  // its other three sides.
  const auto square = RGTBPL(channel, 2);
  EXPECT_EQ(square.status, 0);
  EXPECT_EQ(square.area, 10000);
  // Polygon 2 renumbered into 3: arc 3 has one polygon on both sides, and arc 2 alone is no ring.
  write_polygon_alias(LCTOPN("map").channel, 2, 3);
  EXPECT_EQ(RGTBPL(channel, 2).status, -6);
}

TEST_F(RegionChannels, RebuildsTheRegionsOfChosenEntriesFromATransactionOn) {
  const auto channel = RGTCRE("map", "FF01", 1, 1, 1).channel;
  const auto replacements = PMTOPN("map");
  ASSERT_EQ(VWRITR(alias_file(AliasFamily::pmt, replacements.channel), 3, words({4, 5})),
            Status::ok);
  set_arc_edit_stamp(VALRGT(channel, 27), 2);
  RGTUDT(channel, 2, 1, 3);  // every polygon was written in transaction 1
  EXPECT_EQ(VALRGT(channel, 1), 2);
  RGTUDT(channel, 1, 3, 3);  // entry 3: region 2
  EXPECT_EQ(VALRGT(channel, 1), 3);
  std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
  EXPECT_EQ(RGTGTP(channel, 1, row).state, 1);
  EXPECT_EQ(RGTGTP(channel, 2, row).state, -32010);
  EXPECT_THAT(walk(channel, 3, WalkMode::with_deleted), IsEmpty());  // 4 and 5 do not read
  EXPECT_EQ(RGTXRD(channel, 5).entry, (RegionMember{3, 5}));
}

/// "parcels" imported from MOSS as three closed lines, each drawn counter-clockwise from its
/// lower left corner, then given polygon topology: arc 1 the square (0, 0) to (10, 10), arc 2 the
/// square (2, 2) to (6, 6) inside it, arc 3 the square (20, 0) to (30, 10) apart. Polygons lie on
/// the right of their rings, so an outer ring runs against its arc and a hole along it.
struct RegionBoundaries : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;
  std::int32_t channel = 0;

  static std::string square(int id, double x, double y, double side) {
    std::string text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", 5);
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}})
      text += fmt::format("{:11.2f}{:11.2f}\n", x + dx * side, y + dy * side);
    return text;
  }
  void SetUp() override {
    test::write_file("parcels.moss",
                     square(1, 0, 0, 10) + square(2, 2, 2, 4) + square(3, 20, 0, 10));
    ASSERT_EQ(
        test::zorexec({"moss", "import", "parcels.moss", "parcels", "--class", "line"}).status, 0);
    ASSERT_EQ(test::zorexec({"topology", "parcels", "--class", "poly"}).status, 0);
    channel = RGTCRE("parcels", "R1", 0, 1, 1).channel;
    ASSERT_EQ(VALRGT(channel, 65), 1) << messages.text();
  }
  void TearDown() override { RGTCLS(channel); }

  /// The polygon whose arc list names exactly `arcs`.
  std::int32_t polygon_of(std::set<std::int32_t> arcs) const {
    const auto polygons = VALRGT(channel, 26);
    for (std::int32_t p = 2; p <= VALPFT(polygons, 1); ++p) {
      std::set<std::int32_t> listed;
      for (const auto& entry : PFTGTP(polygons, p).polygon.arcs)
        if (entry.arc != 0) listed.insert(std::abs(entry.arc));
      if (listed == arcs) return p;
    }
    return 0;
  }
  /// A new region over the polygons of `arc_sets`.
  std::int32_t region_of(const std::vector<std::set<std::int32_t>>& arc_sets) {
    std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
    const auto region = RGTPUT(channel, row, 1, 1);
    for (const auto& arcs : arc_sets)
      static_cast<void>(RGTPXR(channel, {region, polygon_of(arcs)}));
    return region;
  }
  PolygonArc step(std::int32_t arc) const {
    return {arc, ACTHSN(VALRGT(channel, 27), std::abs(arc)).from_node, 0};
  }
};

TEST_F(RegionBoundaries, RingsAreaAndPerimeterOfWhatTheMembersEnclose) {
  const std::set<std::int32_t> ring{1, 2}, hole{2}, apart{3};
  const PolygonArc between{0, 0, 0};
  struct Case {
    std::vector<std::set<std::int32_t>> members;
    std::vector<PolygonArc> entries;
    double area, perimeter;
    Box box;
  };
  const std::vector<Case> cases{
      // The ring round the hole: 100 - 16, its outer edge and the hole's.
      {{ring}, {step(-1), between, step(2)}, 84, 56, {0, 0, 10, 10}},
      // With the hole's polygon the arc between them goes: the whole square.
      {{ring, hole}, {step(-1)}, 100, 40, {0, 0, 10, 10}},
      {{hole}, {step(-2)}, 16, 16, {2, 2, 6, 6}},
      // Two pieces, each after the other's separator.
      {{ring, apart}, {step(-1), between, step(2), between, step(-3)}, 184, 96, {0, 0, 30, 10}},
  };
  for (const auto& c : cases) {
    const auto region = region_of(c.members);
    const auto boundary = RGTBPL(channel, region);
    EXPECT_EQ(boundary.status, 0) << region;
    EXPECT_EQ(boundary.entries, c.entries) << region;
    EXPECT_DOUBLE_EQ(boundary.area, c.area) << region;
    EXPECT_DOUBLE_EQ(boundary.perimeter, c.perimeter) << region;
    EXPECT_EQ(boundary.box, c.box) << region;
  }
  // The centroid of the square with its hole: (100 * (5, 5) - 16 * (4, 4)) / 84.
  const auto boundary = RGTBPL(channel, 1);
  EXPECT_DOUBLE_EQ(boundary.centroid_x, (500.0 - 64.0) / 84.0);
  EXPECT_DOUBLE_EQ(boundary.centroid_y, (500.0 - 64.0) / 84.0);
}

/// The heights of `lines` scan lines over 0 to 10, from the top down: spaced a step of
/// 10 / (lines + 1), the first a step below the top raised by step (1/L - 1/L^2 + 1/L^3 - 1/L^4).
std::vector<double> scan_heights(int lines) {
  const double step = 10.0 / (lines + 1);
  const double l = lines;
  const double top =
      10 - step + step / l - step / (l * l) + step / (l * l * l) - step / (l * l * l * l);
  std::vector<double> heights;
  for (int n = 0; n < lines; ++n)
    heights.push_back(top - n * step);
  return heights;
}

TEST_F(RegionBoundaries, LabelPlacesInsideEachPolygonOfARegion) {
  const std::set<std::int32_t> ring{1, 2}, apart{3};
  const auto with_outline = [&](const std::vector<std::set<std::int32_t>>& members) {
    const auto region = region_of(members);
    const auto boundary = RGTBPL(channel, region);
    RGTPPL(channel, region, {boundary.box, boundary.entries});
    return region;
  };
  const auto square = with_outline({apart});
  const auto holed = with_outline({ring});
  const auto both = with_outline({ring, apart});

  // The square (20, 0) to (30, 10): every one of 30 lines crosses it once from 20 to 30. The box
  // of a text 2 by 1 spans the full width, from the second line from the foot (the first span
  // only starts the search) up to the top line.
  const auto lines = scan_heights(30);
  const std::array<double, 4> square_box{20, lines[28], 30, lines[0]};
  const auto boxes = RGTGAP(channel, square, 2, 1, 100);
  EXPECT_EQ(boxes.status, 0);
  EXPECT_THAT(boxes.boxes, ElementsAre(square_box));
  // A text wider than the square gets the middle of the span nearest the centroid (25, 5).
  const auto wide = RGTGAP(channel, square, 12, 1, 100);
  ASSERT_EQ(wide.boxes.size(), 1U);
  EXPECT_EQ(wide.boxes[0][0], 25);
  EXPECT_EQ(wide.boxes[0][2], 25);

  // The hole's ring is an island of the ring round it: one box for both, and one more for the
  // square apart, the same as its own.
  EXPECT_THAT(RGTISL(channel, holed).entries, ElementsAre(false, false, true, false));
  // Its box lies beside the hole (2, 2) to (6, 6), though the spans below and above the hole
  // run the square's full width: every span between the box's foot and head holds it.
  const auto beside = RGTGAP(channel, holed, 2, 1, 100);
  ASSERT_EQ(beside.boxes.size(), 1U);
  const auto [x1, y1, x2, y2] = beside.boxes[0];
  EXPECT_TRUE(x1 >= 0 && y1 >= 0 && x2 <= 10 && y2 <= 10 && x2 - x1 >= 2 && y2 - y1 >= 1);
  EXPECT_TRUE(x2 <= 2 || x1 >= 6 || y2 <= 2 || y1 >= 6)
      << x1 << " " << y1 << " " << x2 << " " << y2;
  const auto two = RGTGAP(channel, both, 2, 1, 100);
  ASSERT_EQ(two.boxes.size(), 2U);
  EXPECT_EQ(two.boxes[1], square_box);

  // One point: of 25 lines the one nearest the centroid's height, the 13th from the top.
  const auto dot = RGTDOT(channel, square);
  EXPECT_EQ(dot.status, 0);
  EXPECT_DOUBLE_EQ(dot.centroid.x, 25);
  EXPECT_DOUBLE_EQ(dot.centroid.y, 5);
  EXPECT_DOUBLE_EQ(dot.point.x, 25);
  EXPECT_DOUBLE_EQ(dot.point.y, scan_heights(25)[12]);

  RGTDEL(channel, square, 2);
  EXPECT_EQ(RGTGAP(channel, square, 2, 1, 100).status, -3);
  EXPECT_EQ(RGTDOT(channel, square).status, -3);
  const auto empty = region_of({});
  EXPECT_EQ(RGTGAP(channel, empty, 2, 1, 100).status, -1);
}

TEST(RegionLabelPlaces, ScanLinesCutAPointListUpToTheCapacity) {
  const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // Each line meets the two upright sides: 3750 lines are 7500 crossings, which 15000 doubles
  // just hold; one line more does not fit.
  const auto full = BLDAPL(square, 3750, 15000);
  EXPECT_EQ(full.status, 0);
  EXPECT_EQ(full.crossings.size(), 7500U);
  EXPECT_EQ(full.centroid, (Point{5, 5}));
  EXPECT_EQ(BLDAPL(square, 3751, 15000).status, -1);
  const auto few = BLDAPL(square, 3, 15000);
  EXPECT_THAT(few.crossings, testing::Each(testing::Field(&Point::x, testing::AnyOf(0.0, 10.0))));

  // A list left open is summed over its own segments alone, x y' - x' y for each: area 105 and
  // moments 3620 and 3720, so the centroid is (3620, 3720) / 630.
  const std::vector<Point> open{{1, 1}, {11, 1}, {11, 11}, {1, 11}};
  const auto summed = BLDAPL(open, 3, 15000);
  EXPECT_DOUBLE_EQ(summed.centroid.x, 3620.0 / 630.0);
  EXPECT_DOUBLE_EQ(summed.centroid.y, 3720.0 / 630.0);
}

TEST(RegionChannelsWithoutPolygons, TakeTheMembersAnImportFoundAsLabels) {
  const test::TempWorkspace workspace;
  test::write_file("lines.moss", fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n{:11.2f}"
                                             "{:11.2f}\n",
                                             21, "", "", 2, 100.0, 100.0, 300.0, 100.0));
  ASSERT_EQ(test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status, 0);
  // Region 1 of the polygons that labels 2 and 3 lie in, big-endian.
  test::write_file(FNAME(ANAME("lines", PathCode::file), "R1", PathCode::region_members_found),
                   words({1, 2, 1, 3}));
  const auto made = RGTCRE("lines", "r1", 0, 1, 1);
  ASSERT_EQ(made.status, 0);
  EXPECT_EQ(VALRGT(made.channel, 1), 0);
  EXPECT_GT(VALRGT(made.channel, 16), 0);  // an extra attribute table, no main one
  EXPECT_EQ(VALRGT(made.channel, 6), 0);
  EXPECT_EQ(VALRGT(made.channel, 14), 2);
  EXPECT_EQ(RGTXRD(made.channel, 1).entry, (RegionMember{1, -2}));
  EXPECT_EQ(RGTXRD(made.channel, 2).entry, (RegionMember{1, -3}));
  EXPECT_EQ(RGTXRD(made.channel, 3).status, -1);
  // No label channel holds a label 2: its polygon is none.
  EXPECT_EQ(RGTGXR(made.channel, 1).entry.polygon, 0);
}

TEST(RegionChannelsWithoutPolygons, AFoundMembersFileCutInARecordMakesNoChannel) {
  const test::TempWorkspace workspace;
  const MessageCapture messages;
  test::write_file("lines.moss", fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n{:11.2f}"
                                             "{:11.2f}\n",
                                             21, "", "", 2, 100.0, 100.0, 300.0, 100.0));
  ASSERT_EQ(test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status, 0);
  const auto found = FNAME(ANAME("lines", PathCode::file), "R1", PathCode::region_members_found);
  test::write_file(found, words({1, 2, 1}));
  const auto made = RGTCRE("lines", "r1", 0, 1, 1);
  EXPECT_EQ(made.status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre(EFILE(found) + " of coverage lines cannot be read."));
  // The slot is free again: the next creation, on a sound file, takes it.
  test::write_file(found, words({1, 2}));
  const auto again = RGTCRE("lines", "r1", 0, 1, 1);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.channel, made.channel);
  EXPECT_EQ(VALRGT(again.channel, 14), 1);
}

TEST(RegionChannelsWithoutPolygons, ARegionOfReplacedPolygonsIsWrittenAgainWithoutATrail) {
  const test::TempWorkspace workspace;
  test::write_file("lines.moss", fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n{:11.2f}"
                                             "{:11.2f}\n",
                                             21, "", "", 2, 100.0, 100.0, 300.0, 100.0));
  ASSERT_EQ(test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status, 0);
  const auto channel = RGTCRE("lines", "r1", 0, 1, 1).channel;
  ASSERT_EQ(VALRGT(channel, 65), 0);
  std::string row(static_cast<std::size_t>(VALRGT(channel, 8)), ' ');
  RGTFBF(channel, {50, 30}, row);
  ASSERT_EQ(RGTPUT(channel, row, 4, 1), 1);
  static_cast<void>(RGTPXR(channel, {1, 5}));
  static_cast<void>(RGTPXR(channel, {1, 6}));
  const auto replacements = PMTOPN("lines");
  ASSERT_EQ(VWRITR(alias_file(AliasFamily::pmt, replacements.channel), 5, words({7, 8})),
            Status::ok);
  set_arc_edit_stamp(VALRGT(channel, 27), 2);
  RGTUDN(channel);
  // The coverage has no audit trail: region 1 is deleted all the same, and region 2 takes its
  // place with the replacements, no outline to measure, and carried word 1.
  EXPECT_EQ(RGTGTP(channel, 1, row).status, 1);
  EXPECT_EQ(VALRGT(channel, 10), 1);
  ASSERT_EQ(VALRGT(channel, 1), 2);
  const auto read = RGTGTP(channel, 2, row);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.state, 1);
  EXPECT_EQ(read.symbol, 1);
  EXPECT_EQ(RGTGBF(channel, row).area, 0);
  EXPECT_EQ(RGTGBF(channel, row).perimeter, 0);
  std::vector<RegionMember> entries;
  for (std::int32_t entry = 3; entry <= VALRGT(channel, 14); ++entry)
    entries.push_back(RGTXRD(channel, entry).entry);
  EXPECT_THAT(entries, ElementsAre(RegionMember{2, 6}, RegionMember{2, 7}, RegionMember{2, 8}));
  const auto outline = RGTGPL(channel, 2);
  ASSERT_TRUE(outline);
  EXPECT_THAT(outline->arcs, IsEmpty());
  EXPECT_EQ(VALRGT(channel, 66), 1);
}

TEST_F(RegionChannels, OpensAgainWithTheSameNumber) {
  const auto made = FCTCRE(FeatureClassCode::region, "map", "FF01", 3, 1);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->status, 0);
  FCTCLS(FeatureClassCode::region, made->channel);
  EXPECT_EQ(VALRGT(made->channel, 75), 0);
  const auto again = FCTOPN(FeatureClassCode::region, "map", "ff01");
  EXPECT_EQ(again->channel, made->channel);
  EXPECT_EQ(again->status, 0);
  EXPECT_THAT(walk(made->channel, 1), ElementsAre(2, 3));
  EXPECT_EQ(FCTHIS(FeatureClassCode::region, made->channel, 2), (FeatureHistory{1, 1, 0, 0}));
}

}  // namespace
}  // namespace zor::channels
