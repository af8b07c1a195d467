// Angles and distances as surveyors write them.

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/text/function_names.h"
#include "platform/vkbase/numbers.h"

namespace zor::ksl {
namespace {

// Macros write their angles with these digits, so the full values would put them in the wrong
// quadrant.
constexpr double quarter_turn = 1.5707963267949;
constexpr double half_turn = 3.1415926535898;
constexpr double three_quarter_turn = 4.7123889803847;
constexpr double full_turn = 6.2831853071796;

// Both enumerations follow the option words in FUNRAN, whose places count from 1. Reckoning has a
// 0 as well, for the case where the third argument is not given.
enum class AngleForm { degrees = 1, degrees_minutes_seconds, grads, grads_centigrads };
enum class Reckoning { from_east = 0, bearing, north_bearing, azimuth, south_azimuth };

/// An angle with the compass letters that go before and after it.
struct Direction {
  double radians;
  std::string_view from = {};
  std::string_view towards = {};
};

// Brings an angle into one turn: -1.5707963267949 keeps its sign in fmod and becomes
// 4.7123889803847. The fabs changes just a negative zero, which would otherwise keep its sign.
double within_a_turn(double radians) {
  const double remainder = std::fmod(radians, full_turn);
  return remainder < 0 ? remainder + full_turn : std::fabs(remainder);
}

// Takes an angle counterclockwise from east, already within a turn, and measures it from the
// nearer end of the north-south line. In degrees, 135 gives 135 - 90, N45W, and 200 gives 270 -
// 200, S70W. An angle on a boundary belongs to the quadrant before it, so 90 is N0E and 180 is
// N90W.
Direction bearing_of(double angle) {
  if (angle <= quarter_turn) return {quarter_turn - angle, "N", "E"};
  if (angle <= half_turn) return {angle - quarter_turn, "N", "W"};
  if (angle <= three_quarter_turn) return {three_quarter_turn - angle, "S", "W"};
  return {angle - three_quarter_turn, "S", "E"};
}

/// The same line, taken in whichever sense leads north.
Direction northward(Direction bearing) {
  if (bearing.from == "N") return bearing;
  // Reversing a line swaps both letters and keeps the size: S70W becomes N70E.
  return {bearing.radians, "N", bearing.towards == "W" ? "E" : "W"};
}

// Azimuths run clockwise, hence the subtraction, which can go below zero and is wrapped again. In
// degrees, 180, due west, is 90 - 180 = -90, so N270, and from the south 270 - 180, so S90.
Direction direction_of(double angle, Reckoning reckoning) {
  switch (reckoning) {
    case Reckoning::bearing: return bearing_of(angle);
    case Reckoning::north_bearing: return northward(bearing_of(angle));
    case Reckoning::azimuth: return {within_a_turn(quarter_turn - angle), "N"};
    case Reckoning::south_azimuth: return {within_a_turn(three_quarter_turn - angle), "S"};
    default: return {angle};
  }
}

std::string sexagesimal(double degrees, const Direction& direction) {
  // The degrees are padded to two digits in a bearing and three in an azimuth: 5.5 is 5-30-00
  // alone, 05-30-00 between two letters and 005-30-00 after one.
  const int degree_digits = direction.from.empty() ? 1 : direction.towards.empty() ? 3 : 2;
  // Rounding to whole seconds before splitting lets the carry reach the degrees: 29.99999 becomes
  // 108000 seconds and so 30-00-00, never 60 in a lower place.
  const long seconds = std::lround(degrees * 3600);
  return fmt::format("{:0{}}-{:02}-{:02}", seconds / 3600, degree_digits, seconds / 60 % 60,
                     seconds % 60);
}

std::string centesimal(double grads) {
  // One grad is 10,000 parts, rounded before the split for the same reason: 50.1234 is 501234
  // parts, written 050g12c34cc.
  const long parts = std::lround(grads * 10000);
  return fmt::format("{:03}g{:02}c{:02}cc", parts / 10000, parts / 100 % 100, parts % 100);
}

std::string amount_of(const Direction& direction, AngleForm form) {
  // Dividing by the same shortened constant makes a macro's 3.1415926535898 exactly 180 degrees.
  const double half_turns = direction.radians / half_turn;
  switch (form) {
    case AngleForm::degrees: return CHRDBL(half_turns * 180);
    case AngleForm::degrees_minutes_seconds: return sexagesimal(half_turns * 180, direction);
    case AngleForm::grads: return CHRDBL(half_turns * 200);
    case AngleForm::grads_centigrads: return centesimal(half_turns * 200);
  }
  return {};
}

// The options are checked before the angle, so a call with several bad arguments is reported for
// the second, then the third, then the first. As an example, 3.1415926535898 with -DMS and
// -AZIMUTH gives N270-00-00.
Answer FUNRAN(const Arguments& arguments) {
  const auto form = arguments.option(2, {"-DD", "-DMS", "-GRAD", "-GCC"}, AngleForm::degrees);
  if (!form) return invalid_argument(2);
  const auto reckoning =
      arguments.option(3, {"-BEARING", "-NBEARING", "-AZIMUTH", "-SAZIMUTH"}, Reckoning::from_east);
  if (!reckoning) return invalid_argument(3);
  const auto radians = DECSTR(arguments[1]);
  if (!radians) return invalid_argument(1);
  const Direction direction = direction_of(within_a_turn(*radians), *reckoning);
  return fmt::format("{}{}{}", direction.from, amount_of(direction, *form), direction.towards);
}

Answer FUNANR(const Arguments& arguments) {
  const auto angle = CHRSAN(arguments[1]);
  if (!angle) return invalid_argument(1);
  return CHRDBL(angle->radians);
}

Answer convert_distance(const Arguments& arguments) {
  const auto distance = CHRSDI(arguments[1]);
  if (!distance) return invalid_argument(1);
  return CHRDBL(distance->value);
}

// Uses the same reader as FUNANR, so it is true exactly for the text that FUNANR converts.
Answer is_angle(const Arguments& arguments) {
  return logical_answer(CHRSAN(arguments[1]).has_value());
}

Answer is_distance(const Arguments& arguments) {
  return logical_answer(CHRSDI(arguments[1]).has_value());
}

using enum Splitting;

// The least count of 1 is what lets the bodies read arguments[1] without a test; FUNRAN handles
// its two optional ones itself.
constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::angrad, 1, 1, commas_separate, FUNANR},
    {Function::cvtdistance, 1, 1, commas_separate, convert_distance},
    {Function::okangle, 1, 1, commas_separate, is_angle},
    {Function::okdistance, 1, 1, commas_separate, is_distance},
    {Function::radang, 1, 3, commas_separate, FUNRAN},
});

}  // namespace

// The span refers to the static table above, so it stays valid for the whole run.
FunctionFamily angle_functions() { return definitions; }

}  // namespace zor::ksl
