/*
 * Checks the history, node and polygon answers of arc, label and table channels against small data
 * sets made on the spot. Each case builds its coverage or table first, opens a channel on it and
 * then asks about single features by number, including numbers past the end. Build steps are
 * assertions, so a failed import or open ends the case before a meaningless channel number is
 * used.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/tables/table_channels.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::channels {
namespace {

struct Histories : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;
};

TEST_F(Histories, ArcsAnswerTheirSymbolStateAndEndNodes) {
  test::write_file("lines.moss",
                   "   21                                                 3\n"
                   "     100.00     100.00\n     300.00     100.00\n"
                   "     300.00     250.00\n"
                   "   22                                                 2\n"
                   "     300.00     250.00\n     100.00     250.00\n");
  ASSERT_EQ(test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status, 0);
  ASSERT_EQ(test::zorexec({"topology", "lines", "--class", "line"}).status, 0);
  // The last argument is the symbol the arcs start with, which is why both histories below begin
  // with 5.
  const auto made = ACTCRE("lines", 1, 5);
  ASSERT_EQ(made.status, 0);
  EXPECT_EQ(FCTHIS(FeatureClassCode::arc, made.channel, 1), (FeatureHistory{5, 1, 0, 0}));
  // A negative number is answered for its absolute value, so -2 reads arc 2. Number 3 is past the
  // two arcs and gets status -1.
  EXPECT_EQ(FCTHIS(FeatureClassCode::arc, made.channel, -2), (FeatureHistory{5, 1, 0, 0}));
  EXPECT_EQ(FCTHIS(FeatureClassCode::arc, made.channel, 3), (FeatureHistory{0, 0, 0, -1}));
  const auto first = ACTHSN(made.channel, 1);
  const auto second = ACTHSN(made.channel, 2);
  // The arcs meet at (300, 250): the first one's to-node is the second one's from-node.
  EXPECT_GT(first.from_node, 0);
  EXPECT_EQ(first.to_node, second.from_node);
  EXPECT_NE(first.from_node, second.to_node);
  EXPECT_EQ(ACTHSN(made.channel, 3).history.status, -1);
}

TEST_F(Histories, LabelsAnswerTheStateTheyWereMadeWithAndTheirPolygon) {
  test::write_file("pts.moss",
                   "   12                                                 1\n"
                   "     150.00     120.00\n");
  ASSERT_EQ(test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"}).status, 0);
  const auto made = LCTCRE("pts", 1, 1);
  ASSERT_EQ(made.status, 0);
  // The coverage has one label, so the added one becomes number 2. Its polygon 7, symbol 9 and
  // state 3 are read back below.
  const auto added = LCTPUT(made.channel, Label::at(40, 7, {1, 2}), 9, 3);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(FCTHIS(FeatureClassCode::point, made.channel, 1), (FeatureHistory{1, 1, 0, 0}));
  EXPECT_EQ(LCTHIS(made.channel, 2), (FeatureHistory{9, 3, 0, 0}));
  EXPECT_EQ(LCTPOL(made.channel, 2), 7);
  // A label number past the end and number 0 both answer polygon 0.
  EXPECT_EQ(LCTPOL(made.channel, 3), 0);
  EXPECT_EQ(LCTPOL(made.channel, 0), 0);

  EXPECT_EQ(FCTSSL(FeatureClassCode::point, made.channel, " ", "PTS-ID", "NONE"), 0);
  EXPECT_EQ(LCTGSL(made.channel, 1, 1).symbol, 12);
  EXPECT_EQ(FCTSSL(FeatureClassCode::link, made.channel, " ", "PTS-ID", "NONE"), 55555);
}

TEST_F(Histories, TableRecordsCarrySymbolOneAndTheirDeletionCode) {
  const ItemDefinition id{"ID", ItemType::binary, 4, 5};
  auto table = DABDEF(DABPTH("T2"), std::span(&id, 1));
  ASSERT_TRUE(table);
  for (std::int32_t n = 1; n <= 2; ++n) {
    std::string bytes(4, '\0');
    // The record consists of the one 4-byte binary item, so the bytes of n fill it completely.
    std::memcpy(bytes.data(), &n, 4);
    ASSERT_EQ(DABPUT(*table, n, bytes), Status::ok);
  }
  ASSERT_EQ(table.close(), Status::ok);
  const auto made = ICTCRE("T2");
  ASSERT_EQ(made.status, 0);
  ICTDEL(made.channel, 2, 7);
  const auto kept = FCTHIS(FeatureClassCode::table, made.channel, 1);
  const auto deleted = FCTHIS(FeatureClassCode::table, made.channel, 2);
  // Both answers are dereferenced below, so an empty one has to end the test here.
  ASSERT_TRUE(kept && deleted);
  EXPECT_EQ(kept->symbol, 1);
  EXPECT_EQ(kept->removed_in, 0);
  EXPECT_EQ(deleted->removed_in, 7);
  // A class without a history here gives an empty answer, unlike a bad arc number, which gives a
  // history with status -1.
  EXPECT_FALSE(FCTHIS(FeatureClassCode::cogo_point, made.channel, 1));
}

}  // namespace
}  // namespace zor::channels
