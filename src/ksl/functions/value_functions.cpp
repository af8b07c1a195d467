// The functions that look something up: a variable, a setting, the user, the digitizer's keypad.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/functions/settings_report.h"
#include "ksl/state/host_program.h"
#include "ksl/state/variables.h"
#include "ksl/text/function_names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/system.h"
#include "support/result.h"
#include "support/text.h"
#include "workspace/digitizer.h"

namespace zor::ksl {
namespace {

std::optional<std::string> KSLVAL(std::string_view name) {
  auto value = SYMGET(name);
  if (value) value->resize(trim_right(*value).size());
  return value;
}

Answer value(const Arguments& arguments) {
  if (auto text = KSLVAL(arguments[1])) return std::move(*text);
  return VELK_getenv(arguments[1]).value_or(" ");
}

Answer is_variable(const Arguments& arguments) {
  return logical_answer(KSLVAL(arguments[1]).has_value());
}

Answer user_name(const Arguments&) { return chrusrC(); }

Answer keypad_number(const Arguments&) {
  if (VALDG(DigitizerSetting::device_type) == 0) return FunctionStatus::silent;
  return CHRINT(DGNUMB());
}

Answer show(const Arguments& arguments) {
  auto setting = KSLSHO(arguments[1]);
  if (setting) return std::move(*setting);
  if (setting.error() == ShowStatus::not_a_setting) {
    if (auto own = SHOWS(arguments[1])) return std::move(*own);
  }
  return static_cast<FunctionStatus>(setting.error());
}

using enum Splitting;

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::dignum, 0, 0, commas_separate, keypad_number},
    {Function::show, 1, 1, whole, show},
    {Function::username, 0, 0, commas_separate, user_name},
    {Function::value, 1, 1, commas_separate, value},
    {Function::variable, 1, 1, commas_separate, is_variable},
});

}  // namespace

FunctionFamily value_functions() { return definitions; }

}  // namespace zor::ksl
