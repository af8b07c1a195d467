// Numbers written in character codes, one code a word, as typesetting commands carry them: an
// optional sign, digits with an optional decimal point, and an optional exponent after "E" or "D";
// blanks count for nothing.
//
//   float value = 0;  std::int32_t last = 0;
//   CVA2R(codes, value, last);   // last: where the reading stopped
#pragma once

#include <cstdint>
#include <span>

namespace zor::drawing::text {

/// Reads 1 to 25 codes into `value` (single precision, held to the largest float) and sets `last`
/// to the position (from 1) of the code that stopped the reading, or one past the end. Errors of
/// routine 554: 1 a count outside 1 to 25 and 22 an exponent above 75 (both leave value and last
/// alone), 21 a stopping code, 23 no digit at all (value 0).
void CVA2R(std::span<const std::int32_t> codes, float& value, std::int32_t& last);

}  // namespace zor::drawing::text
