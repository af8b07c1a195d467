#include "app/slfbridge/format/layout.h"

#include <charconv>
#include <cmath>

namespace zor::slf {
namespace {

template <class Number>
Number leading_number(std::string_view text) {
  text = trim_left(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  Number number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

}  // namespace

double lenient_real(std::string_view text) {
  const auto number = leading_number<double>(text);
  return std::isfinite(number) ? number : 0;
}

std::int32_t lenient_integer(std::string_view text) { return leading_number<std::int32_t>(text); }

}  // namespace zor::slf
