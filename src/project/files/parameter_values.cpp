/*
 * Moves a single projection parameter between a double and a line of text, in the direction that
 * the channel's mode asks for. The current value is formatted first, then that text is listed or
 * written, or shown in a prompt whose reply is parsed. When writing, a number that the reading
 * side could not take back is refused before anything reaches the unit. A reply is parsed
 * completely before the caller's value is assigned, which is how empty lines and failed reads
 * leave it alone.
 */
#include "project/files/parameter_values.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paging.h"
#include "project/definition/angles.h"
#include "support/text.h"
#include "zorlib/commands/token_readers.h"

namespace zor::project {
namespace {

constexpr std::size_t angle_line_width = 80;
constexpr std::size_t number_line_width = 72;
constexpr std::size_t choice_line_width = 79;

Status list(std::string_view prompt, std::string_view value) {
  return P23WRT(MESSUB("%1,54% %2,-13%", prompt, value));
}

Status put(std::string_view prompt, std::string_view value, ParameterChannel channel,
           std::size_t width) {
  if (channel.mode == ParameterMode::show) return list(prompt, value);
  return write_record(channel.unit, padded(MESSUB("%2% /* %1%", prompt, value), width));
}

/// A file never holds what its reader would not take back: a number that is not finite, or an
/// angle of more whole degrees than the reader counts.
bool is_writable(std::string_view prompt, double value, ParameterChannel channel,
                 double most_degrees = std::numeric_limits<double>::infinity()) {
  // Listing may show an infinite or oversized value and reading may replace one, so only a write
  // is held to the limits.
  if (channel.mode != ParameterMode::write) return true;
  if (std::isfinite(value) && std::abs(value) <= most_degrees) return true;
  NONFTL("The %1% cannot be written to a projection file.", trim_right(prompt));
  return false;
}

/// The whole degrees of an angle parameter of `projection`.
double whole_degrees(ProjectionCode projection, double angle) {
  // A packed angle is degrees * 10000 + minutes * 100 + seconds, so 453015 / 10000 = 45.3015
  // truncates to 45.
  const double packed = has_radian_parameters(projection) ? RADDMS(std::abs(angle)) : angle;
  return std::trunc(std::abs(packed) / 10000);
}

/// Begins a new line and looks at its first token.
TokenCode ask(std::string_view prompt, std::string_view current, ParameterChannel channel) {
  KSLPRM(MESSUB("%1,49% [ %2,-13% ] ", prompt, current));
  const TokenCode code = PRSLOK(From::new_line);
  // Only an empty line is finished here; any other token stays for the caller to read with
  // From::same_line.
  if (code == token::end_of_line) PRSCLK();
  if (code == token::end_of_input) report_end_of_input(prompt, channel);
  return code;
}

template <class Number>
bool is_sexagesimal(const TokenResult<Number>& field) {
  // A negative field fails because the sign belongs to the degrees alone; 60 itself passes.
  return field && *field >= 0 && *field <= 60;
}

std::optional<double> read_degrees_minutes_seconds() {
  const auto text = PRSSTR(From::same_line);
  const auto degrees = text ? DECINT(*text) : std::nullopt;
  if (!degrees) {
    NONFTL("Error parsing degrees");
    return std::nullopt;
  }
  const auto minutes = PRSINT(From::same_line);
  if (!is_sexagesimal(minutes)) {
    NONFTL("Error parsing minutes of degree");
    return std::nullopt;
  }
  const auto seconds = PRSRL(From::same_line);
  if (!is_sexagesimal(seconds)) {
    NONFTL("Error parsing seconds of degree");
    return std::nullopt;
  }
  // "-45 30 15" gives 450000 + 3000 + 15 = 453015 and is negated last; adding the minutes to
  // -450000 would move the angle towards zero.
  const double packed = double{*seconds} + std::abs(*degrees * 10000.0) + *minutes * 100;
  // The sign is taken from the text, for "-0 30 0" is negative too.
  return trim_left(*text).starts_with('-') ? -packed : packed;
}

Status exchange_number(std::string_view prompt, double& value, int places,
                       ParameterChannel channel) {
  const std::string text = number_text(value, places);
  if (!is_writable(prompt, value, channel)) return Status::failed;
  if (channel.mode != ParameterMode::read) return put(prompt, text, channel, number_line_width);
  const TokenCode first = ask(prompt, text, channel);
  // The bare prompt replaces the one with the current value in it, ahead of the returns so that
  // every outcome of the read leaves it so.
  KSLPRM(prompt);
  if (first == token::end_of_line) return Status::ok;
  if (first == token::end_of_input) return Status::failed;
  const auto number = PRSDBL(From::same_line);
  if (number) value = *number;
  return status_of(number.has_value());
}

}  // namespace

void report_end_of_input(std::string_view prompt, ParameterChannel channel) {
  if (!channel.is_file) return;
  INFORM("PROJECT ERROR : The input ends before the line of the %1%", trim_right(prompt));
}

std::string number_text(double value, int places) {
  // With 5 places, 0.5 is written with decimals, while 0.000001 becomes 1.0000000000000000E-06;
  // those 17 significant digits bring back the same double. NaN fails the first comparison and
  // takes the exponent form too.
  constexpr double huge = 1e13;
  // A value too small for the places would read back as 0, which some lines refuse.
  const bool fits =
      std::abs(value) < huge && (value == 0 || std::abs(value) >= std::pow(10, -places));
  return fits ? CHRNUM(value, places) : fmt::format("{:.16E}", value);
}

Status PRPANG(std::string_view prompt, ProjectionCode projection, double& value,
              ParameterChannel channel) {
  const std::string text = ANGTXT(projection, value);
  constexpr double most_degrees = std::numeric_limits<std::int32_t>::max();
  // A value that is not finite skips the conversion to degrees and reaches the check as it is, to
  // be refused there.
  if (!is_writable(prompt, std::isfinite(value) ? whole_degrees(projection, value) : value, channel,
                   most_degrees)) {
    return Status::failed;
  }
  if (channel.mode != ParameterMode::read) return put(prompt, text, channel, angle_line_width);
  const TokenCode first = ask(prompt, text, channel);
  if (first == token::end_of_line) return Status::ok;
  if (first == token::end_of_input) return Status::failed;
  // The kind of the first token decides the notation: 45.5 is packed from decimal degrees and 45
  // 30 0 is read field by field, and both come to 453000.
  const auto packed = first == token::real ? pack_degrees(*PRSDBL(From::same_line))
                                           : read_degrees_minutes_seconds();
  if (!packed) return Status::failed;
  value = has_radian_parameters(projection) ? DMSRAD(*packed) : *packed;
  return Status::ok;
}

Status PRPVAL(std::string_view prompt, double& value, ParameterChannel channel) {
  return exchange_number(prompt, value, 5, channel);
}

Status PRPSCL(std::string_view prompt, double& value, ParameterChannel channel) {
  return exchange_number(prompt, value, 8, channel);
}

Status PRPWRD(std::string_view prompt, std::string_view choice, ParameterChannel channel) {
  switch (channel.mode) {
    case ParameterMode::read: KSLPRM(prompt); return Status::ok;
    case ParameterMode::show: return list(prompt, choice);
    case ParameterMode::write: break;
  }
  return write_record(channel.unit,
                      padded(MESSUB("%2,-13% /* %1,54%", prompt, choice), choice_line_width));
}

}  // namespace zor::project
