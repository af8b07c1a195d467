// The check state of buttons, by window or by their id in a dialog.
#pragma once

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// Sets the check state of the dialog's button `button_id`; reported as "CheckDlgButton" when the
/// dialog has no such button. 1, or 0 after a report.
Status16 xl_CheckDlgButton(Window dialog, int button_id, int state);
/// Sends the set-check message (state nonzero: checked); the message's result.
int button_set_check(Window button, int state);
/// 1 when the dialog's button `button_id` is checked, else 0.
[[nodiscard]] int button_is_checked(Window dialog, int button_id);

}  // namespace zor::window
