/*
 * Reads numbers, distances and angles from text and writes numbers back as text. The readers trim
 * the text, and all but the 32-bit integer reader end in one reader of unsigned numbers, so a
 * distance or a part of an angle takes the same spellings as a plain number. A sign is split off
 * before that reader sees the text. Text that cannot be read comes back as an empty optional,
 * which each caller passes on. The forms with a width write the text first and then replace it
 * when it is too long. No state is kept between calls.
 */
#include "platform/vkbase/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "support/text.h"

namespace zor {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr double radians_per_degree = std::numbers::pi / 180;
constexpr double radians_per_gon = std::numbers::pi / 200;

struct SignedText {
  bool negative;
  std::string_view magnitude;
};

// Takes off one sign at most. In "+-5" the second sign stays in the magnitude, where
// `read_magnitude` refuses it.
SignedText split_sign(std::string_view text) {
  const bool negative = text.starts_with('-');
  return {negative, text.substr(negative || text.starts_with('+') ? 1 : 0)};
}

/// A number without a sign or blanks.
std::optional<double> read_magnitude(std::string_view text) {
  // from_chars would accept "inf", "nan" and a minus sign; this test on the first character keeps
  // them out.
  if (text.empty() || !(is_digit(text.front()) || text.front() == '.')) return std::nullopt;
  // Counters and sums in macros are read far more often than any other number.
  if (const auto whole = parse_whole_digits(text)) return whole;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const auto used = static_cast<std::size_t>(end - text.data());
  // from_chars knows only E as the mark of an exponent. For "1D5" it stops after "1", the D
  // becomes E, and the second pass reads "1E5". A further D cannot loop: "1DD5" becomes "1ED5",
  // which stops at the E and is refused.
  if (used < text.size()) {
    if (used == 0 || (text[used] != 'D' && text[used] != 'd')) return std::nullopt;
    return read_magnitude(std::string(text).replace(used, 1, "E"));
  }
  if (error == std::errc{}) return value;
  // from_chars does not say at which end of the range the value lies.
  value = std::strtod(std::string(text).c_str(), nullptr);
  // "1E400" comes back infinite and is refused, while "1E-400" comes back as 0 or nearly so and is
  // accepted.
  return std::isinf(value) ? std::nullopt : std::optional(value);
}

// A cut number would read as a different one, so "12345" in a width of 3 gives "***".
std::string within(std::string text, std::size_t width) {
  return text.size() <= width ? std::move(text) : std::string(width, '*');
}

template <typename Real>
std::string shortest_text(Real value) {
  // A negative zero compares equal to 0 and so loses its sign here.
  if (value == 0) return "0";
  const double size = std::abs(static_cast<double>(value));
  std::array<char, 32> text{};
  char* const first = text.data();
  char* const last = first + text.size();
  // Where whole numbers lie at most 1 apart, the shortest spelling of one is the whole number, which
  // is written more quickly as an integer. Counters and sums in macros are such numbers.
  constexpr auto exact_wholes =
      static_cast<double>(std::int64_t{1} << std::numeric_limits<Real>::digits);
  if (size < exact_wholes && std::trunc(value) == value) {
    return {first, std::to_chars(first, last, static_cast<std::int64_t>(value)).ptr};
  }
  // Outside these bounds a plain spelling would be mostly zeros: 1e-5 is still "0.00001", but 1e21
  // is "1E+21". They also keep the text well inside the buffer.
  const bool plain = size >= 1e-5 && size < 1e21;
  char* const end = std::to_chars(first, last, value,
                                  plain ? std::chars_format::fixed : std::chars_format::scientific)
                        .ptr;
  std::for_each(first, end, [](char& c) { c = upper(c); });
  return {first, end};
}

// `size` converts to meters for the metric units and to feet for the others; the two groups are
// never converted into each other.
struct DistanceUnit {
  std::string_view suffix;
  double size;
};

/// In the order of their numbers.
constexpr auto distance_units = std::to_array<DistanceUnit>({
    {"", 1},
    {"M", 1},
    {"KM", 1000},
    {"CM", 0.01},
    {"MM", 0.001},  //
    {"FT", 1},
    {"IN", 1.0 / 12},
    {"YD", 3},
    {"MI", 5280},  //
    {"CH", 66},
    {"LK", 0.66},
    {"RD", 16.5},
    {"FUR", 660},
});

/// "D", "D-M" or "D-M-S" without a sign.
std::optional<double> read_degrees(std::string_view text) {
  // The whole text is tried first so that the minus of an exponent is not taken for a separator:
  // "1E-5" is one number.
  if (const auto plain = read_magnitude(text)) return plain;
  double degrees = 0;
  // "45-30-15.2" adds 45, 30 / 60 and 15.2 / 3600 to about 45.5042. A fourth part runs out of the
  // loop and is refused, as is an empty part, as in "45-".
  for (const double per_degree : {1.0, 60.0, 3600.0}) {
    const auto dash = text.find('-');
    const auto part = read_magnitude(text.substr(0, dash));
    // Minutes and seconds must stay below 60; the degrees have no limit here.
    if (!part || (per_degree > 1 && *part >= 60)) return std::nullopt;
    degrees += *part / per_degree;
    if (dash == npos) return degrees;
    text.remove_prefix(dash + 1);
  }
  return std::nullopt;
}

// Expects trimmed upper-case text that starts with N or S, as `CHRSAN` passes it.
std::optional<Angle> read_bearing(std::string_view text) {
  if (text.size() < 3 || (text.back() != 'E' && text.back() != 'W')) return std::nullopt;
  const auto degrees = read_degrees(trim(text.substr(1, text.size() - 2)));
  if (!degrees || *degrees > 90) return std::nullopt;
  const bool north = text.front() == 'N';
  const bool clockwise = north == (text.back() == 'E');
  // North is 90 and south 270 counter-clockwise from east. "N45-30E" turns clockwise to 90 - 45.5
  // = 44.5, "S30W" clockwise to 270 - 30 = 240. "S90E" reaches 360, which fmod brings back to 0.
  const double polar = (north ? 90 : 270) + (clockwise ? -*degrees : *degrees);
  return Angle{std::fmod(polar, 360) * radians_per_degree, true};
}

}  // namespace

std::optional<double> DECSTR(std::string_view text) {
  const auto [negative, magnitude] = split_sign(trim(text));
  const auto value = read_magnitude(magnitude);
  return value && negative ? -*value : value;
}

std::optional<std::int32_t> DECINT(std::string_view text) { return parse_int(text); }

std::string CHRINT(std::int64_t value) { return std::to_string(value); }

std::string CHRINT(std::int64_t value, std::size_t width) { return within(CHRINT(value), width); }

std::string CHRNUM(double value, int decimals) {
  constexpr int most_decimals = 99;
  if (decimals <= 0) {
    // Also a zero with a sign, which is printed without it.
    if (const auto whole = exact_whole(value)) return std::to_string(*whole);
  }
  auto text = fmt::format("{:.{}f}", value, std::clamp(decimals, 0, most_decimals));
  // Rounding can leave a sign with nothing but zeros: -0.004 to 2 places is "-0.00" and becomes
  // "0.00".
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == npos) text.erase(0, 1);
  return text;
}

std::string CHRNUM(double value, int decimals, std::size_t width) {
  return within(CHRNUM(value, decimals), width);
}

std::string CHRDBL(double value) { return shortest_text(value); }

std::string CHRREL(float value) { return shortest_text(value); }

TextClass chrtypC(std::string_view text) {
  if (trim(text).empty()) return TextClass::blank;
  return DECSTR(text) ? TextClass::number : TextClass::other;
}

std::optional<Distance> CHRSDI(std::string_view text) {
  // The number ends at the last digit or point, so "1E3M" splits into "1E3" and "M". Without any
  // digit, npos + 1 wraps to 0 and the empty number is refused.
  const auto number_length = text.find_last_of("0123456789.") + 1;
  const auto number = DECSTR(text.substr(0, number_length));
  const auto suffix = upper(trim(text.substr(number_length)));
  const auto unit = std::ranges::find(distance_units, suffix, &DistanceUnit::suffix);
  if (!number || unit == distance_units.end()) return std::nullopt;
  // The position in the table is the unit's number, so entries must not be reordered: "18 IN"
  // gives 1.5 feet and unit 6.
  return Distance{*number * unit->size, static_cast<int>(unit - distance_units.begin())};
}

std::optional<Angle> CHRSAN(std::string_view text) {
  const auto angle = upper(trim(text));
  if (angle.starts_with('N') || angle.starts_with('S')) return read_bearing(angle);
  const auto [negative, magnitude] = split_sign(angle);
  const bool in_degrees = !magnitude.ends_with('R') && !magnitude.ends_with('G');
  const auto value = in_degrees ? read_degrees(magnitude)
                                : read_magnitude(magnitude.substr(0, magnitude.size() - 1));
  if (!value) return std::nullopt;
  // "50G" is 50 * pi / 200, a quarter of pi; a value with R is in radians already. `angle` is not
  // empty here, since a value was read from it.
  const double unit = in_degrees ? radians_per_degree : angle.back() == 'G' ? radians_per_gon : 1;
  return Angle{(negative ? -*value : *value) * unit, false};
}

double CPOW(double base, double exponent) { return std::pow(base, exponent); }

}  // namespace zor
