/*
 * Turns character codes into a float with a small state machine that only moves forward, from
 * mantissa sign to exponent digits. `CVA2R` skips blanks and offers each other code first to
 * `take_sign`, then to `take`. The value is built in double precision and narrowed at the end. A
 * refused length or exponent leaves both outputs untouched, while a stopping code or a lack of
 * digits still sets them.
 */
#include "display/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/kernel/entry.h"
#include "display/kernel/state.h"

namespace zor::drawing::text {
namespace {

constexpr int number_routine = 554;
constexpr std::size_t most_codes = 25;

enum class Part { start, integer, fraction, exponent_sign, exponent };

bool digit(std::int32_t c) { return c >= '0' && c <= '9'; }
bool exponent_letter(std::int32_t c) { return c == 'E' || c == 'D'; }
bool sign_code(std::int32_t c) { return c == '-' || c == '+'; }
double sign_of(std::int32_t c) { return c == '-' ? -1 : 1; }

/// What one code did to the number being read.
enum class Step { taken, overflow, stopping };

/// The number read so far, one code at a time.
class Reading {
 public:
  explicit Reading(std::int32_t limit) : limit_(limit) {}

  /// Takes a sign that opens the mantissa or the exponent; false when `c` is not one.
  bool take_sign(std::int32_t c) {
    // The first code that is not a blank ends the start state whether or not it is a sign, so a
    // second sign, as in "--1", stops the reading.
    if (part_ == Part::start) {
      part_ = Part::integer;
      if (sign_code(c)) {
        sign_ = sign_of(c);
        return true;
      }
    }
    if (part_ == Part::exponent_sign) {
      part_ = Part::exponent;
      if (sign_code(c)) {
        exponent_sign_ = sign_of(c);
        return true;
      }
    }
    return false;
  }

  /// Takes a digit, a decimal point or an exponent letter.
  Step take(std::int32_t c) {
    const bool in_mantissa = part_ == Part::integer || part_ == Part::fraction;
    if (in_mantissa && digit(c)) {
      take_mantissa_digit(c - '0');
    } else if (part_ == Part::integer && c == '.') {
      part_ = Part::fraction;
    } else if (in_mantissa && exponent_letter(c)) {
      // An exponent without mantissa digits scales 1: "E3" reads as 1000 and "-E3" as -1000.
      if (!mantissa_digits_) mantissa_ = 1;
      part_ = Part::exponent_sign;
    } else if (part_ == Part::exponent && digit(c)) {
      return take_exponent_digit(c - '0');
    } else {
      return Step::stopping;
    }
    return Step::taken;
  }

  bool any_digit() const { return mantissa_digits_ || exponent_digits_; }

  double exact() const { return sign_ * mantissa_ * std::pow(10.0, exponent_sign_ * exponent_); }

 private:
  void take_mantissa_digit(std::int32_t d) {
    if (part_ == Part::integer) {
      mantissa_ = mantissa_ * 10 + d;
    } else {
      // Each fraction digit weighs a tenth of the one before: "12.34" adds 3 * 0.1, then 4 * 0.01.
      mantissa_ += d * place_;
      place_ /= 10;
    }
    mantissa_digits_ = true;
  }

  Step take_exponent_digit(std::int32_t d) {
    // Tested before multiplying, so the integer cannot overflow. With a limit of 38 and 3 read so
    // far, a digit 8 passes (30 / 10 is 3), but 9 is refused (29 / 10 is 2).
    if ((limit_ - d) / 10 < exponent_) return Step::overflow;
    exponent_ = exponent_ * 10 + d;
    exponent_digits_ = true;
    return Step::taken;
  }

  std::int32_t limit_;
  Part part_ = Part::start;
  double sign_ = 1;
  double mantissa_ = 0;
  double place_ = 0.1;
  double exponent_sign_ = 1;
  std::int32_t exponent_ = 0;
  bool mantissa_digits_ = false;
  bool exponent_digits_ = false;
};

}  // namespace

void CVA2R(std::span<const std::int32_t> codes, float& value, std::int32_t& last) {
  if (codes.empty() || codes.size() > most_codes) return refuse(number_routine, 1);
  Reading reading(kernel().precision_exponent);
  const auto count = static_cast<std::int32_t>(codes.size());
  // One past the last code means that all were read; otherwise it becomes the 1-based position of
  // the stopping code, which also ends the loop. "12X" gives the value 12 and position 3.
  std::int32_t stop = count + 1;
  for (std::size_t i = 0; i < codes.size() && stop > count; ++i) {
    const std::int32_t c = codes[i];
    // Blanks count for nothing even inside a number: "- 1 2" reads as -12.
    if (c == ' ' || reading.take_sign(c)) continue;
    const Step step = reading.take(c);
    if (step == Step::overflow) return refuse(number_routine, 22);
    if (step == Step::stopping) {
      stop = static_cast<std::int32_t>(i) + 1;
      refuse(number_routine, 21, ErrorClass::device_choice);
    }
  }
  constexpr double largest = std::numeric_limits<float>::max();
  // The exponent limit ignores the mantissa's size, so "99E38" can pass a limit of 38 and still
  // exceed a float; it is clamped to the largest one.
  value = static_cast<float>(std::clamp(reading.exact(), -largest, largest));
  last = stop;
  if (!reading.any_digit()) {
    // Needed for a lone "E", whose mantissa was set to 1.
    value = 0;
    refuse(number_routine, 23, ErrorClass::device_choice);
  }
}

}  // namespace zor::drawing::text
