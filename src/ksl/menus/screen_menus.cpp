/*
 * Takes a menu from its file name to a registry id marked in use. The registry is asked first
 * through MNQ; only when it has nothing is the file opened, its header checked by MNVLID and its
 * body read into a working block that store_menu keeps. A registry hit goes through take_loaded
 * instead.
 */
#include "ksl/menus/screen_menus.h"

#include "ksl/menus/form_build.h"
#include "ksl/menus/form_reader.h"
#include "ksl/menus/form_records.h"
#include "ksl/menus/key_menus.h"
#include "ksl/menus/matrix_menus.h"
#include "ksl/menus/menu_files.h"
#include "ksl/menus/pulldown_menus.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/screen_manager.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

MenuKind kind_of_type(MenuType type) {
  switch (type) {
    case MenuType::matrix: return MenuKind::matrix;
    case MenuType::key: return MenuKind::key;
    case MenuType::form: return MenuKind::form;
    default: return MenuKind::pulldown;
  }
}

/// Reads the body of a menu of `type` and stores it; the file is closed. Nothing after a failure.
std::optional<int> read_and_store(MenuFileId file, std::string_view name, std::string_view owner,
                                  MenuType type) {
  int status = 0;
  switch (type) {
    case MenuType::key: status = static_cast<int>(KYREAD(file)); break;
    case MenuType::matrix: status = static_cast<int>(MXREAD(file)); break;
    case MenuType::form:
      // A form needs a second step: FMRBLD builds what FMREAD read for the current display class.
      // When only the build fails, the form block is released here.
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
      return std::nullopt;
  }
  // Only the key reader closes the file itself on every path.
  MNCLOS(file);
  if (status != 0) return std::nullopt;
  // Reached only with status 0, so a half-read menu never gets an id. Marking it at once makes a
  // later start of the same menu take a copy.
  const int id = store_menu(kind_of_type(type), name, owner);
  static_cast<void>(mark_menu(InUse::mark, id));
  return id;
}

/// A menu found loaded: a copy of its own when it is in use already, loaded and marked.
int take_loaded(int id, std::string_view file, std::string_view owner) {
  if (mark_menu(InUse::ask, id) == 1) {
    id = kind_of_menu(id) == MenuKind::form ? FMCOPY(file, owner, id) : copy_menu(file, owner, id);
  }
  // After a copy, id names the copy, so that is the one loaded, marked and returned.
  load_menu(id);
  static_cast<void>(mark_menu(InUse::mark, id));
  return id;
}

}  // namespace

MenuStart start_menu_record(std::string_view file, std::string_view owner, int type) {
  if (type < 0 || type > 9 || type == 5 || type == 6) {
    MESRTN("SMGMNI");
    FATAL("Invalid TYPE %1%", type);
  }
  auto wanted = static_cast<MenuType>(type);
  LoadedMenu loaded = MNQ(file, wanted);
  if (loaded.id == 0) {
    const auto opened = MNOPEN(file);
    if (!opened) return {.unusable_file = true};
    const int checked = MNVLID(*opened, file, wanted);
    // Among the negative results, wrong_menu_type alone does not count against the file itself.
    if (checked < 0) return {.unusable_file = checked != wrong_menu_type};
    // The first lookup ran without a definite type. The header has now given one, so the registry
    // is asked again with it, and a hit makes the open file unnecessary.
    if (wanted == MenuType::any) {
      wanted = static_cast<MenuType>(checked);
      loaded = MNQ(file, wanted);
      if (loaded.id != 0) MNCLOS(*opened);
    }
    if (loaded.id == 0) {
      const auto id = read_and_store(*opened, file, owner, wanted);
      if (!id) return {.failed_type = wanted};
      return {.started = StartedMenu{*id, wanted}};
    }
  }
  // The type is the registry's, since wanted is still any when the first lookup succeeded without
  // one.
  return {.started = StartedMenu{take_loaded(loaded.id, file, owner), loaded.type}};
}

std::optional<std::array<float, 2>> SMGLOC(int) {
  // The windowed terminal has no tablet either.
  const DisplayClass now = display_class();
  if (now != DisplayClass::line && now != DisplayClass::windowed) {
    MESRTN("SMGLOC");
    FATAL("Invalid DCLASS %1%", static_cast<int>(now));
  }
  return std::nullopt;
}

}  // namespace zor::ksl
