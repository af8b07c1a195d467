// The map libraries that are set: up to 100 at once, each a location with its layers, its INDEX
// coverage and, for a library of the managed database, its tiling. Setting one enters its layer
// names in the name index that the library-layer names resolve through.
//
//   LIBINI();
//   if (LIBOPN(std::array{"DB.TOWNS"s}) == OpenStatus::ok) ... LIBFND("DB.TOWNS") ...
//   LIBFIN();
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::layers {

inline constexpr std::int32_t library_slots = 100;

/// Starts map-library access: nothing set, no scan, an empty name index.
void LIBINI();
/// Drops every set library and ends map-library access.
void LIBFIN();

enum class OpenStatus : std::int32_t { ok = 0, not_found = -1, too_many = -2, already_set = -3 };

/// Sets the libraries named: catalogue names, qualified managed names or paths. An argument that
/// cannot be set is reported and passed over; the rest are still set.
[[nodiscard]] OpenStatus LIBOPN(std::span<const std::string> arguments);

enum class CloseStatus : std::int32_t { ok = 0, none_set = -1, too_many = -2, not_found = -3 };

/// Drops the libraries named, or every set library for none.
[[nodiscard]] CloseStatus LIBCLS(std::span<const std::string> names);

/// A library name, plain or qualified, split as the slots are searched.
struct FoundLibrary {
  std::string database;
  std::string library;
  std::int32_t slot = 0;  ///< 0 when no set library matches.
};
[[nodiscard]] FoundLibrary LIBFND(std::string_view name);

/// Where the set library of that name lies; empty when none is set.
[[nodiscard]] std::optional<std::string> LIBLOC(std::string_view name);

/// What a library argument denotes: its name and how it was given (1 a managed name, 2 a bare
/// name, 3 a path to the library, 4 a path to its DATABASE workspace).
struct LibraryArgument {
  std::string name;
  std::int32_t kind = 0;
};
[[nodiscard]] LibraryArgument LIBNAM(std::string_view argument);
/// The DATABASE workspace the argument denotes; blank for a bare name.
[[nodiscard]] std::string LIBDBW(std::string_view argument);

/// A value of the state by option code.
struct LibraryValue {
  std::int32_t number = 0;
  std::string text;
};
[[nodiscard]] LibraryValue LIBVAL(std::int32_t option);
/// As `LIBVAL`; option 12 is the tiling handle of `slot`, -1 when it has none.
[[nodiscard]] LibraryValue LIBVAL2(std::int32_t option, std::int32_t slot);

inline void libiniC() { LIBINI(); }
inline void libiniC2() { libiniC(); }
inline void libfinC() { LIBFIN(); }
[[nodiscard]] std::int32_t libopnC(std::string_view name);
[[nodiscard]] std::int32_t libclsC(std::string_view name);
inline std::int32_t libvalC(std::int32_t option, std::string& text) {
  auto value = LIBVAL(option);
  text = std::move(value.text);
  return value.number;
}
inline std::int32_t libval2C(std::int32_t option, std::int32_t slot, std::string& text) {
  auto value = LIBVAL2(option, slot);
  text = std::move(value.text);
  return value.number;
}

}  // namespace zor::layers
