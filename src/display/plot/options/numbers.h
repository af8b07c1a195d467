// Numbers from the drivers' option, model, colour and pen files made integers: toward zero,
// limited to the 32-bit range, and 0 for what is not a number, so that no value of a file can
// wrap or be undefined.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

namespace zor::drawing::plot {

[[nodiscard]] inline std::int32_t saturated(double value) {
  if (std::isnan(value)) return 0;
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  if (value <= low) return std::numeric_limits<std::int32_t>::min();
  if (value >= high) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

/// `count` numbers at the start of `line` as "%f" or "%d" read them, white space before each.
/// Nothing unless all are there and each fits its type: a real that is not finite ("nan", "inf")
/// or beyond its type is damage, not a number. Else the numbers and the rest of the line.
template <class Number, std::size_t count>
[[nodiscard]] std::optional<std::pair<std::array<Number, count>, std::string_view>> read_numbers(
    std::string_view line) {
  std::array<Number, count> out{};
  const char* at = line.data();
  const char* end = line.data() + line.size();
  for (Number& n : out) {
    while (at < end && (*at == ' ' || *at == '\t'))
      ++at;
    if (at < end && *at == '+') ++at;
    const auto read = std::from_chars(at, end, n);
    if (read.ec != std::errc{}) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
      if (!std::isfinite(n)) return std::nullopt;
    }
    at = read.ptr;
  }
  return std::pair{out, std::string_view(at, static_cast<std::size_t>(end - at))};
}

}  // namespace zor::drawing::plot
