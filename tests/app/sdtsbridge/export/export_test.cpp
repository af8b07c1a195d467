/*
 * Checks how the export turns coordinates into 32-bit addresses, reads stored tables, passes
 * lineage lines through and lists the arcs at nodes. The address tests compare `address_of` and
 * `encode` with a plain reference formula, for single points and for short lines. The table and
 * node tests build small coverages in a temporary workspace, so files must be written and closed
 * before the code under test opens them. Expected node lists follow from the order in which arcs
 * were added, since the newest comes first.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "app/sdtsbridge/export/identification_module.h"
#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/export/node_arcs.h"
#include "app/sdtsbridge/export/quality_modules.h"
#include "app/sdtsbridge/export/settings.h"
#include "harness/workspace.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/units.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/file.h"
#include "support/result.h"
#include "support/status.h"
#include "transfers/parcels.h"

namespace zor::sdts {
namespace {

using testing::ElementsAre;
using testing::Optional;

TEST(Settings, RoundsHalvesUpAndUsesAllOf32Bits) {
  const MessageCapture messages;
  const Settings settings;
  // Half a step is added and the floor taken: -2.5 becomes floor(-2.0) = -2, and 2.5 becomes
  // floor(3.0) = 3. Rounding halves away from zero would give -3 for the first.
  EXPECT_EQ(*settings.address_of({-2.5, 2.5}), (Address{-2, 3}));
  // Both ends just fit: -2147483648.5 + 0.5 is exactly INT32_MIN, and 2147483647.4 + 0.5 still has
  // INT32_MAX as its floor.
  EXPECT_EQ(*settings.address_of({-2147483648.5, 2147483647.4}), (Address{INT32_MIN, INT32_MAX}));
  // Adding the half gives 2^31, one more than the greatest address, so the whole point is refused
  // although its x is fine.
  EXPECT_FALSE(settings.address_of({0, 2147483647.5}));
  EXPECT_FALSE(settings.address_of({std::nan(""), 0}));
}

/// Each coordinate as one division of its own gives it: the floor of the steps and a half, or
/// nothing out of 32 bits.
std::optional<std::int32_t> reference_address(double coordinate, const Axis& axis) {
  const double halved = (coordinate - axis.origin) / axis.scale + 0.5;
  // The range is tested before the cast, because converting a double that does not fit the integer
  // type is undefined. Writing it as a negated "inside" test also sends NaN to nullopt, as every
  // comparison with NaN is false.
  if (!(halved >= -0x1p31 && halved < 0x1p31)) return std::nullopt;
  return static_cast<std::int32_t>(std::floor(halved));
}

TEST(Settings, EncodesEachCoordinateAsADivisionOfItsOwn) {
  const MessageCapture messages;
  // Scales as the export works them out from extents, the feet of a state plane, and extremes.
  const Axis axes[] = {
      {.origin = 0, .scale = 1},           {.origin = 500000, .scale = 0.01},
      {.origin = 4000000, .scale = 0.001}, {.origin = -1000000, .scale = 0.003048006096012},
      {.origin = 0, .scale = 1e-7},        {.origin = 12.5, .scale = 3}};
  // The seed is fixed, so a failing point comes up again on the next run. One generator serves all
  // pairs of axes, so each pair gets different spread points.
  std::mt19937_64 random(43);
  for (const Axis& x : axes) {
    for (const Axis& y : axes) {
      Settings settings;
      settings.x = x;
      settings.y = y;
      std::vector<Point> points;
      // Halves, their neighbours, the edges of 32 bits, and spread values far beyond them.
      for (const double steps : {0.0, 0.5, -0.5, 1.5, -2.5, 0x1p31 - 0.5, 0x1p31 - 1.5, -0x1p31,
                                 -0x1p31 - 0.5, -0x1p31 - 0.6, 0x1p31}) {
        const double at = x.origin + steps * x.scale;
        points.push_back({at, y.origin + steps * y.scale});
        // The neighbours go opposite ways, x one double down and y one up, so a single point tests
        // both sides of a rounding edge.
        points.push_back({std::nextafter(at, -HUGE_VAL), std::nextafter(at, HUGE_VAL)});
      }
      std::uniform_real_distribution<double> near(-0x1p31, 0x1p31);
      std::uniform_real_distribution<double> far(-0x1p33, 0x1p33);
      // Every fourth point is drawn from the range four times as wide, where most coordinates do
      // not fit. The rest nearly all fit, so both outcomes are met many times.
      for (int i = 0; i < 20000; ++i) {
        auto& spread = i % 4 == 0 ? far : near;
        points.push_back(
            {x.origin + spread(random) * x.scale, y.origin + spread(random) * y.scale});
      }
      std::vector<std::optional<Address>> expected;
      for (const Point& point : points) {
        const auto ax = reference_address(point.x, x);
        const auto ay = reference_address(point.y, y);
        const Result<Address> address = settings.address_of(point);
        std::vector<std::int32_t> encoded;
        // The same point also goes through `encode` as a line of one, which must agree with
        // `address_of` both in value and in refusal.
        const Status status = settings.encode(std::span(&point, 1), encoded);
        if (ax && ay) {
          ASSERT_TRUE(address) << point.x << " " << point.y;
          EXPECT_EQ(*address, (Address{*ax, *ay})) << point.x << " " << point.y;
          ASSERT_EQ(status, Status::ok);
          EXPECT_THAT(encoded, ElementsAre(*ax, *ay));
          expected.emplace_back(Address{*ax, *ay});
        } else {
          EXPECT_FALSE(address) << point.x << " " << point.y;
          EXPECT_EQ(status, Status::failed);
          // An empty entry is kept for a refused point, so that `expected[i]` goes on belonging to
          // `points[i]` when lines are cut from both below.
          expected.emplace_back();
        }
      }
      // Lines of two and three points, which are encoded two at a time and then one, each point
      // as alone, and refused where any is out of range: from each of the chosen points, and
      // one after the other through the spread ones.
      std::vector<std::int32_t> encoded;
      for (std::size_t count = 2; count <= 3; ++count) {
        // The first 64 starts move by one point, so the 22 chosen points each meet different
        // neighbours and positions in a line. After that lines do not overlap, which keeps the run
        // short over 20022 points.
        for (std::size_t first = 0; first + count <= points.size();
             first += first < 64 ? 1 : count) {
          const auto line = std::span(expected).subspan(first, count);
          // `encoded` is reused from line to line, and the values are read from its front, so
          // `encode` has to replace what an earlier line left there.
          const Status status = settings.encode(std::span(points).subspan(first, count), encoded);
          if (!std::ranges::all_of(line, [](const auto& address) { return address.has_value(); })) {
            ASSERT_EQ(status, Status::failed) << first;
            continue;
          }
          ASSERT_EQ(status, Status::ok) << first;
          for (std::size_t i = 0; i < count; ++i) {
            // A line is encoded as x and y in turn: point i has its x at 2i and its y at 2i + 1.
            ASSERT_EQ((Address{encoded[2 * i], encoded[2 * i + 1]}), *line[i]) << first + i;
          }
        }
      }
    }
  }
}

// A table of what an import found that is there but whose first record cannot be read is damage,
// not a table to do without: the export would go on with values of its own choosing.
TEST(StoredTables, AFirstRecordThatCannotBeReadFailsWithTheTableNamed) {
  // `reads` gives true when the reader under test succeeded, whatever type that reader returns, so
  // one loop can expect false of them all.
  struct Case {
    std::string_view extension;
    ItemDefinition item;
    std::function<bool(ExportJob&)> reads;
  };
  const Case cases[] = {
      {"SREF",
       {"XHRS", ItemType::numeric, 8, 8, 3},
       [](ExportJob& job) { return rd_sref_dabl(job.cover).has_value(); }},
      {"IDEN",
       {"MAP", ItemType::character, 8, 8},
       [](ExportJob& job) { return rd_iden_dabl(job) == Status::ok; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    // Each case has a workspace of its own. It is declared first and so destroyed last, after
    // `held` has let go of the table inside it.
    const test::TempWorkspace workspace;
    test::make_parcels();
    const std::string name = "PARCELS." + std::string(c.extension);
    test::fill_table(name, {c.item}, {{"1"}});
    // The rows go while a channel holds the table open, as on a disk that fails to read them.
    const Table held = DABOPN(DABPTH(name));
    ASSERT_TRUE(held);
    std::filesystem::resize_file(test::table_file(name, ".dat"), 0);

    ExportJob job;
    job.cover = "parcels";
    const MessageCapture messages;
    EXPECT_FALSE(c.reads(job));
    EXPECT_THAT(messages.texts(), testing::Contains(testing::HasSubstr("<" + name + ">")));
  }
}

// A line that `exp_dq_date` does not recognise comes back unchanged: too short, without the
// numbers or text, or with decimals and a name after the stamp.
TEST(Lineage, LeavesLinesOfAnotherPatternAlone) {
  for (const std::string_view line : {"1995", "199503141230", "199503141230 5 12",
                                      "202401021504     0.12     0.10 ann      topomake parcels"}) {
    EXPECT_EQ(exp_dq_date(line), line);
  }
}

TEST(NodeArcs, ListsTheNewestArcFirstAndALoopTwice) {
  const MessageCapture messages;
  NodeArcTable table;
  // The arguments are the arc, its from node and its to node. A list shows an arc as positive at
  // the node where it starts and negative where it ends, so arc 1 from 1 to 2 is -1 in the list of
  // node 2.
  ASSERT_EQ(table.NATADD(1, 1, 2), AddArcStatus::ok);
  ASSERT_EQ(table.NATADD(2, 2, 7), AddArcStatus::ok);
  ASSERT_EQ(table.NATADD(5, 7, 7), AddArcStatus::ok);
  EXPECT_EQ(table.NATADD(0, 1, 2), AddArcStatus::bad_arc);
  EXPECT_EQ(table.NATADD(6, 1, INT32_MAX), AddArcStatus::bad_node);

  // Only nodes 1, 2 and 7 have arcs; the gaps between them are not counted, and neither are the
  // two refused arcs.
  EXPECT_EQ(table.node_count(), 3);
  EXPECT_THAT(table.NATLST(2), Optional(ElementsAre(2, -1)));
  // Node 4 has no arcs but lies below the highest node, 7, so its list is empty. Node 8 lies
  // beyond it and has no list at all.
  EXPECT_THAT(table.NATLST(4), Optional(ElementsAre()));
  EXPECT_THAT(table.NATLST(7), Optional(ElementsAre(-5, 5, -2)));
  EXPECT_FALSE(table.NATLST(8));
  // Only the node that is too large is reported; the bad arc number and the question about node 8
  // leave no message.
  EXPECT_THAT(messages.texts(), ElementsAre(" Node ID too large. "));
}

TEST(NodeArcs, WritesNodesAndPointsWithTheirCodes) {
  const test::TempWorkspace workspace;
  test::make_parcels();
  test::make_wells();
  auto summaries = PRFCRE<PointSummary>("wells");
  // The points are stored with position 2 before position 1, so that stored order and the order
  // asked of `NATBLS` differ.
  for (const std::int32_t position : {2, 1}) {
    ASSERT_TRUE(FeatureFile<PointSummary>::append(*summaries, {.position = position}));
  }
  ASSERT_EQ(summaries.close(), Status::ok);
  // The last two values of each row are the added codes. The first node has the pair 50 and 7; the
  // pair -99999 and 0 of the second counts as no code.
  test::fill_attributes("parcels", FeatureClass::node, {},
                        {{"MAJOR1", ItemType::binary, 4, 6}, {"MINOR1", ItemType::binary, 4, 6}},
                        {{"1", "1", "1", "50", "7"}, {"1", "2", "2", "-99999", "0"}});

  const auto table = NodeArcTable::NATBLS("parcels", "wells", PointOrder::by_position);
  ASSERT_TRUE(table);
  auto unit = LUNGET(*open_file("nodes", File::Mode::create));
  ASSERT_EQ(table->NATNOD(*unit, "parcels", {2, {1, 0}, {-500000, -4000000}}), Status::ok);
  ASSERT_EQ(unit.close(), Status::ok);
  // After the coordinates come the number of arcs listed, the number of code pairs and a zero.
  // Node 1 has three arcs and one pair, so two lines follow it; node 2 has no pair and so no code
  // line. The points follow the nodes as 3 and 4, each listed like a loop, with arcs numbered on
  // from the three of the parcels.
  EXPECT_EQ(test::read_file("nodes"),
            "N    1      201.00        0.00           3           1     0\n"
            "     3    -2     1\n"
            "    50     7\n"
            "N    2      201.00      200.00           3           0     0\n"
            "    -3     2    -1\n"
            "N    3       61.00      160.00           2           0     0\n"
            "    -4     4\n"
            "N    4      341.00       40.00           2           0     0\n"
            "    -5     5\n");
}

}  // namespace
}  // namespace zor::sdts
