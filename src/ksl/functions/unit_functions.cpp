// Reading and writing text files through numbered units. What becomes of an attempt is a value for
// the macro to test, and no failure of the call.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/report/messages.h"
#include "ksl/state/user_files.h"
#include "ksl/state/variables.h"
#include "ksl/text/function_names.h"
#include "support/result.h"

namespace zor::ksl {
namespace {

Answer open_unit(const Arguments& arguments) {
  const std::string_view variable = arguments[2];
  if (is_reserved_form(variable)) {
    complain("Invalid variable name:  %1%", variable);
    return FunctionStatus::reported;
  }
  const auto mode = arguments.option(3, {"-READ", "-WRITE", "-APPEND"}, UnitMode::read);
  if (!mode) return invalid_argument(3);
  const auto unit = KSLUOP(arguments.unquoted(1), *mode);
  SYMSET(variable, number_of(unit.error()));
  return std::to_string(unit.value_or(0));
}

Answer read_unit(const Arguments& arguments) {
  const std::string_view variable = arguments[2];
  if (is_reserved_form(variable)) return FunctionStatus::variable_name;
  UnitLine line = KSLURD(arguments[1]);
  if (line.outcome == ReadOutcome::bad_unit) return FunctionStatus::read_failed;
  SYMSET(variable, number_of(line.outcome));
  return quoted_if_needed(std::move(line.text));
}

Answer write_unit(const Arguments& arguments) {
  const WriteOutcome outcome = KSLUWR(arguments[1], arguments.unquoted(2));
  if (outcome == WriteOutcome::bad_unit) return invalid_argument(1);
  return number_of(outcome);
}

Answer close_unit(const Arguments& arguments) {
  const CloseOutcome outcome = KSLUCL(arguments[1]);
  if (outcome == CloseOutcome::bad_unit) return invalid_argument(1);
  return number_of(outcome);
}

using enum Splitting;

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::close, 1, 2, commas_separate, close_unit},
    {Function::open, 3, 3, commas_separate, open_unit},
    {Function::read, 2, 2, commas_separate, read_unit},
    {Function::write, 2, 2, commas_kept, write_unit},
});

}  // namespace

FunctionFamily unit_functions() { return definitions; }

}  // namespace zor::ksl
