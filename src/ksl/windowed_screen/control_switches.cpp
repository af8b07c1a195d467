#include "ksl/windowed_screen/control_switches.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ksl/menus/form_block.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/state/string_pool.h"
#include "support/text.h"
#include "window/form_api/fields.h"
#include "window/form_api/form_api.h"

namespace zor::ksl {
namespace {

namespace pd = pulldown_block;

/// Field kinds that carry a second field of their own.
constexpr int list_kind = 50;
constexpr int input_kind = 1;
constexpr int list_partner_kind = 103;

/// A menu bar laid out as a pulldown block's, from its first header label.
class Bar {
 public:
  explicit Bar(std::span<std::int32_t> words) : words_(words) {}
  std::int32_t& at(std::size_t field, int k) {
    return words_[field - pd::header_label + static_cast<std::size_t>(k) - 1];
  }
  [[nodiscard]] int headers() { return at(pd::header_count, 1); }
  [[nodiscard]] int choices() { return at(pd::choice_count, 1); }

 private:
  std::span<std::int32_t> words_;
};

bool names(std::int32_t handle, std::string_view control) {
  const auto text = static_cast<StringHandle>(handle);
  return handle > 0 && is_allocated(text) && upper(trim(strget(text))) == control;
}

/// Switches what of the bar bears the name, in the window of `id` and in the bar's flags.
bool switch_bar(Bar bar, int id, std::string_view control, bool enable) {
  const int flag = enable ? 1 : 0;
  bool found = false;
  for (int k = 1; k <= bar.headers(); ++k) {
    if (!names(bar.at(pd::header_reference, k), control)) continue;
    window::ENABLEMENUITEM(id, k - 1, flag);
    bar.at(pd::header_enabled, k) = flag;
    found = true;
  }
  for (int k = 1; k <= bar.choices(); ++k) {
    if (!names(bar.at(pd::choice_reference, k), control)) continue;
    window::ENABLEMENUCMD(id, k, flag);
    bar.at(pd::choice_enabled, k) = flag;
    found = true;
  }
  return found;
}

void switch_field(FormBlock& form, int id, int field, bool enable) {
  window::ENABLEFIELDS(id, field, enable ? 1 : 0);
  form.at(FieldWord::is_enabled, field) = enable ? 1 : 0;
}

/// The first field of the name, and the one that belongs to it: a list's or an input's partner,
/// or an input's twin named with a "*" after the name.
bool switch_fields(FormBlock& form, int id, std::string_view control, bool enable) {
  const int count = form.form(FormWord::field_count);
  for (int field = 1; field <= count; ++field) {
    if (upper(trim(form.name(FieldName::name, field))) != control) continue;
    switch_field(form, id, field, enable);
    if (field < count) {
      const int kind = form.at(FieldWord::kind, field);
      const int next_kind = form.at(FieldWord::kind, field + 1);
      const bool has_partner =
          (kind == list_kind || kind == input_kind) && next_kind == list_partner_kind;
      const bool has_twin =
          kind == input_kind &&
          upper(trim(form.name(FieldName::name, field + 1))) == std::string(control) + "*";
      if (has_partner || has_twin) switch_field(form, id, field + 1, enable);
    }
    return true;
  }
  return false;
}

}  // namespace

Status PDENABLE(int id, std::string_view control, bool enable) {
  PDLOAD(id);
  const auto block = menu_registry(MenuKind::pulldown).image();
  const bool found = switch_bar(Bar(block.subspan(pd::header_label)), id, control, enable);
  PDSAVE(id);
  return status_of(found);
}

Status FMENABLE(int id, std::string_view control, bool enable) {
  FMLOAD(id);
  FormBlock form(menu_registry(MenuKind::form).image());
  bool found = switch_bar(Bar(form.menu_bar()), id, control, enable);
  found = switch_fields(form, id, control, enable) || found;
  FMSAVE(id);
  return status_of(found);
}

}  // namespace zor::ksl
