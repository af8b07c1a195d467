// Compressed image rows made byte by byte.
#include "platform/vkgridio/rows/compressed_rows.h"

#include <vector>

#include <gtest/gtest.h>

namespace zor::gridio {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Row = std::vector<std::int32_t>;

std::int32_t decode(const Bytes& in, std::int32_t columns, std::int32_t width, Row& out) {
  out.assign(static_cast<std::size_t>(columns), -7);
  return DecompressRow(in, std::ssize(in), columns, width, out);
}

TEST(CompressedRows, RunsAndLiterals) {
  (void)UpdateCompBuffer(64);
  Row row;
  // Two literals, a run of three, one literal, then the padding of the last integer.
  ASSERT_EQ(decode({0x01, 5, 6, 0x81, 9, 0x00, 2, 0, 0}, 6, 1, row), 6);
  EXPECT_EQ(row, (Row{5, 6, 9, 9, 9, 2}));
  ASSERT_EQ(decode({0x80, 0x00, 0xFF, 0x00, 0x12, 0x34}, 3, 2, row), 3);
  EXPECT_EQ(row, (Row{255, 255, 0x1234}));
  ASSERT_EQ(decode({0x80, 0x00, 0xFF, 0x00}, 2, 3, row), 2);
  EXPECT_EQ(row, (Row{0xFF00, 0xFF00}));
}

TEST(CompressedRows, DamagedRowsFail) {
  (void)UpdateCompBuffer(8);
  Row row;
  for (const Bytes& in : {Bytes{0x85, 1}, Bytes{0x03, 1, 2}, Bytes{0x00, 1}, Bytes{}})
    EXPECT_EQ(decode(in, 3, 1, row), -1);
  EXPECT_EQ(decode(Bytes(9, 0), 3, 1, row), -1);  // more than the room
  EXPECT_EQ(decode({0x81, 1}, 3, 5, row), -1);
  Row short_row(2);
  EXPECT_EQ(DecompressRow(Bytes{0x81, 1}, 2, 3, 1, short_row), -1);
}

}  // namespace
}  // namespace zor::gridio
