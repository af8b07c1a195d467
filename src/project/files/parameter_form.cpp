/*
 * Carries the parameters of a definition to or from their text lines, one Field at a time, with
 * the channel's mode deciding the direction. fill() hands the fields in order to exchange(), which
 * works on the slot in place and, for most kinds, then holds it to its limit. choose() goes
 * through integer() and turns the answer into a stored value. A failed step ends its fill(), but
 * the values taken before it stay in the definition.
 */
#include "project/files/parameter_form.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "project/definition/angles.h"
#include "project/definition/state.h"
#include "zorlib/commands/token_readers.h"

namespace zor::project {

Status ParameterForm::exchange(const Field& field) {
  using Kind = Field::Kind;
  const ProjectionCode projection = definition_.projection;
  double& value = (*this)[field.slot];
  switch (field.kind) {
    case Kind::angle:
      if (PRPANG(field.prompt, projection, value, channel_) != Status::ok) return Status::failed;
      break;
    case Kind::number: return PRPVAL(field.prompt, value, channel_);
    case Kind::scale:
      if (PRPSCL(field.prompt, value, channel_) != Status::ok) return Status::failed;
      break;
    case Kind::meridian:
    case Kind::standing_meridian:
      if (PRPANG(field.prompt, projection, value, channel_) != Status::ok) return Status::failed;
      // Listing or writing a plain meridian leaves the reference longitude alone. PRJSTM() takes
      // radians, so a packed angle such as -20000, 2 degrees west, is converted first.
      if (is_reading() || field.kind == Kind::standing_meridian) {
        PRJSTM(has_radian_parameters(projection) ? value : DMSRAD(value));
      }
      break;
    case Kind::radius:
      if (PRPVAL(field.prompt, value, channel_) != Status::ok) return Status::failed;
      if (is_checking() && value < 0) {
        NONFTL("The %1% must not be negative.", field.prompt);
        return Status::failed;
      }
      // This comes after the line, so a stored 0 is handed over as 0, and reading it back gives
      // the same default.
      if (value <= 0) value = field.value;
      break;
    case Kind::preset:
      if (is_reading()) value = field.value;
      break;
    case Kind::fixed: value = field.value; break;
  }
  return status_of(!is_checking() || is_within_limit(field));
}

// Each limit is tested for what it allows, so a NaN fails the test and is refused.
bool ParameterForm::is_within_limit(const Field& field) {
  using Limit = Field::Limit;
  // As near to a pole as the formulas take for the pole itself.
  constexpr double at_pole = 1e-10;
  constexpr double half_pi = std::numbers::pi / 2;
  const double value = (*this)[field.slot];
  const double latitude =
      std::abs(has_radian_parameters(definition_.projection) ? value : DMSRAD(value));
  switch (field.limit) {
    case Limit::none: return true;
    case Limit::above_zero:
      if (value > 0) return true;
      NONFTL("The %1% must be above 0.", field.prompt);
      return false;
    case Limit::within_poles:
      if (latitude <= half_pi + at_pole) return true;
      NONFTL("The %1% must lie between -90 and 90 degrees.", field.prompt);
      return false;
    case Limit::short_of_poles:
      if (latitude < half_pi - at_pole) return true;
      NONFTL("The %1% must lie short of the poles.", field.prompt);
      return false;
  }
  return true;
}

bool ParameterForm::fill(std::initializer_list<Field> fields) {
  return std::ranges::all_of(fields, [&](const Field& f) { return exchange(f) == Status::ok; });
}

int ParameterForm::choose(const Choice& choice) {
  const auto count = std::ssize(choice.stored);
  // The slot must equal a stored value exactly: with {0, 1}, a slot of 1 gives answer 2, while 7
  // gives 3, one past the count, which is refused when listing or writing.
  const auto position = std::ranges::find(choice.stored, (*this)[choice.slot]);
  int answer = static_cast<int>(position - choice.stored.begin()) + 1;
  if (is_reading() || answer <= count) {
    const auto given = integer(choice.prompt, answer);
    if (!given) return 0;
    answer = *given;
  }
  if (answer < 1 || answer > count) {
    issue_message(choice.is_error ? MessageKind::nonftl : MessageKind::inform, choice.complaint);
    return 0;
  }
  (*this)[choice.slot] = choice.stored.begin()[answer - 1];
  return answer;
}

// Outside reading the stored value comes straight back, so callers can run the same checks in
// every mode.
std::optional<int> ParameterForm::integer(std::string_view prompt, int stored) {
  if (PRPWRD(prompt, CHRINT(stored), channel_) != Status::ok) return std::nullopt;
  if (!is_reading()) return stored;
  const auto answer = PRSINT(From::new_line);
  if (answer.error() == TokenStatus::end_of_input) report_end_of_input(prompt, channel_);
  return answer ? std::optional(*answer) : std::nullopt;
}

std::optional<TokenCode> ParameterForm::keyword(std::string_view prompt, TokenCode stored,
                                                std::string_view stored_text) {
  if (PRPWRD(prompt, stored_text, channel_) != Status::ok) return std::nullopt;
  if (!is_reading()) return stored;
  const auto answer = PRSTOK(From::new_line);
  if (answer.error() == TokenStatus::end_of_input) report_end_of_input(prompt, channel_);
  return answer ? std::optional(*answer) : std::nullopt;
}

// Zero counts as not set, so a slot passed here cannot keep a real 0.
void ParameterForm::default_to_one(Slot slot) {
  if ((*this)[slot] == 0) (*this)[slot] = 1;
}

}  // namespace zor::project
