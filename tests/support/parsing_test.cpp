#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/decimal_digits.h"
#include "support/grouping.h"
#include "support/text.h"

namespace zor {
namespace {

TEST(ByteReader, ReadsInTheStatedOrderAndStaysFailedPastTheEnd) {
  ByteReader in(std::string_view("\xff\xfe\x3f\x80\x00\x00\x01", 7), std::endian::big);
  EXPECT_EQ(in.read<std::int16_t>(), -2);
  EXPECT_FALSE(in.holds(-1, 1));
  EXPECT_FALSE(in.holds(std::int64_t{1} << 62, 4));
  EXPECT_EQ(in.read<float>(), 1.0F);
  EXPECT_TRUE(in.ok());
  EXPECT_EQ(in.read<std::int32_t>(), 0);
  in.seek(0);
  EXPECT_FALSE(in.ok());
}

TEST(ByteReader, AFewBytesAreCopiedWithNoneAroundThemTouched) {
  const std::string from = "abcdefghijklmnop";
  for (std::size_t size = 0; size <= 12; ++size) {
    std::string to(16, '.');
    copy_few(from.data() + 1, size, to.data() + 2);
    EXPECT_EQ(to, ".." + from.substr(1, size) + std::string(14 - size, '.')) << size;
  }
}

// The digit count comes from an estimate of the logarithm; it must be right on both sides of every
// power of ten.
TEST(Numbers, DigitsAreCountedAndSpelledOnBothSidesOfEachPowerOfTen) {
  const std::pair<std::uint64_t, std::string_view> cases[] = {
      {0, ""},
      {1, "1"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {1023, "1023"},
      {1024, "1024"},
      {999'999'999'999'999'999, "999999999999999999"},
      {1'000'000'000'000'000'000, "1000000000000000000"},
      {9'999'999'999'999'999'999U, "9999999999999999999"},
      {10'000'000'000'000'000'000U, "10000000000000000000"},
      {18'446'744'073'709'551'615U, "18446744073709551615"},
  };
  for (const auto& [value, spelled] : cases) {
    EXPECT_EQ(decimal_digits(value), spelled.size()) << value;
    std::array<char, 20> text{};
    char* const end = text.data() + text.size();
    const char* const first = put_digits_before(end, value);
    EXPECT_EQ(std::string_view(first, end), spelled) << value;
  }
  EXPECT_EQ(magnitude_of(std::numeric_limits<std::int64_t>::min()), std::uint64_t{1} << 63);
  EXPECT_EQ(magnitude_of(-12), 12U);
}

// Groups keep the order in which their values came, whether or not the keys came in order or were
// counted beforehand, and a key without values, below or above the others, has none.
TEST(Grouping, EachGroupKeepsItsOrderOfArrival) {
  const std::vector<std::vector<std::pair<int, char>>> arrivals = {
      {{0, 'a'}, {0, 'b'}, {2, 'c'}, {2, 'd'}, {3, 'e'}},
      {{2, 'c'}, {0, 'a'}, {3, 'e'}, {2, 'd'}, {0, 'b'}},
  };
  for (const auto& arrival : arrivals) {
    for (const bool counted : {false, true}) {
      Grouping<char> grouping;
      if (counted) {
        for (const auto& [key, value] : arrival)
          grouping.expect(key);
        grouping.lay_out();
      }
      for (const auto& [key, value] : arrival)
        grouping.add(key, value);
      grouping.sort();
      const auto text = [&](int key) {
        const auto group = grouping[key];
        return std::string(group.begin(), group.end());
      };
      EXPECT_EQ(text(0), "ab");
      EXPECT_EQ(text(1), "");
      EXPECT_EQ(text(2), "cd");
      EXPECT_EQ(text(3), "e");
      EXPECT_EQ(text(4), "");
    }
  }
}

// Renumbered groups are found under their new keys, each still in its order of arrival, whether
// the new keys put the values in order or out of it.
TEST(Grouping, RenumberedGroupsKeepTheirValues) {
  const std::vector<Grouping<char>::Key> orders[] = {{1, 2, 0}, {0, 1, 2}};
  for (const auto& renumbered : orders) {
    Grouping<char> grouping;
    for (const auto& [key, value] : {std::pair{2, 'a'}, {2, 'c'}, {0, 'b'}, {1, 'd'}})
      grouping.add(key, value);
    grouping.renumber(renumbered);
    grouping.sort();
    const auto text = [&](int key) {
      const auto group = grouping[renumbered[static_cast<std::size_t>(key)]];
      return std::string(group.begin(), group.end());
    };
    EXPECT_EQ(text(0), "b");
    EXPECT_EQ(text(1), "d");
    EXPECT_EQ(text(2), "ac");
  }
}

// Values out of order move round many cycles of places, or into a second array; each still lands
// in its group in turn.
TEST(Grouping, ManyValuesOutOfOrderKeepTheirOrderOfArrival) {
  constexpr int count = 5000;
  const auto key_of = [](int arrival) { return (arrival * 7919) % 97; };
  for (const SortRoom room : {SortRoom::in_place, SortRoom::beside}) {
    Grouping<int> grouping;
    for (int arrival = 0; arrival < count; ++arrival)
      grouping.add(key_of(arrival), arrival);
    grouping.sort(room);
    int seen = 0;
    for (int key = 0; key < 97; ++key) {
      const auto group = grouping[key];
      EXPECT_TRUE(std::ranges::is_sorted(group)) << key;
      EXPECT_TRUE(std::ranges::all_of(group, [&](int arrival) { return key_of(arrival) == key; }));
      seen += static_cast<int>(group.size());
    }
    EXPECT_EQ(seen, count);
    EXPECT_TRUE(grouping[97].empty());
  }
}

TEST(Numbers, OnlyAWholeFiniteNumberParses) {
  EXPECT_EQ(parse_int(" +12 "), 12);
  EXPECT_EQ(parse_double("-.5e1"), -5.0);
  for (const char* text : {"", "+", "+-1", "1 2", "1.0", "2147483648"}) {
    EXPECT_FALSE(parse_int(text)) << text;
  }
  for (const char* text : {"inf", "nan", "1e999", "E1", "1x"}) {
    EXPECT_FALSE(parse_double(text)) << text;
  }
}

// Whole numbers of up to 15 digits are read by a shorter way; both ways must agree at the border.
TEST(Numbers, WholeNumbersReadAsTheGeneralForm) {
  const std::pair<const char*, double> cases[] = {
      {" 42 ", 42.0},
      {"+7", 7.0},
      {"007", 7.0},
      {"-12", -12.0},
      {"999999999999999", 999'999'999'999'999.0},
      {"-999999999999999", -999'999'999'999'999.0},
      {"9007199254740993", 9'007'199'254'740'992.0},  // 2^53 + 1 rounds to even
      {"1234567890123456789", 1'234'567'890'123'456'768.0},
  };
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(parse_double(text), number) << text;
  }
  const auto negative_zero = parse_double("-0");
  ASSERT_TRUE(negative_zero);
  EXPECT_EQ(*negative_zero, 0.0);
  EXPECT_TRUE(std::signbit(*negative_zero));
  EXPECT_FALSE(std::signbit(*parse_double("+0")));
  for (const char* text : {"-", "+-7", "--7", "7-", "1 2", "12a"}) {
    EXPECT_FALSE(parse_double(text)) << text;
  }
}

}  // namespace
}  // namespace zor
