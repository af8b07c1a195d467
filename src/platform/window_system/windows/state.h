// The window system's records, private to its sources.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window_system::detail {

struct WindowRecord {
  Window handle;
  std::string class_name;
  Procedure procedure = nullptr;
  Style style = Style::none;
  PixelRect rect;  ///< outer: on the screen when top-level, else in the parent's client area
  Window parent;
  std::vector<Window> children;  ///< bottom of the z-order first
  std::vector<int> child_ids;    ///< the child id of each of `children`, in step with it
  Menu menu;
  int child_id = 0;
  std::string text;
  bool visible = false;
  bool iconic = false;
  bool enabled = true;
  bool topmost = false;
  std::intptr_t user = 0;
  Surface surface;
  PixelRect invalid;
  bool erase = false;
  /// The surface's pixels are left unset since a resize, until the erase of the next paint fills
  /// them or a reader of the surface comes first.
  bool unfilled = false;
  Window mdi_client;  ///< set on MDI children
  Window last_focus;  ///< the descendant that last had the focus, for reactivation
};

struct MenuRecord {
  bool popup = false;
  std::vector<MenuItem> items;
};

struct TimerRecord {
  Window window;
  std::uint32_t id = 0;
  std::chrono::milliseconds interval{0};
  std::chrono::steady_clock::time_point due;
};

struct MdiClientRecord {
  Window frame;
  Menu window_menu;
  int first_child_id = 1;
  Window active;
};

/// An entry of the display's input that came while it was held, and the window it came to.
struct HeldInput {
  Window top;
  std::function<void()> entry;
};

/// The records of the windows looked up last, newest first: most lookups ask again for one of
/// them, and need not divide by the table's size.
struct RecentWindows {
  std::array<std::pair<std::uint32_t, WindowRecord*>, 2> entries{};
};

struct State {
  std::map<std::string, WindowClass, std::less<>> classes;
  std::unordered_map<std::uint32_t, WindowRecord> windows;
  /// Of `windows`; a window's entry goes when its record does.
  RecentWindows recent;
  std::uint32_t next_window = 1;
  /// The windows that wait for a paint, shown with an invalid area, in the order they were made.
  std::set<std::uint32_t> paint_pending;
  /// The windows whose surface changed since the display last took the changes.
  std::unordered_set<std::uint32_t> surfaces_changed;
  std::vector<Window> top_level;  ///< bottom of the z-order first
  std::unordered_map<std::uint32_t, MenuRecord> menus;
  std::uint32_t next_menu = 1;
  std::unordered_map<std::uint32_t, Menu> system_menus;
  std::deque<Message> queue;
  /// The display's input that came while a reader held it, in order, and whether one holds it.
  std::vector<HeldInput> held_input;
  bool holding_input = false;
  std::vector<TimerRecord> timers;
  std::unordered_map<std::uint32_t, MdiClientRecord> mdi_clients;
  Window focus;
  Window capture;
  Window active;
  /// The top-level window that the display reported as focused, while the focus follows it: the
  /// display already shows it so, and telling it again would start another change, after which
  /// stale reports would chase each other for ever.
  Window focused_by_display;
  CursorShape cursor = CursorShape::arrow;
  PackedPoint pointer;
  std::unique_ptr<Display> display;
  DisplayOpener opener = nullptr;
  LostDisplayHandler lost = nullptr;
  /// What changed in each top-level window's picture since it was last presented.
  std::unordered_map<std::uint32_t, PixelRect> picture_changes;
  std::unordered_map<std::uint32_t, Surface> pictures;
};

State& state();
WindowRecord* find(Window window);
MenuRecord* find(Menu menu);
/// Sets bad_window and gives null when the window does not exist.
WindowRecord* find_or_fail(Window window);
/// Keeps a display input entry for later while a reader holds the user's input: true when kept.
bool hold_input(Window top, std::function<void()> entry);
/// Runs the held input entries, in order, for the windows that still exist.
void take_held_input();
/// Brings `paint_pending` in step with the window's invalid area and state; called after each
/// change of either.
void note_paint(const WindowRecord& record);

/// The picture of a top-level window on the screen: menu bar and client area, or for a popup its
/// whole outer rectangle.
PixelRect picture_rect(const WindowRecord& top);
/// The client area on the screen.
PixelRect client_on_screen(const WindowRecord& record);
/// Every pixel of its top-level window's picture that the window's frame, caption, menu bar,
/// client area and children may cover, whether or not it is shown.
PixelRect footprint_in_picture(const WindowRecord& record);
/// Marks for presenting what the window covers in its top-level window's picture: all of it for a
/// top-level window, the window's footprint for a child.
void picture_changed(Window window);
/// Tells the display that a top-level window changed shape or state.
void top_level_changed(Window window);
/// Sizes the surface to the client area, telling the window `size` when it changed.
void fit_surface(WindowRecord& record, bool tell);
/// The width of a menu item's text in the window system's own painting.
int menu_text_width(std::string_view text);

}  // namespace zor::window_system::detail
