#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/text/date_forms.h"
#include "ksl/text/function_names.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

Answer date(const Arguments& arguments) {
  if (is_blank(arguments[1])) return FUNDAT(DateForm::standard);
  const auto form = date_form_named(arguments[1]);
  if (!form) return invalid_argument(1);
  return FUNDAT(*form);
}

Answer format_date(const Arguments& arguments) {
  auto text =
      vk_formatdate(arguments.unquoted(1), arguments.has(2) ? arguments.unquoted(2) : "DEFAULT");
  if (!text) return invalid_argument(1);
  return text->empty() ? quoted_blank : std::move(*text);
}

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::date, 0, 1, Splitting::commas_separate, date},
    {Function::formatdate, 1, 2, Splitting::commas_separate, format_date},
});

}  // namespace

FunctionFamily date_functions() { return definitions; }

}  // namespace zor::ksl
