// The list boxes of dialogs and forms, each named by its dialog and control id. Indexes count
// from 0.
//
//   (void)xl_ListAddString(form, 12, "ABC");
//   if (list_select_text(form, 12, "abc") == 1) ...  // case is ignored
#pragma once

#include <string>
#include <string_view>

#include "window/wrappers/wrappers.h"

namespace zor::window {

void list_reset(Window dialog, int list_id);
/// Selects the first entry equal to `text` ignoring case, from the start: 1; none: 0, and the
/// selection stays.
[[nodiscard]] int list_select_text(Window dialog, int list_id, std::string_view text);
/// The selected index, -1 when none.
[[nodiscard]] int list_current_selection(Window dialog, int list_id);
/// The selected entry cut to `n` characters into `buffer`: 0; -1, the buffer as it was, when
/// nothing is selected.
[[nodiscard]] int list_selected_text(Window dialog, int list_id, std::string& buffer, int n);
/// Selects entry `index`; -1 clears the selection.
void list_select_index(Window dialog, int list_id, int index);
/// Appends the entry: 1; when the list refuses it, the widget error box and 0.
Status16 xl_ListAddString(Window dialog, int list_id, std::string_view text);
/// The width in pixels over which the list scrolls sideways.
void list_horizontal_extent(Window dialog, int list_id, int pixels);

}  // namespace zor::window
