#include <gtest/gtest.h>

#include "support/bytes.h"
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

}  // namespace
}  // namespace zor
