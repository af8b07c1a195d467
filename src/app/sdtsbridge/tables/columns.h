// Texts and whole numbers in the fixed-width columns of subfields, spelled in place: inline, for
// the many short values of every record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/sdtsbridge/tables/definitions.h"
#include "platform/iso8211/format.h"
#include "support/bytes.h"
#include "support/decimal_digits.h"
#include "support/status.h"

namespace zor::sdts {

/// Whether the label's texts and whole numbers take a column of its fixed width: under every format
/// but B, R and S.
[[nodiscard]] inline bool has_text_column(const LabelDefinition& label) {
  return label.width > 0 && label.format != 'B' && label.format != 'R' && label.format != 'S';
}

[[nodiscard]] inline bool is_terminator(char c) {
  return c == iso8211::unit_terminator || c == iso8211::field_terminator;
}

/// Where a value of `size` bytes, which fits, goes in a column: on the left under format A, else
/// on the right. The rest stays blank.
[[nodiscard]] inline std::span<char> padded_place(char format, std::size_t size,
                                                  std::span<char> column) {
  return column.subspan(format == 'A' ? 0 : column.size() - size, size);
}

// Into a column of the label's width, whose bytes are all blanks, the same bytes as `append_text`
// and `append_integer` append.

/// Copies four characters, each terminator a blank: in a word, for the names of four characters
/// that most records hold several of.
inline void place_four_characters(const char* from, char* to) {
  constexpr std::uint32_t ones = 0x01010101U;
  constexpr std::uint32_t highs = ones * 0x80;
  auto word = load<std::uint32_t>(from, std::endian::little);
  // The terminators differ only in their lowest bit, so a byte is one exactly where this is 0.
  static_assert((iso8211::unit_terminator ^ iso8211::field_terminator) == 1);
  const std::uint32_t other = (word & ~ones) ^ (ones * (iso8211::unit_terminator & ~1));
  // Some byte is 0 exactly when this is not, as a borrow comes only from below a byte that is.
  if (((other - ones) & ~other & highs) != 0) {
    // The top bit of each byte that is 0, and of no other: no carry crosses a byte.
    const std::uint32_t zero = ~(((other & ~highs) + ~highs) | other | ~highs);
    const std::uint32_t terminators = (zero >> 7) * 0xFF;
    word = (word & ~terminators) | (ones * ' ' & terminators);
  }
  store(to, word, std::endian::little);
}

inline void place_text(const LabelDefinition& label, std::string_view text,
                       std::span<char> column) {
  text = text.substr(0, column.size());
  char* const out = padded_place(label.format, text.size(), column).data();
  if (text.size() >= 4 && text.size() <= 8) {
    // One word, or two that overlap for fewer than eight.
    place_four_characters(text.data(), out);
    if (text.size() > 4)
      place_four_characters(text.data() + text.size() - 4, out + text.size() - 4);
    return;
  }
  // Copied and blanked in one pass.
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = is_terminator(text[i]) ? ' ' : text[i];
}

/// The characters of the decimal digits of `number`, with a minus before them when it is negative.
[[nodiscard]] inline std::size_t spelled_size(std::int64_t number) {
  const std::size_t digits = decimal_digits(magnitude_of(number));
  return (number < 0 ? 1 : 0) + (digits == 0 ? 1 : digits);
}

/// Writes them into `spelled`, which is as long as `spelled_size` says.
inline void place_digits(std::int64_t number, std::span<char> spelled) {
  char* const end = spelled.data() + spelled.size();
  char* first = put_digits_before(end, magnitude_of(number));
  if (first == end) *--first = '0';
  if (number < 0) *--first = '-';
}

/// Tells of a number that does not fit the label, and fails.
Status refuse_number(const LabelDefinition& label, std::int64_t number);

/// Leaves the column as it is when the number does not fit, and fails with a message.
inline Status place_integer(const LabelDefinition& label, std::int64_t number,
                            std::span<char> column) {
  const std::size_t size = spelled_size(number);
  if (size > column.size()) return refuse_number(label, number);
  place_digits(number, label.format == 'A' ? column.first(size) : column.last(size));
  return Status::ok;
}

}  // namespace zor::sdts
