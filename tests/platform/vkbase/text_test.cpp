/*
 * Feeds literal inputs to the text, number, date and byte-order helpers and compares the answers
 * with values worked out by hand. Many cases stand in tables that one loop runs through, with the
 * input streamed into the failure message so that a broken row names itself. Input that a parser
 * refuses comes back as an empty optional or a status, and refusals are checked as closely as
 * results. Round trips add a second check: random doubles go through text and back, and swapped
 * words are swapped again.
 */
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include <gmock/gmock.h>

#include "platform/vkbase/dates.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"

namespace zor {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Optional;

TEST(Keywords, AnExactMatchBeatsAbbreviations) {
  const std::array<std::string_view, 4> list{"&RUNWATCH", "&RUN   ", "&RETURN", "&STOP"};
  // Positions count from 1; 0 means no match and -1 an ambiguous abbreviation, as `&R` begins
  // three entries. `&run` also begins `&RUNWATCH`, but entry 2 equals it apart from case and
  // padding, so it wins. `&STOPS` is longer than the entry it resembles and matches nothing.
  for (const auto& [word, position] : std::initializer_list<std::pair<const char*, int>>{
           {"&run", 2}, {"&runw ", 1}, {"&R", -1}, {"&s", 4}, {"&STOPS", 0}, {" ", 0}}) {
    EXPECT_EQ(FNDLST(word, list), position) << word;
  }
}

TEST(Words, KeepQuotedTextsWhole) {
  // Blanks, tabs and commas separate words, but inside quotes they belong to the text. Tokens keep
  // their outer quotes and doubled inner quotes; CHRUNQ is the step that removes them.
  EXPECT_THAT(CHRTKN(" a,b\t'it''s, x' ''"), Optional(ElementsAre("a", "b", "'it''s, x'", "''")));
  EXPECT_THAT(CHRTKN_NOCOMMA("a,b c"), Optional(ElementsAre("a,b", "c")));
  // The two quotes at the end are one doubled quote, so the text is still open when the line ends.
  EXPECT_FALSE(CHRTKN("a 'open''"));
  // Three words against a limit of two fail as a whole; the first two are not handed out.
  EXPECT_FALSE(CHRTKN("a b c", 2));
  EXPECT_EQ(CHRUNQ("'it''s' "), "it's");
  // The first quoted text closes before the end of the string, so this is not one quoted text and
  // comes back unchanged.
  EXPECT_EQ(CHRUNQ("'a' 'b'"), "'a' 'b'");

  AQUOTE quotes;
  std::string roles;
  // The feeder sees one character at a time and cannot look ahead: 0 is outside, 1 is text and 2
  // is a quote that opens or may close. At `b''c` the first quote therefore gives 2, and the
  // second takes the closing back and gives 1.
  for (const char c : std::string_view("a'b''c' "))
    roles += std::to_string(int(quotes.feed(c)));
  EXPECT_EQ(roles, "02121120");
}

TEST(Words, OfAMenuLineLeaveTheRestToTheLastToken) {
  using enum MenuTokens::Status;
  std::string hundred_and_one;
  for (int n = 0; n <= 100; ++n)
    hundred_and_one += "w ";
  // The expected tokens and the long line are views, so `hundred_and_one` has to be complete
  // before this table is built and must not change after it. Cutting its first two characters
  // removes one `w ` and leaves exactly 100 words, the largest count that is still ok.
  const struct {
    std::string_view line;
    std::size_t limit;
    MenuTokens::Status status;
    std::vector<std::string_view> tokens;
  } cases[] = {
      {"a &type alpha  ", 2, rest_taken, {"a", "&type alpha"}},
      {"'dark blue' &type 'it''s'", 2, rest_taken, {"'dark blue'", "&type 'it''s'"}},
      {"a b", 2, ok, {"a", "b"}},
      {"  0 ", 2, ok, {"0"}},
      {"", 2, ok, {}},
      {"a 'open", 2, open_quote, {}},
      {"a b 'open", 2, rest_taken, {"a", "b 'open"}},
      {hundred_and_one, 100, too_many, {}},
      {std::string_view(hundred_and_one).substr(2), 100, ok,
       std::vector<std::string_view>(100, "w")},
  };
  for (const auto& [line, limit, status, tokens] : cases) {
    // When words remain at the limit, the last token takes the rest of the line unsplit, without
    // its trailing blanks. An open quote in that rest is accepted, as in `a b 'open`, while one
    // met during splitting gives no tokens at all.
    const MenuTokens split = CHRTKN_MENU(line, limit);
    EXPECT_EQ(split.status, status) << line;
    EXPECT_THAT(split.tokens, ElementsAreArray(tokens)) << line;
  }
}

TEST(Wildcards, MatchWithoutBlowingUp) {
  // Case and trailing blanks are ignored. The pattern has to cover the whole text, which is why
  // `road` does not match `roads`.
  EXPECT_TRUE(CHRMWD("Roads.PAT ", "r*.?at"));
  EXPECT_TRUE(CHRMWD("aab", "*ab*"));
  EXPECT_TRUE(CHRMWD("", "*"));
  EXPECT_FALSE(CHRMWD("roads", "road"));
  // Nine stars over 5000 equal letters with no `b` to find: a matcher that retried every split
  // between the stars would not finish in any useful time.
  EXPECT_FALSE(CHRMWD(std::string(5000, 'a'), "*a*a*a*a*a*a*a*a*b"));
}

TEST(Texts, AreEditedAsAsked) {
  // Every command edits `ab ab`, the trailing blanks being dropped. C replaces the first match, or
  // each one with `g`, without searching the new text again. M pads the new text to the length of
  // the old, so `X` goes in as `X ` and the result has two blanks. O lays its text over the old
  // and its blanks let the old show through. No match, an empty search text or an unknown command
  // gives no result.
  const struct {
    const char* command;
    std::optional<std::string> result;
  } edits[] = {
      {"c/ab/X/", "X ab"}, {"C/ab/abab/g", "abab abab"},
      {"M/ab/X", "X  ab"}, {"A  z", "ab ab z"},
      {"O  X", "aX ab"},   {"R new", "new"},
      {"C/zz/y/", {}},     {"C//y/", {}},
      {"Q", {}},
  };
  for (const auto& [command, result] : edits)
    EXPECT_EQ(CHREDT("ab ab  ", command), result) << command;
  // Centring puts the odd blank on the right: two letters in five places leave one before and two
  // after. A text too long for its width keeps its first characters.
  EXPECT_EQ(CHRJST(" ab ", 5, Justify::centre) + CHRJST("abc", 2, Justify::right), " ab  ab");
  // The three parts are `X c`, `aa` and `abab`: strsub pads to the old length, an empty search
  // text changes nothing, and inserted text is not searched again.
  EXPECT_EQ(strsub("abc", "ab", "X") + strrpl("aa", "", "x") + strrpl("aa", "a", "ab"),
            "X caaabab");
  EXPECT_EQ(STRCH(CHRSTR("ABCDE", 2), 10), "ABCDE     ");
  // Letters compare without case first, so `a` precedes `B`; case only breaks a tie, with the
  // capital first. Trailing blanks do not count.
  EXPECT_THAT((std::vector{CHRCOL("a", "B"), CHRCOL("a", "A"), CHRCOL("a ", "a")}),
              ElementsAre(-1, 1, 0));
}

TEST(Numbers, AreReadStrictly) {
  for (const char* text : {"", " ", "E1", "INF", "nan", ".", "-", "1 2", "1e", "1E2D3", "--1",
                           "0x10", "1e999", "- 1"}) {
    EXPECT_EQ(DECSTR(text), std::nullopt) << text;
  }
  EXPECT_EQ(DECSTR(" +.5d1 "), 5);
  EXPECT_EQ(DECSTR("-5."), -5);
  // A number too small for a double becomes 0, whereas one too large, such as `1e999` above, is
  // refused.
  EXPECT_EQ(DECSTR("1e-999"), 0);
  EXPECT_EQ(DECSTR("-999999999999999"), -999999999999999.0);
  EXPECT_EQ(DECSTR("0000000000000001"), 1);
  // This is 2^53 + 1, which no double holds; it lies halfway between two neighbours and rounds to
  // the even one, 2^53.
  EXPECT_EQ(DECSTR("9007199254740993"), 0x1p53);
  EXPECT_EQ(DECSTR("12a"), std::nullopt);
  // The value is a fine double but exceeds the 32-bit limit of 2147483647.
  EXPECT_EQ(DECINT("3000000000"), std::nullopt);
}

TEST(Numbers, AreWrittenShortAndReadBackExactly) {
  // A result that rounds to zero loses its minus sign. With two decimals 123.456 needs the six
  // characters of `123.46`, so a width of five is filled with asterisks.
  EXPECT_THAT((std::vector{CHRDBL(5), CHRDBL(-0.0), CHRDBL(1e15), CHRDBL(1e30), CHRREL(0.1F),
                           CHRNUM(-0.004, 2), CHRNUM(2.6, 0), CHRNUM(123.456, 2, 5)}),
              ElementsAre("5", "0", "1000000000000000", "1E+30", "0.1", "0.00", "3", "*****"));
  // Whole numbers on both sides of where a float or a double can no longer hold every one.
  EXPECT_THAT((std::vector{CHRDBL(-20000100000), CHRDBL(9007199254740991), CHRDBL(0x1p53),
                           CHRDBL(0x1p53 + 2), CHRDBL(1e20), CHRDBL(-2.5), CHRDBL(1e-6),
                           CHRREL(16777215), CHRREL(123456792), CHRREL(-1e10F)}),
              ElementsAre("-20000100000", "9007199254740991", "9007199254740992",
                          "9007199254740994", "100000000000000000000", "-2.5", "1E-06", "16777215",
                          "123456792", "-10000000000"));
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(1);
  for (int i = 0; i < 20000; ++i) {
    // Random bits, unlike random values from a range, reach all exponents, including the very
    // small subnormal numbers.
    const auto value = std::bit_cast<double>(random());
    // Infinities and NaN have no text that DECSTR accepts, so they cannot make the round trip.
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(DECSTR(CHRDBL(value)), value);
  }
}

// Whole numbers without decimals are printed by a shorter way, which must give the same digits.
TEST(Numbers, WholeNumbersArePrintedAsWithDecimals) {
  // Halves go to the even neighbour, 2.5 to 2 and -2.5 to -2, and negative decimals count as none.
  // From 4503599627370496, which is 2^52, every double is whole, so the values on both sides of it
  // are tried.
  EXPECT_THAT((std::vector{CHRNUM(12.0, 0), CHRNUM(-3.0, 0), CHRNUM(-0.0, 0), CHRNUM(7.0, -2),
                           CHRNUM(2.5, 0), CHRNUM(-2.5, 0), CHRNUM(4503599627370495.0, 0),
                           CHRNUM(4503599627370496.0, 0), CHRNUM(1e20, 0), CHRNUM(12.0, 1)}),
              ElementsAre("12", "-3", "0", "7", "2", "-2", "4503599627370495", "4503599627370496",
                          "100000000000000000000", "12.0"));
}

TEST(Numbers, CarryUnitsOfAngleAndDistance) {
  // Dashes part degrees, minutes and seconds, and a leading minus covers them all: `-10-30` is
  // -(10 + 30/60). Bearings turn from north or south towards east or west, while the result runs
  // counterclockwise from east, so `S30-30W` is 270 - 30.5 = 239.5.
  for (const auto& [text, degrees] :
       std::initializer_list<std::pair<const char*, double>>{{"45.5", 45.5},
                                                             {"-10-30", -10.5},
                                                             {"0-0-36", 0.01},
                                                             {"100g", 90},
                                                             {"n30e", 60},
                                                             {"N30W", 120},
                                                             {"S30-30W", 239.5},
                                                             {"S90E", 0}}) {
    EXPECT_NEAR(CHRSAN(text).value().radians, degrees * std::numbers::pi / 180, 1e-14) << text;
  }
  // A bearing stops at 90 degrees and minutes stop below 60.
  for (const char* text : {"", "R", "NE", "N91E", "1-60", "1-2-3-4"})
    EXPECT_FALSE(CHRSAN(text)) << text;
  // Metric lengths come out in metres but chains in feet, 2 times 66, so the number alone does not
  // tell the unit.
  EXPECT_EQ(CHRSDI("1.5km").value().value, 1500);
  EXPECT_EQ(CHRSDI("2 CH").value().value, 132);
  EXPECT_FALSE(CHRSDI("12X") || CHRSDI("FT"));
}

TEST(Dates, FollowTheirFormatAndTheCalendar) {
  EXPECT_EQ(DTECHR(19960229, ""), "02/29/1996");
  EXPECT_EQ(DTECHR(19960229, "", 8), "02/29/96");
  EXPECT_EQ(DTECHR(19960229, "dmy-m"), "29-FEB-1996");
  EXPECT_EQ(DTECHR(19970229, ""), std::nullopt);
  // Two-digit years fall in either century: 96 is read as 1996 and 49, below, as 2049.
  EXPECT_EQ(DTENUM("29feb96", "DMY"), 19960229);
  EXPECT_EQ(DTENUM("1/2/49", ""), 20490102);
  // Eight bare digits are read as year, month and day, whatever order the format names.
  EXPECT_EQ(DTENUM("20010203", "DMY"), 20010203);
  EXPECT_EQ(DTENUM("13/1/2000", ""), std::nullopt);
  EXPECT_EQ(DTECHK("YMD-4MM"), DateFormatStatus::too_long);
  EXPECT_EQ(DTECHK("YY"), DateFormatStatus::bad_order);
  EXPECT_EQ(DTECHK("YMD-X"), DateFormatStatus::bad_option);
  EXPECT_EQ(DTEUPD("ymd.2"), "YMD.2N");
  // February 29 is day 31 + 29 = 60 of the year, written with three digits.
  EXPECT_EQ(vk_formatdate("1996022913050700", "%A %j %H:%M:%S"), "Thursday 060 13:05:07");
  EXPECT_EQ(vk_formatdate("1996-02-29 7:05", "DEFAULT"), "02/29/1996 07:05:00");
  EXPECT_EQ(vk_formatdate("1996-02-29 24:00", "DEFAULT"), std::nullopt);

  // Year since 1900, month from 0, day, hour, minute, second, daylight saving open.
  const auto fields = [](std::string_view text) {
    // A vector compares and prints whole where a `tm` does not; no date becomes an empty vector,
    // which cannot equal a list of seven fields.
    const auto tm = vk_getdate(text);
    return tm ? std::vector{tm->tm_year, tm->tm_mon, tm->tm_mday, tm->tm_hour,
                            tm->tm_min,  tm->tm_sec, tm->tm_isdst}
              : std::vector<int>{};
  };
  EXPECT_EQ(fields("1996-02-29T13:05:07"), (std::vector{96, 1, 29, 13, 5, 7, -1}));
  EXPECT_EQ(fields("19960229"), (std::vector{96, 1, 29, 0, 0, 0, -1}));
  EXPECT_EQ(fields("1996-02-30 10:00"), std::vector<int>{});
}

// The stored forms are judged by their bytes, written out by hand, not by converting back.
template <typename Word>
std::vector<unsigned char> bytes_of(Word value) {
  std::vector<unsigned char> out(sizeof(Word));
  // The cast keeps the bytes in memory order, so the result shows what would be stored and not the
  // numeric value.
  const auto raw = std::bit_cast<std::array<unsigned char, sizeof(Word)>>(value);
  std::copy(raw.begin(), raw.end(), out.begin());
  return out;
}

TEST(ByteOrder, StoresTheMostSignificantByteFirstAndReadsItBack) {
  using Bytes = std::vector<unsigned char>;
  EXPECT_EQ(bytes_of(SWI2NB(std::int16_t{0x1234})), (Bytes{0x12, 0x34}));
  EXPECT_EQ(bytes_of(SWI2NB(std::int16_t{-2})), (Bytes{0xFF, 0xFE}));
  // 696969 is 0x000AA289; its four bytes all differ, so a wrong order cannot pass unnoticed.
  EXPECT_EQ(bytes_of(SWI4NB(696969)), (Bytes{0x00, 0x0A, 0xA2, 0x89}));
  EXPECT_EQ(bytes_of(SWI4NB(-1)), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(bytes_of(SWR4NB(1.0F)), (Bytes{0x3F, 0x80, 0x00, 0x00}));
  EXPECT_EQ(bytes_of(SWR4NB(-0.5F)), (Bytes{0xBF, 0x00, 0x00, 0x00}));
  EXPECT_EQ(bytes_of(SWD8NB(200.0)), (Bytes{0x40, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(bytes_of(SWD8NB(-0.1)), (Bytes{0xBF, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}));

  EXPECT_EQ(SWI2BN(SWI2NB(std::int16_t{-12345})), -12345);
  EXPECT_EQ(SWI4BN(SWI4NB(-7654321)), -7654321);
  EXPECT_EQ(SWR4BN(SWR4NB(3.25F)), 3.25F);
  EXPECT_EQ(SWD8BN(SWD8NB(-0.1)), -0.1);
  // NaN is unequal even to itself, so EXPECT_EQ would fail here although the value came back.
  EXPECT_TRUE(std::isnan(SWD8BN(SWD8NB(std::numeric_limits<double>::quiet_NaN()))));

  std::vector<double> box{0.0, 0.0, 200.0, 100.0};
  // The span forms change the elements in place, so the same box must be converted back before its
  // numbers can be used again.
  SWD8NB(std::span<double>(box));
  EXPECT_EQ(bytes_of(box[2]), bytes_of(SWD8NB(200.0)));
  SWD8BN(std::span<double>(box));
  EXPECT_EQ(box, (std::vector<double>{0.0, 0.0, 200.0, 100.0}));
  std::vector<std::int32_t> words{2, 7};
  SWI4NB(std::span<std::int32_t>(words));
  EXPECT_EQ(bytes_of(words[1]), (Bytes{0, 0, 0, 7}));
}

}  // namespace
}  // namespace zor
