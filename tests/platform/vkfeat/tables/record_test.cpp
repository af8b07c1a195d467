/*
 * Converts values to and from the bytes of fixed-width items in a record, by DABENC and DABDEC and
 * by NumberEncoder, which must agree on bytes and status. Item positions count from 1. The number
 * tests fill the record with '~' first, so that a byte written outside the item, or written in
 * spite of an error, shows up.
 */
#include "platform/vkfeat/tables/record.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/vkfeat/tables/table_name.h"

namespace zor {
namespace {

using namespace std::string_view_literals;
using enum ItemType;

TEST(Record, EveryTypeRoundTripsAtItsLimits) {
  struct Case {
    ItemType type;
    // With -1 no number of decimals is fixed: 12.5 in eight bytes is stored as "    12.5".
    int decimals;
    double given;
    // Its length also serves as the width of the item.
    std::string_view stored;
    // Differs from the given value where storing loses something: -1.239 with two decimals comes
    // back as -1.24.
    double read_back;
  };
  constexpr double largest = std::numeric_limits<double>::max();
  // The case below gives 3.4028235e38, slightly more than this, which still rounds to the largest
  // single and so is accepted.
  constexpr double largest_single = std::numeric_limits<float>::max();
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. A number too wide for its item
  // gives up the leading zero (".125") or decimals ("1234", "1234.6") before it is refused, and
  // -0.001 rounded to two decimals loses its sign. Binary and floating items are stored with the
  // low byte first.
  for (const Case& c : std::initializer_list<Case>{
           {date, -1, 99991231, "99991231", 99991231},
           {date, -1, 990704, "00990704", 990704},
           {date, -1, 0, "        ", 0},
           {integer, -1, -99, "-99", -99},
           {integer, -1, 0, "   0", 0},
           {integer, -1, 100, " 100", 100},
           {integer, -1, 2.5, "  3", 3},
           {integer, -1, 9007199254740992, "9007199254740992", 9007199254740992},
           {numeric, 2, -1.239, " -1.24", -1.24},
           {numeric, 2, -0.001, " 0.00", 0},
           {numeric, 3, 0.125, ".125", 0.125},
           {numeric, 2, 1234, "1234", 1234},
           {numeric, -1, 12.5, "    12.5", 12.5},
           {numeric, -1, 0.1, "              .1", 0.1},
           {numeric, -1, 123456.7, "        123456.7", 123456.7},
           {numeric, -1, 1234.5678, "1234.6", 1234.6},
           {binary, -1, -32768, "\x00\x80"sv, -32768},
           {binary, -1, -2.5, "\xfd\xff", -3},
           {binary, -1, 2147483647, "\xff\xff\xff\x7f", 2147483647},
           {floating, 3, 3.4028235e38, "\xff\xff\x7f\x7f", largest_single},
           {floating, 3, -largest, "\xff\xff\xff\xff\xff\xff\xef\xff", -largest},
       }) {
    // The item starts at byte 2 and leaves one byte free on either side, which must still be '~'
    // afterwards.
    const ItemDescriptor item{2, static_cast<int>(c.stored.size()), c.type, c.decimals};
    std::string record(c.stored.size() + 2, '~');
    EXPECT_EQ(DABENC(record, item, c.given), EncodeStatus::ok) << c.given;
    EXPECT_EQ(record, "~" + std::string(c.stored) + "~") << c.given;
    EXPECT_EQ(DABDEC(record, item).number, c.read_back);

    // The encoder is bound to the item and the record length once and can then be applied to
    // records; its bytes must equal those of DABENC.
    const auto encoder = NumberEncoder::of(item, record.size());
    ASSERT_TRUE(encoder);
    std::string encoded(record.size(), '~');
    EXPECT_EQ((*encoder)(encoded, c.given), EncodeStatus::ok) << c.given;
    EXPECT_EQ(encoded, record) << c.given;
  }
}

// The values lie just past a limit where there is one: 999.5 rounds to 1000, which needs four
// digits where three fit, -100 needs four characters with its sign, and -2147483649 is one below
// the smallest 32-bit integer. The status must come before any byte is written.
TEST(Record, AValueThatDoesNotFitLeavesTheRecordAlone) {
  for (const auto& [type, width, value] :
       std::initializer_list<std::tuple<ItemType, int, double>>{{date, 8, 1e8},
                                                                {date, 8, -1},
                                                                {integer, 3, 999.5},
                                                                {integer, 3, -100},
                                                                {integer, 16, 1e300},
                                                                {numeric, 4, 12345},
                                                                {numeric, 16, NAN},
                                                                {binary, 2, 32768},
                                                                {binary, 4, -2147483649.0},
                                                                {binary, 4, NAN},
                                                                {floating, 4, 1e39},
                                                                {character, 8, 1}}) {
    std::string record(16, '~');
    EXPECT_EQ(DABENC(record, {1, width, type}, value), EncodeStatus::bad_value) << value;
    EXPECT_EQ(record, std::string(16, '~'));
    if (const auto encoder = NumberEncoder::of({1, width, type}, record.size())) {
      EXPECT_EQ((*encoder)(record, value), EncodeStatus::bad_value) << value;
      EXPECT_EQ(record, std::string(16, '~'));
    } else {
      EXPECT_EQ(type, character) << "only a text item has no encoder for numbers";
    }
  }
}

TEST(Record, TextsArePaddedCutOrReadAsNumbers) {
  std::string record(320, '~');
  const ItemDescriptor widest{1, 320, character};
  // One character too many: the first 320 are stored and the status tells of the loss.
  EXPECT_EQ(DABENC(record, widest, std::string(321, 'x')), EncodeStatus::text_cut);
  EXPECT_EQ(DABDEC(record, widest).text, std::string(320, 'x'));
  // Seven characters go into three bytes, but only blanks are lost, so this does not count as a
  // cut. The 'x' after them is left from the text stored before.
  EXPECT_EQ(DABENC(record, {1, 3, character}, " a     "), EncodeStatus::ok);
  EXPECT_EQ(record.substr(0, 4), " a x");

  const ItemDescriptor digits{1, 16, integer};
  // Text made of digits must be stored without a detour through a double, which would turn sixteen
  // nines into 10000000000000000, one digit too wide.
  EXPECT_EQ(DABENC(record, digits, "9999999999999999"), EncodeStatus::ok);
  EXPECT_EQ(DABDEC(record, digits).text, "9999999999999999");
  EXPECT_EQ(DABENC(record, digits, "12 m"), EncodeStatus::bad_value);
}

TEST(Record, BadDescriptorsAndBadDigitsGiveAStatus) {
  std::string record = "12x4";
  EXPECT_EQ(DABDEC(record, {1, 4, integer}).status, DecodeStatus::bad_number);
  // In turn: an item ending at byte 5 of a four-byte record, a position before the first byte, a
  // width that binary items do not have, an unknown type and a negative position.
  for (const ItemDescriptor& item : std::initializer_list<ItemDescriptor>{
           {2, 4, binary}, {0, 2, binary}, {1, 3, binary}, {1, 4, ItemType{7}}, {-9, 4, binary}}) {
    EXPECT_EQ(DABDEC(record, item).status, DecodeStatus::illegal_item);
    EXPECT_EQ(DABENC(record, item, 1), EncodeStatus::illegal_item);
    EXPECT_FALSE(NumberEncoder::of(item, record.size()));
  }
  // This encoder was made for eight-byte records and writes bytes 3 to 6. Given a four-byte record
  // it must check the length again and leave the record untouched.
  const auto beyond = NumberEncoder::of({3, 4, binary}, 8);
  ASSERT_TRUE(beyond);
  EXPECT_EQ((*beyond)(record, 1), EncodeStatus::illegal_item) << "a record shorter than its own";
  EXPECT_EQ(record, "12x4");
}

// Names hold at most 16 characters, and it is the stem that gives way, not the ending: 15 letters
// remain before "#" and 13 before "-ID".
TEST(ItemNames, LongNamesKeepTheirIdentifierEndings) {
  EXPECT_EQ(FATITM("roads", IdentifierItem::user_id), "ROADS-ID");
  EXPECT_EQ(FATITM("abcdefghijklmnopqr", IdentifierItem::internal_number), "ABCDEFGHIJKLMNO#");
  EXPECT_EQ(FATITM("abcdefghijklmnopqr", IdentifierItem::user_id), "ABCDEFGHIJKLM-ID");
  EXPECT_EQ(canonical_item_name("abcdefghijklmnop-id"), "ABCDEFGHIJKLM-ID");
}

}  // namespace
}  // namespace zor
