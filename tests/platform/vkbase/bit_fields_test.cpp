/*
 * Checks that GETMAP cuts a field out of a word, and gives 0 for a position or width outside the
 * word.
 */
#include "platform/vkbase/bit_fields.h"

#include <gtest/gtest.h>

namespace zor {
namespace {

TEST(BitFields, AFieldIsReadFromItsPositionCountedFromTheLowEnd) {
  constexpr std::int32_t word = 1 << 13 | 0b101;
  static_assert(GETMAP(13, word, 1) == 1);
  EXPECT_EQ(GETMAP(12, word, 1), 0);
  EXPECT_EQ(GETMAP(0, word, 3), 5);
  // The top bit comes back as 1, not sign-extended to -1.
  EXPECT_EQ(GETMAP(31, -1, 1), 1);
  EXPECT_EQ(GETMAP(0, -1, 32), -1);
  for (const auto& [position, width] : {std::pair{-1, 1}, {32, 1}, {0, 0}})
    EXPECT_EQ(GETMAP(position, word, width), 0);
}

}  // namespace
}  // namespace zor
