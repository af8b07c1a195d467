#include "app/slfbridge/format/layout.h"

#include <charconv>
#include <cmath>

namespace zor::slf {
namespace {

/// Without the blanks before it and a plus sign after them.
std::string_view number_start(std::string_view text) {
  text = trim_left(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  return text;
}

template <class Number>
Number leading_number(std::string_view text) {
  text = number_start(text);
  Number number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

}  // namespace

std::optional<double> finite_real(std::string_view text) {
  // Most are digits and blanks after them, which stop the reading.
  if (const auto whole = parse_whole_digits(trim_right(number_start(text)))) return *whole;
  text = number_start(text);
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc::invalid_argument) return 0.0;
  if (error != std::errc{} || !std::isfinite(number)) return std::nullopt;
  return number;
}

double lenient_real(std::string_view text) { return finite_real(text).value_or(0); }

std::int32_t lenient_integer(std::string_view text) { return leading_number<std::int32_t>(text); }

}  // namespace zor::slf
