// Texts and whole numbers in the fixed-width columns of subfields, spelled in place: inline, for
// the many short values of every record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "app/sdtsbridge/tables/definitions.h"
#include "platform/iso8211/format.h"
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

inline void place_text(const LabelDefinition& label, std::string_view text,
                       std::span<char> column) {
  text = text.substr(0, column.size());
  // Copied and blanked in one pass.
  auto out = padded_place(label.format, text.size(), column).begin();
  for (const char c : text)
    *out++ = is_terminator(c) ? ' ' : c;
}

/// "00" to "99", for numbers written two digits at a time.
inline constexpr auto digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

/// 10 to 10^18: a magnitude has as many digits as the powers it reaches, and one.
inline constexpr auto powers_of_ten = [] {
  std::array<std::uint64_t, std::numeric_limits<std::int64_t>::digits10> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers)
    entry = power *= 10;
  return powers;
}();

/// Unsigned, the magnitude of the least number fits too.
[[nodiscard]] inline std::uint64_t magnitude_of(std::int64_t number) {
  const auto magnitude = static_cast<std::uint64_t>(number);
  return number < 0 ? 0 - magnitude : magnitude;
}

/// The characters of the decimal digits of `number`, with a minus before them when it is negative.
[[nodiscard]] inline std::size_t spelled_size(std::int64_t number) {
  const std::uint64_t magnitude = magnitude_of(number);
  std::size_t digits = 1;
  while (digits <= powers_of_ten.size() && magnitude >= powers_of_ten[digits - 1])
    ++digits;
  return (number < 0 ? 1 : 0) + digits;
}

/// Writes them into `spelled`, which is as long as `spelled_size` says: from the right, two digits
/// at a time.
inline void place_digits(std::int64_t number, std::span<char> spelled) {
  std::size_t at = spelled.size();
  std::uint64_t magnitude = magnitude_of(number);
  for (; magnitude >= 10; magnitude /= 100) {
    at -= 2;
    spelled[at] = digit_pairs[2 * (magnitude % 100)];
    spelled[at + 1] = digit_pairs[2 * (magnitude % 100) + 1];
  }
  if (at == spelled.size() || magnitude != 0) spelled[--at] = static_cast<char>('0' + magnitude);
  if (number < 0) spelled[--at] = '-';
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
