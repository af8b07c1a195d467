/*
 * Pins down how the fixed-point helpers round, saturate and wrap, and what the table of angles
 * holds. The helpers run while the case table is built, and one loop then compares the results, so
 * a mismatch is reported by its description and does not stop the others.
 */
#include "fonts/truetype/fixed_point.h"

#include <gtest/gtest.h>

#include "fonts/truetype/zones.h"

namespace zor::fonts {
namespace {

TEST(FixedPoint, RoundsAndSaturatesAsStated) {
  struct Case {
    const char* what;
    std::int32_t got, want;
  };
  // Pixel values count 64ths: 64 x 64 / 192 = 21.33 gives 21. Saturation stops at -0x7FFFFFFF, yet
  // an exact quotient of -2^31 is kept. short_mul_div uses the low 16 bits of its operands, so 64
  // x 2 / 4 = 32.
  const Case cases[] = {
      {"half rounds up", fix_mul(0x8000, 1), 1},
      {"minus half rounds up to 0", fix_mul(-0x8000, 1), 0},
      {"positive saturation", fix_mul(0x7FFFFFFF, 0x20000), 0x7FFFFFFF},
      {"negative saturation", fix_mul(-0x7FFFFFFF, 0x20000), -0x7FFFFFFF},
      {"halves away from zero", mul_div(3, 1, 2), 2},
      {"negative halves away from zero", mul_div(-3, 1, 2), -2},
      {"division by 0", fix_div(0x10000, 0), 0x7FFFFFFF},
      {"negative division by 0", fix_div(-0x10000, 0), -0x7FFFFFFF},
      {"square root of 1", frac_sqrt(0x40000000), 0x40000000},
      {"square root of a half", frac_sqrt(0x20000000), 0x2D413CCD},
      {"square root of a negative", frac_sqrt(-1), -0x7FFFFFFF},
      {"a third of a pixel", f26_div(64, 192), 21},
      {"pixel division by 0", f26_div(-1, 0), -0x7FFFFFFF},
      {"pixel quotient of 2^31 saturates", f26_div(0x2000000, 1), 0x7FFFFFFF},
      {"negative pixels over -1 saturate", f26_div(-0x2000000, -1), 0x7FFFFFFF},
      {"pixel quotient of -2^31 fits", f26_div(0x2000000, -1), INT32_MIN},
      {"a wide pixel quotient saturates", f26_div(0x2000001, 1), 0x7FFFFFFF},
      {"large pixel products wrap", f26_mul(0x40000000, 0x1000), 0},
      {"2.14 scale rounds half away", frac14_scale(-3, 0x2000), -2},
      {"short operands of short_mul_div", short_mul_div(64, 0x10002, 0x10004), 32},
      {"log2 of a power of two", tt_log2_exact(1024), 10},
      {"log2 of another number", tt_log2_exact(1000), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(AngleTable, HoldsTheSlopesLengthsAndTheCheckWord) {
  const AngleTable table = AngleTable::make();
  // The first entries are vector lengths in 64ths: 64 is 1, 91 is the square root of 2 and 143
  // that of 5.
  const std::array<std::int16_t, 20> lengths{64,  91,  143, 202, 231, 264, 320, 326, 345, 373,
                                             389, 410, 453, 466, 487, 500, 516, 516, 547, 551};
  EXPECT_EQ(table.lengths, lengths);
  // Components have 30 fraction bits, so 0x40000000 is 1 and this is 1 / sqrt 2.
  EXPECT_EQ(table.vectors[1][1], 0x2D413CCD);
  EXPECT_EQ(table.vectors[0][0], 0);
  EXPECT_EQ(table.vectors[0][1], 0x40000000);
  EXPECT_EQ(table.vectors[2][0], -480191942);  // -1 / sqrt 5
}

}  // namespace
}  // namespace zor::fonts
