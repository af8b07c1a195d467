/*
 * Reads table items through attribute channels. GETOPN binds a channel to an item, a stack of
 * items or a plain number, if wanted by way of a lookup table, and GETSTR and GETVAL then read it
 * by record number. The tests work on two small tables made afresh for each of them, and compare
 * values, statuses and captured messages. A channel stays open as long as its AttributeChannel
 * object holds it, which is what the last test counts on.
 */
#include "zorlib/attributes/attribute_channel.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "zorlib/display/number_text.h"

namespace zor::test {
namespace {

using enum ItemType;
using testing::ElementsAre;
using testing::IsEmpty;

class Attributes : public testing::Test {
 protected:
  // The short rows matter: record 2 ends before BUILT, so its date reads as empty text, and its
  // NAME is blank. The codes 20, 15 and 99 match a row of lut, fall between two rows and lie
  // beyond the last.
  void SetUp() override {
    GETINT();
    make_table(
        "roads.aat",
        {{"CODE", binary, 4},
         {"NAME", character, 8},
         {"LENGTH", floating, 8, 18, 2},
         {"BUILT", date, 8, 10},
         {"GRADE", floating, 4}},
        {{"20", "Main", "12345.678", "19990704", "0.1"}, {"15", "", "-12345"}, {"99", "End"}});
    // Rows ascend by CODE and by NAME alike, so either item can serve as the lookup key.
    make_table("lut",
               {{"CODE", integer, 3},
                {"NAME", character, 4},
                {"DATA", character, 8},
                {"SYMBOL", binary, 2}},
               {{"10", "End", "track", "1"},
                {"20", "Main", "street", "2"},
                {"30", "Zoo", "highway", "3"}});
  }

  static auto open(std::string_view item, std::string_view lookup_table = {},
                   std::string_view lookup_item = {}) {
    return GETOPN("roads", FeatureClass::arc, item, lookup_table, lookup_item);
  }
  // A failed read becomes the text "failed", but the item itself must open. The channel is a
  // temporary that lives until the read is done.
  static std::string text(std::string_view item, int record) {
    return GETSTR(**open(item), record).value_or("failed");
  }

  TempWorkspace workspace;
  MessageCapture messages;
};

TEST_F(Attributes, ItemsAndStacksAsText) {
  EXPECT_EQ(text("name", 1), "Main");
  EXPECT_EQ(text("length", 1), "12345.68");
  EXPECT_EQ(text("built", 1), "07/04/1999");
  EXPECT_EQ(text("built", 2), "");
  EXPECT_EQ(text("grade", 1), "0.1");
  // The backslash stays in the text as a separator, the blank after it is dropped, and the bar
  // joins without a mark.
  EXPECT_EQ(text("NAME\\ CODE|NAME", 1), "Main\\20Main");
  // The blank NAME of record 2 still leaves one space between its neighbours.
  EXPECT_EQ(text("CODE|NAME|CODE", 2), "15 15");
  EXPECT_EQ(*GETSTR(**open("NAME|NAME"), 1, 6), "MainMa");
  // A negative setting keeps that many leading digits and masks the others, so -12345 becomes
  // "-12xxx."; a positive one gives decimals, so 12345.678 at 1 becomes "12345.7".
  CTXPRE(-2);
  EXPECT_EQ(text("LENGTH\\CODE", 2), "-12xxx.\\15");
  CTXPRE(1);
  EXPECT_EQ(text("LENGTH", 1), "12345.7");
  EXPECT_THAT(messages.texts(), IsEmpty());
}

// No table is read, so neither the missing coverage nor the record number matters. Without a
// decimal point a number has type 5 and is rounded, -2.5 to -3, while its text stays as typed;
// 3000000000 does not fit in 32 bits and gets type 6.
TEST_F(Attributes, NumbersAreConstants) {
  for (const auto& [item, value, type] : std::vector<std::tuple<std::string, double, int>>{
           {"12", 12, 5}, {"12.6", 12.6, 6}, {"-25e-1", -3, 5}, {"3000000000", 3e9, 6}}) {
    const auto channel = GETOPN("no such coverage", FeatureClass::arc, item);
    EXPECT_EQ(*GETVAL(**channel, 77), value);
    EXPECT_EQ(*GETSTR(**channel, 0), item);
    EXPECT_EQ(GETINF(**channel, AttributeFact::type), type);
    EXPECT_EQ(GETINF(**channel, AttributeFact::table), -1000);
  }
}

TEST_F(Attributes, LookupTablesGiveTheMatchTheNextOrTheLast) {
  const auto data = open("CODE", "lut", "DATA");
  EXPECT_EQ(*GETSTR(**data, 1), "street");
  // Code 15 has no row in lut, and the next higher one, 20, answers without a warning.
  EXPECT_EQ(*GETSTR(**data, 2), "street");
  EXPECT_EQ(*GETVAL(**open("NAME", "lut", "SYMBOL"), 3), 1);
  EXPECT_THAT(messages.texts(), IsEmpty());
  EXPECT_EQ(*GETSTR(**data, 3), "highway");
  EXPECT_THAT(messages.texts(MessageKind::warn),
              ElementsAre("Attribute value for record 4 exceeds lookup table\nLast record (# 3) in "
                          "lookup table will be used"));

  // The relate goes from CODE to a row of lut, whose name is then looked up in lut again: 20 gives
  // Main, and Main gives street. Unlike the lookup, the relate needs an exact match, so code 15 of
  // record 2 fails, and without a message.
  ASSERT_EQ(relputC({"r", "lut", "DABL", "CODE", "CODE"}), Status::ok);
  const auto related = open("r//name", "lut", "data");
  messages.clear();
  EXPECT_EQ(*GETSTR(**related, 1), "street");
  EXPECT_EQ(*GETSTR(**related, 0), "street");
  EXPECT_EQ(GETSTR(**related, 2).error(), AttributeStatus::failed);
  EXPECT_THAT(messages.texts(), IsEmpty());
}

TEST_F(Attributes, OpeningFailsWithAReason) {
  make_table("mixed", {{"CODE", character, 2}, {"DATA", character, 2}});
  std::string twenty = "CODE";
  // Nineteen rounds after the first item make exactly the twenty that are allowed.
  for (int i = 1; i < 20; ++i)
    twenty += "|CODE";
  EXPECT_TRUE(open(twenty));
  // A lookup needs the opened item under the same name, and of the same kind, in both tables, and
  // the wanted item in the lookup table.
  for (const auto& [item, lookup, message] : std::vector<std::array<std::string, 3>>{
           {"NAME|NONE", "", "NONE does not exist within ROADS.AAT"},
           {twenty + "|CODE", "", "Maximum number of stacked items exceeds limit of 20"},
           {"CODE", "none", "Cannot open DABL file none"},
           {"LENGTH", "lut", "LENGTH does not exist within lut"},
           {"CODE", "roads.aat", "DATA does not exist within roads.aat"},
           {"CODE", "mixed", "CODE is character in one file and numeric in the other"}}) {
    messages.clear();
    EXPECT_EQ(open(item, lookup, "DATA").error(), AttributeStatus::failed);
    EXPECT_THAT(messages.texts(), ElementsAre(message));
  }
  EXPECT_EQ(GETOPN("roads", FeatureClass::point, "CODE").error(), AttributeStatus::failed);
  EXPECT_EQ(GETOPN("roads", FeatureClass::grid, "CODE").error(), AttributeStatus::no_channel);
}

TEST_F(Attributes, ReadingFailsWithAStatus) {
  ASSERT_EQ(DABDEL(*DABOPN(DABPTH("roads.aat"), TableAccess::write), 2), Status::ok);
  const auto code = open("CODE");
  EXPECT_EQ(GETVAL(**code, 2).error(), AttributeStatus::deleted);
  EXPECT_EQ(GETSTR(**code, 4).error(), AttributeStatus::no_record);
  EXPECT_EQ(GETVAL(**open("NAME"), 1).error(), AttributeStatus::failed);
  EXPECT_EQ(GETVAL(AttributeHandle{9}, 1).error(), AttributeStatus::no_channel);
  // Deleted and missing records give just a status. The list is compared before the read of record
  // 0, which aborts.
  EXPECT_THAT(messages.texts(), ElementsAre("The DABL item is not numeric.", "Channel not open"));
  EXPECT_THROW(static_cast<void>(GETVAL(**code, 0)), CommandAborted);
}

// Tables are counted apart from channels. CODE and LENGTH share roads.aat, so with a to d there
// are six channels on five tables.
TEST_F(Attributes, TwentyChannelsShareFiveTables) {
  for (const char* name : {"a", "b", "c", "d", "e"})
    make_table(name, {{"X", binary, 4}});
  std::vector<AttributeChannel> channels;
  channels.push_back(*open("CODE"));
  channels.push_back(*open("LENGTH"));
  for (const char* name : {"a", "b", "c", "d"}) {
    channels.push_back(*GETOPN(name, FeatureClass::table, "X"));
  }
  // LENGTH still holds roads.aat after this, so that table stays readable and "e" would be a
  // sixth.
  channels[0] = {};
  EXPECT_EQ(*GETVAL(*channels[1], 2), -12345);
  EXPECT_EQ(GETOPN("e", FeatureClass::table, "X").error(), AttributeStatus::no_channel);
  channels[1] = {};
  // Four channels remain, on a to d; sixteen more on the single table "e" make twenty.
  for (int open_now = 4; open_now < 20; ++open_now) {
    channels.push_back(*GETOPN("e", FeatureClass::table, "X"));
  }
  // A constant needs no table but still takes a channel.
  EXPECT_EQ(open("1").error(), AttributeStatus::no_channel);
  EXPECT_THAT(messages.texts(), ElementsAre("No free channels", "No free channels"));
}

}  // namespace
}  // namespace zor::test
