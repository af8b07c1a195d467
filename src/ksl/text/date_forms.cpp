/*
 * Finds the form that an option names and writes a moment in that form. One table serves both
 * steps: the position of an option in `layouts`, counted from 1, is its DateForm, and the same row
 * holds the pattern for FUNDAT. Options and enumerators must therefore keep the same order. The
 * user's own form has no pattern and goes through DTECHR.
 */
#include "ksl/text/date_forms.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

// Weekdays count from 1 for Monday to 7 for Sunday.
constexpr std::array<std::string_view, 7> day_names = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> month_names = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Patterns refer to the arguments that FUNDAT names; a precision of 3 cuts a name short, so
// "Tuesday" becomes "Tue".
struct DateLayout {
  std::string_view option;
  std::string_view pattern;
};

/// In the order of `DateForm`.
constexpr std::array<DateLayout, 20> layouts = {{
    {"-DEFAULT", "{yy:02}-{month:02}-{day:02}"},
    {"-FULL", "{yy:02}-{month:02}-{day:02}.{clock}.{Weekday:.3}"},
    {"-USA", "{month:02}/{day:02}/{yy:02}"},
    {"-UFULL", "{month:02}/{day:02}/{yy:02}.{clock}.{Weekday:.3}"},
    {"-VFULL", "{day:02} {Month:.3} {yy:02} {clock} {Weekday}"},
    {"-DAY", "{day:02}"},
    {"-MONTH", "{Month}"},
    {"-YEAR", "{year:04}"},
    {"-VIS", "{day:02} {Month:.3} {yy:02}"},
    {"-TIME", "{hour:02}.{minute:02}.{second:02}"},
    {"-AMPM", "{short_hour}:{minute:02} {half_day}"},
    {"-DOW", "{Weekday}"},
    {"-CAL", "{Month} {day:02}, {year:04}"},
    {"-TAG", "{yy:02}{month:02}{day:02}"},
    {"-FTAG", "{yy:02}{month:02}{day:02}.{hour:02}{minute:02}{second:02}"},
    {"-VMSDATE", "{day:02}-{MONTH:.3}-{year:04}"},
    {"-VMSTIME", "{clock}.{hundredths:02}"},
    {"-VMSFULL", "{day:02}-{MONTH:.3}-{year:04}:{clock}.{hundredths:02}"},
    {"-DABL", "{month}/{day}/{year:04}"},
    {"-DFMT", ""},
}};

std::string in_user_format(const ClockTime& moment) {
  // Packs the date into one number: 7 March 2000 becomes 20000307.
  auto text = DTECHR(moment.year * 10000 + moment.month * 100 + moment.day, MESRDF());
  if (text) return std::move(*text);
  MESRTN("FUNDAT");
  FATAL("Bad date number encountered.");
}

}  // namespace

std::optional<DateForm> date_form_named(std::string_view option) {
  constexpr std::size_t significant = 8;
  // The longest options, such as "-VMSDATE", have eight characters, so the cut loses none of them.
  // "-USA" is third in the table and gives 3, which is `DateForm::usa`.
  const int form = FNDLST(trim(option).substr(0, significant), layouts, &DateLayout::option);
  if (form <= 0) return std::nullopt;
  return DateForm{form};
}

std::string FUNDAT(DateForm form, const ClockTime& moment) {
  // The pattern of this form is empty and would yield empty text below.
  if (form == DateForm::user) return in_user_format(moment);
  constexpr int noon = 12;
  // A month of 0 wraps round to a huge index, for which `at` throws instead of reading outside the
  // table.
  const std::string_view month = month_names.at(static_cast<std::size_t>(moment.month) - 1);
  const std::string_view weekday = day_names.at(static_cast<std::size_t>(moment.weekday) - 1);
  using fmt::arg;
  // The pattern is known only at run time, and each one picks what it needs from the full set of
  // arguments. The year 2000 gives `yy` 0, shown as "00"; hour 12 stays 12 with "PM", and 15
  // becomes 3; 3270012 hundredths since midnight leave 12.
  return fmt::format(
      fmt::runtime(layouts.at(static_cast<std::size_t>(form) - 1).pattern),
      arg("year", moment.year), arg("yy", moment.year % 100), arg("month", moment.month),
      arg("Month", month), arg("MONTH", upper(month)), arg("day", moment.day),
      arg("Weekday", weekday), arg("hour", moment.hour), arg("minute", moment.minute),
      arg("second", moment.second), arg("hundredths", moment.hundredths_since_midnight % 100),
      arg("clock", fmt::format("{:02}:{:02}:{:02}", moment.hour, moment.minute, moment.second)),
      arg("short_hour", moment.hour > noon ? moment.hour - noon : moment.hour),
      arg("half_day", moment.hour < noon ? "AM" : "PM"));
}

}  // namespace zor::ksl
