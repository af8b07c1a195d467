/*
 * Prepares text for SQL statements and converts dates between numbers and text. The quoting
 * functions build on one another: the field form trims and then calls the text form, which wraps
 * and doubles quotes through the literal builder. Names are checked part by part against a fixed
 * character set. Conversions that fail give nullopt or 0, and those in the user's date format also
 * issue a message. The functions keep no state between calls.
 */
#include "database/text/sql_text.h"

#include <sys/statvfs.h>

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"

namespace zor::database {
namespace {

// The index plus one is the month number. The words are matched exactly, so month words in lower
// case are not recognised.
constexpr std::array<std::string_view, 12> month_words = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) {
  return is_letter(c) || is_digit(c) || c == '_' || c == '$' || c == '#' || c == '@';
}
// Changes only the ASCII letters, whatever the locale; bytes of other characters pass through
// unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// The length of the identifier part at the start of `name`: a plain word or a quoted one; 0 when
/// there is none.
std::size_t identifier_part(std::string_view name) {
  if (name.empty()) return 0;
  if (name.front() == '"') {
    for (std::size_t at = 1; at < name.size(); ++at) {
      if (name[at] != '"') continue;
      // A doubled quote belongs to the name, so both characters are skipped. The part `"a""b"` is
      // read to its last quote and gives length 6.
      if (at + 1 < name.size() && name[at + 1] == '"') {
        ++at;
        continue;
      }
      // A closing quote right after the opening one would make an empty name, which is refused; so
      // is a quote that never closes.
      return at > 1 ? at + 1 : 0;
    }
    return 0;
  }
  if (is_digit(name.front())) return 0;
  std::size_t at = 0;
  while (at < name.size() && is_word_char(name[at]))
    ++at;
  return at;
}

// Reads the number at the start of the text and ignores what follows, so "15-" gives 15. A leading
// blank or plus sign gives nullopt.
std::optional<int> number_at(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  return value;
}

}  // namespace

void strlowqC(std::string& text) {
  bool in_single = false;
  bool in_double = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // A doubled quote leaves the quote state as it is, inside or outside a string. In `'AB''C' D`
    // the pair is passed over, the string ends after C, and only D becomes lower case.
    const bool doubled = at + 1 < text.size() && text[at + 1] == c;
    if (c == '\'' && !in_double) {
      if (doubled) {
        ++at;
      } else {
        in_single = !in_single;
      }
      continue;
    }
    if (c == '"' && !in_single) {
      if (doubled) {
        ++at;
      } else {
        in_double = !in_double;
      }
      continue;
    }
    if (!in_single && !in_double) text[at] = lower(c);
  }
}

void struppqC(std::string& text) {
  for (char& c : text)
    c = upper(c);
}

std::string_view strskpC(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

void strtrmC(std::string& text) {
  const auto last = text.find_last_not_of(' ');
  // A text of blanks alone has no last character to keep and becomes empty.
  text.erase(last == std::string::npos ? 0 : last + 1);
}

std::string value_form(std::string_view text, std::size_t most) {
  // The cut comes before the trim, so blanks that end up last through the cut go too: "ab  cd"
  // with `most` 4 gives "ab".
  std::string value(text.substr(0, most));
  strtrmC(value);
  return value;
}

std::string quoted_literal(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted += '\'';
}

bool strquoC(std::string& text) {
  if (!text.starts_with(' ') && text.find('\'') == std::string::npos) return true;
  std::string quoted = quoted_literal(text);
  // The limit counts the outer quotes and the doubled ones. It is tested before the move, which is
  // what keeps the caller's text unchanged on failure.
  if (quoted.size() > quoted_text_limit) return false;
  text = std::move(quoted);
  return true;
}

// The padding is dropped before quoting so that it does not end up inside the literal, and is put
// back afterwards. With width 8, "it's" becomes "'it''s'", 7 characters, plus one blank; with
// width 6 it does not fit.
std::optional<std::string> STRQUO_F(std::string_view field, std::size_t width) {
  std::string text(field.substr(0, width));
  strtrmC(text);
  if (!strquoC(text) || text.size() > width) return std::nullopt;
  text.resize(width, ' ');
  return text;
}

bool is_sql_identifier(std::string_view name, NameUse use) {
  if (use == NameUse::pattern && name == "*") return true;
  // Each round takes one part and then needs a point or the end. After a point another part must
  // follow, so "a.b" passes, but "a." and "a..b" fail on an empty part.
  while (true) {
    const std::size_t part = identifier_part(name);
    if (part == 0) return false;
    name.remove_prefix(part);
    if (name.empty()) return true;
    if (name.front() != '.') return false;
    name.remove_prefix(1);
  }
}

std::optional<std::string> datetxC(double date) {
  const auto year = static_cast<std::int64_t>(date / 10000);
  if (year < 0 || !std::isfinite(date) || date > 1e12) return std::nullopt;
  const auto month = static_cast<std::int64_t>((date - static_cast<double>(year) * 10000) / 100);
  if (month < 1 || month > 12) return std::nullopt;
  const auto day = static_cast<std::int64_t>(date - static_cast<double>(year) * 10000 -
                                             static_cast<double>(month) * 100);
  if (day < 1 || day > 31) return std::nullopt;
  // The year is not cut to two digits: 19970315 gives "15-MAR-97" and 20240315 gives "15-MAR-124",
  // which `datenmC` turns back into the same number.
  return fmt::format("{:02}-{}-{:02}", day, month_words[static_cast<std::size_t>(month - 1)],
                     year - 1900);
}

std::optional<double> datenmC(std::string_view text) {
  // The lower bound of 8 keeps the cuts at positions 3 and 7 inside the text.
  if (text.empty() || text.size() > 19 || text.size() < 8) return std::nullopt;
  const auto day = number_at(text.substr(0, 2));
  const auto year = number_at(text.substr(7));
  const std::string_view word = text.substr(3, 3);
  for (std::size_t month = 0; month < month_words.size(); ++month) {
    if (word != month_words[month]) continue;
    if (!day || !year) return std::nullopt;
    // Adding 19000000 restores the 1900 that the text leaves out: "15-MAR-97" gives 970000 + 300 +
    // 15 + 19000000 = 19970315.
    return static_cast<double>(*year) * 10000 + static_cast<double>(month + 1) * 100 + *day +
           19000000;
  }
  return std::nullopt;
}

std::optional<std::string> dtetxtC(double date) {
  std::optional<std::string> text;
  // The range check comes first because the cast to 32 bits is defined only for values that fit.
  if (std::isfinite(date) && std::abs(date) < 1e9) {
    text = DTECHR(static_cast<std::int32_t>(date), MESRDF(), 129);
  }
  if (!text) NONFTL("Date conversion error");
  return text;
}

// The 0 returned on failure is not a date number, so callers can tell it from a real date.
double dtevalC(std::string_view text) {
  const auto date = DTENUM(text, MESRDF());
  if (!date) {
    NONFTL("Date conversion error");
    return 0.0;
  }
  return *date;
}

std::uint64_t kbavailable(std::string_view directory) {
  // A directory that is made on demand lies on the disk of the nearest one that is there.
  std::filesystem::path path(directory.empty() ? "." : directory);
  struct statvfs space {};
  // Climbs one directory for each failure: "a/b" is tried, then "a", then ".". The root and "."
  // have nothing above them to try, so a failure there ends the loop with 0.
  while (::statvfs(path.c_str(), &space) != 0) {
    if (path == path.root_path() || path == ".") return 0;
    path = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  }
  // `f_bavail` counts the blocks open to ordinary users, in units of `f_frsize`: 1000 blocks of
  // 4096 bytes give 4000.
  return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize / 1024;
}

}  // namespace zor::database
