// Sets of bits named by an enum: an enum opts in with `is_flag_set`, then combines with `|`,
// drops bits with `without` and is tested with `has`.
//
//   template <> inline constexpr bool is_flag_set<Style> = true;
//   if (has(style, Style::caption | Style::system_menu)) ...
#pragma once

#include <type_traits>

namespace zor::window_system {

template <class Enum>
inline constexpr bool is_flag_set = false;

template <class Enum>
concept FlagSet = std::is_enum_v<Enum> && is_flag_set<Enum>;

template <FlagSet Enum>
[[nodiscard]] constexpr std::underlying_type_t<Enum> bits_of(Enum flags) {
  return static_cast<std::underlying_type_t<Enum>>(flags);
}
template <FlagSet Enum>
[[nodiscard]] constexpr Enum operator|(Enum a, Enum b) {
  return Enum{static_cast<std::underlying_type_t<Enum>>(bits_of(a) | bits_of(b))};
}
/// `flags` without the bits of `removed`.
template <FlagSet Enum>
[[nodiscard]] constexpr Enum without(Enum flags, Enum removed) {
  return Enum{static_cast<std::underlying_type_t<Enum>>(bits_of(flags) & ~bits_of(removed))};
}
/// True when every bit of `wanted` is set; never for no bits.
template <FlagSet Enum>
[[nodiscard]] constexpr bool has(Enum flags, Enum wanted) {
  return bits_of(wanted) != 0 && (bits_of(flags) & bits_of(wanted)) == bits_of(wanted);
}

}  // namespace zor::window_system
