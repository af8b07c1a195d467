// Arithmetic, the elementary functions, random numbers, and the type of a word.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/loop/substitution.h"
#include "ksl/report/messages.h"
#include "ksl/state/timer.h"
#include "ksl/text/function_names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

// The largest magnitude that rounding and truncating accept, and the upper limit of a random
// number when none is given.
constexpr std::int32_t largest_integer = std::numeric_limits<std::int32_t>::max();

/// Not-a-number comes of an argument outside a function's domain.
Answer real_answer(double value) {
  // The square root of -1 is not a number and is blamed on argument 1, whatever the number of
  // arguments. The logarithm of 0 is infinite and counts as an overflow.
  if (std::isnan(value)) return invalid_argument(1);
  if (std::isinf(value)) return FunctionStatus::overflow;
  return CHRDBL(value);
}

Answer calculate(const Arguments& arguments) {
  auto value = FUNCLC(arguments[1]);
  if (!value) return invalid_argument(1);
  return std::move(*value);
}

// One handler for the functions of one number; the function is a template argument, so each use in
// the table below is a handler of its own.
template <double (*function)(double)>
Answer fun_math(const Arguments& arguments) {
  constexpr std::size_t longest_number = 33;
  // Q is accepted as an exponent letter and turned into E before decoding: `1.5Q3` is read as
  // `1.5E3`, or 1500. The length limit applies to the word as it was given.
  const auto value = DECSTR(strsub(arguments[1], "Qq", "EE"));
  if (!value || arguments[1].size() > longest_number) return invalid_argument(1);
  return real_answer(function(*value));
}

// Stops at the first word that is no number. `number` is raised before the word is read, so at a
// failure it names the bad argument.
template <std::size_t count>
Result<std::array<double, count>, FunctionStatus> reals_of(const Arguments& arguments) {
  std::array<double, count> reals{};
  int number = 0;
  for (double& real : reals) {
    const auto value = DECSTR(arguments[++number]);
    if (!value) return invalid_argument(number);
    real = *value;
  }
  return reals;
}

// Coinciding points have the angle 0. Left to `std::atan2`, two zeros could also give pi,
// depending on their signs. Angles are in radians.
double angle_of(double y, double x) { return x == 0 && y == 0 ? 0 : std::atan2(y, x); }
double length_of(double y, double x) { return std::sqrt(x * x + y * y); }

// The arguments are passed on in their order, so for `angle_of` the first is y and the second x.
template <double (*function)(double, double)>
Answer FUNMT2(const Arguments& arguments) {
  const auto reals = reals_of<2>(arguments);
  if (!reals) return reals.error();
  return real_answer(function((*reals)[0], (*reals)[1]));
}

/// A measure of the way from one point to another.
template <double (*measure)(double dy, double dx)>
Answer FUNXY2(const Arguments& arguments) {
  const auto reals = reals_of<4>(arguments);
  if (!reals) return reals.error();
  // The points are given x first, but the measures take dy before dx. For `0 0 3 4` the call is
  // `measure(4, 3)`: the length is 5 and the angle about 0.927. Swapped, the angle would be
  // measured from the other axis.
  const auto [x1, y1, x2, y2] = *reals;
  return real_answer(measure(y2 - y1, x2 - x1));
}

// The result has the sign of the dividend: -7 and 3 give -1. A divisor of 0 is refused, as the
// operator is undefined for it.
Answer FUNMOD(const Arguments& arguments) {
  const auto dividend = DECINT(arguments[1]);
  if (!dividend) return invalid_argument(1);
  const auto divisor = DECINT(arguments[2]);
  if (!divisor || *divisor == 0) return invalid_argument(2);
  // In 32 bits the smallest integer modulo -1 would trap.
  return CHRINT(std::int64_t{*dividend} % *divisor);
}

Answer integer_answer(std::string_view word, double (*make_whole)(double)) {
  const auto value = DECSTR(word);
  if (!value) return invalid_argument(1);
  // Tested before the conversion, which is undefined for values that do not fit. The test sees the
  // value before it is made whole, so 2147483647.4 is refused although it would round to a number
  // that fits.
  if (std::fabs(*value) > largest_integer) return FunctionStatus::overflow;
  return CHRINT(static_cast<std::int64_t>(make_whole(*value)));
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, whereas `FUNTCT` cuts 2.9 to 2 and -2.9 to
// -2.
Answer FUNRND(const Arguments& arguments) { return integer_answer(arguments[1], std::round); }
Answer FUNTCT(const Arguments& arguments) { return integer_answer(arguments[1], std::trunc); }

/// Macros that give a seed rely on this very sequence.
class RandomSequence {
 public:
  // The sign of a seed is dropped, in 64 bits because the smallest 32-bit integer has no positive
  // counterpart there. The product wraps at 32 bits, and the first number is thrown away. Seed 0
  // starts from state 0, and this first step leaves state 1.
  static RandomSequence seeded(std::int32_t seed) {
    RandomSequence sequence(static_cast<std::uint32_t>(std::abs(std::int64_t{seed})) * 8);
    sequence.next();
    return sequence;
  }

  // A stored word is the state itself and is resumed as it stands; otherwise the word is only a
  // seed and goes through `seeded`.
  static RandomSequence continued() {
    const Seed seed = GETHND();
    return seed.is_stored ? RandomSequence(static_cast<std::uint32_t>(seed.word))
                          : seeded(seed.word);
  }

  /// From 0 up to, but not including, 1.
  double next() {
    constexpr std::uint32_t multiplier = 663608921;
    constexpr std::uint32_t top_bit = 1U << 31;
    // Unsigned arithmetic wraps at 32 bits, and the sequence depends on that; a wider or signed
    // type would change it.
    state_ = state_ * multiplier + 1;
    // The two shifts go from 0 to 15 and from 15 to 31, so they stay below the 32 bits of the
    // state. Where the two probed bits differ, the lowest bit of the state is flipped.
    const std::uint32_t low_probe = state_ >> (state_ % 16);
    const std::uint32_t high_probe = state_ >> (state_ % 17 + 15);
    state_ ^= (low_probe ^ high_probe) & 1;
    // Clearing the top bit keeps the state below 2^31, so the quotient stays below 1; a state of
    // 2^30 gives 0.5. It also makes the state fit the signed word that `store` writes.
    state_ &= ~top_bit;
    return static_cast<double>(state_) / top_bit;
  }

  void store() const { SETHND(static_cast<std::int32_t>(state_)); }

 private:
  explicit RandomSequence(std::uint32_t state) : state_(state) {}

  std::uint32_t state_;
};

/// The arguments are an optional seed and an optional pair of limits.
Answer fun_random(const Arguments& arguments) {
  // No argument continues the sequence over the full range, one is a seed, two are limits, and
  // three are a seed and then limits.
  std::array<std::int32_t, 3> numbers{};
  const auto count = static_cast<std::size_t>(arguments.count());
  for (int number = 1; number <= arguments.count(); ++number) {
    const auto value = DECINT(arguments[number]);
    if (!value || *value < 0) return invalid_argument(number);
    numbers.at(static_cast<std::size_t>(number) - 1) = *value;
  }
  double low = 0;
  double high = largest_integer;
  // The limits are the last two arguments, whether or not a seed precedes them, and may come in
  // either order.
  if (count >= 2) std::tie(low, high) = std::minmax(numbers.at(count - 2), numbers.at(count - 1));

  // An odd count means that a seed comes first.
  auto sequence = count % 2 == 1 ? RandomSequence::seeded(numbers[0]) : RandomSequence::continued();
  const double fraction = sequence.next();
  // Stored after a seeded start as well, so that later calls without a seed carry on from it.
  sequence.store();
  // Both limits can occur: for 1 and 6 a fraction of 0.5 gives 1 + 0.5 * 6 = 4, and one just below
  // 1 gives 6. The sum is made in floating point, where adding 1 to the largest integer does not
  // overflow. Negative limits were refused above, so cutting the fraction off rounds down.
  return CHRINT(static_cast<std::int64_t>(low + fraction * (high + 1 - low)));
}

// These numbers are themselves the answers of the function.
enum class WordType { real = -2, integer = -1, text = 1, logical = 2 };

Answer FUNTYP(const Arguments& arguments) {
  const std::string word = upper(trim(arguments[1]));
  if (word == logical_text(true) || word == logical_text(false)) {
    return number_of(WordType::logical);
  }
  // The integer is tried before the real, since a whole number reads as a real too: `12` gives -1.
  return number_of(DECINT(word)   ? WordType::integer
                   : DECSTR(word) ? WordType::real
                                  : WordType::text);
}

using enum Splitting;

// The two numbers are the fewest and the most arguments. The handlers index their arguments
// without checking the count, so these have to agree with what each one reads; `fun_random` has
// room for just three.
constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::abs, 1, 1, commas_separate, fun_math<std::fabs>},
    {Function::acos, 1, 1, commas_separate, fun_math<std::acos>},
    {Function::asin, 1, 1, commas_separate, fun_math<std::asin>},
    {Function::atan, 1, 1, commas_separate, fun_math<std::atan>},
    {Function::atan2, 2, 2, commas_separate, FUNMT2<angle_of>},
    {Function::calc, 1, 1, whole, calculate},
    {Function::cos, 1, 1, commas_separate, fun_math<std::cos>},
    {Function::exp, 1, 1, commas_separate, fun_math<std::exp>},
    {Function::invangle, 4, 4, commas_separate, FUNXY2<angle_of>},
    {Function::invdistance, 4, 4, commas_separate, FUNXY2<length_of>},
    {Function::log, 1, 1, commas_separate, fun_math<std::log>},
    {Function::log10, 1, 1, commas_separate, fun_math<std::log10>},
    {Function::max, 2, 2, commas_separate, FUNMT2<std::fmax>},
    {Function::min, 2, 2, commas_separate, FUNMT2<std::fmin>},
    {Function::mod, 2, 2, commas_separate, FUNMOD},
    {Function::random, 0, 3, commas_separate, fun_random},
    {Function::round, 1, 1, commas_separate, FUNRND},
    {Function::sin, 1, 1, commas_separate, fun_math<std::sin>},
    {Function::sqrt, 1, 1, commas_separate, fun_math<std::sqrt>},
    {Function::tan, 1, 1, commas_separate, fun_math<std::tan>},
    {Function::truncate, 1, 1, commas_separate, FUNTCT},
    {Function::type, 1, 1, commas_kept, FUNTYP},
});

}  // namespace

FunctionFamily number_functions() { return definitions; }

}  // namespace zor::ksl
