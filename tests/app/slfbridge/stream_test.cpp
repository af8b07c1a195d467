#include "app/slfbridge/import/stream.h"

#include <gmock/gmock.h>

namespace zor::slf {
namespace {

using namespace std::string_view_literals;

TEST(LowBytes, PutsEveryByteOfAShortFieldInItsPlace) {
  // Bytes that all differ, with the high bit set in some, at every width and from every offset.
  const std::string_view text = "\x81\x12\xa3\x34\xc5\x56\xe7\x78\xf9\x0a";
  for (std::size_t from = 0; from + 8 <= text.size(); ++from) {
    for (std::size_t count = 0; count <= 8; ++count) {
      std::uint64_t expected = 0;
      for (std::size_t i = 0; i < count; ++i)
        expected |= std::uint64_t{static_cast<unsigned char>(text[from + i])} << 8 * i;
      EXPECT_EQ(low_bytes(text.data() + from, count), expected) << from << ", " << count;
    }
  }
}

TEST(IntegerOf, ReadsBlanksASignAndDigits) {
  const struct {
    std::string_view field;
    std::int32_t value;
  } cases[] = {
      {"", 0},
      {"      ", 0},
      {"-", 0},
      {"  +", 0},
      {"-0", 0},
      {"0", 0},
      {"     7", 7},
      {"00042", 42},
      {"  -12", -12},
      {"   +9", 9},
      {"123456", 123456},
      {"-   1"sv.substr(4), 1},  // a view that begins inside other text
      {"9", 9},
      {"99999999", 99'999'999},
      {"-9999999", -9'999'999},
      {"10203040", 10'203'040},
      {"       1", 1},
      {"+0000001", 1},
  };
  for (const auto& [field, value] : cases) {
    EXPECT_EQ(integer_of(field), value) << '"' << field << '"';
  }
}

TEST(IntegerOf, RefusesAnythingElse) {
  // A trailing blank, a blank after the sign, two signs, a sign after a digit, a letter, a point,
  // the bytes on either side of the digits, bytes that share a half with them, a zero byte, and
  // a field too long for an integer.
  for (const std::string_view field : {"12 "sv, "- 5"sv, "--5"sv, "+-5"sv, "1-2"sv, "  1a"sv,
                                       "1.5"sv, "12/"sv, "12:"sv, "?1"sv, "1p"sv,
                                       "\xb0"
                                       "1"sv,
                                       "1\0"sv, "123456789"sv}) {
    EXPECT_THROW(static_cast<void>(integer_of(field)), UnreadableFile) << '"' << field << '"';
  }
}

}  // namespace
}  // namespace zor::slf
