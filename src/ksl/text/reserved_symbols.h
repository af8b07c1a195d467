// Hiding the quoted strings of a statement while it is worked on. Each is stored and replaced by a
// reserved symbol, "$$$" and five digits, so that no substitution or search can see into it.
//
//   const QuoteScope scope;
//   if (KSLCRV(line) == Status::ok) ...  // work on the line
//   KSLRRV(line);
//
// Symbols live as long as their scope, so a text that outlives its statement is restored first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ksl/text/limits.h"
#include "support/status.h"

namespace zor::ksl {

/// Releases the symbols made during its life.
class QuoteScope {
 public:
  QuoteScope();
  QuoteScope(const QuoteScope&) = delete;
  QuoteScope& operator=(const QuoteScope&) = delete;
  ~QuoteScope();

 private:
  std::size_t outer_count_;
};

/// Stores `text` and returns the symbol for it; nothing when every symbol is in use.
[[nodiscard]] std::optional<std::string> SYMRSV(std::string_view text);

/// Whether `name` is a symbol that is in use. Text that merely looks like one is plain text.
[[nodiscard]] bool SYMISR(std::string_view name);

enum class OpenQuote { refuse, tolerate };

/// Replaces every quoted string of `line` by a symbol. A failure is reported.
Status KSLCRV(std::string& line, OpenQuote open_quote = OpenQuote::tolerate);

/// `text` with its quoted strings put back.
[[nodiscard]] std::string restored(std::string_view text);

/// Puts the quoted strings back. When they do not fit, says so and leaves `line` as it is.
Status KSLRRV(std::string& line, std::size_t capacity = line_capacity);

}  // namespace zor::ksl
