/*
 * Splits text lines into fields and supplies the ASCII case folding and strict number reading used
 * for matching, with no state kept between calls.
 */
#include "fonts/index/fields.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace zor::fonts {

namespace {

bool is_gap(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::vector<Field> fontindex_parse_list(std::string_view line) {
  std::vector<Field> fields;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && is_gap(line[at]))
      ++at;
    if (at >= line.size() || line.substr(at, 2) == "/*") break;
    Field field;
    field.start = at;
    if (line[at] == '"' || line[at] == '\'') {
      const char quote = line[at++];
      const std::size_t end = line.find(quote, at);
      // Without a matching quote the field takes the rest of the line, and `at` then goes to the
      // line's end, which stops the outer loop.
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      field.text = std::string(line.substr(at, stop - at));
      field.quoted = true;
      at = end == std::string_view::npos ? line.size() : end + 1;
    } else {
      const std::size_t begin = at;
      while (at < line.size() && !is_gap(line[at]))
        ++at;
      field.text = std::string(line.substr(begin, at - begin));
    }
    // A line end inside a quoted field is not part of it.
    while (!field.text.empty() && (field.text.back() == '\n' || field.text.back() == '\r'))
      field.text.pop_back();
    fields.push_back(std::move(field));
  }
  return fields;
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The plus is dropped first because from_chars does not accept one. Reading into 32 bits rejects
// 2147483648, the end test rejects "12A", and `value` is untouched on failure.
bool read_decimal(std::string_view text, std::int64_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return false;
  value = v;
  return true;
}

}  // namespace zor::fonts
