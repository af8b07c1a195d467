#include "window/controls/list_boxes.h"

#include "platform/window_system/controls/controls.h"
#include "window/controls/widget_error.h"

namespace zor::window {

namespace ws = window_system;

namespace {

Window list_of(Window dialog, int list_id) {
  const Window list = ws::child_with_id(dialog, list_id);
  return ws::control_kind(list) == ws::ControlKind::list_box ? list : Window{};
}

}  // namespace

void list_reset(Window dialog, int list_id) { ws::list_reset(list_of(dialog, list_id)); }

int list_select_text(Window dialog, int list_id, std::string_view text) {
  const Window list = list_of(dialog, list_id);
  const int index = ws::list_find_exact(list, text);
  if (!list || index < 0) return 0;
  (void)ws::list_select(list, index);
  return 1;
}

int list_current_selection(Window dialog, int list_id) {
  const Window list = list_of(dialog, list_id);
  return list ? ws::list_selection(list) : -1;
}

int list_selected_text(Window dialog, int list_id, std::string& buffer, int n) {
  const Window list = list_of(dialog, list_id);
  const int index = list ? ws::list_selection(list) : -1;
  const auto text = index >= 0 ? ws::list_text(list, index) : std::nullopt;
  if (!text) return -1;
  buffer = text->substr(0, static_cast<std::size_t>(std::max(n, 0)));
  return 0;
}

void list_select_index(Window dialog, int list_id, int index) {
  (void)ws::list_select(list_of(dialog, list_id), index);
}

Status16 xl_ListAddString(Window dialog, int list_id, std::string_view text) {
  const Window list = list_of(dialog, list_id);
  if (!list || ws::list_add(list, text) < 0) {
    (void)widget_error("Error Putting String In List Box.", "listbox", 117);
    return 0;
  }
  return 1;
}

void list_horizontal_extent(Window dialog, int list_id, int pixels) {
  ws::list_set_horizontal_extent(list_of(dialog, list_id), pixels);
}

}  // namespace zor::window
