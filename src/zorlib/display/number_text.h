// How numbers are written where they become map text.
#pragma once

#include <string>

namespace zor {

/// The precision at which every item is written with its own number of decimal places.
inline constexpr int own_precision = 99;

/// Sets the precision: `own_precision`, a number of decimal places, or minus the number of leading
/// digits that are shown.
void CTXPRE(int precision);
[[nodiscard]] int text_number_precision();

/// Writes a number at that precision: 12345 is "12345.00" at 2 and "12xxx." at -2.
[[nodiscard]] std::string CTXNUM(double value);

}  // namespace zor
