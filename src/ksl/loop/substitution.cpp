#include "ksl/loop/substitution.h"

#include <cstddef>

#include "ksl/report/messages.h"
#include "ksl/state/string_pool.h"
#include "ksl/state/variables.h"
#include "ksl/text/limits.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/syntax.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/system.h"
#include "platform/vkfeat/expressions/expression.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// Far more than a line has room for, unless a variable leads back to itself.
constexpr int most_substitutions = 4096;

Status (*function_evaluator)(std::string& line) = nullptr;

Status evaluate_functions(std::string& line) {
  return function_evaluator ? function_evaluator(line) : Status::ok;
}

Status fail_for_recursion() {
  complain("Line resulting from variable substitution too long.");
  return fail("Check for recursion");
}

/// The name in the reference that begins at `start`.
std::optional<std::string_view> name_at(std::string_view line, std::size_t start) {
  const std::string& delimiter = syntax().substitution;
  const std::string_view after = line.substr(start + delimiter.size());
  const std::size_t length = after.find(delimiter);
  const std::string_view name = after.substr(0, length);
  if (after.empty()) {
    complain("Unmatched variable delimiter at end of line");
  } else if (length == after.npos) {
    complain("Unmatched variable delimiter");
  } else if (name.empty()) {
    complain("Two consecutive variable delimiters invalid");
  } else if (name.find(' ') != name.npos) {
    complain("Blanks invalid between variable delimiters");
  } else {
    return name;
  }
  return std::nullopt;
}

std::optional<std::string> value_of(const std::string& name) {
  if (auto value = SYMGET(name)) return value;
  if (const auto value = GETENVIRON(name); value && !is_blank(*value)) {
    return std::string(trim_right(*value));
  }
  complain("Undefined variable: %1%", name);
  return std::nullopt;
}

std::string text_of(const ExpressionValue& value) {
  if (value.type == ValueType::numeric) return CHRDBL(value.number);
  return std::string(logical_text(value.number == 1.0));
}

}  // namespace

bool is_suppressed(std::string_view line) {
  // The first word begins the rest of the line, so most lines are decided without cutting it out.
  const std::string& suppression = syntax().suppression;
  const std::string_view rest = line.substr(skip_separators(line));
  if (rest.empty() || rest.front() != suppression.front() || !rest.starts_with(suppression)) {
    return false;
  }
  return Words(line).next().starts_with(suppression);
}

Status KSLABB(std::string& line) {
  Words words(line);
  const std::string name = CHRFCS(words.next());
  if (name.empty() || name.size() > short_name_capacity) return Status::ok;
  StringHandle value = SYMFND(name);
  if (value == StringHandle::none && !name.starts_with('.')) value = SYMFND("." + name);
  if (is_blank(strget(value))) return Status::ok;
  return RPLSTR(line, 0, words.position(), strget(value), line_capacity);
}

Status KSLVAR(std::string& line) {
  const std::string& delimiter = syntax().substitution;
  int count = 0;
  // The search goes on at the start of each value, which may hold references itself.
  for (auto start = line.find(delimiter); start != line.npos; start = line.find(delimiter, start)) {
    const auto name = name_at(line, start);
    if (!name) return Status::failed;
    auto value = value_of(restored(*name));
    if (!value || KSLCRV(*value) != Status::ok) return Status::failed;
    const std::size_t length = name->size() + 2 * delimiter.size();
    if (++count > most_substitutions ||
        RPLSTR(line, start, length, *value, line_capacity) != Status::ok) {
      return fail_for_recursion();
    }
  }
  return count == 0 ? Status::ok : KSLCRV(line);
}

Status substitute(std::string& line) {
  if (KSLVAR(line) != Status::ok || evaluate_functions(line) != Status::ok) return Status::failed;
  line.resize(strip_right(line).size());
  return KSLCRV(line);
}

std::optional<std::string> substituted(std::string_view text) {
  const QuoteScope scope;
  std::string line(text);
  if (KSLCRV(line) != Status::ok || substitute(line) != Status::ok || KSLRRV(line) != Status::ok) {
    return std::nullopt;
  }
  return line;
}

void install_function_evaluator(Status (*evaluate)(std::string& line)) {
  function_evaluator = evaluate;
}

std::optional<std::string> FUNCLC(std::string_view expression) {
  const auto value = evaluate(expression);
  if (!value) return std::nullopt;
  if (value->type != ValueType::character) return text_of(*value);
  NONFTL("Character expressions are not supported");
  return std::nullopt;
}

std::optional<bool> truth_of(std::string_view expression) {
  const auto value = FUNCLC(strip(expression));
  if (value != logical_text(true) && value != logical_text(false)) return std::nullopt;
  return value == logical_text(true);
}

std::optional<std::string> expression_value(std::string_view text) {
  text = trim_right(text);
  if (text.find(' ') == text.npos) return std::string(text);
  const auto value = evaluate(text, ReportErrors::evaluation);
  if (value && value->type != ValueType::character) return text_of(*value);
  if (value || is_translation_error(value.error())) return std::string(text);
  complain("Unable to evaluate expression");
  return std::nullopt;
}

}  // namespace zor::ksl
