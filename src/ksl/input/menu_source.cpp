/*
 * Puts a menu on the source stack, shows it and turns the user's choice into a line of input.
 * SRCMEN pushes the source first, starts the menu on it and pops it again on failure;
 * read_menu_line then serves the menu that is current. Digitizer and tablet menus share the one
 * loaded menu kept here. Screen menus belong to a source level: the thread's menu_owner_level
 * holds the level that last started or restarted one, and is compared with the depth to decide
 * whose menu may be ended or must be shown again.
 */
#include "ksl/input/menu_source.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "ksl/input/threads.h"
#include "ksl/menus/device_menus.h"
#include "ksl/report/messages.h"
#include "ksl/state/encoding.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "platform/vkbase/messages.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

struct DeviceMenu {
  std::string name;
  /// Until a menu is read, each corner is -1, which no reading gives.
  std::array<float, 4> corners{-1.0F, -1.0F, -1.0F, -1.0F};
};

/// The one that is loaded.
DeviceMenu device_menu;

// A pushed source copies the menu id and start level of the one below it, so an id alone proves
// nothing. With an owner level of 3, a menu started at level 2 is no longer owned, since another
// has taken its place.
bool owns_menu() {
  const MenuState& menu = source().menu;
  return menu.id != 0 && menu.start_level >= current_thread().menu_owner_level &&
         menu.start_level <= source_depth();
}

Status load_device_menu(const MenuRequest& request) {
  const bool is_tablet = request.kind == SourceKind::tablet_menu;
  switch (MENURD(request.name, is_tablet ? MenuDevice::tablet : MenuDevice::digitizer)) {
    case MenuFileStatus::ok: break;
    case MenuFileStatus::cannot_open: return fail("Cannot open menu file %1%", request.name);
    case MenuFileStatus::no_digitizer: return fail("Digitizer type must be specified");
    default: return fail("Error in file format, menu %1%", request.name);
  }
  if (!request.corners) INFORM("Enter the extremes of the menu ...");
  const auto corners = request.corners ? request.corners : MENUPO();
  if (!corners) {
    return fail("Cannot read position of the menu from the %1%",
                is_tablet ? "tablet" : "digitizer");
  }
  // PTVGET reads the box from device_menu, so this must be stored before MENUIN is called.
  device_menu = {request.name, *corners};
  MENUIN(PTVGET());
  return Status::ok;
}

Status start_device_menu(const MenuRequest& request) {
  const bool is_loaded = request.name == device_menu.name && !request.reread;
  if (!is_loaded && load_device_menu(request) != Status::ok) return Status::failed;
  source().menu.corners = device_menu.corners;
  return Status::ok;
}

Status start_screen_menu(const MenuRequest& request) {
  // The id is still the one copied from the source below; its menu is ended before the new one
  // starts.
  if (owns_menu()) SMGMNE(source().menu.id);
  end_tool_menu();
  current_thread().menu_owner_level = source_depth();
  SMGMNA(request.placement);
  int id = 0;
  if (SMGMNI(id, request.name, current_thread().name, menu_type(request.kind), request.reread) !=
      Status::ok) {
    return fail("Cannot initialize alpha menu %1%", request.name);
  }
  source().menu = {id, source_depth(), request.placement, request.reference, request.pin_action};
  THRTYP();
  return Status::ok;
}

Status start_menu(const MenuRequest& request) {
  if (is_blank(request.name)) return fail("Alpha menu %1% does not exist", request.name);
  const auto encoding = ENCCHK(request.name, FileKind::menu);
  if (!encoding) return fail("Cannot read encrypted menu file %1%", request.name);
  source().encoding = *encoding;
  return is_device_menu(request.kind) ? start_device_menu(request) : start_screen_menu(request);
}

std::optional<MenuChoice> run_screen_menus() {
  const MessagesShown shown;
  const bool is_alone = source().kind == SourceKind::key_menu || threads_in_use().size() == 1;
  return SMGMNG(is_alone ? std::vector{source().menu.id} : THRFCA());
}

}  // namespace

Status SRCMEN(const MenuRequest& request) {
  const TraceLevel level(Module::sources, "srcmen");
  if (!is_menu(request.kind)) FATAL("Invalid IOPT (SRCMEN)");
  SRCPSH(request.kind, request.name, LocalVariables::shared);
  const Status status = start_menu(request);
  if (status != Status::ok) SRCPOP();
  return status;
}

std::optional<std::string> read_menu_line() {
  if (is_device_menu(source().kind)) return MENUGT(line_capacity);
  MESFSH();
  auto choice = run_screen_menus();
  // A menu that gives no choice is shown afresh and asked once more, but not a third time.
  if (!choice && restart_menu() == Status::ok) choice = run_screen_menus();
  if (!choice) {
    complain("Unable to get input from menu");
    return std::nullopt;
  }
  if (choice->menu_id != source().menu.id) THRMEN(choice->menu_id);
  std::string line = take_reply(choice->reply);
  if (!choice->is_cancelled) return line;
  // Cancelling leaves the menu's source; a reply that came with it, say LIST, follows as a second
  // statement: &RETURN; LIST.
  return is_blank(line) ? "&RETURN" : "&RETURN; " + line;
}

// The stored corners may be any two opposite ones: (5, 1) and (2, 4) give 2, 1, 5, 4.
std::array<float, 4> PTVGET() {
  const auto [x1, y1, x2, y2] = device_menu.corners;
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Status restart_menu() {
  Source& current = source();
  SMGMNA(current.menu.placement);
  return SMGMNI(current.menu.id, current.name, current_thread().name, menu_type(current.kind),
                false);
}

void restart_covered_menu() {
  // If level 3 covered a menu of level 2, then after the pop the depth 2 is below the owner level
  // 3, so the menu is shown again and level 2 becomes the owner.
  if (!is_screen_menu(source().kind) || source_depth() >= current_thread().menu_owner_level) return;
  end_tool_menu();
  if (restart_menu() != Status::ok) complain("Unable to re-initialize menu %1%", source().name);
  current_thread().menu_owner_level = source_depth();
}

void end_own_menu() {
  if (!is_screen_menu(source().kind) || !owns_menu()) return;
  // An inherited id has a lower start level, and its menu stays up for the source that started it.
  if (source().menu.start_level == source_depth()) SMGMNE(source().menu.id);
}

void end_tool_menu() {
  if (settings().tool_menu == 0) return;
  SMGMNE(settings().tool_menu);
  change_settings().tool_menu = 0;
}

}  // namespace zor::ksl
