#include "ksl/menus/field_substitution.h"

#include "ksl/menus/field_checks.h"
#include "ksl/menus/form_block.h"
#include "ksl/state/variables.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// The longest source line a substitution may give.
constexpr std::size_t longest_line = 1024;

struct BoundValue {
  std::string value;
  int field = 0;
};

/// The value of the first field bound to `name` that holds one: an input, slider, choice or check
/// box, or the chosen set button; otherwise the variable's.
BoundValue value_of(FormBlock& form, std::string_view name) {
  const int fields = form.form(FormWord::field_count);
  for (int j = 1; j <= fields; ++j) {
    if (trim_right(form.name(FieldName::variable, j)) != name) continue;
    switch (form.at(FieldWord::kind, j)) {
      case field_kind::input:
      case field_kind::slider:
      case field_kind::choice_row:
      case field_kind::check_box: return {FormBlock::text(form.at(FieldWord::text, j)), j};
      case field_kind::set_button:
        if (form.at(FieldWord::is_set, j) != 0)
          return {FormBlock::text(form.at(FieldWord::initial, j)), j};
        break;
      default: break;
    }
  }
  return {KSLGVR(name), 0};
}

}  // namespace

SubstitutedSource FLDSUB(int field, std::string_view source) {
  const ScopedMessageMode held(MessageMode::held);
  FormBlock form(menu_registry(MenuKind::form).image());
  const bool takes_blank =
      form.at(FieldWord::kind, field) == field_kind::input &&
      form.at(FieldWord::value_type, field) == static_cast<int>(ValueType::choice_list);
  SubstitutedSource result{0, std::string(source)};
  for (std::size_t pos = 0;;) {
    const std::size_t open = result.text.find('%', pos);
    if (open == std::string::npos) return result;
    const std::size_t close = result.text.find('%', open + 1);
    if (close == std::string::npos) {
      NONFTL("Unmatched variable delimiter");
      return {-3, {}};
    }
    const std::string name = upper(result.text.substr(open + 1, close - open - 1));
    if (name.find(' ') != std::string::npos) {
      NONFTL("Blanks between variable delimiters");
      return {-2, {}};
    }
    const BoundValue bound = value_of(form, name);
    const std::string_view value = trim_right(bound.value);
    if (value.empty() && !takes_blank) {
      if (bound.field != 0) return {bound.field, {}};
      NONFTL("Variable %1% undefined", name);
      return {-4, {}};
    }
    if (result.text.size() - (close + 1 - open) + value.size() > longest_line) {
      NONFTL("Variable %1% value too large", name);
      return {-1, {}};
    }
    result.text.replace(open, close + 1 - open, value);
    pos = open + value.size();
  }
}

}  // namespace zor::ksl
