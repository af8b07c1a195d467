#include "ksl/menus/form_records.h"

#include "ksl/menus/form_block.h"

namespace zor::ksl {
namespace {

FormBlock working_form() { return FormBlock(menu_registry(MenuKind::form).image()); }

/// Makes the form `id` the working block, unless it is already.
void load_form(int id) {
  const int record = id - layout_of(MenuKind::form).id_base;
  if (menu_registry(MenuKind::form).current() != record) FMLOAD(id);
}

}  // namespace

int FMCOPY(std::string_view file, std::string_view owner, int id) {
  const int copy = copy_menu(file, owner, id);
  working_form().form(FormWord::first_start) = 1;
  FMSAVE(copy);
  return copy;
}

int FMUSED(InUse code, int id) {
  const int status = mark_menu(code, id);
  if (code != InUse::clear) return status;
  // A windowed form's end has freed its record already: there is nothing left to reset.
  if (!menu_registry(MenuKind::form).is_occupied(id - layout_of(MenuKind::form).id_base))
    return status;
  load_form(id);
  FormBlock form = working_form();
  form.form(FormWord::first_start) = 1;
  for (int field = 1; field <= form.form(FormWord::field_count); ++field)
    form.at(FieldWord::is_set, field) = 0;
  FMSAVE(id);
  return status;
}

}  // namespace zor::ksl
