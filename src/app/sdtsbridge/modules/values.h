// The values of subfields, as numbers and as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/iso8211/record.h"

namespace zor::sdts {

/// The integer at the start of `text`, behind any blanks. Nothing without one or beyond 64 bits.
[[nodiscard]] std::optional<std::int64_t> leading_integer(std::string_view text);
/// The same for a finite number in decimal or exponent form.
[[nodiscard]] std::optional<double> leading_real(std::string_view text);

/// `value` to `places` decimals (at least 1), without the zeros that end them but for the first.
[[nodiscard]] std::string trimmed_decimals(double value, int places);

/// A binary subfield of one to four bytes, or the number that any other begins with (only the whole
/// part under format I). Nothing when there is none.
[[nodiscard]] std::optional<double> number_of(const iso8211::Subfield& subfield);

/// A number and whether there is one, as a call hands it back in two registers. GCC returns a
/// `std::optional` of a number through memory, storing its flag narrower than it loads it back,
/// which stalls the processor at each of the millions of numbers that an import reads.
template <class Number>
struct Found {
  Number value{};
  bool found = false;
};

/// As `number_of`, truncated, and exact for all 64 bits.
[[nodiscard]] Found<std::int64_t> find_integer(const iso8211::Subfield& subfield);
/// The same as an optional, made where it is used.
[[nodiscard]] inline std::optional<std::int64_t> integer_of(const iso8211::Subfield& subfield) {
  const Found<std::int64_t> integer = find_integer(subfield);
  return integer.found ? std::optional(integer.value) : std::nullopt;
}

/// A subfield as its format declares it: a number or a text, never both.
struct SubfieldValue {
  char type = '\0';  ///< The format's letter; NUL for none and for one that SDTS does not have.
  bool is_number = false;
  double number = 0;
  std::string text;  ///< With its padding; hexadecimal for binary data of other than 2 or 4 bytes.
};

[[nodiscard]] SubfieldValue f123_sfld_value(const iso8211::Subfield& subfield);

/// For display: format A without trailing blanks, binary as a right-aligned number or in
/// hexadecimal, anything else as stored.
[[nodiscard]] std::string f123_sfld_text(const iso8211::Subfield& subfield);

}  // namespace zor::sdts
