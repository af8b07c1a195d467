// The field splitting shared by the font index and the code-set file: fields are separated by
// blanks and tabs, a field that begins with a quote runs to the matching quote (dropped) or to the
// line end, and "/*" where a field would begin ends the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor::fonts {

/// One field of a line and the offset where it starts.
struct Field {
  std::string text;
  std::size_t start = 0;
  bool quoted = false;
};

/// The fields of `line`, without its line end.
[[nodiscard]] std::vector<Field> fontindex_parse_list(std::string_view line);

/// `text` with a..z made upper case.
[[nodiscard]] std::string upper_ascii(std::string_view text);

/// Whether `text` reads whole as a decimal integer of 32 bits, and its value.
[[nodiscard]] bool read_decimal(std::string_view text, std::int64_t& value);

}  // namespace zor::fonts
