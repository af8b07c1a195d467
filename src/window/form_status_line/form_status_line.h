// The status line of a form: the same sunken one-line strip that canvas frames carry, along the
// bottom of the form's client area, addressed by the form. The form lays it out again on every
// resize and drops it when it goes.
//
//   (void)statusline_create(7, 900, "", -1, "Ready");
//   (void)statusline_set_text(7, "Saved");
#pragma once

#include <string_view>

#include "window/form_events/form_events.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

/// 1; 0 when there is no such form, it has a status line already or its window cannot be made;
/// 999 without memory.
Status16 statusline_create(int form_id, int id, std::string_view face, int size,
                           std::string_view text);
/// The bold face at the size; with no face or size 0 only the current font is measured. 0 when
/// the form has no status line or no such font can be made.
Status16 statusline_set_font(int form_id, std::string_view face, int size);
/// Across the bottom of the form's client area, one strip high.
Status16 statusline_layout(int form_id);
Status16 statusline_set_text(int form_id, std::string_view text);
Status16 statusline_height(int form_id, int& height);
/// -1 when the form has none.
[[nodiscard]] int statusline_id(int form_id);
Status16 statusline_delete(int form_id);

}  // namespace zor::window
