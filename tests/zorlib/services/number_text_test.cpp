#include "zorlib/display/number_text.h"

#include <limits>

#include <gmock/gmock.h>

namespace zor {
namespace {

// Masking hides the digits below a place; a value that is not finite has none to hide.
TEST(NumberText, OnlyDigitsAreMaskedAtANegativePrecision) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int precision;
    const char* text;
  } cases[] = {{12345, -2, "12xxx."}, {-12345.6, -3, "-123xx."},
               {12, -5, "12."},       {std::numeric_limits<double>::quiet_NaN(), -2, "nan"},
               {infinity, -1, "inf"}, {-infinity, -2, "-inf"},
               {infinity, 2, "inf"}};
  for (const auto& [value, precision, text] : cases) {
    CTXPRE(precision);
    EXPECT_EQ(CTXNUM(value), text) << value << " at " << precision;
  }
  CTXPRE(own_precision);
}

}  // namespace
}  // namespace zor
