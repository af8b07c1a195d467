/*
 * Turns keyword lines into one program-wide table and answers typed lookups from it. Standard
 * input and files take the same path: read_stream cuts the text into pieces, read_line drops
 * comments and blank lines and sends "$" lines to the environment, and kwd_add_line types and
 * stores the rest. The lookups and the PASS, ANGLES, INCLUDE and FONT readers reach the table
 * through find, so they see only what was stored since the last kwd_reset. Input must therefore be
 * read before options are asked for. kwd_read_int stands apart: it takes a line of standard input
 * without touching the table.
 */
#include "display/plot/options/keywords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <vector>

#include <fmt/format.h>

#include "display/plot/options/numbers.h"
#include "display/symbols/colour_models.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/terminal.h"

namespace zor::drawing::plot {
namespace {

constexpr std::size_t keyword_limit = 128;
constexpr std::size_t name_length = 15;
constexpr std::size_t pool_bytes = 100'000;
constexpr std::size_t record_bytes = 12;
constexpr std::size_t line_limit = 255;

struct Line {
  std::vector<KeywordValue> values;
};

// The name is held upper-cased and cut to name_length. kwd_add_line makes a keyword and its first
// line together, so `lines` is not empty when a lookup sees it, and callers may use lines.front()
// unchecked. A line's `values` can be empty, for a keyword written alone.
struct Keyword {
  std::string name;
  std::vector<Line> lines;
};

// `pool_used` is a count, not storage: the values live in the vectors, and the count only limits
// how much input is accepted.
struct Table {
  std::vector<Keyword> keywords;
  std::size_t pool_used = 0;
  std::size_t pen_cursor = 0;  ///< The PEN line read last, plus one; 0 before any.
};

Table& table() {
  static Table t;
  return t;
}

// Changes only a to z, whatever the locale; other bytes pass unchanged.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

/// Takes `bytes` from the pool, rounded up to whole words; false when they are not there.
bool take(std::size_t bytes) {
  // 13 bytes count as 16, and 12 stay 12. A refused request leaves the count as it was, because
  // the limit is tested before the addition.
  const std::size_t rounded = (bytes + 3) / 4 * 4;
  if (table().pool_used + rounded > pool_bytes) return false;
  table().pool_used += rounded;
  return true;
}

// The wanted name is upper-cased but not cut, so one longer than 15 characters matches nothing.
// The pointer leads into the table's vector and holds only until a keyword is added or the table
// is reset.
const Keyword* find(std::string_view name) {
  const std::string wanted = upper(name);
  for (const Keyword& k : table().keywords) {
    if (k.name == wanted) return &k;
  }
  return nullptr;
}

bool only_of(std::string_view word, std::string_view allowed) {
  return word.find_first_not_of(allowed) == std::string_view::npos;
}

/// A word as a value: a real of digits and points, an integer of digits and minus signs that
/// reads as one, or else text. Numbers beyond their type stay text.
KeywordValue value_of(std::string_view word) {
  KeywordValue v;
  // The digit test keeps a lone "." or "-" as text, since either would pass the character tests
  // below. A point decides for real: "2.5" is a real and "-7" an integer, while "-2.5" mixes minus
  // and point, fits neither set and stays text. "3000000000" overflows 32 bits and falls through
  // to text too.
  const bool has_digit = word.find_first_of("0123456789") != std::string_view::npos;
  const char* end = word.data() + word.size();
  if (has_digit && only_of(word, "0123456789.") && word.find('.') != std::string_view::npos) {
    float real = 0;
    const auto read = std::from_chars(word.data(), end, real, std::chars_format::fixed);
    if (read.ec == std::errc{} && std::isfinite(real)) {
      v.kind = ValueKind::real;
      v.real = real;
      return v;
    }
  } else if (has_digit && only_of(word, "0123456789-")) {
    std::int32_t integer = 0;
    const auto read = std::from_chars(word.data(), end, integer);
    if (read.ec == std::errc{}) {
      v.kind = ValueKind::integer;
      v.integer = integer;
      return v;
    }
  }
  v.text = std::string(word);
  return v;
}

// The words are views into `line`, so they live no longer than its characters. Only blanks
// separate; a tab stays inside its word.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it; find then gives npos, which min turns into the line's
    // length.
    const std::size_t stop = std::min(line.find(' ', start), line.size());
    words.push_back(line.substr(start, stop - start));
    at = stop;
  }
  return words;
}

/// A "$NAME=value" line: the variable set in the process environment.
void set_environment(std::string_view assignment) {
  // The first "=" splits, so "A=b=c" sets A to "b=c". A line with no "=" or no name before it is
  // ignored.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos || equals == 0) return;
  const std::string name(assignment.substr(0, equals));
  const std::string value(assignment.substr(equals + 1));
  (void)::setenv(name.c_str(), value.c_str(), 1);
}

KeywordStatus read_line(std::string_view line) {
  if (line.starts_with("/*") || line.find_first_not_of(' ') == std::string_view::npos)
    return KeywordStatus::ok;
  if (line.front() == '$') {
    set_environment(line.substr(1));
    return KeywordStatus::ok;
  }
  return kwd_add_line(line);
}

/// Reads lines of at most 255 characters, a longer one continuing as the next.
KeywordStatus read_stream(std::istream& in) {
  std::string whole;
  while (std::getline(in, whole)) {
    std::string_view rest = whole;
    // The body runs once even for an empty line. A line of 600 characters gives pieces of 255, 255
    // and 90, and each goes through read_line afresh, so the first word of a later piece is taken
    // as a keyword name.
    do {
      const std::string_view piece = rest.substr(0, line_limit);
      rest.remove_prefix(piece.size());
      if (const KeywordStatus s = read_line(piece); s != KeywordStatus::ok) return s;
    } while (!rest.empty());
  }
  return KeywordStatus::ok;
}

// A real is written with six decimals, so a stored 2.5 comes back as "2.500000", not as it was
// typed.
std::string text_of(const KeywordValue& v) {
  switch (v.kind) {
    case ValueKind::integer: return fmt::format("{}", v.integer);
    case ValueKind::real: return fmt::format("{:f}", v.real);
    case ValueKind::text: break;
  }
  return v.text;
}

const KeywordValue* first_value(const Keyword& k) {
  for (const Line& l : k.lines) {
    if (!l.values.empty()) return &l.values.front();
  }
  return nullptr;
}

}  // namespace

KeywordStatus kwd_read_stdin() {
  kwd_reset();
  hand_terminal_over();
  return read_stream(std::cin);
}

KeywordStatus kwd_read_file(std::string_view name) {
  std::ifstream in{std::string(name)};
  if (!in) return KeywordStatus::table_full;
  return read_stream(in);
}

void kwd_reset() { table() = {}; }

std::optional<std::int32_t> kwd_read_int() {
  std::string line;
  hand_terminal_over();
  if (!std::getline(std::cin, line)) return std::nullopt;
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  const char* first = line.data() + start;
  // from_chars accepts no plus sign, so it is stepped over here. "+-5" keeps its plus and is
  // therefore refused, as is a "+" alone.
  if (*first == '+' && line.size() > start + 1 && line[start + 1] != '-') ++first;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(first, line.data() + line.size(), value);
  if (error != std::errc{}) return std::nullopt;
  return value;
}

KeywordStatus kwd_add_line(std::string_view line) {
  const std::vector<std::string_view> words = words_of(line);
  if (words.empty()) return KeywordStatus::ok;
  // The line costs one record, each value another, and a text its length plus one, rounded up:
  // "FONT 3 BITMAP" takes 12 + 12 + 12 + 8 = 44 bytes.
  if (!take(record_bytes)) return KeywordStatus::pool_exhausted;
  const std::string name = upper(words.front()).substr(0, name_length);
  Table& t = table();
  auto keyword = std::ranges::find(t.keywords, name, &Keyword::name);
  if (keyword == t.keywords.end()) {
    if (t.keywords.size() >= keyword_limit) return KeywordStatus::table_full;
    t.keywords.push_back({name, {}});
    // push_back may move the vector, so the iterator is taken again.
    keyword = t.keywords.end() - 1;
  }
  // Added even when no values follow, since kwd_get_int reads a bare keyword as 1. A repeated
  // keyword gains a further line; the earlier ones stay.
  Line& stored = keyword->lines.emplace_back();
  for (std::size_t i = 1; i < words.size(); ++i) {
    KeywordValue v = value_of(words[i]);
    if (!take(record_bytes) || (v.kind == ValueKind::text && !take(v.text.size() + 1)))
      return KeywordStatus::pool_exhausted;
    stored.values.push_back(std::move(v));
  }
  return KeywordStatus::ok;
}

KeywordAnswer kwd_get(std::string_view name, std::int32_t line, std::int32_t value,
                      std::optional<ValueKind> as) {
  KeywordAnswer a;
  const Keyword* k = find(name);
  if (!k) return a;
  // The negative cases return before the casts to size_t below, which would turn them into huge
  // indexes.
  if (line < 0) return {.status = 0, .count = static_cast<std::int32_t>(k->lines.size())};
  if (static_cast<std::size_t>(line) >= k->lines.size()) return {.status = 2};
  const Line& l = k->lines[static_cast<std::size_t>(line)];
  if (value < 0) return {.status = 0, .count = static_cast<std::int32_t>(l.values.size())};
  if (static_cast<std::size_t>(value) >= l.values.size()) return {.status = 3};
  const KeywordValue& v = l.values[static_cast<std::size_t>(value)];
  a.status = 0;
  if (!as) {
    a.value = v;
    return a;
  }
  // Only the field of the kind asked for is filled; the others keep their defaults. A real asked
  // for as an integer loses its fraction, 3.9 giving 3.
  a.value.kind = *as;
  switch (*as) {
    case ValueKind::text: a.value.text = text_of(v); break;
    case ValueKind::integer:
      if (v.kind == ValueKind::text) return {.status = 4};
      a.value.integer = v.kind == ValueKind::real ? saturated(v.real) : v.integer;
      break;
    case ValueKind::real:
      if (v.kind == ValueKind::text) return {.status = 5};
      a.value.real = v.kind == ValueKind::real ? v.real : static_cast<float>(v.integer);
      break;
  }
  return a;
}

std::int32_t kwd_get_string(std::string_view name, std::string& value) {
  const Keyword* k = find(name);
  if (!k) return 1;
  const KeywordValue* v = first_value(*k);
  if (!v) return 2;
  value = text_of(*v);
  return 0;
}

std::int32_t kwd_get_int(std::string_view name, std::int32_t& value) {
  const Keyword* k = find(name);
  if (!k) return 1;
  if (k->lines.front().values.empty()) {
    value = 1;
    return 0;
  }
  const KeywordValue& v = k->lines.front().values.front();
  if (v.kind == ValueKind::text) return 2;
  value = v.kind == ValueKind::real ? saturated(v.real) : v.integer;
  return 0;
}

std::int32_t kwd_get_real(std::string_view name, float& value) {
  const Keyword* k = find(name);
  if (!k) return 1;
  const KeywordValue* v = first_value(*k);
  if (!v) return 2;
  if (v->kind == ValueKind::text) return 3;
  value = v->kind == ValueKind::real ? v->real : static_cast<float>(v->integer);
  return 0;
}

namespace {

// Only the first letter counts, in either case: "cyan", "C" and "Cy" all give 1.
std::int32_t plate_of(std::string_view word) {
  if (word.empty()) return 0;
  switch (upper(word.substr(0, 1)).front()) {
    case 'A': return -1;
    case 'C': return 1;
    case 'M': return 2;
    case 'Y': return 3;
    case 'B': return 4;
    case 'S': return 5;
    default: return 0;
  }
}

void read_plate(PassOptions& options) {
  const Keyword* pass = find("PASS");
  if (!pass || pass->lines.front().values.empty()) return;
  const std::vector<KeywordValue>& values = pass->lines.front().values;
  options.plate = plate_of(text_of(values.front()));
  // Further words matter only for a spot plate: "PASS S Gold Blue" gives the names "Gold Blue".
  if (options.plate != 5) return;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (!options.spot_names.empty()) options.spot_names += ' ';
    options.spot_names += text_of(values[i]);
  }
}

// Only the first ANGLES line is used. A text value holds its place and leaves that angle at -1:
// "ANGLES 15 x 75.5" sets the first and third.
void read_angles(PassOptions& options) {
  const Keyword* angles = find("ANGLES");
  if (!angles) return;
  const std::vector<KeywordValue>& values = angles->lines.front().values;
  for (std::size_t i = 0; i < values.size() && i < options.angles.size(); ++i) {
    if (values[i].kind == ValueKind::real) options.angles[i] = values[i].real;
    if (values[i].kind == ValueKind::integer)
      options.angles[i] = static_cast<float>(values[i].integer);
  }
}

// All INCLUDE lines are read in order, so a later line for the same slot replaces the earlier one.
// Slots 1 to 8 become indexes 0 to 7; lines with another number are passed over.
void read_includes(PassOptions& options) {
  const Keyword* include = find("INCLUDE");
  if (!include) return;
  for (const Line& l : include->lines) {
    if (l.values.size() < 2 || l.values[0].kind != ValueKind::integer) continue;
    const std::int32_t slot = l.values[0].integer;
    if (slot >= 1 && slot <= 8)
      options.includes[static_cast<std::size_t>(slot - 1)] = text_of(l.values[1]);
  }
}

}  // namespace

PassOptions kwd_pass() {
  PassOptions options;
  read_plate(options);
  read_angles(options);
  read_includes(options);
  return options;
}

std::int32_t kwd_font_kind(std::int32_t font) {
  const Keyword* fonts = find("FONT");
  if (!fonts) return -1;
  for (const Line& l : fonts->lines) {
    if (l.values.empty() || l.values[0].kind == ValueKind::text) continue;
    const std::int32_t number =
        l.values[0].kind == ValueKind::real ? saturated(l.values[0].real) : l.values[0].integer;
    if (number != font) continue;
    // The first line with the font's number decides: when it has no word or an unknown one, the
    // answer is -1 and later lines for that font are not tried.
    if (l.values.size() < 2) return -1;
    const std::string word = upper(text_of(l.values[1]));
    // The position in this array is the result, so the order must stay: "FONT 3 download" gives 2
    // for font 3.
    constexpr std::array<std::string_view, 4> kinds{"CONTOUR", "BITMAP", "DOWNLOAD", "RESIDENT"};
    const auto found = std::ranges::find(kinds, word);
    return found == kinds.end() ? -1 : static_cast<std::int32_t>(found - kinds.begin());
  }
  return -1;
}

}  // namespace zor::drawing::plot
