// [MENU]: a screen menu whose choice is the result, and no command.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/input/menu_source.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/report/messages.h"
#include "ksl/state/search_path.h"
#include "ksl/state/settings.h"
#include "ksl/text/function_names.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "platform/vkbase/numbers.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

enum class MenuOption {
  none = 0,
  pulldown,
  sidebar,
  matrix,
  key,
  force,
  no_clear,
  clear,
  form,
  position,
};

struct MenuCall {
  int type = 0;  ///< 0 leaves it to the file.
  bool stays = false;
  MenuPlacement placement;
};

/// The title of the function's menu windows, the interpreter's menu context.
constexpr std::string_view function_menu_title = " zor ";

/// The file of the menu that -NOCLEAR has left on the screen as `settings().tool_menu`.
std::string staying_file;

MenuOption option_at(const Arguments& arguments, int number) {
  return arguments
      .option(number,
              {"-PULLDOWN", "-SIDEBAR", "-MATRIX", "-KEY", "-FORCE", "-NOCLEAR", "-CLEAR", "-FORM",
               "-POSITION"},
              MenuOption::none)
      .value_or(MenuOption::none);
}

int type_of(MenuOption option) {
  using enum MenuOption;
  if (option == form || option == clear) return menu_type(SourceKind::form_menu);
  return option <= key ? static_cast<int>(option) : 0;
}

Result<MenuCall, FunctionStatus> positioned_call(const Arguments& arguments) {
  if (arguments.count() != 4) return FunctionStatus::argument_count;
  for (const int number : {3, 4}) {
    if (!DECINT(arguments[number])) return invalid_argument(number);
  }
  return MenuCall{.placement = {.position = {5, 1}, .stripe = std::string(function_menu_title)}};
}

/// After the file may come a type, -FORCE and -NOCLEAR, in that order.
Result<MenuCall, FunctionStatus> menu_call(const Arguments& arguments) {
  using enum MenuOption;
  const MenuOption second = option_at(arguments, 2);
  const MenuOption third = option_at(arguments, 3);
  if (arguments.has(2) && second == none) return invalid_argument(2);
  if (second == position) return positioned_call(arguments);
  const bool third_fits = third == force || (third == no_clear && !arguments.has(4));
  if (arguments.has(3) && (type_of(second) == 0 || !third_fits)) return invalid_argument(3);
  if (arguments.has(4) && option_at(arguments, 4) != no_clear) return invalid_argument(4);
  return MenuCall{.type = type_of(second),
                  .stays = second == no_clear || third == no_clear || arguments.has(4),
                  .placement = {.stripe = std::string(function_menu_title)}};
}

bool covers_a_menu() {
  const MenuState& menu = source().menu;
  return menu.id != 0 && menu.start_level >= 1 && menu.start_level <= source_depth();
}

MenuFault show_menu(const std::string& file, const MenuCall& call) {
  if (settings().tool_menu != 0 && file == staying_file) return MenuFault::none;
  if (covers_a_menu()) SMGMNE(source().menu.id);
  end_tool_menu();
  SMGMNA(call.placement);
  int id = 0;
  const MenuFault fault = start_screen_menu(id, file, "FUNCTION", call.type);
  if (fault != MenuFault::none) return fault;
  change_settings().tool_menu = id;
  staying_file = file;
  return MenuFault::none;
}

/// Ends the function's menu, and brings back the one that it has displaced.
void clear_menu() {
  end_tool_menu();
  if (!covers_a_menu()) return;
  Source& owner =
      current_thread().sources.at(static_cast<std::size_t>(source().menu.start_level) - 1);
  SMGMNA(owner.menu.placement);
  if (SMGMNI(owner.menu.id, owner.name, current_thread().name, menu_type(owner.kind), false) !=
      Status::ok) {
    complain("Unable to re-initialize menu %1%", owner.name);
  }
}

Answer menu(const Arguments& arguments) {
  if (!KSLOKT()) return FunctionStatus::reported;
  if (arguments.count() == 1 && option_at(arguments, 1) == MenuOption::clear) {
    if (settings().tool_menu == 0) return invalid_argument(1);
    clear_menu();
    return "0";
  }
  const auto call = menu_call(arguments);
  if (!call) return call.error();
  const std::string file = SRCFND(arguments.unquoted(1), SearchKind::menu);
  if (file.empty()) return invalid_argument(1);
  // A file that serves no menu of the kind its options ask for is refused for those options.
  if (const MenuFault fault = show_menu(file, *call); fault != MenuFault::none) {
    return invalid_argument(fault == MenuFault::file || arguments.count() == 1 ? 1 : 2);
  }

  const MessagesShown shown;
  // A closed window asks again, and with no window left the wait fails at once.
  auto choice = SMGMNG(std::array{settings().tool_menu});
  while (choice && choice->is_cancelled)
    choice = SMGMNG(std::array{settings().tool_menu});
  if (!choice || !call->stays || covers_a_menu()) clear_menu();
  if (!choice) return invalid_argument(1);
  return take_reply(choice->reply);
}

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::menu, 1, 4, Splitting::commas_separate, menu},
});

}  // namespace

FunctionFamily menu_functions() { return definitions; }

}  // namespace zor::ksl
