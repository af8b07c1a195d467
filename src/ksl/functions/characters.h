// Counting and cutting by characters where a character can take several bytes. `code_set` is what
// `ceucchk` reports; below 1 every byte is a character. A character cut short by the end of the
// text still counts as one.
#pragma once

#include <cstddef>
#include <string_view>

#include "support/text.h"

namespace zor::ksl {

[[nodiscard]] std::size_t mb_length(std::string_view text, int code_set);

/// The character, from 1, at which `search` first begins; 0 for none.
[[nodiscard]] std::size_t mb_index(std::string_view text, std::string_view search, int code_set);

/// The first character, from 1, that is one of those of `set`; 0 for none.
[[nodiscard]] std::size_t mb_search(std::string_view text, std::string_view set, int code_set);

/// At most `count` characters that follow the first `skipped`.
[[nodiscard]] std::string_view mb_substr(std::string_view text, std::size_t skipped,
                                         std::size_t count, int code_set);

/// The same for texts whose trailing blanks do not count.
[[nodiscard]] inline std::size_t MB_STRLEN_F(std::string_view text) {
  return trim_right(text).size();
}
[[nodiscard]] inline std::size_t MB_LENGTH_F(std::string_view text, int code_set) {
  return mb_length(trim_right(text), code_set);
}
[[nodiscard]] inline std::size_t MB_INDEX_F(std::string_view text, std::string_view search,
                                            int code_set) {
  return mb_index(trim_right(text), trim_right(search), code_set);
}

}  // namespace zor::ksl
