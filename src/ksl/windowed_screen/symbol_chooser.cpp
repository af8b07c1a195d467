#include "ksl/windowed_screen/symbol_chooser.h"

#include <array>

#include "ksl/menus/form_reader.h"
#include "ksl/menus/windows/form_manager.h"
#include "ksl/menus/windows/windowed_menus.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/windowed_block.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/window_services.h"
#include "support/text.h"
#include "window/form_api/form_api.h"
#include "window/forms/forms.h"

namespace zor::ksl {
namespace {

constexpr int closed = -99;
constexpr int nothing_chosen = -99;
constexpr int other_chosen = -1;

/// The chooser's place: centred on the screen, at its own size.
const MenuPlacement chooser_placement{
    .position = {5, 0, 0, 0, 0, 0, 0}, .size = {1, 0, 0}, .stripe = "Symbols"};

}  // namespace

SymbolStep SM2SYE(int value, int code) {
  FL2MSG(" ");
  // The form manager tells which field the event is for, and what that field gives.
  FormStep step = FM2MNG(0, value, code);
  if (step.wants_more || step.reply.is_empty()) return {};
  return {0, std::string(trim(step.reply.as_line()))};
}

SymbolChoice SM2SYM(SymbolKind kind, std::string_view range, int number_option, int flags,
                    std::string_view prompt) {
  const int id = FMSYM(static_cast<int>(kind), range, number_option, flags, prompt);
  FMLOAD(id);
  CMCLOS();
  FORMID() = id;
  SM2MNA(chooser_placement);
  SymbolChoice choice{.text = " "};
  if (FM2INI() == 0) {
    // The begin loads the form again: it must find the list as its widget was made, of numbers
    // or of drawn symbols.
    FMSAVE(id);
    static_cast<void>(FM2BEGIN(id, false));
    window::DISABLEFORMS();
    static_cast<void>(window::ENABLEFORMS(std::array{id}));
    // What was printed is out before the user is waited for.
    MESFSH();
    for (;;) {
      // A close handled while the form was being filled in leaves no window to wait on.
      if (window::formwin_find(id) == nullptr) break;
      const window::FormEvent event = window::WAITFORM();
      if (event.form != id) continue;
      if (event.value == closed) break;
      const SymbolStep step = SM2SYE(event.value, event.code);
      if (step.status != 0) continue;
      choice.text = step.text;
      break;
    }
    FM2END();
    static_cast<void>(window::ENABLEFORMS(windowed_block().listed()));
  }
  if (choice.text == "NONE") choice.status = nothing_chosen;
  if (choice.text == "OTHER") choice.status = other_chosen;
  FMFREE(id - layout_of(MenuKind::form).id_base);
  return choice;
}

}  // namespace zor::ksl
