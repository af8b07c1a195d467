/*
 * Turns the text of format controls into a flat list of formats, and writes a single format back
 * as text. FormatControls::parse hands the text to Parser, which consumes rest_ from the front
 * while list and item call each other for nested groups. An item appends its formats once and
 * repeat then copies them, so the counts are already multiplied out when the list moves into the
 * controls.
 */
#include "platform/iso8211/format.h"

#include <charconv>

#include <fmt/format.h>

#include "support/text.h"

namespace zor::iso8211 {
namespace {

// A few bytes of nested repeat counts could otherwise ask for any amount of memory.
constexpr std::size_t most_formats = 20'000;
// Bounds the recursion of list and item, so that a long run of opening parentheses cannot use up
// the stack.
constexpr int deepest_nesting = 16;

/// Recursive descent over:  list = item {"," item};  item = [count] ("(" list ")" | format).
class Parser {
 public:
  explicit Parser(std::string_view text) : rest_(text) {}

  bool parse() { return list(0) && (skip_blanks(), rest_.empty()); }

  std::vector<Format> formats;
  std::size_t repeat_from = 0;

 private:
  bool list(int depth) {
    do {
      if (!item(depth)) return false;
    } while (take(','));
    return true;
  }

  bool item(int depth) {
    skip_blanks();
    const std::optional<int> count = starts_with_digit() ? number() : 1;
    if (!count || *count < 1) return false;

    const std::size_t first = formats.size();
    const bool grouped = take('(');
    if (grouped ? !(depth < deepest_nesting && list(depth + 1) && take(')')) : !format()) {
      return false;
    }
    // Depth 0 is the pair of parentheses around the whole.
    if (depth == 1) repeat_from = grouped ? first : 0;
    return repeat(first, static_cast<std::size_t>(*count));
  }

  bool format() {
    if (rest_.empty() || !is_letter(rest_.front())) return false;
    Format format{.type = upper(rest_.front())};
    rest_.remove_prefix(1);

    if (take('(') && !(extent(format) && take(')'))) return false;
    formats.push_back(format);
    return true;
  }

  /// What stands in the parentheses behind a type letter: a width or a delimiter.
  bool extent(Format& format) {
    if (starts_with_digit()) {
      const std::optional<int> width = number();
      format.width = width.value_or(0);
      return width.has_value();
    }
    // A blank directly behind the parenthesis counts as the delimiter, so "A( 4)" is refused.
    if (!rest_.empty() && rest_.front() != ')') {
      format.delimiter = rest_.front();
      rest_.remove_prefix(1);
    }
    return true;
  }

  /// Makes the formats from `first` on stand `count` times.
  bool repeat(std::size_t first, std::size_t count) {
    const std::size_t length = formats.size() - first;
    // Checked before anything is copied, so a huge count fails at once. Two formats with a count
    // of 3 take four more.
    if (first + length * count > most_formats) return false;
    for (std::size_t i = 0; i < length * (count - 1); ++i) {
      formats.push_back(formats[first + i]);
    }
    return true;
  }

  std::optional<int> number() {
    int value = 0;
    // A count or width too large for int comes back as an error, not as a wrapped value.
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error != std::errc{}) return std::nullopt;
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return value;
  }

  bool take(char wanted) {
    skip_blanks();
    if (!rest_.starts_with(wanted)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  void skip_blanks() { rest_ = trim_left(rest_); }

  [[nodiscard]] bool starts_with_digit() const { return !rest_.empty() && is_digit(rest_.front()); }

  std::string_view rest_;
};

}  // namespace

std::string Format::text() const {
  if (type == '\0') return {};
  if (delimiter != '\0') return fmt::format("{}({})", type, delimiter);
  if (width > 0) return fmt::format("{}({})", type, width);
  return {type};
}

std::optional<FormatControls> FormatControls::parse(std::string_view text) {
  FormatControls controls;
  // The grammar asks for at least one format, so "()" is answered here, with empty controls.
  if (text.find_first_not_of(" ()") == std::string_view::npos) return controls;

  Parser parser(text);
  if (!parser.parse()) return std::nullopt;
  controls.formats_ = std::move(parser.formats);
  controls.repeat_from_ = parser.repeat_from;
  return controls;
}

}  // namespace zor::iso8211
