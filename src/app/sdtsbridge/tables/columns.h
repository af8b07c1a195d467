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

/// A byte that no text of a module holds, and that is written as a blank: a terminator, which would
/// part the text, or another control character, which a reader refuses.
[[nodiscard]] inline bool is_control_character(char c) {
  return static_cast<unsigned char>(c) < ' ' || c == '\x7f';
}

/// Where a value of `size` bytes, which fits, goes in a column: on the left under format A, else
/// on the right. The rest stays blank.
[[nodiscard]] inline std::span<char> padded_place(char format, std::size_t size,
                                                  std::span<char> column) {
  return column.subspan(format == 'A' ? 0 : column.size() - size, size);
}

// Into a column of the label's width, whose bytes are all blanks, the same bytes as `append_text`
// and `append_integer` append.

/// Copies a word of characters, each control character a blank.
template <class Word>
[[gnu::always_inline]] inline void copy_word_blanking_controls(const char* from, char* to) {
  constexpr Word ones = ~Word{0} / 0xFF;  // 1 in each byte
  constexpr Word highs = ones * 0x80;
  auto word = load<Word>(from, std::endian::little);
  // The top bit of each byte below a blank: set neither in the byte nor in its low seven bits
  // raised by 0x60, which carries into no other byte.
  const Word below_blank = ~(((word & ~highs) + ones * (0x80 - ' ')) | word) & highs;
  // The top bit of each byte that is 0x7f, found as a byte that is 0 once 0x7f is taken away.
  const Word other = word ^ (ones * 0x7f);
  const Word is_delete = ~(((other & ~highs) + ~highs) | other | ~highs);
  if (const Word controls = below_blank | is_delete; controls != 0) {
    const Word blanked = (controls >> 7) * 0xFF;
    word = (word & ~blanked) | (ones * ' ' & blanked);
  }
  store(to, word, std::endian::little);
}

/// Copies `size` characters, each control character a blank: from four on a word at a time, the
/// last overlapping the one before, for the many names and texts of every record.
[[gnu::always_inline]] inline void copy_blanking_controls(const char* from, std::size_t size,
                                                          char* to) {
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8)
      copy_word_blanking_controls<std::uint64_t>(from + at, to + at);
    copy_word_blanking_controls<std::uint64_t>(from + size - 8, to + size - 8);
  } else if (size >= 4) {
    copy_word_blanking_controls<std::uint32_t>(from, to);
    if (size > 4) copy_word_blanking_controls<std::uint32_t>(from + size - 4, to + size - 4);
  } else {
    for (std::size_t i = 0; i < size; ++i)
      to[i] = is_control_character(from[i]) ? ' ' : from[i];
  }
}

inline void place_text(const LabelDefinition& label, std::string_view text,
                       std::span<char> column) {
  text = text.substr(0, column.size());
  copy_blanking_controls(text.data(), text.size(),
                         padded_place(label.format, text.size(), column).data());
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
