/*
 * Converts decimal degrees to the angle texts of the header record and back, and sets the scale of
 * the lattice. Corners are split by DEGDMS and origins by origin_text itself, and both are spelled
 * by text_of. In the other direction, is_angle and ORGSET check the form before they let
 * degrees_of cut the text apart.
 */
#include "app/slfbridge/format/coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/slfbridge/format/layout.h"
#include "platform/vkbase/record_format.h"

namespace zor::slf {
namespace {

constexpr int seconds_per_degree = 3600;
constexpr int seconds_per_minute = 60;
constexpr int hundredths_per_minute = 6000;
constexpr int hundredths_per_degree = 360000;
constexpr std::size_t minute_digits = 2;
constexpr std::size_t hundredth_digits = 4;

// 8 for a latitude and 9 for a longitude; the hemisphere letter comes on top.
std::size_t digits_of(Axis axis) { return axis.degree_digits + minute_digits + hundredth_digits; }

std::string text_of(Sexagesimal angle, Axis axis, char letter) {
  std::string text;
  append_integer_field(text, std::abs(angle.degrees), axis.degree_digits, axis.degree_digits);
  append_integer_field(text, angle.minutes, minute_digits, minute_digits);
  append_integer_field(text, angle.hundredths, hundredth_digits, hundredth_digits);
  return text + letter;
}

bool is_well_formed(std::string_view text, Axis axis) {
  return text.size() == digits_of(axis) + 1 &&
         std::ranges::all_of(text.substr(0, digits_of(axis)), is_digit);
}

}  // namespace

Sexagesimal DEGDMS(double value) {
  const double all_seconds = std::abs(value) * seconds_per_degree;
  const double degrees = std::trunc(all_seconds / seconds_per_degree);
  const double rest = all_seconds - degrees * seconds_per_degree;
  const double minutes = std::trunc(rest / seconds_per_minute);
  const double seconds = rest - minutes * seconds_per_minute;
  // Rounding comes last, after the split: 59.96 seconds become 600 tenths, hence 6000 hundredths
  // beside unchanged minutes. For -0.5 the degrees come out as 0 and lose their sign.
  return {std::llround(std::copysign(degrees, value)), std::llround(minutes),
          std::llround(seconds * 10) * 10};
}

std::string corner_text(double value, Axis axis, char letter_for_zero) {
  // The letter is taken from the value itself, as the split degrees of -0.5 no longer show the
  // sign.
  const char letter = value > 0 ? axis.positive : value < 0 ? axis.negative : letter_for_zero;
  return text_of(DEGDMS(value), axis, letter);
}

std::string origin_text(double value, Axis axis) {
  // Rounds once, before the split, so that a carry reaches the degrees: 0.99999999 gives 360000
  // hundredths, which is 1 degree, 0 minutes and 0 seconds.
  const std::int64_t hundredths = std::llround(std::abs(value) * hundredths_per_degree);
  const Sexagesimal angle{hundredths / hundredths_per_degree,
                          hundredths % hundredths_per_degree / hundredths_per_minute,
                          hundredths % hundredths_per_minute};
  return text_of(angle, axis, value < 0 ? axis.negative : axis.positive);
}

double degrees_of(std::string_view text, Axis axis) {
  if (is_blank(text.substr(0, 4))) return 0;
  const double degrees = lenient_integer(text.substr(0, axis.degree_digits));
  const double minutes = lenient_integer(text.substr(axis.degree_digits, minute_digits));
  const double hundredths =
      lenient_integer(text.substr(axis.degree_digits + minute_digits, hundredth_digits));
  // For "012304500W" this is 12 + 30/60 + 4500/360000 = 12.5125, which the letter turns into
  // -12.5125.
  const double value = degrees + minutes / seconds_per_minute + hundredths / hundredths_per_degree;
  return text.back() == latitude.negative || text.back() == longitude.negative ? -value : value;
}

bool is_angle(std::string_view text, Axis axis) {
  if (is_blank(text.substr(0, 4))) return true;
  constexpr int minutes_per_degree = 60;
  const bool hemisphere = text.ends_with(axis.positive) || text.ends_with(axis.negative);
  // The form is tested first, since degrees_of needs the full length. The range includes its end:
  // "90000000N" passes and "90000001N" does not.
  return is_well_formed(text, axis) && hemisphere &&
         lenient_integer(text.substr(axis.degree_digits, minute_digits)) < minutes_per_degree &&
         std::abs(degrees_of(text, axis)) <= axis.most_degrees;
}

std::optional<Point> ORGSET(std::string_view latitude_text, std::string_view longitude_text) {
  // Blank texts, which is_angle accepts as 0, yield no origin here, as every place but the last
  // must be a digit.
  if (!is_well_formed(latitude_text, latitude) || !is_well_formed(longitude_text, longitude)) {
    return std::nullopt;
  }
  return Point{degrees_of(longitude_text, longitude), degrees_of(latitude_text, latitude)};
}

// The resolution must not be 0, as it divides; 0.1 seconds gives 36000 steps per degree.
Lattice::Lattice(Point origin, double resolution)
    : origin_(origin), steps_per_degree_(seconds_per_degree / resolution) {}

}  // namespace zor::slf
