/*
 * Fills the window layer's table of upward calls with answers that need no map display, and gives
 * the menu builder two sources of entries, one for pull-down menus and one for forms. Both sources
 * go through one adapter that turns a `MenuEntry` into the builder's own type.
 */
#include "ksl/host/window_hooks.h"

#include "ksl/menus/pulldown_menus.h"
#include "platform/vkbase/window_services.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/x11/x_display.h"
#include "window/map_layer/map_layer.h"
#include "window/menu_builder/menu_builder.h"

namespace zor::ksl {
namespace {

/// The menu builder's view of one of the menus' bar walkers.
template <MenuEntry (*walk)(int&)>
window::HostMenuEntry host_entry(int& index) {
  // The walk comes first because it fills the entry and may change `index`, which the builder
  // passed by reference and sees changed.
  MenuEntry entry = walk(index);
  return {.code = entry.code, .text = std::move(entry.text), .enabled = entry.is_enabled};
}

constexpr int pulldown_source = 0;
constexpr int form_source = 1;

}  // namespace

void install_window_hooks() {
  window_system::resources::VK_DLL_LINK();
  window_system::set_display_opener(window_system::open_x_display);
  window::MapLayer& hooks = window::map_layer();
  // Emptying the table drops whatever was set before, so a hook not named below stays empty. Hooks
  // set by a later start-up survive only if this runs first.
  hooks = {};
  hooks.canvas_zoom = [](int) { return 0; };
  hooks.canvas_units = [](int) { return 0; };
  hooks.canvas_cleared = [](int) {};
  hooks.viewport_resized = [](int width, int height, int canvas_number) {
    VGKRESIZE(width, height, canvas_number);
  };
  hooks.recompute_map = [] {};
  // The symbol windows: none is ever open, so nothing is selected, picked or closed.
  hooks.symbol_selected = [](int) { return -1; };
  hooks.symbol_pick = [](int, double, double) { return -1; };
  hooks.symbol_close = [](int) { return -1; };
  hooks.symbol_window_draw = [](double, double, int) {};

  window::set_host_menu_routines(pulldown_source, {host_entry<PDGBAR>, host_entry<PDGCHC>});
  window::set_host_menu_routines(form_source, {host_entry<FMGBAR>, host_entry<FMGCHC>});
}

}  // namespace zor::ksl
