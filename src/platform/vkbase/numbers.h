// Numbers, distances and angles as text, both ways. The locale is never consulted.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor {

/// A decimal number: a sign, digits with or without a point, an exponent after E or D. Blanks may
/// surround it. A blank text, "E1", "INF", "NAN" and a value too large are no numbers; one too
/// small is 0.
[[nodiscard]] std::optional<double> DECSTR(std::string_view text);

/// A sign and digits that fit 32 bits. Blanks may surround them.
[[nodiscard]] std::optional<std::int32_t> DECINT(std::string_view text);

/// `value` in decimal.
[[nodiscard]] std::string CHRINT(std::int64_t value);

/// `value` rounded to `decimals` places; without a point for none, and never "-0".
[[nodiscard]] std::string CHRNUM(double value, int decimals);

/// The same within `width` characters, not padded; `width` asterisks when the number does not fit.
[[nodiscard]] std::string CHRINT(std::int64_t value, std::size_t width);
/// As above, for a real.
[[nodiscard]] std::string CHRNUM(double value, int decimals, std::size_t width);

/// The shortest text that `DECSTR` reads back as exactly `value`: "5", "0.1", "1E+30". At most 25
/// characters; only the very large and the very small get an exponent.
[[nodiscard]] std::string CHRDBL(double value);
/// As above, for a single-precision value.
[[nodiscard]] std::string CHRREL(float value);

/// What `chrtypC` finds a text to be.
enum class TextClass { blank = 0, number = 1, other = 2 };
/// Blank, a number that `DECSTR` reads, or anything else.
[[nodiscard]] TextClass chrtypC(std::string_view text);

/// A distance as `CHRSDI` read it.
struct Distance {
  double value;  ///< Meters for units 1 to 4, feet for 5 to 12, as written for 0.
  int unit;
};

/// A number, optionally followed by a unit in any case. Units 1 to 4: M, KM, CM, MM; 5 to 12: FT,
/// IN, YD, MI, CH (chains), LK (links), RD (rods), FUR (furlongs).
[[nodiscard]] std::optional<Distance> CHRSDI(std::string_view text);

/// An angle as `CHRSAN` read it.
struct Angle {
  double radians;   ///< Counter-clockwise from east.
  bool is_bearing;  ///< Written as a quadrant bearing.
};

/// Degrees ("45.5"), degrees-minutes-seconds ("45-30", "45-30-15.2"), radians ("0.5R"), gons
/// ("50G"), or a quadrant bearing of up to 90 degrees in either of the first two forms ("N45-30E").
[[nodiscard]] std::optional<Angle> CHRSAN(std::string_view text);

// Byte order. Words in files and from peers are stored most significant byte first; the BN forms
// turn such a stored value into machine order, the NB forms a machine value into stored order.
// Each comes as a value form and as a form over a span, which converts every element in place.

namespace byte_order {
template <typename Word>
[[nodiscard]] constexpr Word swapped(Word value) {
  if constexpr (std::endian::native == std::endian::big) return value;
  if constexpr (sizeof(Word) == 2) {
    return std::bit_cast<Word>(__builtin_bswap16(std::bit_cast<std::uint16_t>(value)));
  } else if constexpr (sizeof(Word) == 4) {
    return std::bit_cast<Word>(__builtin_bswap32(std::bit_cast<std::uint32_t>(value)));
  } else {
    static_assert(sizeof(Word) == 8);
    return std::bit_cast<Word>(__builtin_bswap64(std::bit_cast<std::uint64_t>(value)));
  }
}
template <typename Word>
constexpr void swap_all(std::span<Word> values) {
  for (auto& value : values)
    value = swapped(value);
}
}  // namespace byte_order

/// A 16-bit integer, a 32-bit integer, a 4-byte real and an 8-byte real stored most significant
/// byte first, in machine order.
[[nodiscard]] constexpr std::int16_t SWI2BN(std::int16_t word) { return byte_order::swapped(word); }
[[nodiscard]] constexpr std::int32_t SWI4BN(std::int32_t word) { return byte_order::swapped(word); }
[[nodiscard]] constexpr float SWR4BN(float value) { return byte_order::swapped(value); }
[[nodiscard]] constexpr double SWD8BN(double value) { return byte_order::swapped(value); }

/// The same values in machine order as they are stored most significant byte first.
[[nodiscard]] constexpr std::int16_t SWI2NB(std::int16_t word) { return byte_order::swapped(word); }
[[nodiscard]] constexpr std::int32_t SWI4NB(std::int32_t word) { return byte_order::swapped(word); }
[[nodiscard]] constexpr float SWR4NB(float value) { return byte_order::swapped(value); }
[[nodiscard]] constexpr double SWD8NB(double value) { return byte_order::swapped(value); }

/// Every element of `values` converted in place, as the value forms above.
constexpr void SWI2BN(std::span<std::int16_t> values) { byte_order::swap_all(values); }
constexpr void SWI4BN(std::span<std::int32_t> values) { byte_order::swap_all(values); }
constexpr void SWR4BN(std::span<float> values) { byte_order::swap_all(values); }
constexpr void SWD8BN(std::span<double> values) { byte_order::swap_all(values); }
constexpr void SWI2NB(std::span<std::int16_t> values) { byte_order::swap_all(values); }
constexpr void SWI4NB(std::span<std::int32_t> values) { byte_order::swap_all(values); }
constexpr void SWR4NB(std::span<float> values) { byte_order::swap_all(values); }
constexpr void SWD8NB(std::span<double> values) { byte_order::swap_all(values); }

/// `base` raised to `exponent`, as the C library gives it.
[[nodiscard]] double CPOW(double base, double exponent);

}  // namespace zor
