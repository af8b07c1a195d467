#include "window/wrappers/wrappers.h"

#include <new>

#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "window/checked_calls/api_error.h"

namespace zor::window {
namespace {

namespace ws = window_system;

Status16 checked(bool succeeded, std::string_view reported_as,
                 std::source_location place = std::source_location::current()) {
  if (succeeded) return 1;
  report_failure(reported_as, place);
  return 0;
}

}  // namespace

Window xl_CreateWindow(std::string_view class_name, std::string_view title, Style style,
                       const PixelRect& rect, Window parent, Menu menu, int child_id) {
  // The module is the program itself; asking for it fails only when a test says so.
  if (ws::injected_failure("GetModuleHandle")) {
    report_failure("GetModuleHandle");
    return {};
  }
  const Window window = ws::create_window({.class_name = class_name,
                                           .title = title,
                                           .style = style,
                                           .rect = rect,
                                           .parent = parent,
                                           .menu = menu,
                                           .child_id = child_id});
  checked(static_cast<bool>(window), "CreateWindow");
  return window;
}

Status16 xl_AdjustWindowRect(PixelRect& rect, Style style) {
  if (ws::injected_failure("AdjustWindowRect")) return checked(false, "AdjustWindowRect");
  rect = ws::outer_area_of(rect, style, 0);
  return 1;
}

Status16 xl_SetWindowPos(Window window, const PixelRect& rect) {
  return checked(ws::move_window(window, rect, true), "SetWindowPos");
}

Status16 xl_GetWindowRect(Window window, PixelRect& rect) {
  const auto outer = ws::window_rect(window);
  if (outer) rect = *outer;
  return checked(outer.has_value(), "GetWindowRect");
}

Status16 xl_GetWindowRectInParent(Window window, PixelRect& rect) {
  const auto outer = ws::window_rect_in_parent(window);
  if (outer) rect = *outer;
  return checked(outer.has_value(), "GetWindowRect");
}

Status16 xl_SetTopmost(Window window, int on) {
  PixelRect rect;
  if (xl_GetWindowRect(window, rect) != 1) return 0;
  if (on == 1) {
    (void)ws::set_foreground_window(window);
    return checked(ws::set_z_order(window, ws::ZOrder::topmost), "SetWindowPos");
  }
  return checked(ws::set_z_order(window, ws::ZOrder::not_topmost), "SetWindowPos");
}

Status16 xl_GetClientRect(Window window, PixelRect& rect) {
  const auto client = ws::client_rect(window);
  if (client) rect = *client;
  return checked(client.has_value(), "GetClientRect");
}

Status16 xl_ScreenToClient(Window window, PackedPoint& point) {
  const auto converted = ws::screen_to_client(window, point);
  if (converted) point = *converted;
  return checked(converted.has_value(), "ScreenToClient");
}

Status16 xl_ClientToScreen(Window window, PackedPoint& point) {
  const auto converted = ws::client_to_screen(window, point);
  if (converted) point = *converted;
  return checked(converted.has_value(), "ClientToScreen");
}

void xl_SetDlgItemText(Window dialog, int item_id, std::string_view text) {
  checked(ws::set_dialog_item_text(dialog, item_id, text), "SetDlgItemText");
}

Status16 xl_SetWindowText(Window window, std::string_view text) {
  return checked(ws::set_window_text(window, text), "SetWindowText");
}

void xl_ModifyMenu(Window window, int command_id, std::string_view text) {
  const auto id = static_cast<std::uint32_t>(command_id);
  checked(ws::modify_menu(ws::menu_of(window), ws::ItemBy::command, id,
                          ws::MenuItem::command(id, text)),
          "ModifyMenu");
}

void xl_ModifyMenuByPos(Window window, int position, std::string_view text) {
  const Menu bar = ws::menu_of(window);
  if (!bar) return;
  const auto at = static_cast<std::uint32_t>(position);
  auto item = ws::menu_item(bar, ws::ItemBy::position, at).value_or(ws::MenuItem::command(0, text));
  item.text = text;
  checked(ws::modify_menu(bar, ws::ItemBy::position, at, item), "ModifyMenu");
}

Status16 xl_SetMenu(Window window, Menu menu) {
  return checked(ws::set_menu(window, menu), "SetMenu");
}

Status16 xl_DestroyMenu(Menu menu) {
  if (!menu) return 0;
  return checked(ws::destroy_menu(menu), "DestroyMenu");
}

Status16 xl_DeleteMenu(Window window, int command_id) {
  const Menu bar = ws::menu_of(window);
  if (!bar) return 0;
  return checked(ws::delete_menu(bar, ws::ItemBy::command, static_cast<std::uint32_t>(command_id)),
                 "DeleteMenu");
}

int xl_DialogBox(Window owner, int template_id, Procedure procedure) {
  const auto dialog = ws::resources::load_dialog(template_id);
  const int result = dialog ? ws::run_dialog(owner, *dialog, procedure) : -1;
  checked(result != -1, "DialogBox");
  return result;
}

Status16 xl_DestroyWindow(Window window) {
  return checked(ws::destroy_window(window), "DestroyWindow");
}

Window xl_CreateDialog(Window owner, int template_id, Procedure procedure) {
  const auto dialog = ws::resources::load_dialog(template_id);
  return dialog ? ws::create_dialog(owner, *dialog, procedure) : Window{};
}

Window xl_GetParent(Window window) {
  const Window parent = ws::parent_of(window);
  if (!parent)
    ws::set_last_error(ws::is_window(window) ? ws::ErrorCode::not_a_child
                                             : ws::ErrorCode::bad_window);
  checked(static_cast<bool>(parent), "GetParent");
  return parent;
}

CursorShape xl_ArrowCursor() {
  if (ws::injected_failure("LoadCursor")) checked(false, "LoadCursor");
  return ws::set_cursor(CursorShape::arrow);
}

CursorShape xl_WaitCursor() {
  if (ws::injected_failure("LoadCursor")) checked(false, "LoadCursor");
  return ws::set_cursor(CursorShape::wait);
}

Status16 xl_LoadCursor(int cursor_id, CursorShape& cursor) {
  const auto shape = ws::resources::load_cursor(cursor_id);
  cursor = shape.value_or(CursorShape::none);
  checked(shape.has_value(), "LoadCursor");
  return 1;
}

Status16 xl_GetCursorPos(PackedPoint& point) {
  if (ws::injected_failure("GetCursorPos")) return checked(false, "GetCursorPos");
  point = ws::cursor_position();
  return 1;
}

Status16 xl_SetCursorPos(int x, int y) {
  return checked(ws::set_cursor_position(x, y), "SetCursorPos");
}

Status16 xl_PostMessage(Window window, ws::MessageKind kind, std::uint32_t word,
                        std::int64_t data) {
  return checked(ws::post_message(window, kind, word, data), "PostMessage");
}

Procedure xl_SetWindowLong(Window window, Procedure procedure) {
  const Procedure before = ws::set_procedure(window, procedure);
  checked(before != nullptr, "SetWindowLong");
  return before;
}

Status16 xl_LocalAlloc(void*& location, std::size_t size) {
  constexpr int assertion_line = 21;
  if (size == 0)
    assert_failed(source_name(std::source_location::current().file_name()), assertion_line);
  location = ::operator new(size == 0 ? 1 : size, std::nothrow);
  return location ? 1 : 0;
}

Status16 xl_LocalFree(void* block) {
  ::operator delete(block);
  return 1;
}

void win_invalidate(Window window) { (void)ws::invalidate(window, std::nullopt, true); }

void win_update(Window window) { (void)ws::update_window(window); }

Status16 screen_size(int& width, int& height) {
  width = static_cast<std::int16_t>(ws::screen_width());
  height = static_cast<std::int16_t>(ws::screen_height());
  return 1;
}

Status16 dialog_frame_size(int& x, int& y) {
  x = y = ws::dialog_frame_width;
  return 1;
}

Status16 frame_border_size(int& x, int& y) {
  x = y = ws::sizing_frame_width;
  return 1;
}

Status16 caption_height(int& height) {
  height = ws::caption_height;
  return 1;
}

Status16 menu_height(int& height) {
  height = ws::menu_bar_line_height;
  return 1;
}

int has_v4_shell() { return ws::shell_is_old() ? 0 : 1; }

int menu_item_checked(Window window, int command_id) {
  const auto item = ws::menu_item(ws::menu_of(window), ws::ItemBy::command,
                                  static_cast<std::uint32_t>(command_id));
  return item && ws::has(item->flags, ws::MenuFlags::checked) ? 1 : 0;
}

Status16 enable_close_item(Window window, int on) {
  (void)ws::enable_menu_item(ws::system_menu(window), ws::ItemBy::command,
                             static_cast<std::uint32_t>(ws::SystemCommand::close), on != 0);
  return 1;
}

void end_dialog(Window dialog, int result) {
  (void)ws::end_dialog(dialog, static_cast<std::int16_t>(result));
}

void show_window(Window window, int on) {
  ws::show_window(window, on == 1 ? ws::Show::show : ws::Show::hide);
}

Status16 cursor_set(CursorShape cursor) {
  if (cursor == CursorShape::none) return 0;
  ws::set_cursor(cursor);
  return 1;
}

void enable_dlg_item(Window dialog, int item_id, int on) {
  ws::enable_window(ws::child_with_id(dialog, item_id), on != 0);
}

void enable_window(Window window, int on) { ws::enable_window(window, on != 0); }

std::int64_t send_message(Window window, ws::MessageKind kind, std::uint32_t word,
                          std::int64_t data) {
  return ws::send_message(window, kind, word, data);
}

void focus_dlg_item(Window dialog, int item_id) {
  ws::set_focus(ws::child_with_id(dialog, item_id));
}

void set_focus(Window window) { ws::set_focus(window); }

Status16 get_focus(Window& window) {
  window = ws::focus();
  return 1;
}

Status16 get_active_window(Window& window) {
  window = ws::active_window();
  return 1;
}

}  // namespace zor::window
