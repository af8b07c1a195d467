// A form field's FILE choice source read as the arguments of [GETFILE]: the line of the source,
// its %references substituted, split at blanks and commas.
//
//   if (const auto request = FUNSFL("%dr%/*.txt -FILE")) (void)FUNLFL(request->wildcard, ...);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/functions/answer_checks.h"

namespace zor::ksl {

struct FileSource : FileChoice {
  bool is_sorted = false;
};

/// The words of a source line, split at blanks and commas.
[[nodiscard]] std::vector<std::string> source_words(std::string_view line);

/// The files a source line asks for; nothing when it holds more than 13 words or does not parse.
[[nodiscard]] std::optional<FileSource> FUNSFL(std::string_view line);

}  // namespace zor::ksl
