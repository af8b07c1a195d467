// The form manager: a form menu shown as a form window. It is made once (`FM2INI`), made current
// before each wait (`FM2BEGIN`), handed each event of its window (`FM2MNG`), and ended (`FM2END`).
// All work on the form loaded in the form block, whose id is `FORMID`.
//
//   if (FM2INI() == 0) {
//     MenuReply reply = FM2BEGIN(id, true);
//     FormStep step;
//     do step = FM2MNG(id, event.value, event.code); while (step.wants_more);
//   }
#pragma once

#include <string_view>

#include "ksl/menus/windows/windowed_menus.h"

namespace zor::ksl {

/// Makes the window and the fields of the loaded form; 0, or the window layer's status.
[[nodiscard]] int FM2INI();

/// Makes form `form_id` current and ready for the next wait; with `new_values` it becomes the
/// thread's menu and its values come from the variables. A first begin of a form with a FORMINIT
/// line gives that line.
[[nodiscard]] MenuReply FM2BEGIN(int form_id, bool new_values);

struct FormStep {
  MenuReply reply;
  bool wants_more = false;  ///< keep waiting: nothing for the interpreter yet
  int value = 0;            ///< the event's value, -99 when the step closed the form
};

/// One event of the current form. `thread_form` is the form's id when it runs as a thread's menu,
/// 0 for a modal prompt form (no values go back to the variables).
[[nodiscard]] FormStep FM2MNG(int thread_form, int value, int action);

/// Ends the current form: its window goes and every scroll list is rebuilt at the next start.
void FM2END();

/// Writes the form's message line.
void FL2MSG(std::string_view text);

}  // namespace zor::ksl
