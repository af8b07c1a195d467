// What the form controls call of the icon controls, which are absent: no control has an icon.
#pragma once

namespace zor::window {

/// Moves the icon control of the form's control `id` to follow it; nothing.
void icon_follow(int form_id, int id);
/// Whether the form has an icon control with the id; false.
[[nodiscard]] bool icon_exists(int form_id, int id);

}  // namespace zor::window
