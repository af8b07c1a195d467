#include "ksl/functions/evaluator.h"

#include <array>
#include <cstddef>
#include <forward_list>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ksl/functions/dispatcher.h"
#include "ksl/inter_application/server.h"
#include "ksl/report/messages.h"
#include "ksl/text/limits.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/syntax.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/strings.h"

namespace zor::ksl {
namespace {

constexpr std::size_t most_levels = 20;
constexpr std::size_t usual_fragment_count = 32;

/// In these code sets the second byte of a character can look like a delimiter.
constexpr bool is_lead_byte(char byte) {
  const int code_set = ceucchk();
  return (code_set == 12 || code_set == 13 || code_set == 22) &&
         static_cast<unsigned char>(byte) >= 0x80;
}

/// Whether there was any `delimiter` to replace by `marker`.
bool mark(std::string& line, std::string_view delimiter, char marker) {
  if (delimiter.empty() || line.find(delimiter) == line.npos) return false;
  bool found = false;
  std::size_t length = 0;
  for (std::string_view rest = line; !rest.empty();) {
    if (rest.front() == delimiter.front() && rest.starts_with(delimiter)) {
      found = true;
      line[length++] = marker;
      rest.remove_prefix(delimiter.size());
      continue;
    }
    const std::string_view character = rest.substr(0, is_lead_byte(rest.front()) ? 2 : 1);
    for (const char byte : character)
      line[length++] = byte;
    rest.remove_prefix(character.size());
  }
  line.resize(length);
  return found;
}

bool kslsvr_mark_delimiters(std::string& line) {
  const Delimiters& delimiters = call_delimiters();
  const bool opens = mark(line, delimiters.open, opening_marker);
  return mark(line, delimiters.close, closing_marker) || opens;
}

/// One of the evaluations under way. There are several when a function evaluates a line of its own.
class EvaluationLevel {
 public:
  EvaluationLevel() {
    const bool was_on = iac_is_on();
    if (was_on) iac_off();
    resumes_.at(depth_++) = was_on;
  }
  EvaluationLevel(const EvaluationLevel&) = delete;
  EvaluationLevel& operator=(const EvaluationLevel&) = delete;
  ~EvaluationLevel() {
    if (resumes_[--depth_]) iac_on();
  }

  static bool is_available() { return depth_ < most_levels; }
  static void resume_none() { resumes_.fill(false); }

 private:
  static inline std::size_t depth_ = 0;
  static inline std::array<bool, most_levels> resumes_{};
};

constexpr bool is_text(TokenKind kind) {
  return kind == TokenKind::blanks || kind == TokenKind::word || kind == TokenKind::commas;
}

/// Parses a marked line and calls its functions. The steps answer false once a failure is reported.
class Evaluation {
 public:
  explicit Evaluation(std::string_view line)
      : line_(line), token_(kslsvr_next_token(line, state_)) {
    fragments_.reserve(usual_fragment_count);
  }

  std::optional<std::string> run() {
    if (!kslsvr_parse_fragments(TokenKind::none)) return std::nullopt;
    std::string text;
    for (const Token& fragment : fragments_)
      text += fragment.text;
    return text;
  }

 private:
  bool kslsvr_parse_fragments(TokenKind terminator) {
    while (token_.kind != terminator) {
      if (token_.kind == TokenKind::opening) {
        if (!kslsvr_parse_call()) return false;
      } else {
        fragments_.push_back(token_);
        if (!kslsvr_expect(is_text(token_.kind))) return false;
      }
    }
    return true;
  }

  bool kslsvr_parse_call() {
    if (!advance() || (token_.kind == TokenKind::blanks && !advance())) return false;
    const std::string_view name = token_.text;
    const std::size_t first_argument = fragments_.size();
    if (!kslsvr_expect(is_text(token_.kind)) || !kslsvr_parse_fragments(TokenKind::closing) ||
        !advance()) {
      return false;
    }
    auto result = kslsvr_call_function(name, std::span(fragments_).subspan(first_argument));
    if (!result) return false;
    fragments_.resize(first_argument);
    append_result(results_.emplace_front(std::move(*result)));
    return true;
  }

  /// A result of nothing, or of blanks alone, is one word, so that it keeps its place among the
  /// arguments of an outer call.
  void append_result(std::string_view result) {
    if (strip(result).empty()) return fragments_.push_back({TokenKind::word, result});
    for (TokenState state; state.position < result.size();) {
      fragments_.push_back(kslsvr_next_token(result, state));
    }
  }

  /// Moves on from the current token, which is an error unless it `is_expected`.
  bool kslsvr_expect(bool is_expected) {
    if (is_expected) return advance();
    complain("Unexpected token  >> %1% << at or after position %2%", shown_token(),
             state_.position);
    return false;
  }

  bool advance() {
    token_ = kslsvr_next_token(line_, state_);
    if (token_.kind != TokenKind::opening || state_.position < line_.size()) return true;
    complain("Unrecognized token -- %1%", shown_token());
    return false;
  }

  [[nodiscard]] std::string_view shown_token() const {
    switch (token_.kind) {
      case TokenKind::opening: return call_delimiters().open;
      case TokenKind::closing: return call_delimiters().close;
      case TokenKind::none: return "<end-of-line>";
      default: return token_.text;
    }
  }

  std::string_view line_;
  TokenState state_;
  Token token_;
  /// The line so far, and on top of it the arguments of each call that is still open.
  std::vector<Token> fragments_;
  std::forward_list<std::string> results_;  ///< What the fragments of results point into.
};

std::optional<std::string> evaluated(std::string& marked_line) {
  if (!EvaluationLevel::is_available()) {
    complain("Function evaluation is nested too deeply");
    return std::nullopt;
  }
  if (KSLRRV(marked_line) != Status::ok) return std::nullopt;
  const EvaluationLevel level;
  return Evaluation(marked_line).run();
}

}  // namespace

Status kslsvr_evaluate_line(std::string& line) {
  if (!kslsvr_mark_delimiters(line)) return Status::ok;
  auto result = evaluated(line);
  const bool evaluated_whole = result.has_value();
  line = std::move(result).value_or("");
  if (line.size() > line_capacity) {
    warn("Evaluated line has been truncated.");
    line.resize(line_capacity);
  }
  return status_of(evaluated_whole);
}

void keep_communication_off() { EvaluationLevel::resume_none(); }

}  // namespace zor::ksl
