#include "platform/vkbase/macro_entries.h"

#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"
#include "support/text.h"

namespace zor {
namespace {

struct SettingsWithoutInterpreter {
  std::string prompt;
  std::optional<std::string> saved_prompt;
  std::string program_name;
  std::string end_of_input = "QUIT";
} own;

/// Whether the slot had a routine to call.
template <class Slot, class... Arguments>
bool pass_on(const Slot& slot, Arguments... arguments) {
  const auto routine = CALL_GetCall(slot);
  if (routine != nullptr) routine(arguments...);
  return routine != nullptr;
}

/// What the slot's routine answers, or `otherwise`.
template <class Answer, class Slot, class... Arguments>
Answer answer_or(Answer otherwise, const Slot& slot, Arguments... arguments) {
  const auto routine = CALL_GetCall(slot);
  return routine != nullptr ? routine(arguments...) : std::move(otherwise);
}

}  // namespace

void KSLINI() {
  if (!pass_on(start_interpreter_slot)) own = {};
}

void KSLRST() { pass_on(reset_input_slot); }

void KSLQIT() { pass_on(quit_interpreter_slot); }

void KSLSND(bool force) {
  if (!pass_on(send_macro_environment_slot, force)) FATAL("No macro interpreter (KSLSND)");
}

void KSLRCV() {
  if (!pass_on(receive_macro_environment_slot)) FATAL("No macro interpreter (KSLRCV)");
}

bool QIACOPEN() { return answer_or(false, server_is_registered_slot); }

void VKSRVR_DISCONNECT() { pass_on(disconnect_server_slot); }

void KSLPRM(std::string_view prompt) {
  if (!pass_on(set_prompt_slot, prompt)) own.prompt = trim_right(prompt);
}

void KSLSPR(std::string_view prompt) {
  if (!pass_on(save_prompt_slot, prompt)) own.saved_prompt = std::exchange(own.prompt, prompt);
}

void KSLRPR() {
  if (pass_on(restore_prompt_slot) || !own.saved_prompt) return;
  own.prompt = *std::exchange(own.saved_prompt, std::nullopt);
}

void KSLDPR() {
  if (!pass_on(display_prompt_slot)) PRMSTR(own.saved_prompt ? own.prompt : own.prompt + ": ");
}

void KSLPRG(std::string_view name) {
  if (!pass_on(set_program_name_slot, name)) own.program_name = trim_right(name);
}

std::string KSLGPR() { return answer_or(own.program_name, program_name_slot); }

void KSLEOF(std::string_view text) {
  if (!pass_on(end_of_input_text_slot, text)) own.end_of_input = trim_right(text);
}

int KSLINT(MacroInteger setting) { return answer_or(0, integer_setting_slot, setting); }

bool KSLLOG(MacroSwitch setting) {
  const bool own_answer = setting == MacroSwitch::messages ||
                          (setting == MacroSwitch::prompt_saved && own.saved_prompt);
  return answer_or(own_answer, switch_setting_slot, setting);
}

std::string KSLCHS(MacroText setting) {
  if (const auto routine = CALL_GetCall(text_setting_slot)) return routine(setting);
  if (setting == MacroText::prompt) return own.prompt;
  return setting == MacroText::end_of_input ? own.end_of_input : "";
}

Status KSLFIL(std::string_view file, std::string_view arguments) {
  return answer_or(Status::failed, push_macro_slot, file, arguments);
}

void KSLSTU(std::string_view file) { pass_on(startup_macro_slot, file); }

void KSLLIN(std::string_view line) { pass_on(cache_line_slot, line); }

Status KSLATL(std::string_view command) {
  return answer_or(Status::failed, run_tool_slot, command);
}

void KSLLAT(std::string_view prefix) { pass_on(list_tools_slot, prefix); }

std::string SRCFNS(std::string_view name, SearchPath path) {
  return answer_or(std::string(), find_source_slot, name, path);
}

void KSLCHK() { pass_on(check_menu_slot); }

void KSLTTD() { pass_on(push_terminal_slot); }

void KSLTTX() { pass_on(pop_terminal_slot); }

void KSLNTT() { pass_on(no_terminal_slot); }

}  // namespace zor
