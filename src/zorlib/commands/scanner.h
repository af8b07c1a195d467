// The token rules that the line interpreter and the text tokenizer share. Private to this library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "zorlib/commands/token.h"
#include "zorlib/commands/vocabulary.h"

namespace zor::commands {

inline constexpr char quote = '\'';

/// `text` without trailing blanks, cut at the width of a command line with a message when longer.
[[nodiscard]] std::string within_width(std::string_view text);

/// The first position from `position` on that holds no blank, or the length of `line`.
[[nodiscard]] std::size_t skip_blanks(std::string_view line, std::size_t position);

/// The token that begins at `position`, which moves past it and its delimiters.
[[nodiscard]] Token scan_token(std::string_view line, std::size_t& position, Lookup lookup);

/// Whether `value` lies within the range of a 32-bit integer.
[[nodiscard]] bool fits_integer(double value);

}  // namespace zor::commands
