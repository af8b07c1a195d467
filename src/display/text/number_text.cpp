#include "display/text/number_text.h"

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

}  // namespace

void CVA2R(std::span<const std::int32_t> codes, float& value, std::int32_t& last) {
  if (codes.empty() || codes.size() > most_codes) return refuse(number_routine, 1);
  const std::int32_t limit = kernel().precision_exponent;
  Part part = Part::start;
  double sign = 1;
  double mantissa = 0;
  double place = 0.1;
  double exponent_sign = 1;
  std::int32_t exponent = 0;
  bool mantissa_digits = false;
  bool exponent_digits = false;
  auto stop = static_cast<std::int32_t>(codes.size()) + 1;
  for (std::size_t i = 0; i < codes.size() && stop > static_cast<std::int32_t>(codes.size()); ++i) {
    const std::int32_t c = codes[i];
    if (c == ' ') continue;
    if (part == Part::start) {
      part = Part::integer;
      if (c == '-' || c == '+') {
        sign = c == '-' ? -1 : 1;
        continue;
      }
    }
    if (part == Part::exponent_sign) {
      part = Part::exponent;
      if (c == '-' || c == '+') {
        exponent_sign = c == '-' ? -1 : 1;
        continue;
      }
    }
    const bool in_mantissa = part == Part::integer || part == Part::fraction;
    if (in_mantissa && digit(c)) {
      if (part == Part::integer) {
        mantissa = mantissa * 10 + (c - '0');
      } else {
        mantissa += (c - '0') * place;
        place /= 10;
      }
      mantissa_digits = true;
    } else if (part == Part::integer && c == '.') {
      part = Part::fraction;
    } else if (in_mantissa && exponent_letter(c)) {
      if (!mantissa_digits) mantissa = 1;
      part = Part::exponent_sign;
    } else if (part == Part::exponent && digit(c)) {
      const std::int32_t d = c - '0';
      if ((limit - d) / 10 < exponent) return refuse(number_routine, 22);
      exponent = exponent * 10 + d;
      exponent_digits = true;
    } else {
      stop = static_cast<std::int32_t>(i) + 1;
      refuse(number_routine, 21, ErrorClass::device_choice);
    }
  }
  const double exact = sign * mantissa * std::pow(10.0, exponent_sign * exponent);
  constexpr double largest = std::numeric_limits<float>::max();
  value = static_cast<float>(std::clamp(exact, -largest, largest));
  last = stop;
  if (!mantissa_digits && !exponent_digits) {
    value = 0;
    refuse(number_routine, 23, ErrorClass::device_choice);
  }
}

}  // namespace zor::drawing::text
