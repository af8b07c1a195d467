#include "window/controls/buttons.h"

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/queue.h"
#include "window/checked_calls/api_error.h"

namespace zor::window {

namespace ws = window_system;

Status16 xl_CheckDlgButton(Window dialog, int button_id, int state) {
  const Window button = ws::child_with_id(dialog, button_id);
  if (!button || ws::injected_failure("CheckDlgButton")) {
    if (!button) ws::set_last_error(ws::ErrorCode::bad_window);
    (void)report_failure("CheckDlgButton");
    return 0;
  }
  ws::set_check(button, state != 0);
  return 1;
}

int button_set_check(Window button, int state) {
  return static_cast<int>(
      ws::send_message(button, ws::MessageKind::set_check, state != 0 ? 1U : 0U));
}

int button_is_checked(Window dialog, int button_id) {
  const Window button = ws::child_with_id(dialog, button_id);
  return button && ws::is_checked(button) ? 1 : 0;
}

}  // namespace zor::window
