/*
 * Keeps a process-wide list with at most one toolbar record per form, each holding the parent and
 * the toolbar's own child window. Creation registers the window class if needed, makes the window
 * without width and leaves its real size to the layout step. Nothing here watches the parent's
 * size, so the layout has to be called again when the form's width changes. Painting is done by
 * the window procedure, which works from the window's surface and needs no record.
 */
#include <algorithm>
#include <vector>

#include "platform/window_system/windows/metrics.h"
#include "window/checked_calls/api_error.h"
#include "window/pictures/pictures.h"

namespace zor::window {

namespace ws = window_system;

namespace {

constexpr std::string_view toolbar_class = "Toolbar";

struct ToolbarRec {
  int form_id = 0;
  int id = 0;
  int height = 0;
  Window parent;
  Window window;
};

std::vector<ToolbarRec>& toolbars() {
  static std::vector<ToolbarRec> the_toolbars;
  return the_toolbars;
}

// The pointer goes into the vector and holds until a toolbar is added or deleted; null means the
// form has none.
ToolbarRec* find(int form_id) {
  const auto at =
      std::find_if(toolbars().begin(), toolbars().end(),
                   [form_id](const ToolbarRec& record) { return record.form_id == form_id; });
  return at == toolbars().end() ? nullptr : &*at;
}

/// Button face with two lines of frame colour at the bottom.
std::int64_t toolbar_wndproc(const ws::Message& message) {
  switch (message.kind) {
    case ws::MessageKind::paint: {
      (void)ws::begin_paint(message.window);
      ws::Surface& surface = *ws::surface_of(message.window);
      const PixelRect all = surface.bounds();
      surface.fill(all, ws::button_face);
      surface.fill({all.left, all.bottom - 1, all.right, all.bottom}, ws::frame_colour);
      surface.mark(all);
      ws::end_paint(message.window);
      return 0;
    }
    case ws::MessageKind::destroy: return 0;
    default: return ws::default_procedure(message);
  }
}

}  // namespace

Status16 toolbar_create(int form_id, int id, int height) {
  const Window form_window = window_of_form(form_id);
  if (!form_window) return 0;
  // The class is shared by all toolbars, so it is registered once. A failure is reported but does
  // not end the call: whether the window can be made decides the result.
  if (!ws::class_registered(toolbar_class) &&
      !ws::register_class({.name = std::string(toolbar_class),
                           .procedure = toolbar_wndproc,
                           .style = ws::ClassStyle::vertical_redraw |
                                    ws::ClassStyle::horizontal_redraw |
                                    ws::ClassStyle::double_clicks | ws::ClassStyle::global,
                           .background = ws::button_face}))
    (void)report_failure("RegisterClass");
  if (find(form_id)) return 0;
  // The width of 0 is a placeholder that `toolbar_layout` replaces with the parent's client width.
  const Window window = xl_CreateWindow(toolbar_class, "", Style::child | Style::visible,
                                        {0, 0, 0, height}, form_window, {}, id);
  if (!window) return 0;
  // The record must be in the list before the layout runs, since `toolbar_layout` finds the window
  // through it.
  toolbars().push_back({form_id, id, height, form_window, window});
  return toolbar_layout(form_id);
}

Status16 toolbar_layout(int form_id) {
  const ToolbarRec* record = find(form_id);
  if (!record) return 0;
  PixelRect client;
  (void)xl_GetClientRect(record->parent, client);
  // A client area 640 wide and a stored height of 30 give 0, 0, 640, 30.
  return xl_SetWindowPos(record->window, {0, 0, client.width(), record->height});
}

Status16 toolbar_delete(int form_id) {
  const auto before = toolbars().size();
  std::erase_if(toolbars(),
                [form_id](const ToolbarRec& record) { return record.form_id == form_id; });
  // The size tells whether a record went: 3 down to 2 gives 1, 3 still at 3 gives 0.
  return toolbars().size() < before ? 1 : 0;
}

int toolbar_id(int form_id) {
  const ToolbarRec* record = find(form_id);
  return record ? record->id : -1;
}

Window toolbar_window(int form_id) {
  const ToolbarRec* record = find(form_id);
  return record ? record->window : Window{};
}

// The flag is tested first, so with 0 the list is not searched.
int toolbar_exists(int form_id, int flag) { return flag != 0 && find(form_id) ? 1 : 0; }

}  // namespace zor::window
