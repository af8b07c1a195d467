// What the operating system knows about the running process: environment, user, clocks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

/// The value of an environment variable.
[[nodiscard]] std::optional<std::string> GETENVIRON(std::string_view name);
/// As `GETENVIRON`.
[[nodiscard]] inline std::optional<std::string> VELK_getenv(std::string_view name) {
  return GETENVIRON(name);
}

/// The login name of the running user, or the user's number when there is none.
[[nodiscard]] std::string chrusrC();

/// A reading of the local clock.
struct ClockTime {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t weekday = 0;                    ///< 1 is Monday.
  std::int32_t hundredths_since_midnight = 0;  ///< Of a second.
  std::int32_t day_of_year = 0;                ///< From 1.
  std::int32_t minutes_east_of_greenwich = 0;

  /// "YYYYMMDDhhmmsscc".
  [[nodiscard]] std::string text() const;
  /// The members in their order.
  [[nodiscard]] std::array<std::int32_t, 10> words() const;
};

/// The local time now.
[[nodiscard]] ClockTime OSTIME();

/// Processor seconds used by this process and the children it has waited for.
[[nodiscard]] double OSCPU();

/// Blocks they have read from and written to the disk; a whole number.
[[nodiscard]] double OSDIO();

}  // namespace zor
