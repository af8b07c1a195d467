// The driver's parts that need no server: messages, annotation byte order, column definitions
// and ring merging.
#include <bit>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/layers/server/column_definitions.h"
#include "display/layers/server/ring_merging.h"
#include "display/layers/server/server_messages.h"
#include "harness/workspace.h"
#include "platform/server_client/records.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/record_packing.h"
#include "platform/vkfeat/tables/table.h"
#include "support/bytes.h"

namespace zor::layers {
namespace {

using ::testing::ElementsAre;

TEST(ServerMessages, CodesWithoutAnEntryShowTheCodeAlone) {
  // The second argument, 1017, shows up only in the text for -51; the other codes leave it out.
  const std::vector<std::tuple<std::int32_t, std::string>> cases{
      {-2, "RVX Error(-2)"},
      {0, "RVX Error(0)"},
      {3, "RVX Error(3)"},
      {-61, "RVX Error(-61)"},
      {-107, "RVX Error(-107)"},
      {-1, "RVX Error(-1) Failure"},
      {-20, "RVX Error(-20) SPECIFIED LAYER DOES NOT EXIST"},
      {-37, "RVX Error(-37) NO ATTRIBUTE TABLE EXISTS FOR SPECIFIED LAYER"},
      {-106, "RVX Error(-106) Invalid Auto Log Mask"},
      {-51, "RVX Error(-51) DATABASE LEVEL I/O ERROR OCCURRED(1017)"},
  };
  for (const auto& [code, text] : cases) {
    // A new capture for each code, so that ElementsAre sees the one message of this code and none
    // from the codes before.
    const MessageCapture messages;
    report_server_error(code, 1017);
    ASSERT_THAT(messages.texts(), ElementsAre(text)) << code;
  }
}

// The fields hold values that mostly differ from each other, so a field written at the wrong
// offset shows up in the checks on the bytes.
Annotation two_point_note() {
  Annotation note;
  note.id = 12;
  note.level = 3;
  note.gap = 0.25F;
  note.symbol = 7;
  note.part_starts[0] = 1;
  note.placements[0] = 4;
  note.height = 2.5;
  note.offset_x = 0.5;
  note.text = "Mill Road";
  note.alignment = 2;
  note.points = {{1.5, 2.5}, {10.25, -3.75}};
  return note;
}

TEST(ServerMessages, AnnotationValuesAreBigEndianAndComeBackWhole) {
  std::string record;
  ASSERT_EQ(RecordPacking<Annotation>::pack(two_point_note(), Precision::double_, record),
            Status::ok);
  ASSERT_EQ(record.size(), 576U);
  std::string value = annotation_value(record);
  // The stored value is the 576-byte record behind a 4-byte prefix, so each offset below is the
  // record's own offset plus 4.
  ASSERT_EQ(value.size(), 580U);
  EXPECT_EQ(value.substr(0, 4), std::string("\0\0\0\x47", 4));
  EXPECT_TRUE(is_stored_annotation(value));
  EXPECT_EQ(load<std::int32_t>(value.data() + 20, std::endian::big), 2);  // the point count
  EXPECT_EQ(load<float>(value.data() + 12, std::endian::big), 0.25F);
  EXPECT_EQ(load<std::int16_t>(value.data() + 36, std::endian::big), 1);
  EXPECT_EQ(load<double>(value.data() + 116, std::endian::big), 2.5);
  EXPECT_EQ(value.substr(140, 9), "Mill Road");
  EXPECT_EQ(load<std::int32_t>(value.data() + 540, std::endian::big), 2);
  // The two points take the last 32 bytes, from 580 - 32 = 548, so the x of the second one is at
  // 548 + 16 = 564.
  EXPECT_EQ(load<double>(value.data() + 564, std::endian::big), 10.25);

  // The conversion works in place and keeps the prefix, which is why the comparison with the
  // packed record starts at byte 4.
  ServerLayer_AnnoByteOrder(ByteOrderDirection::to_native, value);
  EXPECT_EQ(value.substr(4), record);
  EXPECT_FALSE(is_stored_annotation(std::string("\0\0\0", 3)));

  // One byte less than the 548 that come before the points: too short to be an annotation, so the
  // bytes must stay as they are.
  std::string short_value(547, 'x');
  ServerLayer_AnnoByteOrder(ByteOrderDirection::to_big_endian, short_value);
  EXPECT_EQ(short_value, std::string(547, 'x'));
}

// The product is looked for anywhere in the text and without regard to case. Where two are named,
// as in "DB2 and sybase", the Sybase type is given, and an empty text still gets a usable set of
// names.
TEST(ServerColumns, ProductsNameTheirTypes) {
  EXPECT_EQ(ServerLayer_ColumnTypeNames("RVX on Oracle 8").of(ServerColumnType::string),
            "varchar2");
  EXPECT_EQ(ServerLayer_ColumnTypeNames("DB2 and sybase").of(ServerColumnType::binary), "image");
  EXPECT_EQ(ServerLayer_ColumnTypeNames("ibm db2").of(ServerColumnType::string), "long varchar");
  EXPECT_EQ(ServerLayer_ColumnTypeNames("informix").of(ServerColumnType::real), "smallfloat");
  EXPECT_EQ(ServerLayer_ColumnTypeNames("").of(ServerColumnType::double_precision),
            "double precision");
}

// A rename is looked up without regard to case and the first match wins: "CODE" finds "code" and
// becomes CLASS, not OTHER. The reserved word check comes after the rename, so ZONE turns into
// "select" and then ISP_select. Trailing blanks are dropped, and each character that a column name
// cannot hold becomes an underscore.
TEST(ServerColumns, ItemsBecomeColumnNames) {
  const std::vector<std::string> sources{"code", "CODE", "Zone"};
  const std::vector<std::string> targets{"CLASS", "OTHER", "select"};
  const ColumnRenames renames{sources, targets};
  EXPECT_EQ(server_column_name("ORDER           ", {}), "ISP_ORDER");
  EXPECT_EQ(server_column_name("LAND-USE#", {}), "LAND_USE_");
  EXPECT_EQ(server_column_name("CODE", renames), "CLASS");
  EXPECT_EQ(server_column_name("ZONE", renames), "ISP_select");
  EXPECT_EQ(server_column_name("   ", renames), "");
  // Only whole words count as reserved: ORDER is one, ORDERS is not.
  EXPECT_FALSE(ServerLayer_IsReservedWord("ORDERS"));
  EXPECT_TRUE(ServerLayer_IsReservedWord("whenever"));
  for (const char* name : {"a'b;c", "1ST", "A B", "\"x\""})
    EXPECT_FALSE(is_plain_column_name(name)) << name;
  EXPECT_TRUE(is_plain_column_name("_A1"));
}

TEST(ServerColumns, ItemTypesBecomeColumnTypes) {
  const ColumnTypeNames& oracle = ServerLayer_ColumnTypeNames("oracle");
  // The second number of each item is its width, and the width picks the column type. Integers of
  // 2 and 4 bytes have exact types while 5 falls back to float, and a numeric item goes from float
  // at 4 to double precision at 8.
  const std::vector<std::tuple<ItemDescriptor, std::string>> cases{
      {{1, 30, ItemType::character}, "varchar2(30)"},
      {{1, 8, ItemType::date}, "date"},
      {{1, 2, ItemType::integer}, "smallint"},
      {{1, 4, ItemType::integer}, "integer"},
      {{1, 5, ItemType::integer}, "float"},
      {{1, 4, ItemType::numeric, 2}, "float"},
      {{1, 8, ItemType::numeric, 2}, "double precision"},
      {{1, 4, ItemType::binary}, "integer"},
  };
  for (const auto& [item, text] : cases)
    EXPECT_EQ(column_type_text(item, oracle), text) << text;
}

class DefinitionTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // ORDER is a reserved word and LAND-USE# holds two characters that must be replaced, so the
    // definitions text has to pass through the name rules as well as the type rules.
    const std::vector<ItemDefinition> items{{"NAME", ItemType::character, 12, 12},
                                            {"CODE", ItemType::integer, 4, 4},
                                            {"ORDER", ItemType::integer, 2, 2},
                                            {"RATE", ItemType::numeric, 8, 8, 2},
                                            {"LAND-USE#", ItemType::character, 8, 8}};
    table_ = DABDEF(DABPTH("items"), items);
    ASSERT_TRUE(table_);
  }

  test::TempWorkspace workspace_;
  // Declared after the workspace, so it is destroyed first, while the directory it was made in
  // still stands.
  Table table_;
};

TEST_F(DefinitionTable, ItemsMakeTheDefinitionsText) {
  const ColumnTypeNames& oracle = ServerLayer_ColumnTypeNames("oracle");
  EXPECT_EQ(ServerLayer_ColumnDefinitions(*table_, {}, oracle),
            "NAME varchar2(12), CODE integer, ISP_ORDER smallint, RATE double precision, "
            "LAND_USE_ varchar2(8)");
  // "NAME varchar2(12), CODE integer" is 31 characters: it fits 34, not 33.
  const MessageCapture messages;
  // One bad target name refuses the whole text, even though NAME has a valid new name; the message
  // gives the name that was refused.
  const std::vector<std::string> sources{"ORDER", "NAME"};
  const std::vector<std::string> targets{"a'b;c", "N"};
  EXPECT_FALSE(ServerLayer_ColumnDefinitions(*table_, {sources, targets}, oracle));
  EXPECT_THAT(messages.texts(), ElementsAre("a'b;c is not a valid column name."));
  EXPECT_FALSE(ServerLayer_ColumnDefinitions(*table_, {}, oracle, 33));
}

using System = std::vector<SystemPoint>;

// Signed area of a closed ring: positive counter-clockwise, negative clockwise. The last point
// must repeat the first, since no closing edge is added. Writing the bound as i + 1 < size keeps
// an empty ring from wrapping below zero, and it gives 0.
double shoelace(const System& ring) {
  double twice = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    twice += static_cast<double>(ring[i].x) * ring[i + 1].y -
             static_cast<double>(ring[i + 1].x) * ring[i].y;
  }
  return twice / 2;
}

TEST(RingMerging, AnInnerRingTouchingTheOuterJoinsItThroughTheVertex) {
  // The square (20, 0)-(30, 10) with a vertex at (20, 5), and the triangle hung from that
  // vertex, both as the loaders store them: reversed.
  const System points{{20, 0}, {20, 5}, {20, 10}, {30, 10}, {30, 0},
                      {20, 0}, {20, 5}, {24, 3},  {24, 7},  {20, 5}};
  // A separator is the number of points up to the end of a ring. The last ring also ends where the
  // points end, so {6} must give the same result as {6, 10}.
  for (const std::vector<std::int32_t>& separators :
       {std::vector<std::int32_t>{6, 10}, std::vector<std::int32_t>{6}}) {
    const System merged = merge_touching_rings(points, separators);
    ASSERT_FALSE(merged.empty());
    EXPECT_EQ(merged.front(), (SystemPoint{20, 5}));
    EXPECT_EQ(merged.back(), merged.front());
    // The merged ring starts at the shared vertex, passes it between the two loops and ends on it,
    // which makes three.
    EXPECT_EQ(std::ranges::count(merged, SystemPoint{20, 5}), 3);
    // The outer loop runs clockwise (-100) and the triangle the other way (+8), so the sum is -92
    // and its negative is the area left: 92.
    EXPECT_DOUBLE_EQ(-shoelace(merged), 100.0 - 8.0);
  }
}

TEST(RingMerging, RingsThatDoNotTouchStayApart) {
  const System points{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0},
                      {2, 2}, {4, 2},  {4, 4},   {2, 4},  {2, 2}};
  EXPECT_EQ(merge_touching_rings(points, std::vector<std::int32_t>{5, 10}), points);
  // Separators past the points bound nothing; none at all is one ring.
  EXPECT_EQ(merge_touching_rings(points, std::vector<std::int32_t>{5, 11, 40}), points);
  EXPECT_EQ(merge_touching_rings(points, {}), points);
}

TEST(RingMerging, TwoHolesTouchingEachOtherBecomeOneRing) {
  const System points{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2}, {4, 2},
                      {4, 4}, {2, 4},  {2, 2},   {4, 4},  {6, 4}, {6, 6}, {4, 4}};
  const System merged = merge_touching_rings(points, std::vector<std::int32_t>{5, 10});
  // The outer ring touches neither hole, so its five points come back first and unchanged.
  EXPECT_EQ(System(merged.begin(), merged.begin() + 5), System(points.begin(), points.begin() + 5));
  const System holes(merged.begin() + 5, merged.end());
  // Rings of 5 and 4 points share one vertex, which leaves 5 + 4 - 1 = 8 points.
  EXPECT_EQ(holes.size(), 8U);
  EXPECT_EQ(holes.front(), holes.back());
  // Twice, not three times as in the first test: this ring starts and ends at another point and
  // passes (4, 4) once before and once after the second loop.
  EXPECT_EQ(std::ranges::count(holes, SystemPoint{4, 4}), 2);
  // Both holes run the same way round, so their areas add up. The absolute value leaves the
  // direction of the merged ring open.
  EXPECT_DOUBLE_EQ(std::abs(shoelace(holes)), 4.0 + 2.0);
}

}  // namespace
}  // namespace zor::layers
