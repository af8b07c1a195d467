// The checked wrappers of the window layer: each makes one call to the window system and, when it
// fails, reports the failure through `xl_api_error` under the name given beside it, then returns
// the failed result; callers that need to know test it. Statuses are 16-bit: 1 success, 0 failure.
// A few unchecked neighbours stand with them, so the whole vocabulary of this level is here.
//
//   const Window frame = xl_CreateWindow("CanvasDialogClass", "Zor", style, rect, {}, menu);
//   if (!frame) return 0;  // the user saw the report and chose to go on
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window_system/windows/cursors.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window {

using window_system::CursorShape;
using window_system::Menu;
using window_system::PackedPoint;
using window_system::PixelRect;
using window_system::Procedure;
using window_system::Style;
using window_system::Window;
using Status16 = std::int16_t;

// Windows.
/// "GetModuleHandle", then "CreateWindow". A child's `menu_or_id` is its child id.
[[nodiscard]] Window xl_CreateWindow(std::string_view class_name, std::string_view title,
                                     Style style, const PixelRect& rect, Window parent,
                                     Menu menu = {}, int child_id = 0);
/// Widens `rect` from a client area to the outer rectangle of the style, without a menu bar.
Status16 xl_AdjustWindowRect(PixelRect& rect, Style style);
/// Moves the window, repainting; reported as "SetWindowPos".
Status16 xl_SetWindowPos(Window window, const PixelRect& rect);
Status16 xl_GetWindowRect(Window window, PixelRect& rect);
/// The window's outer rectangle in its parent's client area.
Status16 xl_GetWindowRectInParent(Window window, PixelRect& rect);
/// On 1: brought to the foreground and put in the topmost layer; else out of it.
Status16 xl_SetTopmost(Window window, int on);
Status16 xl_GetClientRect(Window window, PixelRect& rect);
Status16 xl_ScreenToClient(Window window, PackedPoint& point);
Status16 xl_ClientToScreen(Window window, PackedPoint& point);

// Texts.
void xl_SetDlgItemText(Window dialog, int item_id, std::string_view text);
Status16 xl_SetWindowText(Window window, std::string_view text);

// Menus.
void xl_ModifyMenu(Window window, int command_id, std::string_view text);
/// Nothing when the window has no menu bar.
void xl_ModifyMenuByPos(Window window, int position, std::string_view text);
Status16 xl_SetMenu(Window window, Menu menu);
/// 0 for a null menu, without a report.
Status16 xl_DestroyMenu(Menu menu);
/// 0 when the window has no menu bar, without a report.
Status16 xl_DeleteMenu(Window window, int command_id);

// Dialogs, from the templates of the resource library.
/// The dialog's result; -1, reported as "DialogBox", when it cannot be made.
int xl_DialogBox(Window owner, int template_id, Procedure procedure);
Status16 xl_DestroyWindow(Window window);
/// Unchecked: the modeless dialog, or none.
[[nodiscard]] Window xl_CreateDialog(Window owner, int template_id, Procedure procedure);

// Parent and cursors.
[[nodiscard]] Window xl_GetParent(Window window);
/// Both give the cursor they replaced.
CursorShape xl_ArrowCursor();
CursorShape xl_WaitCursor();
/// 1; `cursor` is the resource's cursor, or none when it cannot be loaded.
Status16 xl_LoadCursor(int cursor_id, CursorShape& cursor);
Status16 xl_GetCursorPos(PackedPoint& point);
Status16 xl_SetCursorPos(int x, int y);

// Messages and window procedures.
Status16 xl_PostMessage(Window window, window_system::MessageKind kind, std::uint32_t word,
                        std::int64_t data);
/// The procedure replaced; null when it could not be replaced.
Procedure xl_SetWindowLong(Window window, Procedure procedure);

// Memory for the layer's records, lists and texts.
/// A size of 0 first writes the assertion line; 1 with the block, 0 when none could be had.
Status16 xl_LocalAlloc(void*& location, std::size_t size);
Status16 xl_LocalFree(void* block);

// Unchecked neighbours.
void win_invalidate(Window window);
void win_update(Window window);
Status16 screen_size(int& width, int& height);
Status16 dialog_frame_size(int& x, int& y);
Status16 frame_border_size(int& x, int& y);
Status16 caption_height(int& height);
Status16 menu_height(int& height);
/// 1 unless the stand-in is set to an old shell.
[[nodiscard]] int has_v4_shell();
[[nodiscard]] int menu_item_checked(Window window, int command_id);
/// Enables or greys Close in the window's system menu.
Status16 enable_close_item(Window window, int on);
void end_dialog(Window dialog, int result);
void show_window(Window window, int on);
/// 0 without a call for no cursor.
Status16 cursor_set(CursorShape cursor);
void enable_dlg_item(Window dialog, int item_id, int on);
void enable_window(Window window, int on);
std::int64_t send_message(Window window, window_system::MessageKind kind, std::uint32_t word,
                          std::int64_t data);
void focus_dlg_item(Window dialog, int item_id);
void set_focus(Window window);
Status16 get_focus(Window& window);
Status16 get_active_window(Window& window);

}  // namespace zor::window
