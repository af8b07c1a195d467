/*
 * Following does nothing, and the existence test is false for every id.
 */
#include "pending/form_widgets.h"

namespace zor::window {

void icon_follow(int, int) {}
bool icon_exists(int, int) { return false; }

}  // namespace zor::window
