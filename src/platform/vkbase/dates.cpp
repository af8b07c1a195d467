/*
 * Converts dates between packed numbers and text, rewrites moments of date and time, and tells the
 * clock. Both directions rest on `parse_format`, which turns a format into a field order and
 * options, and on `Date::number`, which decides whether the calendar has a day. Moments pass
 * through `read_moment`, which splits off the time and leaves the date to `DTENUM`; the result
 * then goes out as `std::tm` fields, as a strftime text or through `DTECHR`. The user's format
 * from `MESRDF` is looked up afresh at each use. The clock functions share one optional fixed
 * moment that overrides the system time.
 */
#include "platform/vkbase/dates.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/result.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr auto npos = std::string_view::npos;
// Three order letters, a separator, a year digit and M or N.
constexpr std::size_t longest_format = 6;
constexpr std::size_t date_digits = 8;
constexpr int first_two_digit_year = 1950;

constexpr std::array<std::string_view, 12> month_names{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

struct DateFormat {
  std::string order = "MDY";
  char separator = '/';
  bool century = true;
  bool military = false;
};

// Consumes the format from left to right, so the options are recognised only in the order
// separator, year digit, month form. "dmy-2m" gives DMY, '-', two-digit years and month names;
// "YMD" alone keeps the defaults for the rest.
Result<DateFormat, DateFormatStatus> parse_format(std::string_view given) {
  const auto text = upper(trim(given));
  DateFormat format;
  if (text.empty() || text == "DEFAULT") return format;
  if (text.size() > longest_format) return DateFormatStatus::too_long;
  format.order = text.substr(0, 3);
  // A text shorter than three letters fails here too, which makes the `substr(3)` below valid.
  if (!std::ranges::is_permutation(format.order, std::string_view("YMD"))) {
    return DateFormatStatus::bad_order;
  }
  auto options = std::string_view(text).substr(3);
  if (!options.empty() && !is_letter(options.front()) && !is_digit(options.front())) {
    format.separator = options.front();
    options.remove_prefix(1);
  }
  if (options.starts_with('2') || options.starts_with('4')) {
    format.century = options.starts_with('4');
    options.remove_prefix(1);
  }
  if (!options.empty() && options != "M" && options != "N") return DateFormatStatus::bad_option;
  format.military = options == "M";
  return format;
}

struct Date {
  int year;
  int month;
  int day;

  static Date of(std::int32_t number) { return {number / 10000, number / 100 % 100, number % 100}; }

  /// Empty unless the calendar has the day.
  [[nodiscard]] std::optional<std::int32_t> number() const {
    // The ranges are checked before chrono sees the values, because its month and day types hold
    // only small numbers and could turn a large one into a valid one. The limit of 9999 keeps the
    // result within eight digits.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return {};
    if (!(std::chrono::year(year) / month / day).ok()) return {};
    return year * 10000 + month * 100 + day;
  }
};

// The month must be 1 to 12, since it indexes `month_names`. 20240305 gives "03/05/2024" under
// "MDY/4N" and "05-MAR-24" under "DMY-2M".
std::string text_of(Date date, const DateFormat& format) {
  std::string text;
  for (const char field : format.order) {
    if (!text.empty()) text += format.separator;
    if (field == 'Y' && format.century) {
      text += fmt::format("{:04}", date.year);
    } else if (field == 'M' && format.military) {
      text += month_names[date.month - 1];
    } else {
      text += fmt::format("{:02}", field == 'Y'   ? date.year % 100
                                   : field == 'M' ? date.month
                                                  : date.day);
    }
  }
  return text;
}

/// The runs of letters and the runs of digits.
std::vector<std::string_view> fields_of(std::string_view text) {
  // A change of kind ends a field even without a separator: "5MAR24" gives "5", "MAR" and "24".
  std::vector<std::string_view> fields;
  for (std::size_t at = 0; at < text.size();) {
    const auto same_kind = is_digit(text[at]) ? is_digit : is_letter;
    const auto length = static_cast<std::size_t>(
        std::find_if_not(text.begin() + at, text.end(), same_kind) - text.begin() - at);
    if (length > 0) fields.push_back(text.substr(at, length));
    // A separator yields length 0, so the step of at least 1 keeps the loop moving.
    at += std::max<std::size_t>(length, 1);
  }
  return fields;
}

bool all_digits(std::string_view text) { return std::ranges::all_of(text, is_digit); }

// -1 stands for an unreadable number; the range checks of the callers then refuse it.
int number_in(std::string_view field) { return parse_int(field).value_or(-1); }

int year_in(std::string_view field) {
  const int year = number_in(field);
  if (year < 0 || field.size() > 2) return year;
  // Picks the one year from 1950 to 2049 with these last digits: 24 gives 1950 + 74 = 2024, 50
  // gives 1950 and 49 gives 1950 + 99 = 2049.
  return first_two_digit_year + (year + 100 - first_two_digit_year % 100) % 100;
}

struct Moment {
  std::int32_t date;
  std::vector<int> time;  ///< Nothing, or hours, minutes and seconds.
};

std::optional<Moment> read_moment(std::string_view text) {
  std::vector<std::string_view> time_fields;
  if (all_digits(text) && text.size() > date_digits) {
    constexpr std::array<std::size_t, 3> lengths{12, 14, 16};
    // Ten digits, an hour without minutes, are refused. With sixteen, the last two are accepted
    // but not read.
    if (std::ranges::count(lengths, text.size()) == 0) return std::nullopt;
    time_fields = {text.substr(8, 2), text.substr(10, 2)};
    if (text.size() > lengths.front()) time_fields.push_back(text.substr(12, 2));
    // Cut only after the time fields were taken, as they are views into the longer text.
    text = text.substr(0, date_digits);
  } else if (const auto blank = text.rfind(' '); blank != npos && text.find(':', blank) != npos) {
    time_fields = split(text.substr(blank + 1), ':');
    text = text.substr(0, blank);
  }
  // Four leading digits mark a year, so "2024-03-05" reads the same whatever the user's format is.
  const bool year_first = text.size() > 4 && all_digits(text.substr(0, 4));
  const auto date = DTENUM(text, year_first ? "YMD" : MESRDF());
  if (date.value_or(0) == 0 || time_fields.size() > 3) return std::nullopt;

  // A time has three entries here, so "14:30" keeps 0 for its seconds, while an empty vector still
  // records that no time was given.
  Moment moment{*date, std::vector<int>(time_fields.empty() ? 0 : 3)};
  for (std::size_t i = 0; i < time_fields.size(); ++i) {
    moment.time[i] = number_in(time_fields[i]);
    if (moment.time[i] < 0 || moment.time[i] >= (i == 0 ? 24 : 60)) return std::nullopt;
  }
  return moment;
}

/// The fields of the moment, midnight when it has no time; daylight saving is left open.
std::tm fields_of(Moment moment) {
  const auto date = Date::of(moment.date);
  moment.time.resize(3);
  // `std::tm` counts months from 0 and years from 1900. The weekday and the day of the year stay 0
  // here.
  return {.tm_sec = moment.time[2],
          .tm_min = moment.time[1],
          .tm_hour = moment.time[0],
          .tm_mday = date.day,
          .tm_mon = date.month - 1,
          .tm_year = date.year - 1900,
          .tm_isdst = -1};
}

std::optional<std::string> by_pattern(const Moment& moment, std::string_view pattern) {
  std::tm fields = fields_of(moment);
  ::timegm(&fields);  // For the day of the week and of the year.
  // strftime answers 0 both for an empty text and for too long a one; the blank tells them apart.
  std::array<char, 1026> text{};
  const auto length =
      std::strftime(text.data(), text.size(), (" " + std::string(pattern)).c_str(), &fields);
  // With the blank and the terminator taken off, the buffer holds 1024 characters; a longer result
  // yields nothing.
  if (length == 0) return std::nullopt;
  return std::string(text.data() + 1, length - 1);
}

}  // namespace

DateFormatStatus DTECHK(std::string_view format) { return parse_format(format).error(); }

std::string DTEUPD(std::string_view format) {
  const auto parsed = parse_format(format);
  if (!parsed) return {};
  return parsed->order + parsed->separator + (parsed->century ? '4' : '2') +
         (parsed->military ? 'M' : 'N');
}

std::optional<std::string> DTECHR(std::int32_t date, std::string_view format, std::size_t width) {
  // Tested before the format is parsed, so no date is blank even under an invalid format.
  if (date == 0) return "";
  auto parsed = parse_format(format);
  if (!parsed || !Date::of(date).number()) return std::nullopt;
  // Only the century is given up: at width 8, "03/05/2024" becomes "03/05/24". A text still too
  // wide is returned whole.
  if (text_of(Date::of(date), *parsed).size() > width) parsed->century = false;
  return text_of(Date::of(date), *parsed);
}

std::optional<std::int32_t> DTENUM(std::string_view text, std::string_view format) {
  text = trim(text);
  if (text.empty()) return 0;
  // Eight digits are taken as YYYYMMDD before the format is looked at, so they read alike under
  // any format.
  if (text.size() == date_digits && all_digits(text)) return Date::of(number_in(text)).number();
  const auto parsed = parse_format(format);
  const auto fields = fields_of(text);
  if (!parsed || fields.size() != 3) return std::nullopt;
  // A letter's place in the order is its field's index, valid only after the check for exactly
  // three fields.
  const auto field = [&](char letter) { return fields[parsed->order.find(letter)]; };
  const int month =
      all_digits(field('M')) ? number_in(field('M')) : FNDLST(field('M'), month_names);
  return Date{year_in(field('Y')), month, number_in(field('D'))}.number();
}

std::optional<std::tm> vk_getdate(std::string_view text) {
  std::string moment(trim(text));
  // ISO 8601 joins the date and the time with a "T".
  constexpr std::size_t iso_date_length = 10;
  // The length test guards both indexes. The blank put in place of the "T" is what `read_moment`
  // splits at.
  if (moment.size() > iso_date_length && moment[iso_date_length] == 'T' && moment[4] == '-')
    moment[iso_date_length] = ' ';
  const auto read = read_moment(moment);
  if (!read) return std::nullopt;
  return fields_of(*read);
}

std::optional<std::string> vk_formatdate(std::string_view moment, std::string_view format) {
  const auto read = read_moment(trim(moment));
  if (!read) return std::nullopt;
  // The pattern itself is passed on untrimmed, so its outer blanks appear in the result.
  if (!equal_ignoring_case(trim(format), "DEFAULT")) return by_pattern(*read, format);
  auto text = DTECHR(read->date, MESRDF());
  if (text && !read->time.empty()) *text += fmt::format(" {:02}", fmt::join(read->time, ":"));
  return text;
}

namespace {

std::optional<std::time_t>& fixed_moment() {
  static std::optional<std::time_t> moment;
  return moment;
}

}  // namespace

std::string CHRDAY() {
  // Presence is tested, not value, so a fixed moment of 0 counts as well.
  const std::time_t now = fixed_moment() ? *fixed_moment() : std::time(nullptr);
  std::tm fields{};
  if (localtime_r(&now, &fields) == nullptr) return {};
  std::array<char, 64> text{};
  const std::size_t length =
      std::strftime(text.data(), text.size(), "%a %b %d %H:%M:%S %Y", &fields);
  return std::string(text.data(), length);
}

std::int32_t ICTIMEF() {
  const std::time_t now = fixed_moment() ? *fixed_moment() : std::time(nullptr);
  return static_cast<std::int32_t>(now);
}

void fix_clock(std::optional<std::time_t> moment) { fixed_moment() = moment; }

}  // namespace zor
