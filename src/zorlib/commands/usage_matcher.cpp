/*
 * Fits the words of a typed line to a compiled form and gives one value per argument, or the
 * number and reason of the first that does not fit. FormMatch walks the places of the form in
 * order, with the repeat group copied as often as the limit allows, and asks the decoders for a
 * value. The decoders share one contract: on success they drop the words they used from the front,
 * on failure they leave the words alone. That lets the match offer a refused word to a later
 * argument.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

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
// The closing point counts: an open ring of 499 points becomes 500 and passes, one of 500 becomes
// 501 and is refused.
constexpr std::size_t most_polygon_points = 500;
constexpr const char* real_expected = "Real value expected.";

/// A value of one word.
template <class T>
Decoded take(Words& words, std::optional<T> value, const char* message) {
  if (!value) return message;
  words = words.subspan(1);
  return ArgumentValue(*std::move(value));
}

// A number beyond single precision counts as no number, so 1e39 is refused where a real is
// expected and does not become an infinity.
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
  // A polygon takes all the numbers in front; nothing marks its end but a word that is no number.
  // Six numbers give three points, seven are refused.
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
  // A blank word is accepted for an optional argument as the text itself; unlike a blank keyword,
  // it does not bring in the default.
  if (parameter.required && is_blank(word)) return message;
  return take(words, std::optional(word.substr(0, text_width)), message);
}

Decoded take_rest(const Parameter& parameter, Words& words, const char* message) {
  // The text runs from the start of the first word to the end of the last and so keeps the blanks
  // between them. This holds only while the words are views into one line.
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
  // Only whole copies are added. With three parameters and the group from 1, the places are 0 1 2,
  // then 1 2 again and again up to 49 of them, as another pair would make 51. The group must not
  // be empty, or the loop would not end.
  while (form.repeat_from && places.size() + count - *form.repeat_from <= most_arguments) {
    for (std::size_t i = *form.repeat_from; i < count; ++i)
      places.push_back(i);
  }
  return places;
}

/// One match of the words of a line against the places of a form, in order.
class FormMatch {
 public:
  FormMatch(const UsageForm& form, Words words) : form_(form), words_(words) {}

  /// The arguments, or the number of the one that does not fit and why.
  Result<std::vector<CommandArgument>, Mismatch> run() {
    for (const std::size_t place : argument_places(form_)) {
      // Each copy starts afresh, so a word that an earlier copy refused is tried again at the
      // group's first argument.
      if (place == form_.repeat_from) skipping_copy_ = false;
      // This also lets the line end before the first copy, so the group may be left out
      // altogether.
      if (words_.empty() && may_end_before(place)) break;
      if (auto mismatch = add(place)) return *mismatch;
    }
    if (!words_.empty()) {
      // The number is that of the last argument filled, or 1 for a form without parameters.
      return Mismatch{std::max<std::size_t>(arguments_.size(), 1), "Too many arguments entered"};
    }
    return std::move(arguments_);
  }

 private:
  [[nodiscard]] bool repeats(std::size_t place) const {
    return form_.repeat_from && place >= *form_.repeat_from;
  }

  /// Whether the rest of this copy of the repeat group may be left out: nothing in it is required.
  [[nodiscard]] bool may_leave_copy(std::size_t place) const {
    return repeats(place) &&
           std::ranges::none_of(std::span(form_.parameters).subspan(place), &Parameter::required);
  }

  /// A line may end where a copy of the repeat group starts, or where the rest may be left out.
  [[nodiscard]] bool may_end_before(std::size_t place) const {
    return place == form_.repeat_from || may_leave_copy(place);
  }

  /// Adds the argument of `place`: its default where the line has no word for it, and for the rest
  /// of a copy whose first word did not fit.
  std::optional<Mismatch> add(std::size_t place) {
    const Parameter& parameter = form_.parameters[place];
    ArgumentValue value = parameter.default_value;
    if (words_.empty()) {
      // The run has already stopped where a copy may end, so for a place in the group this means
      // that a copy was begun and still needs a required argument.
      if (parameter.required || repeats(place)) return Mismatch{arguments_.size() + 1};
    } else if (!skipping_copy_) {
      auto typed = decode_typed(parameter, words_);
      // Unless the rest of a copy may be left out, a word that does not fit is an error, even for
      // an optional argument.
      if (!typed && !may_leave_copy(place)) return Mismatch{arguments_.size() + 1, typed.error()};
      // With [ < STRING name > { REAL size ( 1 ) } ] and the words A B 2, B is no real, so size
      // becomes 1 and B is the next copy's name. The result is A, 1, B, 2.
      skipping_copy_ = !typed;
      if (typed) value = *std::move(typed);
    }
    arguments_.push_back({parameter.type, std::move(value)});
    return std::nullopt;
  }

  const UsageForm& form_;
  Words words_;
  std::vector<CommandArgument> arguments_;
  bool skipping_copy_ = false;
};

}  // namespace

bool is_geometric(ArgumentType type) {
  using enum ArgumentType;
  return type == box || type == angle || type == xy || type == value || type == polygon;
}

// Also decodes the defaults in usage texts, where "#" and "*" have no special meaning; for a typed
// line those are dealt with before this is called.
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
  // Needed ahead of the match for a form such as [ < XY at > ]: with no words, the match would
  // stop at the start of the group and succeed without arguments.
  if (words.empty() && !form.parameters.empty() && form.parameters[0].required) return Mismatch{};
  return FormMatch(form, words).run();
}

}  // namespace zor::commands
