// The parameter lines of a projection as a form, which is filled the same way whether it is being
// read, listed or written.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "project/definition/definition.h"
#include "project/definition/parameter_slots.h"
#include "project/files/parameter_values.h"
#include "zorlib/commands/token.h"

namespace zor::project {

struct Field {
  enum class Kind {
    angle,
    meridian,           ///< An angle that, once read, is the reference longitude.
    standing_meridian,  ///< The same when it is listed or written, too.
    number,
    scale,
    radius,  ///< A number that becomes `value` when it is 0; a negative one is refused.
    preset,  ///< No line: `value` is what the next prompt offers.
    fixed,   ///< No line: the parameter is `value`.
  };

  /// What a value that is read must be, where any other would send every point to one place.
  enum class Limit {
    none,
    above_zero,
    within_poles,    ///< A latitude from -90 to 90 degrees.
    short_of_poles,  ///< A latitude strictly between them.
  };

  Kind kind;
  std::string_view prompt;
  Slot slot;
  double value = 0;
  Limit limit = Limit::none;
};

namespace field {

constexpr Field angle(std::string_view prompt, Slot slot, Field::Limit limit = Field::Limit::none) {
  return {Field::Kind::angle, prompt, slot, 0, limit};
}
constexpr Field meridian(std::string_view prompt, Slot slot) {
  return {Field::Kind::meridian, prompt, slot};
}
constexpr Field standing_meridian(std::string_view prompt, Slot slot) {
  return {Field::Kind::standing_meridian, prompt, slot};
}
constexpr Field number(std::string_view prompt, Slot slot) {
  return {Field::Kind::number, prompt, slot};
}
constexpr Field factor(std::string_view prompt, Slot slot,
                       Field::Limit limit = Field::Limit::none) {
  return {Field::Kind::scale, prompt, slot, 0, limit};
}
constexpr Field radius(std::string_view prompt, double otherwise = 6370997.0) {
  return {Field::Kind::radius, prompt, axis_slot::semi_major, otherwise};
}
constexpr Field preset(Slot slot, double value) { return {Field::Kind::preset, {}, slot, value}; }
constexpr Field fixed(Slot slot, double value) { return {Field::Kind::fixed, {}, slot, value}; }

}  // namespace field

/// A line answered with 1, 2 ..., which decides the lines that follow.
struct Choice {
  std::string_view prompt;
  Slot slot;
  std::initializer_list<double> stored;  ///< What the slot holds for each answer.
  std::string_view complaint;
  bool is_error = true;  ///< Whether the complaint is a NONFTL, and not an INFORM.
};

/// Each step answers whether it succeeded; a failure has been reported as far as it will be.
class ParameterForm {
 public:
  ParameterForm(Definition& definition, ParameterChannel channel)
      : definition_(definition), channel_(channel) {}

  [[nodiscard]] Definition& definition() { return definition_; }
  [[nodiscard]] double& operator[](Slot slot) { return definition_.parameters[slot]; }
  [[nodiscard]] bool is_reading() const { return channel_.mode == ParameterMode::read; }
  /// Whether values are held to what the reader takes: when they are read, and when they are
  /// written for a reader to take back.
  [[nodiscard]] bool is_checking() const { return channel_.mode != ParameterMode::show; }

  [[nodiscard]] bool fill(std::initializer_list<Field> fields);

  /// The answer, from 1, which is also stored; 0 after a failure.
  [[nodiscard]] int choose(const Choice& choice);

  /// A line with an integer, and one with a word; `stored` is what is listed or written.
  [[nodiscard]] std::optional<int> integer(std::string_view prompt, int stored);
  [[nodiscard]] std::optional<TokenCode> keyword(std::string_view prompt, TokenCode stored,
                                                 std::string_view stored_text);

  /// Makes 1 the default of a parameter that is still 0.
  void default_to_one(Slot slot);

 private:
  [[nodiscard]] Status exchange(const Field& field);
  [[nodiscard]] bool is_within_limit(const Field& field);

  Definition& definition_;
  ParameterChannel channel_;
};

}  // namespace zor::project
