#include "display/channels/points/node_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/aliases/alias_tables.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/tics/tic_channels.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string moss_line(int id, const std::vector<Point>& points) {
  std::string text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& p : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", p.x, p.y);
  return text;
}

struct NodeTables : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  void import(std::string_view cover, const std::string& moss) {
    test::write_file(fmt::format("{}.moss", cover), moss);
    const auto moss_file = fmt::format("{}.moss", cover);
    const auto run =
        test::zorexec({"moss", "import", moss_file, std::string(cover), "--class", "line"});
    ASSERT_EQ(run.status, 0) << run;
    const auto built = test::zorexec({"topology", std::string(cover), "--class", "line"});
    ASSERT_EQ(built.status, 0) << built;
  }
};

// The bounds (500000, 4000000) to (500000, 4010000) widen to y 3998000 .. 4012000 (14000) and
// x 500000 .. 500001; a cell of sqrt(14000 / 8736) is wider than 1, so x moves out by
// 14000 / 8736 = 1.6026 each side (width 4.2051), the cell becomes sqrt(4.2051 * 14000 / 8736)
// = 2.5960: 1 column and 5393 rows, then the spare row: 5394.
TEST_F(NodeTables, ANorthSouthLineGetsOneColumnAndItsEndsAreFound) {
  import("ns", moss_line(1, {{500000, 4000000}, {500000, 4010000}}));
  const auto made = ACTCRE("ns", 2, 1);
  ASSERT_EQ(made.status, 0);
  const auto* nodes = node_table(made.channel);
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(nodes->grid().columns(), 1);
  EXPECT_EQ(nodes->grid().rows(), 5394);
  EXPECT_EQ(nodes->size(), 2U);
  EXPECT_EQ(nodes->cell_of({500000, 3998001}).cell, 1);
  EXPECT_EQ(nodes->cell_of({500000, 4012000}).row, 5393);
  EXPECT_THAT(ACTALS(made.channel, 500000, 4000000, 5), ElementsAre(1));
  EXPECT_THAT(ACTALS(made.channel, 500000, 4010000, 5), ElementsAre(1));
  EXPECT_THAT(ACTALS(made.channel, 500000, 4005000, 5), IsEmpty());
  EXPECT_GE(VALACT(made.channel, 4), 2);
  // Option 1 keeps no nodes.
  EXPECT_EQ(node_table(ACTCRE("ns", 1, 1).channel), nullptr);
}

// The node and point tables are laid over the coverage's boundary: one that cannot be read is
// named and opens no channel, where a made-up box would hide it.
TEST_F(NodeTables, ABoundaryThatCannotBeReadIsNamedAndOpensNoChannel) {
  import("ns", moss_line(1, {{500000, 4000000}, {500000, 4010000}}));
  test::write_file("ns/bnd.adf", test::read_file("ns/bnd.adf").substr(0, 16));
  const std::array<ChannelAnswer (*)(), 3> tables = {[] { return ACTCRE("ns", 2, 1); },
                                                     [] { return LCTCRE("ns", 0, 1); },
                                                     [] { return TCTCRE("ns", 1); }};
  for (const auto& create : tables) {
    messages.clear();
    EXPECT_NE(create().status, 0);
    EXPECT_THAT(messages.texts(MessageKind::nonftl),
                testing::Contains("bnd.adf of coverage ns cannot be read."));
  }
  // Arcs without their nodes need no boundary.
  EXPECT_EQ(ACTCRE("ns", 1, 1).status, 0);
}

TEST_F(NodeTables, MergedArcsAreReportedUnderTheirLastAliasAndMostStopsTheSearch) {
  // Three arcs meeting at (10, 10).
  import("star", moss_line(1, {{0, 0}, {10, 10}}) + moss_line(2, {{20, 0}, {10, 10}}) +
                     moss_line(3, {{10, 20}, {10, 10}}));
  const auto made = ACTCRE("star", 2, 1);
  ASSERT_EQ(made.status, 0);
  auto all = ACTALS(made.channel, 10, 10, 10);
  std::sort(all.begin(), all.end());
  EXPECT_THAT(all, ElementsAre(1, 2, 3));
  EXPECT_EQ(ACTALS(made.channel, 10, 10, 2).size(), 2U);
  // Arc 3 merged into 2, and 2 into 1: every end of the star reports arc 1.
  const auto merges = AMTOPN("star");
  ASSERT_EQ(merges.status, 0);
  const auto file = alias_file(AliasFamily::amt, merges.channel);
  const auto word = [](std::int32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  ASSERT_EQ(VWRITR(file, 3, word(2)), Status::ok);
  ASSERT_EQ(VWRITR(file, 2, word(1)), Status::ok);
  EXPECT_THAT(ACTALS(made.channel, 10, 10, 10), ElementsAre(1, 1, 1));
}

TEST(NodeGrid, ADegenerateExtentIsWidenedByOneAndEveryPointHasACell) {
  const NodeTable nodes(Box{5, 5, 5, 5});
  // (5, 5) to (6, 6): 8736 cells of side sqrt(1 / 8736) give 93 columns and rows; no spare
  // column (94 x 93 = 8742 is too many), a spare row (93 x 93 + 1 fits).
  EXPECT_EQ(nodes.grid().bounds().xmax, 6);
  EXPECT_EQ(nodes.grid().columns(), 93);
  EXPECT_EQ(nodes.grid().rows(), 94);
  EXPECT_EQ(nodes.cell_of({6, 6}).cell, 93 * 92 + 92);
  EXPECT_EQ(nodes.cell_of({-100, -100}).cell, 1);
  // A coordinate that is no number is in no order with the bounds: it takes the first cell.
  EXPECT_EQ(nodes.cell_of({std::nan(""), 5.5}).column, 1);
  EXPECT_EQ(nodes.cell_of({5.5, std::nan("")}).row, 1);
}

}  // namespace
}  // namespace zor::channels

namespace zor::channels {
namespace {

struct NodeDirectories : NodeTables {
  /// Three arcs meeting at (10, 10), with node attributes.
  std::int32_t star(std::int32_t symbol) {
    import("star", moss_line(1, {{0, 0}, {10, 10}}) + moss_line(2, {{20, 0}, {10, 10}}) +
                       moss_line(3, {{10, 20}, {10, 10}}));
    const auto nat = test::zorexec({"topology", "star", "--class", "node"});
    EXPECT_EQ(nat.status, 0) << nat;
    const auto made = ACTCRE("star", 2, symbol);
    EXPECT_EQ(made.status, 0);
    return made.channel;
  }
};

TEST_F(NodeDirectories, NodesAreReadFromTheNatAndResolvedThroughTheirEquivalences) {
  const auto channel = star(1);
  const auto centre = ACTGTR(channel, 1).arc.to_node;
  ASSERT_GT(centre, 0);
  EXPECT_EQ(ACTGTR(channel, 2).arc.to_node, centre);
  const auto node = ACTNHS(channel, centre);
  EXPECT_EQ(node.status, 0);
  EXPECT_EQ(node.symbol, 1);
  EXPECT_EQ(node.state, 1);
  EXPECT_EQ(node.nat_record, centre);
  EXPECT_EQ(ACTNHS(channel, 99).status, -1);
  EXPECT_EQ(FCTHIS(FeatureClassCode::node, channel, centre), (FeatureHistory{1, 1, node.mark, 0}));
  EXPECT_EQ(FCTHIS(FeatureClassCode::node, channel, 99)->status, -1);
  std::string row(64, '\0');
  const auto read = ACTNGE(channel, centre, row);
  EXPECT_EQ(read.status, 0);
  EXPECT_GT(read.length, 0);
  EXPECT_EQ(read.symbol, 1);
  EXPECT_EQ(read.state, 1);
  EXPECT_EQ(read.nat_record, centre);
  const auto nat_length = read.length;
  EXPECT_EQ(ACTNGE(channel, 0, row).status, -20);
  EXPECT_EQ(ACTNAL(channel, centre).node, centre);
  EXPECT_EQ(ACTNAL(channel, centre).status, 0);
  // Four nodes: the centre and the three outer ends.
  EXPECT_EQ(VALFCT(FeatureClassCode::node, channel, 3), 4);
  EXPECT_GT(VALFCT(FeatureClassCode::node, channel, 6), 0);
  EXPECT_EQ(VALFCT(FeatureClassCode::node, channel, 8), nat_length);

  // A chain that comes back: 3 -> 4 -> 3 ends at 4 from 3 and at 3 from 4.
  set_node_equivalent(channel, 3, 4);
  set_node_equivalent(channel, 4, 3);
  EXPECT_EQ(ACTNAL(channel, 3).node, 4);
  EXPECT_EQ(ACTNA2(channel, 4), 3);
  set_node_equivalent(channel, 2, 2);
  EXPECT_EQ(ACTNA2(channel, 2), 2);

  // Joining the first arc's start to the centre: its nodes now read as the centre.
  const auto start = ACTGTR(channel, 1).arc.from_node;
  ACTNJN(channel, start, centre);
  EXPECT_EQ(ACTNA2(channel, start), centre);
  EXPECT_EQ(ACTGTN(channel, 1).arc.from_node, centre);
  EXPECT_EQ(ACTHSN(channel, 1).from_node, centre);
  EXPECT_EQ(ACTGTR(channel, 1).arc.from_node, start);
}

// A NAT record that cannot be read (here into a buffer too short for it): the node's directory
// words are still given, and the table's own status says what went wrong, not a missing file.
TEST_F(NodeDirectories, ANatRecordThatCannotBeReadPassesTheTablesStatusOn) {
  const auto channel = star(1);
  std::string row(1, '\0');
  const auto read = ACTNGE(channel, 4, row);
  EXPECT_EQ(read.status, static_cast<std::int32_t>(ReadStatus::failed));
  EXPECT_EQ(read.state, 1);
  EXPECT_EQ(read.nat_record, 4);
  EXPECT_EQ(FCTAGE(FeatureClassCode::node, channel, 4, row).status, read.status);
}

TEST_F(NodeDirectories, ANatThatCannotBeReadMakesNoChannel) {
  import("star", moss_line(1, {{0, 0}, {10, 10}}) + moss_line(2, {{20, 0}, {10, 10}}));
  ASSERT_EQ(test::zorexec({"topology", "star", "--class", "node"}).status, 0);
  const auto rows = std::filesystem::path(ANAME("star", PathCode::directory)) /
                    attribute_file_name(FeatureClass::node, "");
  std::filesystem::resize_file(rows, std::filesystem::file_size(rows) - 3);
  messages.clear();
  EXPECT_EQ(ACTCRE("star", 2, 1).status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("star/nat.adf of the workspace cannot be read."));
  EXPECT_EQ(ACTCRE("star", 1, 1).status, 0);  // no nodes asked for
}

TEST_F(NodeDirectories, ANegativeSymbolNamesTheArcAndNodeAliasTables) {
  const auto arcs = AKACRE().channel;
  const auto nodes = AKACRE().channel;
  AKAADD(arcs, 2, 33);
  AKAADD(nodes, 1, 44);
  const auto channel = star(-(arcs * 10000 + nodes));
  EXPECT_EQ(ACTGTR(channel, 1).symbol, 1);
  EXPECT_EQ(ACTGTR(channel, 2).symbol, 33);
  EXPECT_EQ(ACTNHS(channel, 1).symbol, 44);
  EXPECT_EQ(ACTNHS(channel, 2).symbol, 1);
}

TEST_F(NodeDirectories, CurrentNodesAreLookedUpInTheNodeAliasTable) {
  const auto nodes = AKACRE().channel;
  AKAADD(nodes, 2, 7);
  const auto channel = star(-(1 * 10000 + nodes));
  const auto plain = ACTCRE("star", 2, 1).channel;
  EXPECT_EQ(ACTNGF(plain, 2), 2);
  EXPECT_EQ(ACTNGF(channel, 2), 7);
  EXPECT_EQ(ACTNGF(channel, 3), 3);  // the table holds 0: the node as it resolved
  set_node_equivalent(channel, 1, 2);
  EXPECT_EQ(ACTNGF(channel, 1), 7);
  EXPECT_EQ(ACTNGF(channel, 0), 0);
  const auto both = ACTGAN(channel, 1, 1);
  EXPECT_EQ(both.arc, 1);
  EXPECT_EQ(both.node, 2);
  EXPECT_EQ(ACTGAN(channel, 1, 0).node, 0);
}

TEST_F(NodeDirectories, NodesAreReselectedOverTheNat) {
  const auto channel = star(1);
  auto selection = BITCRE();
  ASSERT_TRUE(selection);
  const auto outcome =
      FCTRES(FeatureClassCode::node, channel, SelectionMode::fresh, "STAR# > 2", *selection);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.feature_count, 4);
  EXPECT_EQ(outcome.selected, 2);
  EXPECT_FALSE(BITGET(*selection, 2));
  EXPECT_TRUE(BITGET(*selection, 3));
  EXPECT_TRUE(BITGET(*selection, 4));
  const auto arcs_only = ACTCRE("star", 1, 1);
  messages.clear();
  EXPECT_THROW(static_cast<void>(
                   ACTNRS(arcs_only.channel, SelectionMode::fresh, "STAR# > 2", 4, *selection)),
               CommandAborted);
  EXPECT_THAT(messages.texts(MessageKind::fatal),
              ElementsAre(fmt::format("NCT channel {} not open", arcs_only.channel)));
}

TEST_F(NodeDirectories, NodeSymbolsAndTextsComeFromTheNat) {
  const auto channel = star(1);
  EXPECT_EQ(ACTNSL(channel, "STAR#", "'NODE'"), 0);
  for (std::int32_t node = 1; node <= 4; ++node) {
    const auto symbol = node_symbol(channel, node, 1);
    EXPECT_EQ(symbol.symbol, node);
    EXPECT_EQ(symbol.text, "NODE");
  }
  messages.clear();
  EXPECT_EQ(ACTNSL(channel, "NOSUCH", "NOSUCH"), -30);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Symbolitem NOSUCH not found", "Textitem NOSUCH not found"));
  EXPECT_EQ(ACTGSL(channel, 1, 5).symbol, -1);  // the arcs have no items chosen
}

}  // namespace
}  // namespace zor::channels
