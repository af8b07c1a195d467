#include "ksl/menus/screen_menus.h"

#include "ksl/menus/form_build.h"
#include "ksl/menus/form_reader.h"
#include "ksl/menus/form_records.h"
#include "ksl/menus/key_menus.h"
#include "ksl/menus/matrix_menus.h"
#include "ksl/menus/menu_files.h"
#include "ksl/menus/pulldown_menus.h"
#include "ksl/report/messages.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/screen_manager.h"
#include "pending/menus.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// The part of the windowed block that the line terminal uses too.
struct MenuState {
  int current_id = 0;
  /// Nothing clears it, so a key menu's help comes before every key read.
  bool lists_key_help = true;
};

MenuState menus;

bool is_key_menu(int id) { return kind_of_menu(id) == MenuKind::key; }

bool is_line_terminal(std::string_view entry) {
  if (display_class() == DisplayClass::line) return true;
  MESRTN(entry);
  FATAL("Invalid DCLASS %1%", static_cast<int>(display_class()));
}

MenuKind kind_of_type(MenuType type) {
  switch (type) {
    case MenuType::matrix: return MenuKind::matrix;
    case MenuType::key: return MenuKind::key;
    case MenuType::form: return MenuKind::form;
    default: return MenuKind::pulldown;
  }
}

/// Reads the body of a menu of `type` and stores it; the file is closed.
Status read_and_store(MenuFileId file, std::string_view name, std::string_view owner, MenuType type,
                      int& id) {
  int status = 0;
  switch (type) {
    case MenuType::key: status = static_cast<int>(KYREAD(file)); break;
    case MenuType::matrix: status = static_cast<int>(MXREAD(file)); break;
    case MenuType::form:
      status = FMREAD(file);
      if (status == 0) {
        status = FMRBLD(display_class());
        if (status != 0) release_form_block();
      }
      break;
    case MenuType::pulldown:
    case MenuType::sidebar:
    case MenuType::new_pulldown:
    case MenuType::new_sidebar: status = static_cast<int>(PDREAD(file, type)); break;
    default:
      NONFTL("menu file %1% does not contain a screen menu", trim_right(name));
      MNCLOS(file);
      return Status::failed;
  }
  // Only the key reader closes the file itself on every path.
  MNCLOS(file);
  if (status != 0) {
    SMGMCL(static_cast<int>(type));
    return Status::failed;
  }
  id = store_menu(kind_of_type(type), name, owner);
  static_cast<void>(mark_menu(InUse::mark, id));
  return Status::ok;
}

/// A menu found loaded: a copy of its own when it is in use already, loaded and marked.
void take_loaded(int& id, std::string_view file, std::string_view owner) {
  if (mark_menu(InUse::ask, id) == 1) {
    id = kind_of_menu(id) == MenuKind::form ? FMCOPY(file, owner, id) : copy_menu(file, owner, id);
  }
  load_menu(id);
  static_cast<void>(mark_menu(InUse::mark, id));
}

/// A key menu is read at the terminal and needs no window.
void KY2INI() {}

/// Shows a loaded menu: only a key menu, which the line terminal reads too.
Status SM2MNI(int id, MenuType type) {
  menus.current_id = id;
  trace(Module::menus, "sm2mni - initializing id %1%", id);
  if (type == MenuType::key) {
    KY2INI();
  } else {
    static_cast<void>(is_line_terminal("SMGMNI"));
  }
  trace(Module::menus, "sm2mni - done");
  return Status::ok;
}

MenuChoice SM2MNG(int id) {
  if (menu_registry(MenuKind::key).current() != id - layout_of(MenuKind::key).id_base) {
    load_menu(id);
  }
  MESFSH();
  return {id, KY2GET(menus.lists_key_help), false};
}

void SM2MNE(int id) {
  trace(Module::menus, "sm2mne - ending id %1%", id);
  menus.current_id = id;
  trace(Module::menus, "sm2mne - done");
}

bool SM2QON(int id) {
  trace(Module::menus, "sm2qon - menuid %1% is on the display", id);
  return true;
}

void SM2MCL(int) {}

}  // namespace

void SMGMNA(const MenuPlacement&) { static_cast<void>(is_line_terminal("SMGMNA")); }

Status SMGMNI(int& id, std::string_view file, std::string_view owner, int type, bool) {
  if (type < 0 || type > 9 || type == 5 || type == 6) {
    MESRTN("SMGMNI");
    FATAL("Invalid TYPE %1%", type);
  }
  auto wanted = static_cast<MenuType>(type);
  LoadedMenu loaded = MNQ(file, wanted);
  if (loaded.id == 0) {
    const auto opened = MNOPEN(file);
    if (!opened) return Status::failed;
    const int checked = MNVLID(*opened, file, wanted);
    if (checked < 0) return Status::failed;
    if (wanted == MenuType::any) {
      wanted = static_cast<MenuType>(checked);
      loaded = MNQ(file, wanted);
      if (loaded.id != 0) MNCLOS(*opened);
    }
    if (loaded.id == 0) {
      if (read_and_store(*opened, file, owner, wanted, id) != Status::ok) return Status::failed;
      return SM2MNI(id, wanted);
    }
  }
  id = loaded.id;
  take_loaded(id, file, owner);
  return SM2MNI(id, loaded.type);
}

std::optional<MenuChoice> SMGMNG(std::span<const int> ids) {
  if (ids.empty() || !is_key_menu(ids.front())) {
    static_cast<void>(is_line_terminal("SMGMNG"));
    return std::nullopt;
  }
  return SM2MNG(ids.front());
}

void SMGMNE(int id) {
  if (!kind_of_menu(id)) return;
  if (is_key_menu(id) || !is_line_terminal("SMGMNE")) SM2MNE(id);
  static_cast<void>(kind_of_menu(id) == MenuKind::form ? FMUSED(InUse::clear, id)
                                                       : mark_menu(InUse::clear, id));
}

bool SMGQON(int id) {
  if (is_key_menu(id)) return SM2QON(id);
  static_cast<void>(is_line_terminal("SMGQON"));
  return false;
}

void SMGSYN(int) { static_cast<void>(is_line_terminal("SMGSYN")); }

std::optional<std::array<float, 2>> SMGLOC(int) {
  static_cast<void>(is_line_terminal("SMGLOC"));
  return std::nullopt;
}

void SMGMCL(int type) { SM2MCL(type); }

}  // namespace zor::ksl
