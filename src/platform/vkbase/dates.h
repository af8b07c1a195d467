// Dates as text. A date is the number year * 10000 + month * 100 + day; 0 is no date.
//
// A date format has up to six characters, in any case; what is left out is as in "MDY/4N":
//   the letters Y, M and D in the order of the fields
//   the separator, which is no letter or digit
//   2 or 4, the digits of the year
//   N for the month as a number, or M for the military form with its three letters ("JAN")
// A blank format and "DEFAULT" mean "MDY/4N". `MESRDF` (messages.h) gives the user's format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

/// What is wrong with a date format, if anything.
enum class [[nodiscard]] DateFormatStatus {
  ok = 0,
  too_long = -2,
  bad_order = -3,
  bad_option = -4
};

/// Checks a date format: more than six characters, the letters Y, M and D not once each, or an
/// option that is none of those above.
DateFormatStatus DTECHK(std::string_view format);

/// `format` with everything spelt out, as `MESSDF` should store it; blank when it is not valid.
[[nodiscard]] std::string DTEUPD(std::string_view format);

/// The text of a date, blank for 0; empty when it is no day of the calendar. The year loses its
/// century where the text would be wider than `width`.
[[nodiscard]] std::optional<std::string> DTECHR(
    std::int32_t date, std::string_view format,
    std::size_t width = std::numeric_limits<std::size_t>::max());

/// Reads three fields in the format's order, with any separators and the month in either form, or
/// the eight digits YYYYMMDD. Years of two digits lie from 1950 to 2049. A blank text is 0.
[[nodiscard]] std::optional<std::int32_t> DTENUM(std::string_view text, std::string_view format);

/// The fields of a moment written as `vk_formatdate` reads it, or with a "T" between an ISO date
/// and its time; midnight without a time, daylight saving left for mktime(3) to decide. Nothing
/// for text that names no moment.
[[nodiscard]] std::optional<std::tm> vk_getdate(std::string_view text);

/// Rewrites a moment: "YYYYMMDD[hhmm[ss[cc]]]", or "YYYY-MM-DD" or a date in the user's format,
/// either followed by " hh:mm[:ss]" or not. `format` is "DEFAULT" for the user's date format and
/// the time if there was one, or else a pattern of strftime(3) such as "%d %B %Y".
[[nodiscard]] std::optional<std::string> vk_formatdate(std::string_view moment,
                                                       std::string_view format);

/// The moment now as a day and time, "Wed Dec 30 14:05:09 2026", in local time.
[[nodiscard]] std::string CHRDAY();
/// The clock as a 32-bit count of seconds since 1970, which `fix_clock` fixes as it does `CHRDAY`.
[[nodiscard]] std::int32_t ICTIMEF();
/// Makes `CHRDAY` answer `moment` (seconds since 1970) from now on, or the clock again when empty.
void fix_clock(std::optional<std::time_t> moment);

}  // namespace zor
