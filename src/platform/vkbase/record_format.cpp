/*
 * Lays numbers and text out in fixed columns as a format such as "(2X,3I4)" describes them, and
 * reads them back. The constructor parses the format once into a flat list of fields, and every
 * `put` and `get` then picks a field by its index. Writing appends to the record, so the fields
 * must be put in the order of the format for `get` to find them at their columns. A value that
 * does not fit leaves asterisks, while a malformed format or a value of the wrong kind throws. The
 * functions ending in `slowly` handle a single field by general steps, character by character
 * where needed.
 */
#include "platform/vkbase/record_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/vkbase/numbers.h"
#include "support/decimal_digits.h"
#include "support/text.h"

namespace zor {
namespace {

using Field = RecordFormat::Field;
using usual_reals::exact_digits;
using usual_reals::powers_of_ten;
using usual_reals::scaled_quickly;

// A recursive descent over the descriptors, in capitals and without blanks. Looking at the
// character at `at_` is allowed even at the end of the text, where a std::string gives a null
// character that matches no descriptor.
class DescriptorParser {
 public:
  explicit DescriptorParser(std::string_view descriptors) : text_(upper(descriptors)) {
    std::erase(text_, ' ');
  }

  std::vector<Field> parse() {
    expect('(');
    group();
    if (at_ != text_.size()) refuse();
    // Moves the fields out, so a parser serves for one call.
    return std::move(fields_);
  }

 private:
  /// The items up to and including the closing parenthesis.
  void group() {
    do {
      // The count before an item, 1 when left out. It applies to a gap, a single descriptor or a
      // whole group in parentheses.
      const auto count = number().value_or(1);
      if (count == 0) refuse();
      if (accept('X')) {
        // Gaps add up until the next field takes them, also across parentheses. Those after the
        // last field have no effect.
        gap_ += count;
        continue;
      }
      const auto start = at_;
      for (std::size_t i = 0; i < count; ++i) {
        // Repeats an item by parsing it again from its first character, so that each round adds
        // fields of its own.
        at_ = start;
        item();
      }
    } while (accept(','));
    expect(')');
  }

  void item() {
    if (accept('(')) return group();
    // Without a width the text field gets 0, which stands for the whole value when writing and the
    // rest of the record when reading.
    if (accept('A')) return add(Field::Kind::text, number().value_or(0), 0);
    if (accept('I')) {
      const auto width = required_number();
      // The number after the point is the least count of digits: I4.2 writes 7 as "  07".
      return add(Field::Kind::integer, width, accept('.') ? required_number() : 1);
    }
    expect('F');
    const auto width = required_number();
    expect('.');
    add(Field::Kind::real, width, required_number());
  }

  // Columns count from 0. For "(2X,3I4)" the fields get the columns 2, 6 and 10, and only the
  // first has a gap, of 2.
  void add(Field::Kind kind, std::size_t width, std::size_t digits) {
    const auto used = fields_.empty() ? 0 : fields_.back().column + fields_.back().width;
    fields_.push_back({kind, gap_, used + gap_, width, digits});
    gap_ = 0;
  }

  std::optional<std::size_t> number() {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(&text_[at_], text_.data() + text_.size(), value);
    // No digits, or a number too large for its type; `at_` stays where it was.
    if (error != std::errc{}) return std::nullopt;
    at_ = static_cast<std::size_t>(end - text_.data());
    return value;
  }

  std::size_t required_number() {
    const auto value = number();
    if (!value) refuse();
    return *value;
  }

  bool accept(char c) {
    if (text_[at_] != c) return false;
    ++at_;
    return true;
  }

  void expect(char c) {
    if (!accept(c)) refuse();
  }

  [[noreturn]] void refuse() const { throw std::invalid_argument("Malformed format " + text_); }

  std::string text_;
  std::size_t at_ = 0;
  std::size_t gap_ = 0;
  std::vector<Field> fields_;
};

/// A field of blanks, filled from right to left. It turns into asterisks when more is put than it
/// holds.
class RightJustified {
 public:
  explicit RightJustified(std::span<char> field)
      : first_(field.data()), width_(field.size()), free_(field.size()) {}

  [[nodiscard]] std::size_t free() const { return free_; }

  void put(char c) {
    // Once the field has overflowed there is no free place left, so later characters cannot
    // overwrite the asterisks.
    if (free_ == 0) return overflow();
    first_[--free_] = c;
  }

  /// Exactly `count` low digits of `value`; returns the others.
  std::uint64_t put_low_digits(std::uint64_t value, std::size_t count) {
    for (; count > 0; --count, value /= 10)
      put(static_cast<char>('0' + value % 10));
    return value;
  }

  /// Nothing for 0.
  void put_digits(std::uint64_t value) {
    for (; value > 0; value /= 10)
      put(static_cast<char>('0' + value % 10));
  }

  void overflow() {
    std::fill_n(first_, width_, '*');
    free_ = 0;
    overflowed_ = true;
  }

  [[nodiscard]] bool overflowed() const { return overflowed_; }

 private:
  char* first_;
  std::size_t width_;
  std::size_t free_;
  bool overflowed_ = false;
};

/// `value` scaled to the whole number `scaled`, laid out as `put_real_field` does it, from right to
/// left and each digit checked against the room.
void put_scaled(RightJustified& field, double value, std::uint64_t scaled, std::size_t decimals) {
  // A value that rounds to zero loses its sign: -0.001 with 2 decimals becomes 0.00.
  const bool negative = value < 0 && scaled > 0;
  const auto whole = field.put_low_digits(scaled, decimals);
  field.put('.');
  field.put_digits(whole);
  // The zero before the point is left out when there is no room for it: -0.5 with 1 decimal is
  // "-0.5" in 4 columns and "-.5" in 3. Without decimals it stays, as the point would otherwise
  // stand alone.
  if (whole == 0 && (decimals == 0 || field.free() > (negative ? 1 : 0))) field.put('0');
  if (negative) field.put('-');
}

void put_exactly(RightJustified& field, double value, std::size_t decimals) {
  // Infinities and NaN have no digits to show and become asterisks.
  if (!std::isfinite(value)) return field.overflow();
  auto text = CHRNUM(value, static_cast<int>(decimals));
  if (decimals == 0) text += '.';
  const std::size_t first_digit = text.starts_with('-') ? 1 : 0;
  // Drops the zero before the point only when the text is too long: "-0.25" goes into 4 columns as
  // "-.25".
  if (text.size() > field.free() && decimals > 0 && text[first_digit] == '0') {
    text.erase(first_digit, 1);
  }
  std::for_each(text.rbegin(), text.rend(), [&](char c) { field.put(c); });
}

/// Any real field, also one with an exponent or with more digits than a double holds.
std::optional<double> read_general_real(std::string_view field, std::size_t decimals) {
  std::string text = upper(field);
  std::erase(text, ' ');
  // The search starts at the second character, so that the sign of the number is not taken for
  // that of an exponent. An exponent may follow without a letter, as in "1.5-3".
  const auto mantissa_end = std::min(text.find_first_of("ED+-", 1), text.size());
  const auto mantissa = std::string_view(text).substr(0, mantissa_end);
  auto tail = std::string_view(text).substr(mantissa_end);
  std::optional<std::int32_t> exponent = 0;
  if (!tail.empty()) exponent = parse_int(tail.substr(is_letter(tail.front()) ? 1 : 0));
  if (!exponent) return std::nullopt;
  // Without a point the last `decimals` digits are the fraction, which is taken off the exponent:
  // "125E1" with 2 decimals is read as 125E-1, or 12.5. The subtraction is in 64 bits, as the
  // exponent may be near the end of its range.
  const auto implied = mantissa.find('.') == std::string_view::npos ? decimals : 0;
  return DECSTR(fmt::format("{}E{}", mantissa, *exponent - static_cast<std::int64_t>(implied)));
}

std::string_view text_of(std::string_view record, const Field& field) {
  // `columns` counts from 1, the fields from 0.
  return columns(record, field.column + 1, field.width == 0 ? record.size() : field.width);
}

}  // namespace

// Writes only the sign and digits, so the caller must have blanked the field. With `least_digits`
// 2, -7 in 4 columns becomes " -07".
bool put_integer_field_slowly(std::span<char> field, std::int64_t value, std::size_t least_digits) {
  const std::uint64_t magnitude = magnitude_of(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  // The sign takes a column of its own; the test for size keeps the subtraction from wrapping
  // below zero.
  const std::size_t room = field.size() >= sign ? field.size() - sign : 0;
  if (field.size() < sign || least_digits > room || decimal_digits(magnitude) > room) {
    std::ranges::fill(field, '*');
    return false;
  }
  char* const end = field.data() + field.size();
  char* first = put_digits_before(end, magnitude);
  while (end - first < static_cast<std::ptrdiff_t>(least_digits))
    *--first = '0';
  if (sign != 0) *--first = '-';
  return true;
}

void append_integer_field(std::string& record, std::int64_t value, std::size_t width,
                          std::size_t least_digits) {
  record.append(width, ' ');
  // The span is taken after the append, which may move the characters. The record grows by `width`
  // even when the value does not fit.
  put_integer_field(std::span(record).last(width), value, least_digits);
}

void append_real_field(std::string& record, double value, std::size_t width, std::size_t decimals) {
  record.append(width, ' ');
  put_real_field(std::span(record).last(width), value, decimals);
}

bool put_real_field_slowly(std::span<char> field, double value, std::size_t decimals) {
  RightJustified slowly(field);
  // Scaling works on the size alone, and `put_scaled` adds the sign. Where no scaled number is
  // given, the digits come from `CHRNUM`.
  if (const auto scaled = scaled_quickly(std::abs(value), decimals)) {
    put_scaled(slowly, value, *scaled, decimals);
  } else {
    put_exactly(slowly, value, decimals);
  }
  return !slowly.overflowed();
}

std::optional<std::int32_t> read_integer_field(std::string_view field) {
  field = trim_left(field);
  // A blank field counts as 0, but a sign with nothing behind it is refused below.
  if (field.empty()) return 0;
  const bool negative = field.front() == '-';
  if (negative || field.front() == '+') field.remove_prefix(1);
  if (is_blank(field)) return std::nullopt;
  // One more is allowed below zero: -2147483648 is read, 2147483648 is not.
  const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + negative;
  std::int64_t size = 0;
  for (const char c : field) {
    // Blanks between or after the digits are passed over, so "1 2" is 12.
    if (c == ' ') continue;
    size = size * 10 + (c - '0');
    if (!is_digit(c) || size > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -size : size);
}

std::optional<double> read_real_field_slowly(std::string_view field, std::size_t decimals) {
  field = trim_left(field);
  if (field.empty()) return 0.0;
  const bool negative = field.front() == '-';
  std::uint64_t mantissa = 0;
  int digits = 0;
  int digits_before_point = -1;
  for (const char c : field.substr(negative ? 1 : 0)) {
    if (is_digit(c)) {
      // With very many digits this wraps around, but the count of digits then sends the field to
      // `read_general_real` and the mantissa is not used.
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
    } else if (c == '.' && digits_before_point < 0) {
      digits_before_point = digits;
    } else if (c != ' ') {
      // An exponent, a plus sign or a second point ends the short way, and the whole field is read
      // afresh.
      return read_general_real(field, decimals);
    }
  }
  // A point in the field overrides the format: with 2 decimals "12345" is 123.45, but "1.5" stays
  // 1.5.
  const auto places =
      digits_before_point < 0 ? decimals : static_cast<std::size_t>(digits - digits_before_point);
  // The last test also keeps the index into `powers_of_ten` within the table.
  if (digits == 0 || digits > static_cast<int>(exact_digits) || places >= powers_of_ten.size()) {
    return read_general_real(field, decimals);
  }
  // Both operands are exact, so the quotient is the correctly rounded value.
  const double size = static_cast<double>(mantissa) / powers_of_ten[places];
  return negative ? -size : size;
}

RecordFormat::RecordFormat(std::string_view descriptors)
    : fields_(DescriptorParser(descriptors).parse()) {}

const Field& RecordFormat::field(std::size_t index, Field::Kind kind) const {
  // The overload of `put` or `get` chosen by the value's type sets `kind`, so an integer passed
  // for a real field throws instead of being converted.
  if (index >= fields_.size() || fields_[index].kind != kind) {
    throw std::invalid_argument("A value does not match its format");
  }
  return fields_[index];
}

void RecordFormat::put(std::string& record, std::size_t index, std::int64_t value) const {
  const auto& layout = field(index, Field::Kind::integer);
  if (layout.gap > 0) record.append(layout.gap, ' ');
  append_integer_field(record, value, layout.width, layout.digits);
}

void RecordFormat::put(std::string& record, std::size_t index, double value) const {
  const auto& layout = field(index, Field::Kind::real);
  if (layout.gap > 0) record.append(layout.gap, ' ');
  append_real_field(record, value, layout.width, layout.digits);
}

void RecordFormat::put(std::string& record, std::size_t index, std::string_view value) const {
  const auto& layout = field(index, Field::Kind::text);
  const auto width = layout.width == 0 ? value.size() : layout.width;
  // Longer text is cut at the field's width, so the count of blanks added below cannot go under
  // zero.
  value = value.substr(0, width);
  record.append(layout.gap, ' ').append(value).append(width - value.size(), ' ');
}

bool RecordFormat::get(std::string_view record, std::size_t index, std::int32_t& target) const {
  const auto value = read_integer_field(text_of(record, field(index, Field::Kind::integer)));
  // On failure `target` keeps its value.
  if (value) target = *value;
  return value.has_value();
}

bool RecordFormat::get(std::string_view record, std::size_t index, double& target) const {
  const auto& layout = field(index, Field::Kind::real);
  const auto value = read_real_field(text_of(record, layout), layout.digits);
  if (value) target = *value;
  return value.has_value();
}

bool RecordFormat::get(std::string_view record, std::size_t index, float& target) const {
  double value = 0;
  // Tested before the conversion, since a double such as 1E39 is out of a float's range.
  if (!get(record, index, value) || std::abs(value) > std::numeric_limits<float>::max())
    return false;
  target = static_cast<float>(value);
  return true;
}

bool RecordFormat::get(std::string_view record, std::size_t index, std::string_view& target) const {
  // The target is a view, not a copy, so the characters of `record` must outlive it.
  target = trim_right(text_of(record, field(index, Field::Kind::text)));
  return true;
}

bool RecordFormat::get(std::string_view record, std::size_t index, std::string& target) const {
  target = trim_right(text_of(record, field(index, Field::Kind::text)));
  return true;
}

}  // namespace zor
