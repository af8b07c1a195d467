#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "zorlib/commands/usage_form.h"
#include "zorlib/commands/usage_table.h"

namespace zor::commands {
namespace {

using Decoded = Result<ArgumentValue, const char*>;

constexpr std::size_t text_width = 320;
constexpr std::size_t fewest_polygon_points = 3;
constexpr std::size_t most_polygon_points = 500;
constexpr const char* real_expected = "Real value expected.";

/// A value of one word.
template <class T>
Decoded take(Words& words, std::optional<T> value, const char* message) {
  if (!value) return message;
  words = words.subspan(1);
  return ArgumentValue(*std::move(value));
}

std::optional<float> narrowed(std::optional<double> value) {
  if (!value || std::abs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*value);
}

std::optional<float> angle_of(std::string_view word) {
  const auto angle = CHRSAN(word);
  return angle ? narrowed(angle->radians) : std::nullopt;
}

/// The numbers at the front of `words`, `most` of them at most.
std::vector<double> leading_numbers(Words words, std::size_t most) {
  std::vector<double> numbers;
  for (const std::string_view word : words.first(std::min(most, words.size()))) {
    const auto number = DECSTR(word);
    if (!number) break;
    numbers.push_back(*number);
  }
  return numbers;
}

/// A point or a box.
template <class T, std::size_t count>
Decoded take_coordinates(Words& words) {
  const auto numbers = leading_numbers(words, count);
  if (numbers.size() < count) return real_expected;
  words = words.subspan(count);
  std::array<double, count> coordinates{};
  std::ranges::copy(numbers, coordinates.begin());
  return ArgumentValue(std::apply([](auto... each) { return T{each...}; }, coordinates));
}

Decoded take_polygon(Words& words) {
  constexpr const char* polygon_expected = "Polygon of 3 to 500 points expected.";
  const auto numbers = leading_numbers(words, words.size());
  if (numbers.size() % 2 != 0 || numbers.size() < 2 * fewest_polygon_points)
    return polygon_expected;
  std::vector<Point> ring;
  for (std::size_t i = 0; i < numbers.size(); i += 2)
    ring.push_back({numbers[i], numbers[i + 1]});
  if (ring.back() != ring.front()) ring.push_back(ring.front());
  if (ring.size() > most_polygon_points) return polygon_expected;
  words = words.subspan(numbers.size());
  return ArgumentValue(std::move(ring));
}

Decoded take_word(const Parameter& parameter, Words& words, const char* message) {
  const std::string word = CHRUNQ(words.front());
  if (parameter.required && is_blank(word)) return message;
  return take(words, std::optional(word.substr(0, text_width)), message);
}

Decoded take_rest(const Parameter& parameter, Words& words, const char* message) {
  const std::string_view rest(words.front().data(), words.back().data() + words.back().size());
  if (parameter.required && is_blank(CHRUNQ(rest))) return message;
  words = {};
  return ArgumentValue(std::string(rest.substr(0, text_width)));
}

Decoded take_keyword(const Parameter& parameter, Words& words) {
  const std::string word = CHRUNQ(words.front());
  if (is_blank(word)) {
    if (parameter.required) return "Keyword expected";
    return take(words, std::optional(parameter.default_value), nullptr);
  }
  const int found = FNDLST(word, parameter.choices, &Choice::word);
  return take(words, found > 0 ? std::optional(parameter.choices[found - 1].code) : std::nullopt,
              "Keyword token expected.");
}

/// As `decode_value`, with the two signs that only a command line may hold.
Decoded decode_typed(const Parameter& parameter, Words& words) {
  const bool takes_rest =
      parameter.type == ArgumentType::rest_of_line || parameter.type == ArgumentType::query;
  if (words.front() == "#" && !takes_rest) {
    return take(words, parameter.required ? std::nullopt : std::optional(parameter.default_value),
                "# invalid with required parameter.");
  }
  if (words.front() == "*" && is_geometric(parameter.type) && VALUSG(accept_star_option)) {
    return take(words, std::optional<std::string>("*"), nullptr);
  }
  return decode_value(parameter, words);
}

/// The places in `form.parameters` of the arguments that a line may hold, the repeat group copied.
std::vector<std::size_t> argument_places(const UsageForm& form) {
  const std::size_t count = form.parameters.size();
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < count; ++i)
    places.push_back(i);
  while (form.repeat_from && places.size() + count - *form.repeat_from <= most_arguments) {
    for (std::size_t i = *form.repeat_from; i < count; ++i)
      places.push_back(i);
  }
  return places;
}

}  // namespace

bool is_geometric(ArgumentType type) {
  using enum ArgumentType;
  return type == box || type == angle || type == xy || type == value || type == polygon;
}

Decoded decode_value(const Parameter& parameter, Words& words) {
  const std::string_view word = words.front();
  switch (parameter.type) {
    case ArgumentType::integer: return take(words, DECINT(word), "Integer value expected.");
    case ArgumentType::real: return take(words, narrowed(DECSTR(word)), real_expected);
    case ArgumentType::double_real:
    case ArgumentType::value: return take(words, DECSTR(word), real_expected);
    case ArgumentType::angle: return take(words, angle_of(word), "Angle expected.");
    case ArgumentType::string: return take_word(parameter, words, "String expected");
    case ArgumentType::coverage: return take_word(parameter, words, "Cover expected");
    case ArgumentType::tin: return take_word(parameter, words, "Tin expected");
    case ArgumentType::rest_of_line: return take_rest(parameter, words, "String expected");
    case ArgumentType::query: return take_rest(parameter, words, "Equation expected");
    case ArgumentType::keyword: return take_keyword(parameter, words);
    case ArgumentType::box: return take_coordinates<Box, 4>(words);
    case ArgumentType::xy: return take_coordinates<Point, 2>(words);
    case ArgumentType::polygon: break;
  }
  return take_polygon(words);
}

Result<std::vector<CommandArgument>, Mismatch> match_form(const UsageForm& form, Words words) {
  if (words.empty() && !form.parameters.empty() && form.parameters[0].required) return Mismatch{};

  std::vector<CommandArgument> arguments;
  bool skipping_copy = false;
  for (const std::size_t place : argument_places(form)) {
    const Parameter& parameter = form.parameters[place];
    const bool repeats = form.repeat_from && place >= *form.repeat_from;
    const bool may_leave_copy =
        repeats &&
        std::ranges::none_of(std::span(form.parameters).subspan(place), &Parameter::required);
    if (place == form.repeat_from) skipping_copy = false;

    ArgumentValue value = parameter.default_value;
    if (words.empty()) {
      if (place == form.repeat_from || may_leave_copy) break;
      if (parameter.required || repeats) return Mismatch{arguments.size() + 1};
    } else if (!skipping_copy) {
      auto typed = decode_typed(parameter, words);
      if (!typed && !may_leave_copy) return Mismatch{arguments.size() + 1, typed.error()};
      skipping_copy = !typed;
      if (typed) value = *std::move(typed);
    }
    arguments.push_back({parameter.type, std::move(value)});
  }
  if (!words.empty()) {
    return Mismatch{std::max<std::size_t>(arguments.size(), 1), "Too many arguments entered"};
  }
  return arguments;
}

}  // namespace zor::commands
