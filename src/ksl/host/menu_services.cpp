#include "ksl/host/menu_services.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "ksl/functions/call.h"
#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/choice_loop.h"
#include "ksl/functions/choices/value_lists.h"
#include "ksl/functions/dispatcher.h"
#include "ksl/functions/form_sources.h"
#include "ksl/functions/listers.h"
#include "ksl/host/environment.h"
#include "ksl/host/form_lists.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/menus/windows/interpreter_services.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

struct PopupFunction {
  std::string_view source;
  Function function;
};

constexpr auto popup_functions = std::to_array<PopupFunction>({
    {"CHOICE", Function::getchoice},
    {"ITEM", Function::getitem},
    {"UNIQUE", Function::getunique},
    {"COVERAGE", Function::getcover},
    {"TIN", Function::gettin},
    {"FILE", Function::getfile},
    {"LIBRARY", Function::getlibrary},
    {"SYMBOL", Function::getsymbol},
    {"GRID", Function::getgrid},
    {"STACK", Function::getstack},
    {"IMAGE", Function::getimage},
    {"DATABASE", Function::getdatabase},
    {"DEFLAYERS", Function::getdeflayers},
    {"DATALAYER", Function::getdatalayer},
    {"LAYERCOLS", Function::getlayercols},
});

/// Whether the message a failure of a GET function left names what is wrong with the source: a
/// word of its line, or the list it asks for.
bool says_what_is_wrong(FunctionStatus status) {
  return static_cast<int>(status) > 0 || status == FunctionStatus::argument_count;
}

FieldChoice choose(std::string_view source, std::string_view line, int left, int bottom) {
  using enum FieldChoice::Outcome;
  const auto* found = std::ranges::find(popup_functions, source, &PopupFunction::source);
  if (found == popup_functions.end()) return {.outcome = failed};
  // A source is read as its function reads its arguments: a symbol range keeps its commas.
  const FunctionDefinition* definition = definition_of(found->function);
  const bool keeps_commas = definition && definition->splitting == Splitting::commas_kept;
  const std::vector<std::string> words =
      source_words(line, keeps_commas ? Commas::kept : Commas::part);
  const FieldPopup popup({left, bottom});
  const Answer answer = kslsvr_choose(found->function, Arguments(words));
  if (answer) return {.text = *answer};
  return {.outcome = says_what_is_wrong(answer.error()) ? refused : failed};
}

std::optional<SourceMenu> source_menu() {
  const Source& current = source();
  if (!is_screen_menu(current.kind)) return std::nullopt;
  return SourceMenu{static_cast<int>(current.kind), current.menu.id};
}

}  // namespace

void install_menu_services() {
  install_source_check(check_form_value);
  install_interpreter_services({
      .thread_attribute = THRATT,
      .set_thread_menu = THRMEN,
      .assign = KSLSVR,
      .clear_choices = CHLCLR,
      .put_choice = CHLPUT,
      .choices = choice_list,
      .value_index =
          [](int key, int field) {
            return GETVALIDX({key, field});
          },
      .set_value_index =
          [](int index, int key, int field) {
            SETVALIDX(index, {key, field});
          },
      .value_text =
          [](int key, int field) {
            return GETVALTXT({key, field});
          },
      .value_variable =
          [](int key, int field) {
            return GETVALVAR({key, field});
          },
      .environment_received = FLGGET,
      .clear_environment_flag = FLGCLR,
      .source_menu = source_menu,
      .choose = choose,
      .build_list = build_form_list,
      .source_date = form_source_date,
      .source_kind = form_source_kind,
      .symbol_source = form_symbol_source,
  });
}

}  // namespace zor::ksl
