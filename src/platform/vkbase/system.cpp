/*
 * Reads the environment, the user, the local clock and resource use through system calls, keeping
 * no state between them. `OSTIME` fills a `ClockTime` from one reading of the clock, which `text`
 * and `words` then lay out as digits or as an array. `OSCPU` and `OSDIO` hand a measure to one
 * helper, which sums it over the process and its children.
 */
#include "platform/vkbase/system.h"

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include <fmt/format.h>

#include "support/text.h"

namespace zor {
namespace {

template <class Measure>
double usage_with_children(Measure measure) {
  double total = 0;
  for (const auto who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    // A failed query adds nothing, so the total covers whichever of the two succeeded.
    rusage usage{};
    if (::getrusage(who, &usage) == 0) total += measure(usage);
  }
  return total;
}

double seconds(timeval time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

std::optional<std::string> GETENVIRON(std::string_view name) {
  // `getenv` needs a closing NUL, which a view need not have; the temporary string lives until the
  // call returns.
  const char* value = std::getenv(std::string(trim(name)).c_str());
  if (value == nullptr) return std::nullopt;
  return value;
}

std::string chrusrC() {
  // The effective user counts, so a set-user-ID program reports the identity it runs under.
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr ? user->pw_name : std::to_string(::geteuid());
}

std::string ClockTime::text() const {
  // Whole seconds are multiples of 100 hundredths, so the remainder is the fraction: 372345, at
  // 01:02:03.45, gives 45.
  return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}{:02}", year, month, day, hour, minute, second,
                     hundredths_since_midnight % 100);
}

std::array<std::int32_t, 10> ClockTime::words() const {
  return {year,        month,
          day,         hour,
          minute,      second,
          weekday,     hundredths_since_midnight,
          day_of_year, minutes_east_of_greenwich};
}

ClockTime OSTIME() {
  constexpr long nanoseconds_per_hundredth = 10'000'000;
  constexpr int sunday = 7;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  const int second_of_day = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  return {.year = local.tm_year + 1900,
          .month = local.tm_mon + 1,
          .day = local.tm_mday,
          .hour = local.tm_hour,
          .minute = local.tm_min,
          .second = local.tm_sec,
          .weekday = local.tm_wday == 0 ? sunday : local.tm_wday,
          .hundredths_since_midnight =
              second_of_day * 100 + static_cast<int>(now.tv_nsec / nanoseconds_per_hundredth),
          .day_of_year = local.tm_yday + 1,
          .minutes_east_of_greenwich = static_cast<int>(local.tm_gmtoff / 60)};
}

double OSCPU() {
  return usage_with_children(
      [](const rusage& usage) { return seconds(usage.ru_utime) + seconds(usage.ru_stime); });
}

double OSDIO() {
  return usage_with_children(
      [](const rusage& usage) { return static_cast<double>(usage.ru_inblock + usage.ru_oublock); });
}

}  // namespace zor
